// The disc image window over real plans made in the main window: its lines against the model,
// "counting..." until the figures of the list on show are in, the gauges, the export, and the
// ways it opens.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "model/disc_name.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/list_file.h"
#include "model/path_list.h"
#include "model/settings.h"
#include "tests/image_window/image_fixture.h"
#include "tests/support/mounts.h"
#include "tests/support/special_files.h"
#include "windows/DiscImageExport.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;
using W = TDiscImageForm;

const QString Counting = "counting...";

// The lines the window must show for the list of `state`, from the model itself. The plans of
// these tests are ones both tools write, with exact figures.
QStringList ModelLines(const ProgramState& state) {
    const std::vector<std::string> plan = PlanFolders(state.DirList);
    PlanScanCache cache;
    const ImageSize size = ComputeImageSize(BuildImageTree(plan, cache));
    const ToolImageSize& g = size.For(ImageTool::Genisoimage);
    const ToolImageSize& x = size.For(ImageTool::Xorriso);
    EXPECT_TRUE(g.Writable && g.Exact && x.Writable && x.Exact) << g.Reason << x.Reason;
    const Figure disc = CapacitySectors(state.Settings.CdMinutes);
    const auto n = [](Figure f) { return QString::number(f); };
    return {"Folders : " + n(static_cast<Figure>(plan.size())),
            "Files : " + n(size.Files),
            "Data sectors : " + n(size.DataSectors),
            "File system sectors : " + n(std::max(g.FileSystemSectors, x.FileSystemSectors)),
            "Image sectors (genisoimage) : " + n(g.Sectors),
            "Image sectors (xorriso) : " + n(x.Sectors),
            "Disc sectors : " + n(disc),
            "Sectors left : " + n(disc - std::max(g.Sectors, x.Sectors))};
}

// The lines while the figures are counted: what comes from the list at once, the rest counting.
QStringList CountingLines(const ProgramState& state) {
    QStringList lines = ModelLines(state);
    for (int i : {W::FilesLine, W::DataSectorsLine, W::FileSystemSectorsLine, W::GenisoimageLine,
                  W::XorrisoLine, W::SectorsLeftLine})
        lines[i] = lines[i].left(lines[i].indexOf(" : ") + 3) + Counting;
    return lines;
}

class ImageWindow : public test::ImageWindowTest {
protected:
    // base/plan/a (two files), base/plan/a/sub (one), base/plan/b (one).
    void MakePlanTree() {
        a = base + "/plan/a";
        sub = a + "/sub";
        b = base + "/plan/b";
        MakeFile(a + "/one.txt", 3000);
        MakeFile(a + "/two.bin", 10);
        MakeFile(sub + "/three", 5000);
        MakeFile(b + "/four", 1);
    }
    void ExpectModelFigures(W& w) {
        ASSERT_TRUE(Counted(w));
        EXPECT_EQ(Lines(w), ModelLines(state));
        EXPECT_TRUE(w.ExportButton->isEnabled());
    }
    // Opens the chosen-directories window and removes its row `row`.
    void RemoveRow(int row) {
        onModal = [row](TForm& f) {
            auto* chosen = dynamic_cast<TForm4*>(&f);
            ASSERT_NE(chosen, nullptr);
            chosen->ListView1->SetSelected(row);
            chosen->SpeedButton2->Click();
            chosen->SpeedButton1->Click();
        };
        main->SpeedButton2->Click();
        onModal = {};
    }
    void Load(const TDirList& list) {
        WriteListFile(base + "/DATA/PLAN.TVL", list);
        onModal = [](TForm& f) {
            auto* load = dynamic_cast<TForm7*>(&f);
            ASSERT_NE(load, nullptr);
            load->Edit1->setText("PLAN");
            load->BitBtn1->click();
        };
        main->SpeedButton3->Click();
        onModal = {};
    }

    std::string a, sub, b;
};

