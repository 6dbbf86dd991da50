// The medium and the disc's name in the disc image window, over real plans made in the main
// window: the chosen medium drives "Disc sectors", "Sectors left" and the gauge, is remembered
// in the settings file beside the designed keys, and says by how much a plan is too big; the
// disc's name shows what each descriptor will hold, goes onto both command lines and into the
// images they write, and comes back with the export.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <filesystem>

#include "model/disc_name.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "tests/image_window/image_fixture.h"
#include "tests/support/mounts.h"
#include "windows/DiscImageExport.h"
#include "windows/DiscImageMedium.h"
#include "windows/ListFileDialog.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;
using W = TDiscImageForm;

const std::string DesignedIni = "[Filer]\nAntal=3000\n[CD]\nTid=74\n[Lista]\nLika=Nej\n";

// The larger image figure of the two tools for the plan of `state`, from the model.
Figure ModelImageSectors(const ProgramState& state) {
    PlanScanCache cache;
    const ImageSize size = ComputeImageSize(BuildImageTree(PlanFolders(state.DirList), cache));
    return std::max(size.For(ImageTool::Genisoimage).Sectors, size.For(ImageTool::Xorriso).Sectors);
}

// Types `text` into `w` key by key, letters beyond ASCII included.
void Type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString N(Figure n) {
    return QString::number(n);
}

class DiscWindow : public test::ImageWindowTest {
protected:
    void SetUp() override {
        ImageWindowTest::SetUp();
        plan = base + "/Holiday photos";
        MakeFile(plan + "/letter-to-åsa.txt", 3000);
        MakeFile(plan + "/b.bin", 10);
    }
    // A window over a fresh main window that has `plan` listed.
    std::unique_ptr<W> OpenOverPlan() {
        main.reset();
        Start();
        Add(plan);
        auto w = OpenWindow();
        EXPECT_TRUE(Counted(*w));
        return w;
    }
    std::string plan;
};

TEST_F(DiscWindow, ChosenMediumDrivesTheFiguresAndIsRememberedInItsOwnSection) {
    auto w = OpenOverPlan();
    QComboBox* combo = w->MediumPanel->MediumCombo;
    ASSERT_EQ(combo->count(), static_cast<int>(FixedMedia.size()));
    EXPECT_EQ(combo->itemText(0), "CD of the settings");
    EXPECT_EQ(combo->itemText(3), "DVD+R");
    EXPECT_EQ(combo->itemText(7), "BD-R DL");
    EXPECT_EQ(combo->currentIndex(), 0);
    const Figure image = ModelImageSectors(state);
    EXPECT_EQ(w->LineText(W::DiscSectorsLine), "Disc sectors : 333000");
    EXPECT_EQ(w->LineText(W::SectorsLeftLine), "Sectors left : " + N(333000 - image));
    EXPECT_EQ(w->Gauge->Capacity(), 333000);

    QSignalSpy changed(w.get(), &W::MediumChanged);
    combo->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(state.ChosenMedium.Kind, MediumKind::DvdPlusR);
    EXPECT_EQ(w->LineText(W::DiscSectorsLine), "Disc sectors : 2295104");
    EXPECT_EQ(w->LineText(W::SectorsLeftLine), "Sectors left : " + N(2295104 - image));
    EXPECT_EQ(w->Gauge->Capacity(), 2295104);
    EXPECT_EQ(w->Gauge->Used(), image);
    // The designed keys keep their bytes; the choice is a section of its own at the end.
    EXPECT_EQ(ReadFile(state.SettingsPath), DesignedIni + "[Disc]\nMedium=dvd+r\n");
    // The main window's designed panels keep the settings' CD.
    EXPECT_EQ(state.Settings.CdMinutes, 74);

    // The next start reads it back.
    w.reset();
    state.ChosenMedium = Medium{};
    w = OpenOverPlan();
    EXPECT_EQ(state.ChosenMedium.Kind, MediumKind::DvdPlusR);
    EXPECT_EQ(w->MediumPanel->MediumCombo->currentIndex(), 3);
    EXPECT_EQ(w->LineText(W::DiscSectorsLine), "Disc sectors : 2295104");

    // A value made by hand that names no medium is the settings' CD.
    w.reset();
    WriteFile(state.SettingsPath, DesignedIni + "[Disc]\nMedium=blu-ray\n");
    w = OpenOverPlan();
    EXPECT_EQ(state.ChosenMedium.Kind, MediumKind::SettingsCd);
    EXPECT_EQ(w->MediumPanel->MediumCombo->currentIndex(), 0);
    EXPECT_EQ(w->LineText(W::DiscSectorsLine), "Disc sectors : 333000");
    EXPECT_EQ(ReadFile(state.SettingsPath), DesignedIni + "[Disc]\nMedium=blu-ray\n");
}

