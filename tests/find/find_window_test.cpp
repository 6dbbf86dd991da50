// "Find on discs...": found as it is typed, the rows and the count, what a screen reader hears,
// the records that cannot be read, and the help.

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>

#include "model/program_state.h"
#include "platform/program_paths.h"
#include "tests/find/sample_catalog.h"
#include "tests/support/gui_test.h"
#include "tests/support/temp_dir.h"
#include "toolkit/announcer.h"
#include "windows/FindDiscs.h"

namespace tolvane {
namespace {

class FindWindow : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        state.BaseDir = Start();
        std::filesystem::create_directories(DataFolder(Start()));
        catalog = test::WriteSampleCatalog(DataFolder(Start()));
    }
    // Waits until the rows on show are those of the text in the field.
    static bool Settled(const TFindDiscsForm& w) {
        return QTest::qWaitFor([&] { return !w.Busy(); }, 10000);
    }

    ProgramState state;
    std::string catalog;
};

TEST_F(FindWindow, FindsAsOneTypesAndShowsTheCount) {
    TFindDiscsForm w(nullptr, state);
    w.show();
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(w.MatchesView->Count(), 0);
    EXPECT_EQ(w.CountLabel->text(),
              "2 discs in the catalog. Type a part of a file's path to find the discs that hold "
              "it.");
    EXPECT_FALSE(w.UnreadableLabel->isVisibleTo(&w));
    for (QWidget* control :
         {static_cast<QWidget*>(w.FindEdit), static_cast<QWidget*>(w.MatchesView)})
        EXPECT_FALSE(control->accessibleName().isEmpty());
    ASSERT_EQ(w.MatchesView->ColumnCount(), 4);

    QTest::keyClicks(w.FindEdit, QString::fromUtf8("ÅLAND"));
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(w.ShownText(), QString::fromUtf8("ÅLAND"));
    ASSERT_EQ(w.MatchesView->Count(), 2);
    EXPECT_EQ(w.MatchesView->Caption(0), "SOMMAR_2026");
    EXPECT_EQ(w.MatchesView->SubItem(0, 0), "2026-08-01T12:00:00+02:00");
    EXPECT_EQ(w.MatchesView->SubItem(0, 1), QString::fromUtf8("Semester på Åland/bild 1.jpg"));
    EXPECT_EQ(w.MatchesView->SubItem(0, 2), "1200");
    EXPECT_EQ(w.MatchesView->SubItem(1, 1), QString::fromUtf8("Semester på Åland/bild\t2.jpg"));
    EXPECT_EQ(w.CountLabel->text(), "2 files found.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Announcer->LastAnnounced() == "2 files found."; }));
    // Enter goes on to the files found; the window stays.
    QTest::keyClick(w.FindEdit, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.MatchesView->hasFocus());
    EXPECT_EQ(w.MatchesView->Selected(), 0);
    w.FindEdit->setFocus();

    // Further typing narrows the search; the same path on two discs is found on both.
    w.FindEdit->clear();
    QTest::keyClicks(w.FindEdit, "ReadMe");
    ASSERT_TRUE(Settled(w));
    ASSERT_EQ(w.MatchesView->Count(), 2);
    EXPECT_EQ(w.MatchesView->Caption(0), "BACKUP");
    EXPECT_EQ(w.MatchesView->Caption(1), "SOMMAR_2026");
    QTest::keyClicks(w.FindEdit, "x");
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(w.MatchesView->Count(), 0);
    EXPECT_EQ(w.CountLabel->text(), "No file in the catalog holds this in its path.");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.Announcer->LastAnnounced() == w.CountLabel->text(); }));
}

TEST_F(FindWindow, NamesTheRecordsItCannotReadAndSearchesTheRest) {
    test::WriteFile(catalog + "/broken.txt", "no record at all");
    TFindDiscsForm w(nullptr, state);
    w.show();
    QTest::keyClicks(w.FindEdit, "bild");
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(w.MatchesView->Count(), 2);
    EXPECT_TRUE(w.UnreadableLabel->isVisibleTo(&w));
    EXPECT_TRUE(w.UnreadableLabel->text().contains(QString::fromStdString(catalog + "/broken.txt")))
        << w.UnreadableLabel->text().toStdString();
}

TEST_F(FindWindow, AnEmptyCatalogSaysHowADiscGetsThere) {
    std::filesystem::remove_all(catalog);
    TFindDiscsForm w(nullptr, state);
    w.show();
    ASSERT_TRUE(Settled(w));
    EXPECT_TRUE(w.CountLabel->text().startsWith("The catalog holds no disc yet"));
    QTest::keyClick(w.FindEdit, Qt::Key_F1);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].Topic, TFindDiscsForm::HelpTopic);
    EXPECT_EQ(help[0].File, QString::fromStdString(HelpFilePath(Start())));
}

} // namespace
} // namespace tolvane
