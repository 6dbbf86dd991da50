#include "jobs/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <memory>

#include "jobs/names.h"
#include "model/list_file.h"
#include "platform/io_error.h"
#include "platform/output_file.h"

namespace tolvane {

namespace {

struct Installed {
    std::unique_ptr<QTranslator> Program;
    std::unique_ptr<QTranslator> Qt;
    std::unique_ptr<QTranslator> Plurals; // English plural forms, where no catalogue is
};

Installed& Current() {
    static Installed installed;
    return installed;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

bool LoadProgramCatalogue(QTranslator& translator, const QLocale& locale) {
    return translator.load(locale, QStringLiteral("tolvane"), QStringLiteral("_"),
                           QStringLiteral(":/i18n"));
}

} // namespace

bool InstallTranslations(const QLocale& locale) {
    Installed& now = Current();
    Remove(now.Program);
    Remove(now.Qt);
    Remove(now.Plurals);

    // Qt's catalogue first: the one installed last is asked first, and the program's also
    // carries the standard buttons' texts that Qt's own may lack.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder) ||
        qt->load(locale, QStringLiteral("qt"), QStringLiteral("_"), qtFolder)) {
        QCoreApplication::installTranslator(qt.get());
        now.Qt = std::move(qt);
    }
    auto program = std::make_unique<QTranslator>();
    if (!LoadProgramCatalogue(*program, locale)) {
        // The English texts show: a text with a count (%n) takes its English form for it.
        auto plurals = std::make_unique<QTranslator>();
        if (plurals->load(QStringLiteral(":/i18n/plurals_en.qm"))) {
            QCoreApplication::installTranslator(plurals.get());
            now.Plurals = std::move(plurals);
        }
        return false;
    }
    QCoreApplication::installTranslator(program.get());
    now.Program = std::move(program);
    return true;
}

QString TranslatedWithoutApplication(const QLocale& locale, const char* context,
                                     const char* english) {
    QTranslator catalogue;
    if (LoadProgramCatalogue(catalogue, locale)) {
        QString text = catalogue.translate(context, english);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(english);
}

QString CatalogueLanguage() {
    const Installed& now = Current();
    return now.Program ? now.Program->language() : QString();
}

QString Translated(const char* context, std::string_view english) {
    return QCoreApplication::translate(context, std::string(english).c_str());
}

std::string StatusFormat(const char* format) {
    return QCoreApplication::translate("StatusTexts", format).toStdString();
}

QString ErrorText(const std::string& what) {
    // "I/O error N": the code is not part of the source text.
    const std::string_view format = IoErrorFormat;
    const std::string_view prefix = format.substr(0, format.find("%1"));
    if (what.size() > prefix.size() && what.starts_with(prefix)) {
        const std::string code = what.substr(prefix.size());
        const bool number = std::all_of(code.begin(), code.end(),
                                        [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
        if (number)
            return QCoreApplication::translate("Errors", IoErrorFormat)
                .arg(QString::fromStdString(code));
    }
    return QCoreApplication::translate("Errors", what.c_str());
}

QString RefusalText(const ToolImageSize& size) {
    return RefusalText(size.Reason, size.Subject);
}

QString RefusalText(const std::string& reason, const std::string& subject) {
    const QString text = Translated("ImageRefusals", reason);
    return subject.empty() ? text : text.arg(ToQ(subject));
}

QString OutputRefusalText(const std::string& path) {
    const OutputRefusal why = WhyOutputRefused(path);
    if (why == OutputRefusal::None)
        return {};
    return Translated("Errors", OutputRefusalFormat(why)).arg(ToQ(path));
}

QString LinesBeyondLastSlotText(const std::string& file) {
    return Translated("ListFiles", LinesBeyondLastSlotFormat)
        .arg(ToQ(file), QString::number(MaxDirs));
}

} // namespace tolvane
