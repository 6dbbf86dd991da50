// A start in Swedish: the main window, its dialogs, boxes, figure texts and the built-in help
// show Swedish, and the C locale shows the designed English texts again.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLocale>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/main.h"
#include "jobs/translation.h"
#include "model/figures.h"
#include "platform/io_error.h"
#include "tests/support/gui_test.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/fill_gauge.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tapplication.h"
#include "windows/DiscImage.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"

namespace tolvane {
namespace {

const QLocale Swedish(QLocale::Swedish, QLocale::Sweden);

class SwedishStart : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        state.SettingsPath = SettingsPath();
        test::WriteFile(state.SettingsPath, "[Filer]\nAntal=3000\n[CD]\nTid=74\n");
        ASSERT_TRUE(InstallTranslations(Swedish));
    }
    void TearDown() override {
        EXPECT_FALSE(InstallTranslations(QLocale::c()));
        GuiTest::TearDown();
    }

    ProgramState state;
};

TEST_F(SwedishStart, MainWindowShowsSwedish) {
    TForm1 form(state);
    EXPECT_EQ(form.Quit1->Caption(), "Avsluta");
    EXPECT_EQ(form.DiscImageMenu->Caption(), "Skivavbild");
    EXPECT_EQ(form.SpeedButton1->Hint(), "Lägg till mappen i listan");
    EXPECT_EQ(form.DiscImageButton->Hint(), "Skivavbild");
    EXPECT_EQ(form.ListView1->ColumnCaption(2), "Sektorer på CD");
    EXPECT_EQ(form.StatusBar1->PanelText(0), "Totalt urval: 0 sekt");
    EXPECT_EQ(form.StatusBar1->PanelText(3), "Antal filer: 0");
    EXPECT_TRUE(form.StatusBar1->PanelText(2).startsWith("Antal sektorer kvar: "));

    // A box: its title, its text.
    form.SpeedButton10->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Title, "Bekräfta");
    EXPECT_EQ(boxes[0].Text, "Vill du radera mapplistan?");
}

// The disc image window's lines of a caption and a value take the Swedish form, as the lines
// written whole do: no blank before the colon.
TEST_F(SwedishStart, DiscImageLinesShowOneForm) {
    TForm1 form(state);
    form.DiscImageButton->Click();
    ASSERT_NE(form.DiscImageWindow, nullptr);
    for (TDiscImageForm::Line line : {TDiscImageForm::FilesLine, TDiscImageForm::DiscSectorsLine}) {
        const QString text = form.DiscImageWindow->LineText(line);
        EXPECT_FALSE(text.contains(" :")) << text.toStdString();
        EXPECT_TRUE(text.contains(": ")) << text.toStdString();
    }
    EXPECT_TRUE(form.DiscImageWindow->LineText(TDiscImageForm::FilesLine).startsWith("Filer: "));
    // A percentage takes the decimal comma.
    EXPECT_EQ(FillPercentText(3, 135000), "0,0 %");
    EXPECT_EQ(FillPercentText(1012, 1000), "101,2 %");
}

// Qt's own buttons in the boxes: Qt's catalogue of this version lacks them, the program's has
// them.
TEST_F(SwedishStart, StandardButtonsAreSwedish) {
    QMessageBox box;
    EXPECT_EQ(box.addButton(QMessageBox::Yes)->text(), "&Ja");
    EXPECT_EQ(box.addButton(QMessageBox::No)->text(), "&Nej");
    EXPECT_EQ(box.addButton(QMessageBox::Ok)->text(), "OK");
    EXPECT_EQ(box.addButton(QMessageBox::Cancel)->text(), "Avbryt");
    // Qt's own catalogue (qt6-translations-l10n) is installed too: the edits' context menus.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), "&Ångra");
}

