// "Split over discs..." over a plan made in the main window: the table against the model's
// split, the lower bound, the folder left out, and the lists saved in DATA.

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/translation.h"
#include "model/disc_split.h"
#include "model/list_file.h"
#include "tests/image_window/image_fixture.h"
#include "windows/ListFileDialog.h"
#include "windows/SplitDiscs.h"

namespace tolvane {
namespace {

using test::MakeSparseFile;

class SplitWindow : public test::ImageWindowTest {
protected:
    // Folders of sparse files in the plan, added in the main window: 300, 250, 200 and 120 MB,
    // and one of 800 MB that no CD holds.
    void MakePlan() {
        Start();
        const Figure mb = 1 << 20;
        for (const auto& [name, size] :
             std::vector<std::pair<std::string, Figure>>{{"plan/one", 300 * mb},
                                                         {"plan/two", 250 * mb},
                                                         {"big", 800 * mb},
                                                         {"plan/x/three", 200 * mb},
                                                         {"four", 120 * mb}}) {
            std::filesystem::create_directories(base + "/" + name);
            MakeSparseFile(base + "/" + name + "/data.bin", size);
            MakeFile(base + "/" + name + "/readme.txt", 100);
            Add(base + "/" + name);
            folders.push_back(base + "/" + name);
        }
    }
    std::vector<std::string> folders;
};

TEST_F(SplitWindow, TableLowerBoundLeftOutAndSavedLists) {
    MakePlan();
    ASSERT_EQ(PlanFolders(state.DirList), folders);
    state.ChosenMedium = Medium{}; // the settings' CD: 74 minutes, 333000 sectors
    PlanScanCache cache;
    const DiscSplit model = SplitOverDiscs(folders, cache, 333000);
    ASSERT_EQ(model.Discs.size(), 2U);

    TSplitDiscsForm w(main.get(), state);
    // Open at once, the discs counting beside the window and nothing to save yet.
    EXPECT_TRUE(w.Splitting());
    EXPECT_EQ(w.BoundLabel->text(), "counting...");
    EXPECT_FALSE(w.SearchLabel->isVisibleTo(&w));
    EXPECT_FALSE(w.SaveButton->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Splitting(); }, 30000));
    EXPECT_EQ(w.MediumLabel->text(), "Medium : CD of 74 minutes, 333000 sectors a disc");
    ASSERT_EQ(w.DiscsView->Count(), 2);
    for (int k = 0; k < 2; ++k) {
        const SplitDisc& disc = model.Discs[static_cast<std::size_t>(k)];
        EXPECT_EQ(w.DiscsView->Caption(k), QString::number(k + 1));
        EXPECT_EQ(w.DiscsView->SubItem(k, 0), QString::number(disc.Folders.size()));
        EXPECT_EQ(w.DiscsView->SubItem(k, 1), QString::number(disc.Sectors));
        EXPECT_EQ(w.DiscsView->SubItem(k, 2), QString::number(333000 - disc.Sectors));
        // Selecting a disc lists its folders.
        w.DiscsView->SetSelected(k);
        ASSERT_EQ(w.FoldersList->count(), static_cast<int>(disc.Folders.size()));
        EXPECT_EQ(w.FoldersList->item(0)->text().toStdString(), disc.Folders.front());
    }
    EXPECT_EQ(w.BoundLabel->text(),
              QString("2 discs; at least %1 are needed: the image of every folder placed, %2 "
                      "sectors, over 333000 sectors a disc.")
                  .arg(model.LowerBound)
                  .arg(model.TotalSectors));
    EXPECT_EQ(w.SearchLabel->text(),
              "The fewest possible: no split over fewer discs holds every folder placed.");
    ASSERT_EQ(w.LeftOutList->count(), 1);
    EXPECT_EQ(w.LeftOutList->item(0)->text(), QString("%1 (%2 sectors)")
                                                  .arg(QString::fromStdString(base + "/big"))
                                                  .arg(model.LeftOut[0].Sectors));
    EXPECT_FALSE(w.UnreadableList->isVisibleTo(&w));