TEST_F(ImageWindow, ShowsCountingThenTheModelsFiguresOfTheListedFolders) {
    WriteFile(state.SettingsPath, "[Filer]\nAntal=3000\n[CD]\nTid=60\n[Lista]\nLika=Ja\n");
    MakePlanTree();
    Start();
    for (const std::string& folder : {a, sub, b, a})
        Add(folder);
    ASSERT_EQ(WalkLeadingRun(state.DirList).Count, 4);
    auto w = OpenWindow();
    EXPECT_EQ(w->windowTitle(), "Tolvane - Disc image");
    // No event has run since the list changed: its figures cannot be in yet.
    EXPECT_EQ(Lines(*w), CountingLines(state));
    EXPECT_EQ(w->LineText(W::FoldersLine), "Folders : 3") << "a folder listed twice counts once";
    EXPECT_EQ(w->LineText(W::DiscSectorsLine), "Disc sectors : 270000");
    EXPECT_FALSE(w->ExportButton->isEnabled());
    EXPECT_FALSE(w->Gauge->Known());
    ExpectModelFigures(*w);
    EXPECT_EQ(w->LineText(W::FilesLine), "Files : 4");
    EXPECT_FALSE(w->UnreadableList->isVisibleTo(w.get()));
    EXPECT_FALSE(w->FailureLabel->isVisibleTo(w.get()));
    for (int i = 0; i < W::LineCount; ++i)
        EXPECT_EQ(w->NoteText(static_cast<W::Line>(i)), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Directory already added to list") << "and added all the same";
}

TEST_F(ImageWindow, TheChecksumsBoxCountsTheListInTheFiguresAndIsKept) {
    MakePlanTree();
    Start();
    for (const std::string& folder : {a, sub, b})
        Add(folder);
    auto w = OpenWindow();
    EXPECT_FALSE(w->ChecksumsCheck->isChecked());
    ExpectModelFigures(*w);
    w->ChecksumsCheck->click();
    EXPECT_TRUE(state.Checksums);
    EXPECT_TRUE(ReadChecksumsChosen(state.SettingsPath));
    ASSERT_TRUE(Counted(*w));
    PlanScanCache cache;
    ImageTree tree = BuildImageTree(PlanFolders(state.DirList), cache);
    const ImageSize size = ComputePlanImageSize(tree, true);
    EXPECT_EQ(w->LineText(W::FilesLine), "Files : 5");
    EXPECT_EQ(w->LineText(W::GenisoimageLine),
              "Image sectors (genisoimage) : " +
                  QString::number(size.For(ImageTool::Genisoimage).Sectors));
    EXPECT_EQ(w->LineText(W::XorrisoLine),
              "Image sectors (xorriso) : " + QString::number(size.For(ImageTool::Xorriso).Sectors));
    // A window opened later takes the choice; unticked, the figures are the plan's own again.
    w.reset();
    auto again = OpenWindow();
    EXPECT_TRUE(again->ChecksumsCheck->isChecked());
    again->ChecksumsCheck->click();
    EXPECT_FALSE(ReadChecksumsChosen(state.SettingsPath));
    ExpectModelFigures(*again);
}

TEST_F(ImageWindow, FiguresFollowAddRemoveUpdateEmptyAndLoad) {
    MakePlanTree();
    Start();
    Add(a);
    auto w = OpenWindow();
    ExpectModelFigures(*w);

    const auto step = [&](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        const QStringList before = Lines(*w);
        change();
        EXPECT_EQ(w->LineText(W::FilesLine), "Files : " + Counting)
            << "the figures of the list before are not shown as current";
        ExpectModelFigures(*w);
        EXPECT_NE(Lines(*w), before);
    };
    step("add", [&] { Add(b); });
    step("add nested", [&] { Add(sub); });
    step("remove", [&] { RemoveRow(0); });
    step("update", [&] {
        // Grown in place: the folder itself does not change, only Update finds it.
        WriteFile(b + "/four", std::string(9000, 'y'));
        main->DirectoryListBox1->SetDirectory(b);
        main->SpeedButton11->Click();
    });
    // Emptied: neither tool writes an image of nothing, and the window says why.
    answer = [](const MessageRecord&) { return mrYes; };
    main->SpeedButton10->Click();
    EXPECT_EQ(w->LineText(W::FilesLine), "Files : " + Counting);
    ASSERT_TRUE(Counted(*w));
    EXPECT_EQ(Lines(*w),
              QStringList({"Folders : 0", "Files : 0", "Data sectors : 0",
                           "File system sectors : no tool can write this plan",
                           "Image sectors (genisoimage) : cannot write this plan",
                           "Image sectors (xorriso) : cannot write this plan",
                           "Disc sectors : 333000", "Sectors left : no tool can write this plan"}));
    const ImageSize nothing = ComputeImageSize(ImageTree{});
    EXPECT_EQ(w->NoteText(W::GenisoimageLine),
              QString::fromStdString(nothing.For(ImageTool::Genisoimage).Reason));
    EXPECT_EQ(w->NoteText(W::XorrisoLine),
              QString::fromStdString(nothing.For(ImageTool::Xorriso).Reason));
    EXPECT_FALSE(w->NoteText(W::XorrisoLine).isEmpty());
    EXPECT_FALSE(w->ExportButton->isEnabled());
    TDirList list;
    list[1] = {a, 2};
    list[2] = {b, 5};
    step("load", [&] { Load(list); });
    EXPECT_EQ(w->LineText(W::FoldersLine), "Folders : 2");
    // The disk's data (a: 2 + 1 sectors, b grown to 5), not the 2 + 5 the hand-made list says.
    EXPECT_EQ(w->LineText(W::DataSectorsLine), "Data sectors : 8");
    EXPECT_TRUE(boxes.size() == 1 && boxes[0].Type == TMsgDlgType::mtConfirmation);
}

TEST_F(ImageWindow, FoldersThatCannotBeReadAreNamedAndCountAsEmpty) {
    MakePlanTree();
    Start();
    TDirList list;
    list[1] = {base + "/gone", 3};
    list[2] = {a, 2};
    Load(list); // its first folder cannot be shown: reported, and the list is loaded all the same
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "File not found.");
    auto w = OpenWindow();
    ASSERT_TRUE(Counted(*w));
    ASSERT_EQ(w->UnreadableList->count(), 1);
    EXPECT_EQ(w->UnreadableList->item(0)->text(),
              QString::fromStdString(base + "/gone") + " (counts as empty)");
    EXPECT_TRUE(w->UnreadableList->isVisibleTo(w.get()));
    EXPECT_EQ(w->LineText(W::FilesLine), "Files : 2");
}