TEST_F(DiscWindow, APlanTooBigForTheMediumSaysByHowManySectorsAndMegabytes) {
    test::MakeSparseFile(plan + "/big.img", 700'000'000);
    auto w = OpenOverPlan();
    const Figure image = ModelImageSectors(state);
    ASSERT_GT(image, 333000);
    ASSERT_LT(image, 360000);
    const Figure excess = image - 333000;
    const Figure tenths = (excess * 2048 + 99999) / 100000;
    EXPECT_TRUE(w->MediumPanel->TooBigLabel->isVisibleTo(w.get()));
    EXPECT_EQ(w->MediumPanel->TooBigLabel->text(),
              QString("The plan is %1 sectors (%2.%3 MB) too big for this medium.")
                  .arg(excess)
                  .arg(tenths / 10)
                  .arg(tenths % 10));
    EXPECT_EQ(w->LineText(W::SectorsLeftLine), "Sectors left : -" + N(excess));
    EXPECT_TRUE(w->Gauge->Over());

    w->MediumPanel->MediumCombo->setCurrentIndex(1); // CD-R 80 min
    EXPECT_FALSE(w->MediumPanel->TooBigLabel->isVisibleTo(w.get()));
    EXPECT_EQ(w->LineText(W::SectorsLeftLine), "Sectors left : " + N(360000 - image));
    EXPECT_FALSE(w->Gauge->Over());
}

TEST_F(DiscWindow, AChoiceTheSettingsFileCannotKeepStillHolds) {
    test::Mount m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    state.SettingsPath = m.Path() + "/TOLVANE.INI";
    WriteFile(state.SettingsPath, DesignedIni);
    ASSERT_TRUE(m.MakeReadOnly());
    auto w = OpenOverPlan();
    QSignalSpy changed(w.get(), &W::MediumChanged);
    w->MediumPanel->MediumCombo->setCurrentIndex(2); // DVD-R
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.ChosenMedium.Kind, MediumKind::DvdMinusR);
    EXPECT_EQ(w->LineText(W::DiscSectorsLine), "Disc sectors : 2298496");
    ASSERT_EQ(boxes.size(), 1u); // the general error report
    EXPECT_EQ(boxes[0].Title, "Tolvane") << boxes[0].Text.toStdString();
    EXPECT_FALSE(boxes[0].Text.isEmpty());
    EXPECT_EQ(ReadFile(state.SettingsPath), DesignedIni);
}

// The command lines shown by "Export for burning..." to the path list `name`.
QStringList ExportCommands(W& w, const QString& name, std::function<void(TForm&)>& onModal) {
    QStringList commands;
    onModal = [&](TForm& f) {
        if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
            ask->Edit1->setText(name);
            ask->BitBtn1->click();
        } else if (auto* shown = dynamic_cast<TBurnCommandsForm*>(&f)) {
            commands = shown->Commands->toPlainText().split('\n', Qt::SkipEmptyParts);
        }
    };
    test::ClickExport(w);
    onModal = {};
    return commands;
}