    // Saved as DATA/PART-1.TVL ...: each loads with its folders and their counts of the list.
    w.NameEdit->setText("part");
    w.SaveButton->Click();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].Text,
              "2 lists written in the DATA folder, PART-1.TVL to PART-2.TVL; each loads as any "
              "list.");
    for (std::size_t k = 0; k < 2; ++k) {
        const TDirList list = ReadListFile(base + "/DATA/PART-" + std::to_string(k + 1) + ".TVL");
        EXPECT_EQ(PlanFolders(list), model.Discs[k].Folders);
        for (int slot = 1; slot <= static_cast<int>(model.Discs[k].Folders.size()); ++slot)
            for (int s = 1; s <= MaxDirs; ++s) {
                if (state.DirList[s].Name == list[slot].Name) {
                    EXPECT_EQ(list[slot].Sectors, state.DirList[s].Sectors);
                }
            }
    }

    // Saving again asks first; No keeps the lists as they are.
    const std::string before = test::ReadFile(base + "/DATA/PART-1.TVL");
    test::WriteFile(base + "/DATA/PART-1.TVL", "changed");
    boxes.clear();
    answer = [](const MessageRecord&) { return mrNo; };
    w.SaveButton->Click();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].Text,
              "PART-1.TVL exists already. Replace it and the other lists of this split ?");
    EXPECT_EQ(test::ReadFile(base + "/DATA/PART-1.TVL"), "changed");
    answer = [](const MessageRecord& m) { return m.Buttons & mbOK ? mrOk : mrYes; };
    w.SaveButton->Click();
    EXPECT_EQ(test::ReadFile(base + "/DATA/PART-1.TVL"), before);
}

// Saved over the lists of an earlier split over more discs: the lists beyond the new ones are
// named and removed only on Yes; files that the split's naming does not make stay either way.
TEST_F(SplitWindow, SavingOverALongerSplitOffersToRemoveItsLaterLists) {
    MakePlan();
    state.ChosenMedium = Medium{};
    TSplitDiscsForm w(main.get(), state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Splitting(); }, 30000));
    ASSERT_EQ(w.Split().Discs.size(), 2U);
    const std::string data = base + "/DATA/";
    std::filesystem::create_directories(data);
    for (const char* name :
         {"PART-3.TVL", "PART-5.TVL", "PART-04.TVL", "PART-6.TXT", "PARTS-7.TVL"})
        test::WriteFile(data + name, "an earlier list");
    w.NameEdit->setText("part");

    answer = [](const MessageRecord& m) { return m.Buttons & mbOK ? mrOk : mrNo; };
    w.SaveButton->Click();
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes[0].Buttons, mbYesNo);
    EXPECT_EQ(boxes[0].HelpContext, TSplitDiscsForm::HelpTopic);
    EXPECT_EQ(boxes[0].Text, "An earlier split under this name had more discs. Left from it in "
                             "the DATA folder: PART-3.TVL, PART-5.TVL. Remove what is left of the "
                             "earlier split ?");
    EXPECT_EQ(boxes[1].Type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(test::FileExists(data + "PART-3.TVL"));
    EXPECT_TRUE(test::FileExists(data + "PART-5.TVL"));

    // Saved again: the lists of this split are replaced, and Yes removes the two.
    boxes.clear();
    answer = [](const MessageRecord& m) { return m.Buttons & mbOK ? mrOk : mrYes; };
    w.SaveButton->Click();
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_EQ(boxes[0].Text,
              "PART-1.TVL exists already. Replace it and the other lists of this split ?");
    EXPECT_TRUE(boxes[1].Text.startsWith("An earlier split")) << boxes[1].Text.toStdString();
    EXPECT_EQ(boxes[2].Text,
              "2 lists written in the DATA folder, PART-1.TVL to PART-2.TVL; each loads as any "
              "list.");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(data))
        left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"PART-04.TVL", "PART-1.TVL", "PART-2.TVL",
                                              "PART-6.TXT", "PARTS-7.TVL"}));

    // With nothing left over, no question.
    boxes.clear();
    w.SaveButton->Click();
    EXPECT_EQ(boxes.size(), 2U);
}