// Figures the model may give for other plans, rendered by the window.
TEST_F(ImageWindow, ToolsThatCannotWriteThePlanAndUpperBounds) {
    struct Case {
        const char* What;
        ToolImageSize G, X;
        QStringList Lines; // file system, genisoimage, xorriso, sectors left
        QString GNote = {}, XNote = {};
    };
    const std::vector<Case> cases = {
        {"both exact",
         {true, "", 1000, 200, true},
         {true, "", 1010, 190, true},
         {"File system sectors : 200", "Image sectors (genisoimage) : 1000",
          "Image sectors (xorriso) : 1010", "Sectors left : 331990"}},
        {"one refuses, the other a bound",
         {false, "A name is too long for it", 0, 0, true},
         {true, "", 900, 150, false},
         {"File system sectors : at most 150",
          "Image sectors (genisoimage) : cannot write this plan",
          "Image sectors (xorriso) : at most 900", "Sectors left : at least 332100"},
         "A name is too long for it"},
        {"the larger is a bound",
         {true, "", 1000, 100, true},
         {true, "", 1200, 300, false},
         {"File system sectors : at most 300", "Image sectors (genisoimage) : 1000",
          "Image sectors (xorriso) : at most 1200", "Sectors left : at least 331800"}},
        {"an exact figure reaches the bound",
         {true, "", 1200, 300, true},
         {true, "", 1200, 300, false},
         {"File system sectors : 300", "Image sectors (genisoimage) : 1200",
          "Image sectors (xorriso) : at most 1200", "Sectors left : 331800"}},
        {"neither can",
         {false, "No", 0, 0, true},
         {false, "Nor this", 0, 0, true},
         {"File system sectors : no tool can write this plan",
          "Image sectors (genisoimage) : cannot write this plan",
          "Image sectors (xorriso) : cannot write this plan",
          "Sectors left : no tool can write this plan"},
         "No",
         "Nor this"},
    };
    const Case* shown = nullptr;
    TImageWorker worker(nullptr,
                        [&](const std::vector<std::string>& folders, PlanScanCache&,
                            const Interruption&,
                            const PlanOptions&) -> std::optional<ImageFigures> {
                            ImageFigures f;
                            f.Folders = folders;
                            f.Size.Files = 7;
                            f.Size.Tools = {shown->G, shown->X};
                            return f;
                        });
    state.Settings.CdMinutes = 74;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        shown = &c;
        state.DirList[1] = {"/" + std::string(c.What), 1};
        W w(nullptr, state, worker);
        ASSERT_TRUE(Counted(w));
        EXPECT_EQ(QStringList({w.LineText(W::FileSystemSectorsLine), w.LineText(W::GenisoimageLine),
                               w.LineText(W::XorrisoLine), w.LineText(W::SectorsLeftLine)}),
                  c.Lines);
        EXPECT_EQ(w.NoteText(W::GenisoimageLine), c.GNote);
        EXPECT_EQ(w.NoteText(W::XorrisoLine), c.XNote);
        EXPECT_EQ(w.LineText(W::FilesLine), "Files : 7");
        EXPECT_EQ(w.Gauge->Known(), c.G.Writable || c.X.Writable);
        EXPECT_EQ(w.ExportButton->isEnabled(), c.G.Writable || c.X.Writable);
    }
}