TEST_F(SwedishStart, DialogsShowSwedish) {
    TForm1 form(state);
    bool settings = false, chosen = false, save = false;
    OnModal<TForm5>([&](TForm5& f) {
        settings = true;
        EXPECT_EQ(f.windowTitle(), "Tolvane - Inställningar");
        EXPECT_EQ(f.GroupBox3->title(), "Tillåt samma mapp flera gånger");
        EXPECT_EQ(f.BitBtn2->text(), "Avbryt");
    });
    form.SpeedButton6->click();
    OnModal<TForm4>([&](TForm4& f) {
        chosen = true;
        EXPECT_EQ(f.windowTitle(), "Tolvane - Valda mappar");
        EXPECT_EQ(f.StatusBar1->PanelText(0), "Storlek på CD: 0 b");
        EXPECT_EQ(f.StatusBar1->PanelText(3), "Antal mappar: 0");
    });
    form.SpeedButton2->click();
    OnModal<TForm6>([&](TForm6& f) {
        save = true;
        EXPECT_EQ(f.windowTitle(), "Tolvane - Spara mapplistan");
        EXPECT_EQ(f.ComboBox1->itemText(0), "Tolvane-fil  ( *.TVL )");
        EXPECT_EQ(f.BitBtn1->text(), "&Ja");
    });
    form.SpeedButton4->click();
    EXPECT_TRUE(settings && chosen && save);
}