// Five folders of a third of a disc each: first-fit decreasing takes three discs where the image
// of all of them needs two. With its time the search proves that no two discs hold them; with
// none it says so and gives the bound.
TEST_F(SplitWindow, SaysWhetherFewerDiscsArePossible) {
    Start();
    for (int i = 0; i < 5; ++i) {
        const std::string folder = base + "/third " + std::to_string(i);
        std::filesystem::create_directories(folder);
        MakeSparseFile(folder + "/data.bin", Figure{333000} * 34 / 100 * SectorSize);
        Add(folder);
    }
    state.ChosenMedium = Medium{};
    const struct {
        std::chrono::milliseconds Budget;
        QString Search;
    } cases[] = {
        {SplitSearchBudget,
         "The fewest possible: no split over fewer discs holds every folder placed."},
        {std::chrono::milliseconds(0),
         "The search for a split over fewer discs stopped at its time limit; at least 2 are "
         "needed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Budget.count());
        TSplitDiscsForm w(main.get(), state, c.Budget);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Splitting(); }, 30000));
        EXPECT_EQ(w.DiscsView->Count(), 3);
        EXPECT_TRUE(w.BoundLabel->text().startsWith("3 discs; at least 2 are needed"))
            << w.BoundLabel->text().toStdString();
        EXPECT_EQ(w.SearchLabel->text(), c.Search);
        EXPECT_TRUE(w.SearchLabel->isVisibleTo(&w));
    }
}

// One disc, and the one list saved for it, are told in the singular, in English and in Swedish.
TEST_F(SplitWindow, OneDiscAndOneListAreToldInTheSingular) {
    Start();
    std::filesystem::create_directories(base + "/one");
    MakeFile(base + "/one/readme.txt", 100);
    Add(base + "/one");
    state.ChosenMedium = Medium{};
    const struct {
        QLocale Locale;
        QString Bound, Saved;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "1 disc; at least 1 is needed: the image of every folder placed, %1 sectors, over "
         "333000 sectors a disc.",
         "One list written in the DATA folder, ONE-1.TVL; it loads as any list."},
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         "1 skiva; minst 1 behövs: skivavbilden av alla placerade mappar, %1 sektorer, delat "
         "med 333000 sektorer per skiva.",
         "En lista skrevs i mappen DATA, ONE-1.TVL; den läses in som vilken lista som helst."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        InstallTranslations(c.Locale);
        TSplitDiscsForm w(main.get(), state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Splitting(); }, 30000));
        ASSERT_EQ(w.Split().Discs.size(), 1U);
        EXPECT_EQ(w.BoundLabel->text(), c.Bound.arg(w.Split().TotalSectors));
        boxes.clear();
        answer = [](const MessageRecord& m) { return m.Buttons & mbOK ? mrOk : mrYes; };
        w.NameEdit->setText("one");
        w.SaveButton->Click();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().Text, c.Saved);
    }
    InstallTranslations(QLocale::c());
}

// The disc image window's button opens the split for the medium chosen there.
TEST_F(SplitWindow, OpensFromTheDiscImageWindow) {
    MakePlan();
    state.ChosenMedium.Kind = MediumKind::DvdPlusR;
    auto image = OpenWindow();
    int opened = 0;
    onModal = [&](TForm& f) {
        auto* split = dynamic_cast<TSplitDiscsForm*>(&f);
        ASSERT_NE(split, nullptr);
        ++opened;
        // The window opens at once and splits beside it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !split->Splitting(); }, 30000));
        EXPECT_EQ(split->Split().Capacity, 2295104);
        EXPECT_EQ(split->DiscsView->Count(), 1);
        EXPECT_TRUE(split->LeftOutList->count() == 0);
    };
    image->SplitButton->Click();
    EXPECT_EQ(opened, 1);
}

TEST_F(SplitWindow, ChecksumsOnTheDiscCountInEachDisc) {
    MakePlan();
    state.ChosenMedium = Medium{};
    state.Checksums = true;
    PlanScanCache cache;
    const DiscSplit with = SplitOverDiscs(folders, cache, 333000, true);
    const DiscSplit without = SplitOverDiscs(folders, cache, 333000, false);
    ASSERT_EQ(with.Discs.size(), without.Discs.size());
    TSplitDiscsForm w(main.get(), state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Splitting(); }, 30000));
    ASSERT_EQ(w.DiscsView->Count(), static_cast<int>(with.Discs.size()));
    for (std::size_t k = 0; k < with.Discs.size(); ++k) {
        EXPECT_GT(with.Discs[k].Sectors, without.Discs[k].Sectors);
        EXPECT_EQ(w.DiscsView->SubItem(static_cast<int>(k), 1),
                  QString::number(with.Discs[k].Sectors));
    }
}

} // namespace
} // namespace tolvane