// A refusal's reason takes the window's width under its line, in as many lines as it needs,
// at the window's opening width and at a narrower one.
TEST_F(ImageWindow, ARefusalReasonIsShownWholeUnderItsLine) {
    const std::string reason =
        "genisoimage cannot store a file of 4,294,967,295 bytes (4 GiB less 1 byte) or more; "
        "the plan holds one of 5,368,709,120 bytes in a folder of a long name.";
    TImageWorker worker(nullptr,
                        [&](const std::vector<std::string>& folders, PlanScanCache&,
                            const Interruption&,
                            const PlanOptions&) -> std::optional<ImageFigures> {
                            ImageFigures f;
                            f.Folders = folders;
                            f.Size.Files = 1;
                            f.Size.Tools = {ToolImageSize{false, reason, 0, 0, true},
                                            ToolImageSize{true, "", 2621625, 183, true}};
                            return f;
                        });
    state.DirList[1] = {"/big", 2621440};
    W w(nullptr, state, worker);
    ASSERT_TRUE(Counted(w));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const int width : {0, 460}) {
        SCOPED_TRACE(width);
        if (width > 0)
            w.resize(width, w.height());
        QCoreApplication::processEvents();
        const QLabel* note = w.Notes[W::GenisoimageLine];
        ASSERT_EQ(note->text().toStdString(), reason);
        EXPECT_TRUE(note->isVisible());
        EXPECT_GE(note->width(), w.width() - 60) << "the window's width";
        EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "every line";
        const QRect line = w.Lines[W::GenisoimageLine]->geometry();
        EXPECT_GE(note->geometry().top(), line.bottom()) << "under its line";
        EXPECT_TRUE(w.rect().contains(note->geometry()));
        EXPECT_FALSE(w.Notes[W::XorrisoLine]->isVisible());
    }
}

TEST_F(ImageWindow, AFailedComputationIsShownAndNothingCanBeExported) {
    TImageWorker worker(
        nullptr,
        [](const std::vector<std::string>&, PlanScanCache&, const Interruption&,
           const PlanOptions&) -> std::optional<ImageFigures> { throw IntegerOverflow(); });
    W w(nullptr, state, worker);
    ASSERT_TRUE(Counted(w));
    EXPECT_TRUE(w.FailureLabel->isVisibleTo(&w));
    EXPECT_EQ(w.FailureLabel->text(), "The image figures could not be computed: Integer overflow.");
    for (W::Line line : {W::FilesLine, W::GenisoimageLine, W::XorrisoLine, W::SectorsLeftLine})
        EXPECT_TRUE(w.LineText(line).endsWith(" : not known")) << w.LineText(line).toStdString();
    EXPECT_FALSE(w.ExportButton->isEnabled());
    EXPECT_FALSE(w.Gauge->Known());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageWindow, ItsGaugeTurnsRedPastTheDisc) {
    MakePlanTree();
    const std::string big = base + "/big";
    fs::create_directory(big);
    test::MakeSparseFile(big + "/disc.raw", std::int64_t{800} << 20); // 409600 sectors
    Start();
    Add(a);
    Add(big);
    auto w = OpenWindow();
    w->show();
    ASSERT_TRUE(Counted(*w));
    EXPECT_TRUE(w->Gauge->Over());
    EXPECT_EQ(test::PixelAt(*w->Gauge, 0.5), TFillGauge::OverColour);
    EXPECT_TRUE(w->LineText(W::SectorsLeftLine).startsWith("Sectors left : -"));

    RemoveRow(1);
    ASSERT_TRUE(Counted(*w));
    EXPECT_FALSE(w->Gauge->Over());
    // A small image: a sliver used at the left, the rest left.
    EXPECT_EQ(test::PixelAt(*w->Gauge, 0.5), w->Gauge->LeftColour());
    EXPECT_EQ(w->Gauge->toolTip(), "Image: " + FillPercentText(w->Gauge->Used(), 333000) +
                                       " of the disc (" + QString::number(w->Gauge->Used()) +
                                       " of 333000 sectors, " +
                                       QString::number(333000 - w->Gauge->Used()) + " left)");
}