TEST_F(SwedishStart, FailuresAreReportedInSwedish) {
    const struct {
        std::string What;
        QString Shown;
    } cases[] = {
        {EInOutError(ENOENT).what(), "Filen hittades inte"},
        {EInOutError(EACCES).what(), "Åtkomst till filen nekades"},
        {EInOutError(EIO).what(), QStringLiteral("In- och utmatningsfel %1").arg(EIO)},
        {IntegerOverflow().what(), "Heltalsspill"},
        {"no such text in the catalogue", "no such text in the catalogue"},
        {"I/O error x", "I/O error x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorText(c.What), c.Shown) << c.What;

    // The general error report: its text and full stop.
    ReportException(EInOutError(ENOSPC));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Disken är full.");
}

TEST_F(SwedishStart, TheCLocaleShowsTheDesignedTextsAgain) {
    ASSERT_FALSE(InstallTranslations(QLocale::c()));
    TForm1 form(state);
    EXPECT_EQ(form.Quit1->Caption(), "Quit");
    EXPECT_EQ(form.SpeedButton1->Hint(), "Add directory to list");
    EXPECT_EQ(form.StatusBar1->PanelText(0), "Total selection : 0 sect");
    EXPECT_EQ(form.StatusBar1->PanelText(1), "No of 2048 b sectors  needed : 0");
    EXPECT_EQ(ErrorText(EInOutError(ENOENT).what()), "File not found");
}

// The built-in help in the language of the catalogue: the topic a help request shows when the
// help file is missing.
TEST_F(SwedishStart, TheBuiltInHelpFollowsTheCatalogue) {
    SetHelpHook({}); // shown, not recorded
    SetHelpFile(QString::fromStdString(Home() + "/TOLV.HLP"));
    const auto shown = [] {
        const auto* view = HelpWindow() ? HelpWindow()->findChild<QTextBrowser*>() : nullptr;
        return view ? view->toPlainText() : QString();
    };
    ShowHelpTopic(4);
    EXPECT_TRUE(shown().contains("Högsta antal filer")) << shown().toStdString();
    EXPECT_TRUE(shown().contains("saknas; detta är den inbyggda hjälpen"));
    EXPECT_FALSE(shown().contains("Maximum number of files"));

    ASSERT_FALSE(InstallTranslations(QLocale::c()));
    EXPECT_EQ(BuiltInHelpPath(), ":/help/tolvane.html");
    ShowHelpTopic(4);
    EXPECT_TRUE(shown().contains("Maximum number of files")) << shown().toStdString();
    EXPECT_TRUE(shown().contains("is missing; this is the built-in help"));
    EXPECT_FALSE(shown().contains("Högsta antal filer"));
    delete HelpWindow();
}

// The Swedish help keeps the English one's topics, and each topic lists the same keys in the
// same rows, named as Qt names them in the language of the file. A menu letter (Alt+S) is the
// menu item it opens, whose underlined letter differs by language.
TEST_F(SwedishStart, BothBuiltInHelpTextsListTheSameTopicsAndKeys) {
    struct Language {
        QLocale Locale;
        QString Path;
        QKeySequence::SequenceFormat Names;
    };
    const Language languages[] = {{QLocale::c(), ":/help/tolvane.html", QKeySequence::PortableText},
                                  {Swedish, ":/help/tolvane_sv.html", QKeySequence::NativeText}};
    static const QRegularExpression anchor(R"re(<a name="topic(\d+)")re");
    static const QRegularExpression row(R"re(<tr><td>(.*?)</td>)re");
    static const QRegularExpression key(R"re(<b>([^<]+)</b>)re");

    QList<QStringList> topicsOf, keysOf; // per language: its topics; each topic's key rows
    for (const Language& language : languages) {
        SCOPED_TRACE(language.Path.toStdString());
        InstallTranslations(language.Locale);
        EXPECT_EQ(BuiltInHelpPath(), language.Path);
        QFile file(language.Path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());

        TForm1 form(state);
        QMap<QString, QString> menuLetters; // Alt+letter: the menu item, by its place
        for (qsizetype i = 0; i < form.MainMenu1->actions().size(); ++i)
            menuLetters[QKeySequence::mnemonic(form.MainMenu1->actions()[i]->text()).toString()] =
                QStringLiteral("menu item %1").arg(i);

        QStringList topics, keys;
        for (const auto& a : anchor.globalMatch(html)) {
            const QString topic = a.captured(1);
            topics << topic;
            for (const auto& r : row.globalMatch(HelpTopicHtml(html, topic.toInt()))) {
                QStringList rowKeys;
                for (const auto& k : key.globalMatch(r.captured(1))) {
                    const QKeySequence keySequence =
                        QKeySequence::fromString(k.captured(1), language.Names);
                    const QString portable = keySequence.toString(QKeySequence::PortableText);
                    EXPECT_EQ(keySequence.count(), 1)
                        << "no key named " << k.captured(1).toStdString();
                    if (portable.startsWith("Alt+")) {
                        EXPECT_TRUE(menuLetters.contains(portable))
                            << "no menu item has " << portable.toStdString();
                        rowKeys << menuLetters.value(portable, portable);
                    } else {
                        rowKeys << portable;
                    }
                }
                keys << "topic " + topic + ": " + rowKeys.join(", ");
            }
        }
        topicsOf << topics;
        keysOf << keys;
    }
    ASSERT_EQ(topicsOf.size(), 2);
    EXPECT_EQ(topicsOf[0], (QStringList{"1", "4", "5", "6", "7"}));
    EXPECT_EQ(topicsOf[1], topicsOf[0]);
    EXPECT_GE(keysOf[0].size(), 16);
    EXPECT_EQ(keysOf[1], keysOf[0]);
}

// Started by ctest twice, with LANG=sv_SE.UTF-8 and with LANG=C: the program's own start takes
// the desktop's language from QLocale().
class DesktopLanguage : public test::GuiTest {};

TEST_F(DesktopLanguage, TheStartTakesTheLanguageOfTheEnvironment) {
    const std::string lang = std::getenv("LANG") ? std::getenv("LANG") : "";
    const bool swedish = lang.starts_with("sv");
    EXPECT_EQ(InstallTranslations(QLocale()), swedish) << lang;
    EXPECT_EQ(BuiltInHelpPath(),
              QString(swedish ? ":/help/tolvane_sv.html" : ":/help/tolvane.html"));
    ProgramState state;
    state.SettingsPath = SettingsPath();
    {
        TForm1 form(state);
        EXPECT_EQ(form.Quit1->Caption(), QString(swedish ? "Avsluta" : "Quit"));
        EXPECT_EQ(form.StatusBar1->PanelText(0),
                  QString(swedish ? "Totalt urval: 0 sekt" : "Total selection : 0 sect"));
    }
    InstallTranslations(QLocale::c());
}

} // namespace
} // namespace tolvane
