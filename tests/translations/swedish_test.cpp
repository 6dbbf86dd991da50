// A start in Swedish: the main window, its dialogs, boxes and figure texts show the Swedish
// catalogue, and the C locale shows the designed English texts again.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/main.h"
#include "model/figures.h"
#include "platform/io_error.h"
#include "tests/support/gui_test.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tapplication.h"
#include "toolkit/translation.h"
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
    EXPECT_EQ(form.Image1->Caption(), "Avbild");
    EXPECT_EQ(form.SpeedButton1->Hint(), "Lägg till katalogen i listan");
    EXPECT_EQ(form.SpeedButton12->Hint(), "Skivavbild");
    EXPECT_EQ(form.ListView1->ColumnCaption(2), "Sektorer på CD");
    EXPECT_EQ(form.StatusBar1->PanelText(0), "Totalt urval : 0 sekt");
    EXPECT_EQ(form.StatusBar1->PanelText(3), "Antal filer : 0");
    EXPECT_TRUE(form.StatusBar1->PanelText(2).startsWith("Antal sektorer kvar : "));

    // A box: its title, its text.
    form.SpeedButton10->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Title, "Bekräfta");
    EXPECT_EQ(boxes[0].Text, "Vill du radera kataloglistan ?");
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
        EXPECT_EQ(f.GroupBox3->title(), "Tillåt samma katalog flera gånger");
        EXPECT_EQ(f.BitBtn2->text(), "Avbryt");
    });
    form.SpeedButton6->click();
    OnModal<TForm4>([&](TForm4& f) {
        chosen = true;
        EXPECT_EQ(f.windowTitle(), "Tolvane - Valda kataloger");
        EXPECT_EQ(f.StatusBar1->PanelText(0), "Storlek på CD : 0 b");
        EXPECT_EQ(f.StatusBar1->PanelText(3), "Antal kataloger : 0");
    });
    form.SpeedButton2->click();
    OnModal<TForm6>([&](TForm6& f) {
        save = true;
        EXPECT_EQ(f.windowTitle(), "Tolvane - Spara kataloglista");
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
        {EInOutError(EIO).what(), QStringLiteral("In/ut-fel %1").arg(EIO)},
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

// Started by ctest twice, with LANG=sv_SE.UTF-8 and with LANG=C: the program's own start takes
// the desktop's language from QLocale().
class DesktopLanguage : public test::GuiTest {};

TEST_F(DesktopLanguage, TheStartTakesTheLanguageOfTheEnvironment) {
    const std::string lang = std::getenv("LANG") ? std::getenv("LANG") : "";
    const bool swedish = lang.starts_with("sv");
    EXPECT_EQ(InstallTranslations(QLocale()), swedish) << lang;
    ProgramState state;
    state.SettingsPath = SettingsPath();
    {
        TForm1 form(state);
        EXPECT_EQ(form.Quit1->Caption(), QString(swedish ? "Avsluta" : "Quit"));
        EXPECT_EQ(form.StatusBar1->PanelText(0),
                  QString(swedish ? "Totalt urval : 0 sekt" : "Total selection : 0 sect"));
    }
    InstallTranslations(QLocale::c());
}

} // namespace
} // namespace tolvane