TEST_F(ImageWindow, ExportWritesThePathListAndShowsBothCommandLines) {
    MakePlanTree();
    Start();
    Add(a);
    Add(sub);
    auto w = OpenWindow();
    ASSERT_TRUE(Counted(*w));
    const ImageTree tree = main->ImageWorker->Current()->Tree;

    QString proposed, commands, said;
    std::string typed = "PLAN.LST";
    int namesAsked = 0, commandsShown = 0;
    onModal = [&](TForm& f) {
        if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
            ++namesAsked;
            proposed = ask->Edit1->text();
            ask->Edit1->setText(QString::fromStdString(typed));
            ask->BitBtn1->click();
        } else if (auto* shown = dynamic_cast<TBurnCommandsForm*>(&f)) {
            ++commandsShown;
            commands = shown->Commands->toPlainText();
            said = shown->Label1->text();
            EXPECT_TRUE(shown->Commands->isReadOnly());
            EXPECT_TRUE(shown->Commands->textInteractionFlags() & Qt::TextSelectableByMouse);
            shown->CopyButton->click();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), commands);
            shown->BitBtn1->click();
        } else {
            ADD_FAILURE() << "unexpected dialog " << f.windowTitle().toStdString();
        }
    };
    test::ClickExport(*w);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(proposed, "IMAGE.LST");
    const std::string list = base + "/DATA/PLAN.LST";
    const std::string image = base + "/DATA/PLAN.ISO";
    ASSERT_TRUE(fs::exists(list));
    EXPECT_EQ(ReadFile(list), PathListText(tree, EmptyFolderFor(list)));
    // The disc is named after the image's root folder.
    const std::string name = DefaultDiscName(tree.Base);
    EXPECT_EQ(name, "A");
    EXPECT_EQ(commands.toStdString(),
              BurnCommandLine(ImageTool::Genisoimage, list, image, name) + "\n" +
                  BurnCommandLine(ImageTool::Xorriso, list, image, name) + "\n");
    EXPECT_TRUE(said.contains(QString::fromStdString(list)));
    EXPECT_TRUE(said.contains(QString::fromStdString(image)));
    EXPECT_FALSE(fs::exists(image)) << "the image is the user's to write";

    // An existing file is replaced only when the user says so.
    WriteFile(list, "mine\n");
    for (int reply : {mrNo, mrYes}) {
        SCOPED_TRACE(reply);
        boxes.clear();
        answer = [reply](const MessageRecord&) { return reply; };
        commandsShown = 0;
        test::ClickExport(*w);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(boxes[0].Text, "PLAN.LST exists already. Replace it ?");
        EXPECT_EQ(boxes[0].Buttons, mbYesNo);
        EXPECT_EQ(ReadFile(list) == "mine\n", reply == mrNo);
        EXPECT_EQ(commandsShown, reply == mrYes ? 1 : 0);
    }

    // Names that are refused, and no name: nothing written, no command lines.
    struct Refused {
        std::string Name;
        QString Report; // "" for no box at all
    };
    for (const Refused& r : std::vector<Refused>{
             {"SUB/X.LST", "Invalid filename."}, {"..", "Invalid filename."}, {"", ""}}) {
        SCOPED_TRACE(r.Name);
        boxes.clear();
        commandsShown = 0;
        typed = r.Name;
        const auto before = fs::directory_iterator(base + "/DATA");
        const std::size_t files = std::distance(before, fs::directory_iterator());
        test::ClickExport(*w);
        EXPECT_EQ(commandsShown, 0);
        EXPECT_EQ(std::distance(fs::directory_iterator(base + "/DATA"), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(files));
        if (r.Report.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtReport);
            EXPECT_EQ(boxes[0].Text, r.Report);
        }
    }

    // A name that is no regular file is refused as what it is, before replacing it is asked.
    answer = [](const MessageRecord&) { return mrYes; };
    typed = "NODE.LST";
    const std::string node = base + "/DATA/NODE.LST";
    for (const test::SpecialCase& c : test::SpecialCases) {
        SCOPED_TRACE(c.Word);
        std::string why;
        if (!test::MakeSpecialFile(c.Kind, node, why)) {
            std::cout << "not tried: " << c.Word << " (" << why << ")\n";
            continue;
        }
        boxes.clear();
        commandsShown = 0;
        test::ClickExport(*w);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes[0].Text.toStdString(),
                  node + " is a " + c.Word + ", not a file: nothing is written to it.");
        EXPECT_EQ(commandsShown, 0);
        EXPECT_TRUE(test::IsSpecialFile(c.Kind, node));
        fs::remove(node);
    }

    // Cancel asks nothing more.
    namesAsked = commandsShown = 0;
    onModal = [&](TForm& f) {
        ++namesAsked;
        ASSERT_NE(dynamic_cast<TPathListNameForm*>(&f), nullptr);
        static_cast<TPathListNameForm&>(f).BitBtn2->click();
    };
    boxes.clear();
    test::ClickExport(*w);
    EXPECT_EQ(namesAsked, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageWindow, ExportReadsThePlanInAJobWhileTheWindowGoesOn) {
    MakePlanTree();
    Start();
    Add(a);
    auto w = OpenWindow();
    ASSERT_TRUE(Counted(*w));
    int asked = 0;
    onModal = [&](TForm& f) {
        ++asked;
        ASSERT_NE(dynamic_cast<TPathListNameForm*>(&f), nullptr);
        static_cast<TPathListNameForm&>(f).BitBtn2->click();
    };
    w->ExportButton->click();
    // The click returns before the plan is read: no dialog yet, and no second export meanwhile.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(w->ExportReading());
    EXPECT_FALSE(w->ExportButton->isEnabled());
    w->ExportClick();
    EXPECT_TRUE(w->WriteImageButton->isEnabled()) << "the rest of the window goes on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ExportReading(); }, 10000));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w->ExportButton->isEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageWindow, ExportIntoAReadOnlyDataFolderReportsAndLosesNothing) {
    auto mount = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(mount);
    WriteFile(mount.Path() + "/KEEP.LST", "kept\n");
    ASSERT_TRUE(mount.MakeReadOnly());
    MakePlanTree();
    Start();
    Add(a);
    // The start folder whose DATA folder is the read-only mount.
    fs::create_directory(base + "/ro");
    fs::create_directory_symlink(mount.Path(), base + "/ro/DATA");
    state.BaseDir = base + "/ro";
    auto w = OpenWindow();
    ASSERT_TRUE(Counted(*w));
    for (const char* name : {"NEW.LST", "KEEP.LST"}) {
        SCOPED_TRACE(name);
        int commandsShown = 0;
        onModal = [&](TForm& f) {
            if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
                ask->Edit1->setText(name);
                ask->BitBtn1->click();
            } else {
                ++commandsShown;
            }
        };
        answer = [](const MessageRecord&) { return mrYes; };
        boxes.clear();
        test::ClickExport(*w);
        ASSERT_FALSE(boxes.empty());
        const MessageRecord& report = boxes.back();
        if (std::string(name) == "KEEP.LST") { // refused before anything is tried
            EXPECT_EQ(report.Type, TMsgDlgType::mtError);
            EXPECT_EQ(report.Text.toStdString(),
                      base + "/ro/DATA/KEEP.LST is read-only: it is not replaced.");
        } else {
            EXPECT_EQ(report.Type, TMsgDlgType::mtReport);
            EXPECT_EQ(report.Title, "Tolvane");
            EXPECT_TRUE(report.Text.endsWith('.'));
        }
        EXPECT_EQ(commandsShown, 0);
        EXPECT_FALSE(fs::exists(mount.Path() + "/NEW.LST"));
        EXPECT_EQ(ReadFile(mount.Path() + "/KEEP.LST"), "kept\n");
        EXPECT_TRUE(w->ExportButton->isEnabled()) << "the window goes on";
    }
}

