// The Swedish catalogue against the sources: every text the program shows is in it with a
// finished translation that keeps what the program relies on (placeholders, the key letter, the
// file-type patterns), and it holds nothing the sources no longer have.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "model/list_file_name.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

const QString SourceDir = QStringLiteral(TOLVANE_SOURCE_DIR);
const QString Catalogue = SourceDir + QStringLiteral("/translations/tolvane_sv.ts");

struct Message {
    QStringList Forms; // the translation; a text with a count (%n) has one for each plural form
    QString Type;      // "unfinished", "vanished", "obsolete" or empty when finished
    bool Numerus = false;
};
using Key = std::pair<QString, QString>; // context, source
using Messages = std::map<Key, Message>;

Messages ReadCatalogue(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    Messages messages;
    QXmlStreamReader xml(&file);
    QString context;
    Key key;
    bool numerus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QStringLiteral("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QStringLiteral("source")) {
            key = {context, xml.readElementText()};
        } else if (xml.name() == QStringLiteral("message")) {
            numerus = xml.attributes().value(QStringLiteral("numerus")) == QStringLiteral("yes");
        } else if (xml.name() == QStringLiteral("translation")) {
            Message m;
            m.Type = xml.attributes().value(QStringLiteral("type")).toString();
            m.Numerus = numerus;
            if (numerus) {
                while (xml.readNextStartElement())
                    m.Forms << xml.readElementText(); // each <numerusform>
            } else {
                m.Forms << xml.readElementText();
            }
            EXPECT_FALSE(messages.contains(key)) << key.second.toStdString();
            messages[key] = m;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

std::string Name(const Key& key) {
    return (key.first + QStringLiteral(": \"") + key.second + QLatin1Char('"')).toStdString();
}

std::multiset<QString> Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    std::multiset<QString> found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// A key letter is a "&" before a letter ("&&" is a plain ampersand).
int KeyLetters(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&'))
            ++i;
        else if (text[i + 1].isLetter())
            ++count;
    }
    return count;
}

TEST(Catalogue, EveryTextHasAFinishedSwedishTranslation) {
    const Messages messages = ReadCatalogue(Catalogue);
    ASSERT_GT(messages.size(), 100u);
    for (const auto& [key, m] : messages) {
        EXPECT_TRUE(m.Type.isEmpty()) << Name(key) << " is " << m.Type.toStdString();
        // Swedish has two plural forms, as English.
        EXPECT_EQ(m.Forms.size(), m.Numerus ? 2 : 1) << Name(key);
        for (const QString& form : m.Forms)
            EXPECT_FALSE(form.trimmed().isEmpty()) << Name(key) << " has no translation";
    }
}

TEST(Catalogue, TranslationsKeepWhatTheProgramReliesOn) {
    for (const auto& [key, m] : ReadCatalogue(Catalogue))
        for (const QString& sv : m.Forms) {
            const QString& source = key.second;
            EXPECT_EQ(Placeholders(sv), Placeholders(source)) << Name(key);
            EXPECT_EQ(sv.contains(QStringLiteral("%n")), source.contains(QStringLiteral("%n")))
                << Name(key);
            EXPECT_EQ(KeyLetters(sv), KeyLetters(source)) << Name(key);
            EXPECT_EQ(sv.count(QLatin1Char('\n')), source.count(QLatin1Char('\n'))) << Name(key);
            // A caption keeps its closing ":".
            EXPECT_EQ(sv.endsWith(QLatin1Char(':')), source.endsWith(QLatin1Char(':')))
                << Name(key);
            if (key.first == QStringLiteral("ListFileTypes")) {
                // The dialogs find the mask in the box's text, whatever language it is in.
                EXPECT_EQ(FileTypeMask(sv.toStdString()), FileTypeMask(source.toStdString()))
                    << Name(key);
                EXPECT_TRUE(FileTypeMask(sv.toStdString()).has_value()) << Name(key);
            }
        }
}

QRegularExpression Words(const char* pattern) {
    return QRegularExpression(QString::fromUtf8(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

// What no Swedish text of the program holds: the words the glossary of CODING.md replaced
// ("katalog" for directory, "avbild" alone for the disc image, "In/ut" for I/O) and a blank
// before "?", "!", ":" or ";".
const QRegularExpression& OffGlossary() {
    static const QRegularExpression off(QStringLiteral(R"(katalog|(?<!skiv)avbild|in/ut|\s[?!:;])"),
                                        QRegularExpression::CaseInsensitiveOption);
    return off;
}

// One Swedish term for each English word, as the glossary in CODING.md gives it.
TEST(Catalogue, SwedishSpeaksWithOneVoice) {
    struct Term {
        QRegularExpression English, Swedish;
    };
    const Term terms[] = {
        {Words(R"(\b(director(y|ies)|folders?)\b)"), Words("mapp")},
        {Words(R"(\bdiscs?\b)"), Words("skiv")},
        {Words(R"(\bimages?\b)"), Words("skivavbild")},
        {QRegularExpression(QStringLiteral(R"(\bCD\b)")), QRegularExpression(QStringLiteral("CD"))},
        {Words("path list"), Words("sökvägslist")},
    };
    for (const auto& [key, m] : ReadCatalogue(Catalogue))
        for (QString sv : m.Forms) {
            sv.remove(QLatin1Char('&'));
            EXPECT_FALSE(OffGlossary().match(sv).hasMatch())
                << Name(key) << ": " << sv.toStdString();
            for (const Term& term : terms) {
                if (!term.English.match(key.second).hasMatch())
                    continue;
                EXPECT_TRUE(term.Swedish.match(sv).hasMatch())
                    << Name(key) << ": " << sv.toStdString() << " lacks "
                    << term.Swedish.pattern().toStdString();
            }
        }
}

TEST(Catalogue, SwedishHelpSpeaksWithTheSameVoice) {
    QFile help(SourceDir + QStringLiteral("/resources/help/tolvane_sv.html"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(help.readAll());
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_FALSE(OffGlossary().match(lines[i]).hasMatch())
            << "line " << i + 1 << ": " << lines[i].toStdString();
}

// What lupdate finds in the sources now against the committed catalogue: a text added or changed
// in the code without `cmake --build --preset ci --target update_translations` and its Swedish
// fails here, as does one the catalogue keeps after the code dropped it.
TEST(Catalogue, HoldsExactlyTheTextsOfTheSources) {
    test::TempDir temp;
    const QString fresh = QString::fromStdString(temp / "fresh_sv.ts");
    QStringList args{QStringLiteral("-I"),           SourceDir,
                     QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                     QStringLiteral("none"),         QStringLiteral("-silent")};
    for (const char* folder : {"platform", "model", "jobs", "toolkit", "windows", "app"})
        args << SourceDir + QLatin1Char('/') + QLatin1String(folder);
    args << QStringLiteral("-ts") << fresh;
    QProcess lupdate;
    lupdate.start(QStringLiteral(TOLVANE_LUPDATE), args);
    ASSERT_TRUE(lupdate.waitForFinished(60000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const Messages inSources = ReadCatalogue(fresh);
    const Messages committed = ReadCatalogue(Catalogue);
    ASSERT_GT(inSources.size(), 100u);
    for (const auto& [key, m] : inSources)
        EXPECT_TRUE(committed.contains(key))
            << Name(key) << " is not in translations/tolvane_sv.ts (run update_translations)";
    for (const auto& [key, m] : committed)
        EXPECT_TRUE(inSources.contains(key)) << Name(key) << " is no longer in the sources";

    // The English plural forms: those of every text with a count, and of nothing else.
    const Messages plurals =
        ReadCatalogue(SourceDir + QStringLiteral("/translations/plurals_en.ts"));
    for (const auto& [key, m] : inSources) {
        if (!m.Numerus)
            continue;
        ASSERT_TRUE(plurals.contains(key))
            << Name(key) << " is not in translations/plurals_en.ts (run update_translations)";
        const Message& english = plurals.at(key);
        EXPECT_TRUE(english.Type.isEmpty()) << Name(key) << " is " << english.Type.toStdString();
        ASSERT_EQ(english.Forms.size(), 2) << Name(key);
        EXPECT_EQ(english.Forms[1], key.second) << Name(key) << ": the plural is the source";
        EXPECT_EQ(Placeholders(english.Forms[0]), Placeholders(key.second)) << Name(key);
        EXPECT_TRUE(english.Forms[0].contains(QStringLiteral("%n"))) << Name(key);
    }
    for (const auto& [key, m] : plurals)
        EXPECT_TRUE(inSources.contains(key) && inSources.at(key).Numerus)
            << Name(key) << " is no text with a count in the sources";
}

// The launcher and the AppStream metainfo name and sum up the program in Swedish too: every
// field the launcher has in English has its [sv] line, and the metainfo its xml:lang="sv" name
// and summary.
TEST(Catalogue, LauncherAndMetainfoHaveSwedish) {
    QFile desktop(SourceDir + QStringLiteral("/packaging/org.tolvane.Tolvane.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QString, QString> fields;
    for (const QString& line : QString::fromUtf8(desktop.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            fields[line.left(eq)] = line.mid(eq + 1);
    }
    for (const char* key : {"Name", "GenericName", "Comment", "Keywords"}) {
        const QString english = QLatin1String(key);
        ASSERT_TRUE(fields.contains(english)) << key;
        const QString swedish = english + QStringLiteral("[sv]");
        EXPECT_FALSE(fields[swedish].isEmpty()) << swedish.toStdString();
    }
    EXPECT_NE(fields[QStringLiteral("Comment[sv]")], fields[QStringLiteral("Comment")]);

    QFile metainfo(SourceDir + QStringLiteral("/packaging/org.tolvane.Tolvane.metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    std::map<QString, QString> swedish; // element of the component -> its Swedish text
    QXmlStreamReader xml(&metainfo);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() &&
            xml.attributes().value(QStringLiteral("xml:lang")) == QStringLiteral("sv"))
            swedish[xml.name().toString()] = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_FALSE(swedish[QStringLiteral("name")].isEmpty());
    EXPECT_FALSE(swedish[QStringLiteral("summary")].isEmpty());
}

} // namespace
} // namespace tolvane