TEST_F(DiscWindow, DiscNameSaysWhatEachDescriptorHoldsAndComesBackWithTheExport) {
    auto w = OpenOverPlan();
    QLineEdit* edit = w->MediumPanel->DiscNameEdit;
    QLabel* said = w->MediumPanel->DescriptorsLabel;
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(edit->placeholderText(), "HOLIDAY_PHOTOS"); // the image's root folder
    EXPECT_EQ(said->text(), "ISO 9660 volume ID: HOLIDAY_PHOTOS (A-Z, 0-9 and _, at most 32)\n"
                            "Joliet volume ID: HOLIDAY_PHOTOS (at most 16 characters)");
    QStringList commands = ExportCommands(*w, "PLAIN.LST", onModal);
    ASSERT_EQ(commands.size(), 2);
    for (const QString& c : commands)
        EXPECT_TRUE(c.contains(" -V HOLIDAY_PHOTOS ")) << c.toStdString();

    // Nothing of the name fits: the disc keeps the root folder's name, as with none typed.
    edit->setFocus();
    Type(edit, QString::fromUtf8("日本語"));
    EXPECT_EQ(said->text(), "ISO 9660 volume ID: HOLIDAY_PHOTOS (A-Z, 0-9 and _, at most 32)\n"
                            "Joliet volume ID: HOLIDAY_PHOTOS (at most 16 characters)");
    commands = ExportCommands(*w, "NONE.LST", onModal);
    ASSERT_EQ(commands.size(), 2);
    for (const QString& c : commands)
        EXPECT_TRUE(c.contains(" -V HOLIDAY_PHOTOS ")) << c.toStdString();

    edit->clear();
    const QString typed = QString::fromUtf8("Semester på Åland 2026 – bilder");
    Type(edit, typed);
    EXPECT_EQ(said->text(), "ISO 9660 volume ID: SEMESTER_PA_ALAND_2026_BILDER (A-Z, 0-9 and _, "
                            "at most 32)\nJoliet volume ID: SEMESTER_PA_ALAN (at most 16 "
                            "characters)");
    commands = ExportCommands(*w, "IMAGE.LST", onModal);
    ASSERT_EQ(commands.size(), 2);
    for (const QString& c : commands)
        EXPECT_TRUE(c.contains(" -V SEMESTER_PA_ALAND_2026_BILDER ")) << c.toStdString();
    const std::string nameFile = base + "/DATA/IMAGE.LST.name";
    EXPECT_EQ(ReadFile(nameFile), typed.toStdString() + "\n");
    EXPECT_EQ(ReadFile(base + "/DATA/PLAIN.LST.name"), "\n"); // nothing typed: the default

    // The window proposes IMAGE.LST: the name typed for it comes back.
    w.reset();
    w = OpenOverPlan();
    EXPECT_EQ(w->MediumPanel->DiscNameEdit->text(), typed);
    EXPECT_EQ(w->MediumPanel->VolumeId(), "SEMESTER_PA_ALAND_2026_BILDER");
}

TEST_F(DiscWindow, TheImagesTheCommandLinesWriteCarryTheNameAndTheFigures) {
    for (const char* tool : {"genisoimage", "xorriso", "isoinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is missing: the written name is not checked here";
    auto w = OpenOverPlan();
    Type(w->MediumPanel->DiscNameEdit, QString::fromUtf8("Åsa's letters, 2026"));
    const QStringList commands = ExportCommands(*w, "NAMED.LST", onModal);
    ASSERT_EQ(commands.size(), 2);
    const std::string image = base + "/DATA/NAMED.ISO";
    const std::vector<W::Line> lines = {W::GenisoimageLine, W::XorrisoLine};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(commands[i].toStdString());
        fs::remove(image);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start("/bin/sh", {"-c", commands[i]});
        ASSERT_TRUE(run.waitForFinished(120000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        const QString shown = w->LineText(lines[static_cast<std::size_t>(i)]);
        EXPECT_EQ(N(static_cast<Figure>(fs::file_size(image) / SectorSize)),
                  shown.mid(shown.lastIndexOf(' ') + 1));
        EXPECT_EQ(fs::file_size(image) % SectorSize, 0u);
        QProcess info;
        info.start("isoinfo", {"-d", "-i", QString::fromStdString(image)});
        ASSERT_TRUE(info.waitForFinished(60000));
        EXPECT_TRUE(info.readAllStandardOutput().contains("\nVolume id: ASA_S_LETTERS_2026\n"));
    }
}

} // namespace
} // namespace tolvane