TEST_F(ImageWindow, OpensFromItsButtonTheMenuAndCtrlI) {
    Start();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_EQ(main->DiscImageButton->pos(), QPoint(472, 3));
    EXPECT_EQ(main->DiscImageButton->Hint(), "Disc image");
    EXPECT_TRUE(main->DiscImageButton->HasPicture());
    EXPECT_EQ(main->DiscImageMenu->Caption(), "Image");
    EXPECT_TRUE(main->DiscImageMenu->Visible());
    EXPECT_EQ(main->DiscImageMenu->Shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));

    // Not modal, and one of it: each way opens it or brings it to the front, and the main
    // window goes on working while it is open.
    W* first = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"button", [&] { QTest::mouseClick(main->DiscImageButton, Qt::LeftButton); }},
        {"menu", [&] { main->DiscImageMenu->Action()->trigger(); }},
        {"Ctrl+I in the folder box",
         [&] {
             main->DirectoryListBox1->setFocus();
             QTest::keyClick(main->DirectoryListBox1, Qt::Key_I, Qt::ControlModifier);
         }},
        {"Ctrl+I in the file list",
         [&] {
             main->ListView1->setFocus();
             QTest::keyClick(main->ListView1, Qt::Key_I, Qt::ControlModifier);
         }},
    };
    for (const auto& [what, open] : ways) {
        SCOPED_TRACE(what);
        main->activateWindow(); // again after the window it opened before
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        open();
        W* w = main->DiscImageWindow;
        ASSERT_NE(w, nullptr);
        if (!first)
            first = w;
        EXPECT_EQ(w, first) << "one window";
        EXPECT_EQ(main->findChildren<W*>().size(), 1u);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->windowTitle(), "Tolvane - Disc image");
        if (std::string(what) == "menu") {
            w->CloseButton->click();
            EXPECT_FALSE(w->isVisible());
        }
    }
    // The main window works with it open: a folder added shows in its figures.
    MakeFile(base + "/more/x", 10);
    Add(base + "/more");
    EXPECT_TRUE(Counted(*first));
    EXPECT_EQ(first->LineText(W::FoldersLine), "Folders : 1");
    EXPECT_TRUE(boxes.empty());

    // A new length of the settings' CD, the medium the figures are measured against, shows at
    // once in the open window and in the main window's fill.
    onModal = [](TForm& f) {
        auto* settings = dynamic_cast<TForm5*>(&f);
        ASSERT_NE(settings, nullptr);
        settings->Edit2->setText(QStringLiteral("30"));
        settings->BitBtn1->click();
    };
    main->SpeedButton6->Click();
    onModal = {};
    EXPECT_EQ(first->LineText(W::DiscSectorsLine), "Disc sectors : 135000");
    EXPECT_EQ(main->ImageFill->Capacity(), 135000);
}

TEST_F(ImageWindow, HelpShowsTopicSeven) {
    Start();
    auto w = OpenWindow();
    w->HelpButton->click();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0], std::make_pair(QString::fromStdString(base + "/TOLV.HLP"), 7));

    QFile file(":/help/tolvane.html");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QString topic = HelpTopicHtml(html, 7);
    EXPECT_TRUE(topic.contains("The disc image"));
    EXPECT_TRUE(topic.contains("Export for burning"));
    for (int other : {1, 4, 5, 6})
        EXPECT_FALSE(topic.contains(QString("topic%1\"").arg(other)));
    EXPECT_FALSE(HelpTopicHtml(html, 6).contains("topic7"));

    // F1 in both export windows opens the same topic.
    MakeFile(base + "/plan/one", 10);
    Add(base + "/plan");
    ASSERT_TRUE(Counted(*w));
    help.clear();
    std::vector<QString> asked;
    onModal = [&](TForm& f) {
        asked.push_back(f.windowTitle());
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_F1);
        if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
            ask->Edit1->setText("HELP.LST");
            ask->BitBtn1->click();
        }
    };
    test::ClickExport(*w);
    EXPECT_EQ(asked, std::vector<QString>(
                         {"Tolvane - Export for burning", "Tolvane - Commands for burning"}));
    const auto topic7 = std::make_pair(QString::fromStdString(base + "/TOLV.HLP"), 7);
    EXPECT_EQ(help, decltype(help)({topic7, topic7}));
}

TEST_F(ImageWindow, TheProgramEndsWhileAComputationRuns) {
    Start();
    for (int i = 1; i <= MaxDirs; ++i) {
        const std::string folder = base + "/many/" + std::to_string(i);
        for (int j = 0; j < 40; ++j)
            MakeFile(folder + "/" + std::to_string(j), 1);
        state.DirList[i] = {folder, 40};
    }
    main->SpeedButton11->Click(); // rewrites the total: the figures follow
    ASSERT_EQ(main->ImageWorker->Current(), nullptr);
    const auto start = std::chrono::steady_clock::now();
    main.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

} // namespace
} // namespace tolvane
