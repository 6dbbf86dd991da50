// "Write image..." and "Burn..." from the disc image window, driven as a user would: the tools
// offered, the figure shown, the write with its progress and check, Cancel, and the burn to a
// typed stdio: address whose medium becomes the chosen one.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "model/catalog.h"
#include "model/media.h"
#include "tests/export/burn_tools.h"
#include "tests/image_window/image_fixture.h"
#include "tests/support/mounts.h"
#include "tests/support/special_files.h"
#include "tests/write/write_fixture.h"
#include "toolkit/announcer.h"
#include "windows/Burn.h"
#include "windows/DiscImageMedium.h"
#include "windows/WriteImage.h"

extern char** environ;

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using W = TDiscImageForm;

// The figure at the end of a label's text.
Figure Trailing(const QLabel* label) {
    const QString text = label->text();
    return text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1).toLongLong();
}

// The controls of `window` a screen reader would find without a name: every one that takes the
// focus, and a combo box named by no label.
std::vector<std::string> Nameless(QWidget* window) {
    std::vector<std::string> nameless;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
        if (!i)
            return;
        const QString name = i->text(QAccessible::Name).trimmed();
        if (i->state().focusable && name.isEmpty())
            nameless.push_back(std::to_string(int(i->role())) + " " +
                               i->object()->metaObject()->className());
        if (i->role() == QAccessible::ComboBox) {
            bool labelled = false;
            for (const auto& [label, relation] : i->relations(QAccessible::Label))
                labelled = labelled || !label->text(QAccessible::Name).trimmed().isEmpty();
            if (!labelled)
                nameless.push_back("combo box without a label: " + name.toStdString());
        }
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return nameless;
}

// What a job window's announcer told a screen reader, in order.
struct Heard {
    explicit Heard(TJobWindow& window)
        : connection(QObject::connect(window.Announcer, &TAnnouncer::Told, window.Announcer,
                                      [this](const QString& text) { Texts << text; })) {}
    ~Heard() { QObject::disconnect(connection); }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    // Waits until `text` was told; the announcer tells a moment after it is given.
    bool Told(const QString& text) {
        return QTest::qWaitFor([&] { return Texts.contains(text); }, 5000);
    }
    QMetaObject::Connection connection;
    QStringList Texts;
};

class WriteWindowTest : public test::ImageWindowTest {
protected:
    void SetUp() override {
        ImageWindowTest::SetUp();
        if (!test::ProgramInPath("xorriso") || !test::ProgramInPath("genisoimage"))
            GTEST_SKIP() << "xorriso or genisoimage is not installed";
        const std::vector<std::string> folders = MakeFolders();
        Start();
        for (const std::string& folder : folders)
            Add(folder);
        window = OpenWindow();
        ASSERT_TRUE(Counted(*window));
    }
    void TearDown() override {
        window.reset();
        ImageWindowTest::TearDown();
    }
    // The planned folders, made with their files.
    virtual std::vector<std::string> MakeFolders() {
        MakeFile(base + "/src/music/track 01.txt", 5000);
        MakeFile(base + "/src/music/.hidden", 17);
        MakeFile(base + "/src/docs/notes.txt", 123457);
        return {base + "/src/music", base + "/src/docs"};
    }
    // Clicks `button` of the disc image window; `drive` runs on the window it opens.
    template <class F> void Open(TBitBtn* button, const std::function<void(F&)>& drive) {
        bool opened = false;
        onModal = [&](TForm& form) {
            auto* f = dynamic_cast<F*>(&form);
            ASSERT_NE(f, nullptr);
            opened = true;
            // The window opens at once and reads the plan (and, burning, looks for drives)
            // beside it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f->Busy(); }, 30000));
            drive(*f);
        };
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_TRUE(opened);
    }
    std::unique_ptr<TDiscImageForm> window;
};

TEST_F(WriteWindowTest, WritesWithTheChosenToolAndChecksIt) {
    const std::string image = base + "/out.iso";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        ASSERT_EQ(f.ToolBox->count(), 2);
        EXPECT_EQ(f.ToolBox->currentText(), "xorriso");
        EXPECT_EQ(f.OutputEdit->text().toStdString(), base + "/DATA/IMAGE.ISO");
        EXPECT_FALSE(f.RefusedLabel->isVisible());
        for (const char* tool : {"genisoimage", "xorriso"}) {
            SCOPED_TRACE(tool);
            f.ToolBox->setCurrentText(tool);
            // The figure shown is the disc image window's for that tool.
            const Figure shown = Trailing(f.SizeLabel);
            const W::Line line =
                std::string(tool) == "xorriso" ? W::XorrisoLine : W::GenisoimageLine;
            EXPECT_EQ(QStringLiteral("Image sectors (%1) : %2").arg(tool).arg(shown),
                      window->LineText(line));
            fs::remove(image);
            f.OutputEdit->setText(QString::fromStdString(image));
            f.VerifyCheck->setChecked(true);
            Heard heard(f);
            f.WriteButton->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
            EXPECT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
            EXPECT_TRUE(f.ResultLabel->text().contains("every file equals its source"));
            // The outcome is told once, last, as it shows.
            ASSERT_TRUE(heard.Told(f.ResultLabel->text())) << heard.Texts.join('|').toStdString();
            QTest::qWait(2 * TAnnouncer::DelayMilliseconds);
            EXPECT_EQ(heard.Texts.count(f.ResultLabel->text()), 1);
            EXPECT_EQ(heard.Texts.last(), f.ResultLabel->text());
            EXPECT_EQ(f.ProgressBar->value(), f.ProgressBar->maximum());
            EXPECT_EQ(fs::file_size(image), static_cast<std::uintmax_t>(shown * 2048));
            EXPECT_EQ(f.CancelButton->text(), "Close");
        }
        // An image of that name is there: replacing it is asked, and No keeps it.
        answer = [](const MessageRecord&) { return mrNo; };
        const auto before = fs::last_write_time(image);
        f.WriteButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text.toStdString(), image + " exists already. Replace it ?");
        EXPECT_FALSE(f.Busy());
        EXPECT_EQ(fs::last_write_time(image), before);
    });
}

// With "Checksums on the disc" ticked the figure counts SHA256SUMS, the image carries the list,
// its files are checked against it, and the disc is in the catalog.
TEST_F(WriteWindowTest, WithChecksumsTheImageCarriesTheListAndIsRecorded) {
    window->ChecksumsCheck->click();
    ASSERT_TRUE(Counted(*window));
    const std::string image = base + "/sums.iso";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        const Figure shown = Trailing(f.SizeLabel);
        EXPECT_EQ(QStringLiteral("Image sectors (xorriso) : %1").arg(shown),
                  window->LineText(W::XorrisoLine));
        f.OutputEdit->setText(QString::fromStdString(image));
        f.VerifyCheck->setChecked(true);
        f.WriteButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
        EXPECT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
        EXPECT_TRUE(f.ResultLabel->text().contains("every file matches its checksum"));
        EXPECT_EQ(fs::file_size(image), static_cast<std::uintmax_t>(shown * 2048));
    });
    const test::ProgramRun listed =
        test::RunProgram({"xorriso", "-indev", image, "-find", "/SHA256SUMS", "-type", "f"});
    EXPECT_NE(listed.Out.find("'/SHA256SUMS'"), std::string::npos) << listed.Out << listed.Err;
    const Catalog catalog = ReadCatalog(base + "/DATA/catalog");
    ASSERT_EQ(catalog.Entries.size(), 1u);
    EXPECT_EQ(catalog.Entries[0].Record.Files.size(), 4u); // three files and the list
    EXPECT_EQ(catalog.Entries[0].Record.Medium, "cd");
}

// The last write's outcome and its full bar go as soon as the next write is set up: a field
// changed, or Write clicked again. An outcome of two lines takes room of its own: the fields
// keep their height.
TEST_F(WriteWindowTest, TheNextWriteStartsFromNoOutcomeAndTheFieldsKeepTheirHeight) {
    const std::string image = base + "/out.iso";
    const std::string missing = base + "/a folder that is not there/and another one/IMAGE.ISO";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        const auto write = [&](const std::string& output) {
            f.OutputEdit->setText(QString::fromStdString(output));
            f.WriteButton->click();
            EXPECT_TRUE(f.ResultLabel->text().isEmpty()) << "at the start of the next write";
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
            ASSERT_FALSE(f.ResultLabel->text().isEmpty());
        };
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"tool", [&] { f.ToolBox->setCurrentText("genisoimage"); }},
            {"image file", [&] { f.OutputEdit->setText(QString::fromStdString(base + "/b.iso")); }},
            {"disc name", [&] { f.DiscNameEdit->setText("OTHER"); }},
            {"verify", [&] { f.VerifyCheck->setChecked(!f.VerifyCheck->isChecked()); }},
        };
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(what);
            fs::remove(image);
            write(image);
            ASSERT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
            EXPECT_EQ(f.ProgressBar->value(), f.ProgressBar->maximum());
            change();
            EXPECT_EQ(f.ResultLabel->text(), "");
            EXPECT_EQ(f.ProgressBar->value(), 0);
        }
        write(missing);
        EXPECT_EQ(f.ResultLabel->text().toStdString(), missing + " cannot be written: the folder " +
                                                           missing.substr(0, missing.rfind('/')) +
                                                           " does not exist.");
        QApplication::processEvents();
        ASSERT_GT(f.ResultLabel->height(), f.ResultLabel->fontMetrics().height() * 3 / 2)
            << "the outcome takes two lines";
        for (QWidget* field : std::initializer_list<QWidget*>{f.ToolBox, f.OutputEdit,
                                                              f.DiscNameEdit, f.BrowseButton}) {
            SCOPED_TRACE(field->metaObject()->className());
            EXPECT_GE(field->height(), field->sizeHint().height());
        }
    });
}

// Both job windows open at once: the plan is read beside them, "counting..." shows until its
// facts are in, nothing can be started meanwhile, and a planned folder that cannot be read is
// named once they are.
TEST_F(WriteWindowTest, JobWindowsOpenAtOnceAndNameFoldersThatCannotBeRead) {
    const std::string gone = base + "/src/gone";
    fs::create_directories(gone);
    Add(gone);
    fs::remove(gone);
    TWriteImageForm write(nullptr, state);
    TBurnForm burn(nullptr, state);
    for (TJobWindow* f : std::initializer_list<TJobWindow*>{&write, &burn}) {
        EXPECT_TRUE(f->Busy());
        EXPECT_EQ(f->SizeLabel->text(), "counting...");
    }
    EXPECT_FALSE(write.WriteButton->isEnabled());
    EXPECT_FALSE(burn.BurnButton->isEnabled());
    for (TJobWindow* f : std::initializer_list<TJobWindow*>{&write, &burn}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f->Busy(); }, 30000));
        EXPECT_TRUE(f->UnreadableLabel->isVisibleTo(f));
        EXPECT_EQ(f->UnreadableLabel->text().toStdString(),
                  gone + " could not be read and counts as empty.");
    }
    EXPECT_TRUE(write.WriteButton->isEnabled());
    EXPECT_EQ(Trailing(write.SizeLabel), Trailing(window->Lines[W::XorrisoLine]));
}

// An image file that is no regular file is refused as what it is, before replacing it is asked,
// and nothing is written; a read-only one is refused as such.
TEST_F(WriteWindowTest, AnImageFileThatIsNoRegularFileIsRefused) {
    answer = [](const MessageRecord&) { return mrYes; };
    const std::string node = base + "/NODE.ISO";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        f.OutputEdit->setText(QString::fromStdString(node));
        for (const test::SpecialCase& c : test::SpecialCases) {
            SCOPED_TRACE(c.Word);
            std::string why;
            if (!test::MakeSpecialFile(c.Kind, node, why)) {
                std::cout << "not tried: " << c.Word << " (" << why << ")\n";
                continue;
            }
            boxes.clear();
            f.WriteButton->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
            EXPECT_FALSE(f.Succeeded());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtError);
            EXPECT_EQ(boxes[0].Text.toStdString(),
                      node + " is a " + c.Word + ", not a file: nothing is written to it.");
            EXPECT_TRUE(test::IsSpecialFile(c.Kind, node));
            fs::remove(node);
        }
        EXPECT_EQ(test::Names(base), (std::vector<std::string>{"DATA", "cfg", "src"}))
            << "no temporary left beside it";
        if (::geteuid() != 0) {
            test::WriteFile(node, "kept");
            ASSERT_EQ(::chmod(node.c_str(), 0444), 0);
            boxes.clear();
            f.WriteButton->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Text.toStdString(), node + " is read-only: it is not replaced.");
            EXPECT_EQ(test::ReadFile(node), "kept");
        }
    });
}

// With the name field cleared, or a name of which nothing fits, the disc is named after the
// image's root folder, as the disc image window names it.
TEST_F(WriteWindowTest, WithoutAFittingNameTheImageIsNamedAfterItsRootFolder) {
    const std::string image = base + "/out.iso";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        EXPECT_EQ(f.DiscNameEdit->text(), "SRC");
        EXPECT_EQ(f.DiscNameEdit->placeholderText(), "SRC");
        for (const char* typed : {"", "-"}) {
            SCOPED_TRACE(typed);
            fs::remove(image);
            f.OutputEdit->setText(QString::fromStdString(image));
            f.DiscNameEdit->setText(QString::fromUtf8(typed));
            f.WriteButton->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
            ASSERT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
            const test::ProgramRun info =
                test::RunProgram({"xorriso", "-indev", "stdio:" + image, "-pvd_info"});
            EXPECT_NE(info.Out.find("Volume Id    : SRC\n"), std::string::npos) << info.Out;
        }
    });
}

// "-" is xorriso's standard output and "-version" one of its options: neither is read as a
// drive, and nothing can be burned to them.
TEST_F(WriteWindowTest, OnlyADriveIsRead) {
    Open<TBurnForm>(window->BurnButton, [&](TBurnForm& f) {
        for (const char* drive : {"-", "-version", "stdio:-"}) {
            SCOPED_TRACE(drive);
            f.DriveBox->setEditText(QString::fromUtf8(drive));
            f.MediumButton->click();
            EXPECT_EQ(f.MediumLabel->text().toStdString(),
                      std::string(drive) + " is no drive: give a device such as /dev/sr0, or "
                                           "stdio: and a file's path.");
            EXPECT_FALSE(f.BurnButton->isEnabled());
            EXPECT_NE(state.ChosenMedium.Kind, MediumKind::Drive);
        }
    });
}

// A folder of 70 names of 254 bytes: xorriso gives a figure for it, yet fails to write it.
class LongNamesWindowTest : public WriteWindowTest {
protected:
    std::vector<std::string> MakeFolders() override {
        for (int k = 1; k <= 70; ++k) {
            char head[8];
            std::snprintf(head, sizeof head, "%04d_", k);
            MakeFile(Folder() + "/" + head + std::string(249, 'n'), static_cast<std::size_t>(k));
        }
        return {Folder()};
    }
    std::string Folder() const { return base + "/src/long"; }
};

TEST_F(LongNamesWindowTest, WriteImageTakesGenisoimageAndSaysWhyNotXorriso) {
    const std::string image = base + "/long.iso";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        ASSERT_EQ(f.ToolBox->count(), 1);
        EXPECT_EQ(f.ToolBox->currentText(), "genisoimage");
        EXPECT_FALSE(f.RefusedLabel->isHidden());
        EXPECT_TRUE(f.RefusedLabel->text().startsWith(QString::fromStdString(
            "xorriso cannot write this plan: The long names in " + Folder())))
            << f.RefusedLabel->text().toStdString();
        const Figure shown = Trailing(f.SizeLabel);
        f.OutputEdit->setText(QString::fromStdString(image));
        f.VerifyCheck->setChecked(true);
        f.WriteButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
        EXPECT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
        EXPECT_TRUE(f.ResultLabel->text().contains("every file equals its source"));
        EXPECT_EQ(fs::file_size(image), static_cast<std::uintmax_t>(shown * 2048));
    });
}

TEST_F(WriteWindowTest, AScreenReaderFindsEveryControlNamed) {
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        EXPECT_EQ(Nameless(&f), std::vector<std::string>{});
    });
    Open<TBurnForm>(window->BurnButton,
                    [&](TBurnForm& f) { EXPECT_EQ(Nameless(&f), std::vector<std::string>{}); });
}

TEST_F(WriteWindowTest, CancelStopsTheToolAndKeepsTheWindow) {
    test::MakeSparseFile(base + "/src/docs/bulk", std::int64_t{2} << 30);
    const std::string image = base + "/out.iso";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        f.OutputEdit->setText(QString::fromStdString(image));
        Heard heard(f);
        f.WriteButton->click();
        ASSERT_TRUE(f.Busy());
        EXPECT_FALSE(f.WriteButton->isEnabled()) << "the plan is read again first";
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.ProgressBar->value() > 0; }, 60000));
        // The stage is told once as it begins; the bar's figure is not pushed to a reader at
        // each step (no value interface, so the bridge sends no value change), but read on the
        // line under it.
        ASSERT_TRUE(heard.Told("Writing")) << heard.Texts.join('|').toStdString();
        const int before = f.ProgressBar->value();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.ProgressBar->value() > before; }, 60000));
        QTest::qWait(2 * TAnnouncer::DelayMilliseconds);
        EXPECT_EQ(heard.Texts, QStringList{"Writing"});
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.ProgressBar);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
        EXPECT_EQ(bar->text(QAccessible::Name), "Progress");
        EXPECT_EQ(bar->valueInterface(), nullptr);
        EXPECT_EQ(f.CancelButton->text(), "Cancel");
        EXPECT_FALSE(f.WriteButton->isEnabled());
        EXPECT_TRUE(f.ProgressLabel->text().startsWith("Writing: "))
            << f.ProgressLabel->text().toStdString();
        f.CancelButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.Succeeded());
        EXPECT_TRUE(f.ResultLabel->text().startsWith("Cancelled"))
            << f.ResultLabel->text().toStdString();
        ASSERT_TRUE(heard.Told(f.ResultLabel->text())) << heard.Texts.join('|').toStdString();
        EXPECT_EQ(heard.Texts, (QStringList{"Writing", f.ResultLabel->text()}));
        EXPECT_EQ(test::Names(base), (std::vector<std::string>{"DATA", "cfg", "src"}));
    });
}

TEST_F(WriteWindowTest, BurnsToATypedPseudoDriveAndChoosesItsMedium) {
    const std::string disc = base + "/disc";
    bool changed = false;
    QObject::connect(window.get(), &W::MediumChanged, [&] { changed = true; });
    Open<TBurnForm>(window->BurnButton, [&](TBurnForm& f) {
        const QString unread =
            "Burn is possible once a blank medium with room for the plan is read.";
        EXPECT_FALSE(f.BurnButton->isEnabled()); // until a medium is read
        EXPECT_EQ(f.NotBurnableLabel->text(), unread);
        EXPECT_TRUE(f.NotBurnableLabel->isVisible());
        f.DriveBox->setEditText(QString::fromStdString("stdio:" + disc));
        Heard heard(f);
        f.MediumButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
        EXPECT_TRUE(f.MediumLabel->text().contains(", blank, "))
            << f.MediumLabel->text().toStdString();
        // What was read is told, and so is how the burn ended.
        ASSERT_TRUE(heard.Told(f.MediumLabel->text())) << heard.Texts.join('|').toStdString();
        EXPECT_EQ(state.ChosenMedium.Kind, MediumKind::Drive);
        EXPECT_EQ(state.ChosenMedium.DriveName, "stdio:" + disc);
        EXPECT_GT(state.ChosenMedium.DriveSectors, 0);
        ASSERT_TRUE(f.BurnButton->isEnabled());
        EXPECT_FALSE(f.NotBurnableLabel->isVisible());
        f.VerifyCheck->setChecked(true);
        f.BurnButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
        EXPECT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
        ASSERT_TRUE(heard.Told(f.ResultLabel->text())) << heard.Texts.join('|').toStdString();
        EXPECT_EQ(heard.Texts.count(f.ResultLabel->text()), 1);
        EXPECT_EQ(fs::file_size(disc),
                  static_cast<std::uintmax_t>(Trailing(window->Lines[W::XorrisoLine]) * 2048));
        EXPECT_TRUE(f.ResultLabel->text().startsWith("The plan is burned to "));
        EXPECT_EQ(f.ProgressBar->value(), f.ProgressBar->maximum());
        EXPECT_EQ(f.NotBurnableLabel->text(), unread);
        // The medium read again: the burn's outcome goes, and the burn is not offered, with
        // the reason.
        f.MediumButton->click();
        EXPECT_EQ(f.ResultLabel->text(), "");
        EXPECT_EQ(f.ProgressBar->value(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
        EXPECT_TRUE(f.MediumLabel->text().endsWith(", not blank"))
            << f.MediumLabel->text().toStdString();
        EXPECT_TRUE(heard.Told(f.MediumLabel->text())) << heard.Texts.join('|').toStdString();
        EXPECT_FALSE(f.BurnButton->isEnabled());
        EXPECT_EQ(f.NotBurnableLabel->text().toStdString(),
                  "Burn is not possible: the medium in stdio:" + disc + " is not blank.");
        EXPECT_TRUE(f.NotBurnableLabel->isVisible());
        // A burn to another address; then the first address again: the outcome goes with the
        // medium that was read.
        const std::string other = "stdio:" + base + "/other";
        f.DriveBox->setEditText(QString::fromStdString(other));
        f.MediumButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
        f.VerifyCheck->setChecked(false);
        ASSERT_TRUE(f.BurnButton->isEnabled()) << f.NotBurnableLabel->text().toStdString();
        f.BurnButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
        ASSERT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
        f.DriveBox->setEditText(QString::fromStdString("stdio:" + disc));
        EXPECT_EQ(f.ResultLabel->text(), "");
        EXPECT_EQ(f.ProgressBar->value(), 0);
        EXPECT_EQ(f.NotBurnableLabel->text(), unread);
    });
    EXPECT_TRUE(changed);
}

TEST_F(WriteWindowTest, AMediumTooSmallIsNotOffered) {
    const test::Mount small = test::Mount::Tmpfs(128 << 10);
    TOLVANE_REQUIRE_MOUNT(small);
    Open<TBurnForm>(window->BurnButton, [&](TBurnForm& f) {
        f.DriveBox->setEditText(QString::fromStdString("stdio:" + small.Path() + "/disc"));
        f.MediumButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
        EXPECT_TRUE(f.MediumLabel->text().contains(", blank, "))
            << f.MediumLabel->text().toStdString();
        EXPECT_LT(state.ChosenMedium.DriveSectors, Trailing(window->Lines[W::XorrisoLine]));
        EXPECT_FALSE(f.BurnButton->isEnabled());
        // The figures as the window shows them: the medium's free sectors and the plan's.
        EXPECT_EQ(f.NotBurnableLabel->text(),
                  QString("Burn is not possible: %1 free sectors against %2 needed.")
                      .arg(state.ChosenMedium.DriveSectors)
                      .arg(f.SizeLabel->text().split(' ').at(3)));
        EXPECT_TRUE(f.MediumLabel->text().contains(
            QString(", %1 free sectors").arg(state.ChosenMedium.DriveSectors)));
        EXPECT_TRUE(f.NotBurnableLabel->isVisible());
    });
    // The drive's blank is the disc image window's medium now: the last entry of its chooser,
    // which stays there to go back to.
    QComboBox* combo = window->MediumPanel->MediumCombo;
    const Medium drive = state.ChosenMedium;
    ASSERT_EQ(combo->count(), static_cast<int>(FixedMedia.size()) + 1);
    EXPECT_EQ(combo->currentIndex(), combo->count() - 1);
    EXPECT_TRUE(combo->currentText().contains(QString::fromStdString(small.Path())))
        << combo->currentText().toStdString();
    EXPECT_EQ(Trailing(window->Lines[W::DiscSectorsLine]), drive.DriveSectors);
    combo->setCurrentIndex(1); // CD-R 80 min
    EXPECT_EQ(Trailing(window->Lines[W::DiscSectorsLine]), 360000);
    combo->setCurrentIndex(combo->count() - 1);
    EXPECT_EQ(state.ChosenMedium.Kind, MediumKind::Drive);
    EXPECT_EQ(Trailing(window->Lines[W::DiscSectorsLine]), drive.DriveSectors);
}

// The keys alone, as a user who does not see the window: each control disabled while the window
// is busy gives the focus back once it is idle, so that a second Return does what the first did
// and never closes the window; where that control stays disabled, and as the window opens, the
// focus is on its first field. Tab goes through the controls in the order they are shown.
TEST_F(WriteWindowTest, TheKeysFindTheFocusWhereTheUserLeftIt) {
    const auto focused = [](QWidget& w) { return QApplication::focusWidget() == &w; };
    Open<TBurnForm>(window->BurnButton, [&](TBurnForm& f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused(*f.DriveBox); }, 2000))
            << "on opening: " << QApplication::focusWidget()->metaObject()->className();
        f.DriveBox->setFocus();
        QTest::keyClicks(f.DriveBox, QString::fromStdString("stdio:" + base + "/disc"));
        for (int read = 0; read < 2; ++read) {
            SCOPED_TRACE(read);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(f.Busy()) << "Return reads the medium";
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
            ASSERT_TRUE(f.isVisible());
            ASSERT_TRUE(f.MediumLabel->text().contains(", blank, "))
                << f.MediumLabel->text().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return focused(*f.DriveBox); }, 2000))
                << QApplication::focusWidget()->metaObject()->className();
        }
        // Moved by the user while the window is busy, the focus stays where the user put it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(f.Busy());
        ASSERT_TRUE(focused(*f.CancelButton));
        QTest::keyClick(f.CancelButton, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 30000));
        QTest::qWait(50);
        EXPECT_TRUE(focused(*f.HelpButton));
        f.DriveBox->setFocus();
        std::vector<QWidget*> order;
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(order, (std::vector<QWidget*>{f.FindButton, f.MediumButton, f.DiscNameEdit,
                                                f.VerifyCheck, f.EjectCheck, f.BurnButton,
                                                f.CancelButton, f.HelpButton, f.DriveBox}));
        // Burned, the medium is no longer the one read and Burn is disabled.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(focused(*f.BurnButton));
        QTest::keyClick(f.BurnButton, Qt::Key_Space);
        EXPECT_TRUE(f.Busy()) << "Space burns";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
        EXPECT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
        EXPECT_FALSE(f.BurnButton->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused(*f.DriveBox); }, 2000))
            << QApplication::focusWidget()->metaObject()->className();
    });
    const std::string image = base + "/keys.iso";
    Open<TWriteImageForm>(window->WriteImageButton, [&](TWriteImageForm& f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused(*f.ToolBox); }, 2000));
        f.OutputEdit->setFocus();
        f.OutputEdit->setText(QString::fromStdString(image));
        QTest::keyClick(f.OutputEdit, Qt::Key_Return);
        EXPECT_TRUE(f.Busy()) << "Return writes";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Busy(); }, 120000));
        EXPECT_TRUE(f.Succeeded()) << f.ResultLabel->text().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused(*f.OutputEdit); }, 2000))
            << QApplication::focusWidget()->metaObject()->className();
    });
    EXPECT_TRUE(fs::exists(image));
}

// Starts the windows' program on `args` with `env` added to this one's environment.
pid_t StartWindowChild(std::vector<std::string> args, const std::vector<std::string>& env) {
    args.insert(args.begin(), TOLVANE_WINDOW_CHILD);
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e); // the first of a name is the one a program sees
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    for (std::string& e : environment)
        envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t child = 0;
    return ::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? child
                                                                                           : -1;
}

// A kill, a logout or Ctrl+C in its terminal while a window writes or burns: the job is
// cancelled, what it wrote goes (the image under way, the path list), and the program ends by
// that signal.
TEST(WindowSignals, ASignalCancelsTheJobAndLeavesNothingThenEndsTheProgram) {
    if (!test::ProgramInPath("xorriso") || !test::ProgramInPath("genisoimage"))
        GTEST_SKIP() << "xorriso or genisoimage is not installed";
    const test::TempDir work;
    const std::string list = work / "PLAN.TVL";
    WriteListFile(list, test::MakePlan(work.Path(), std::int64_t{2} << 30));
    fs::create_directory(work / "home");
    fs::create_directory(work / "runtime");
    fs::permissions(work / "runtime", fs::perms::owner_all);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const std::string mode : {"write", "burn"}) {
            SCOPED_TRACE(mode + " " + std::to_string(signal));
            const std::string out = work / "out", tmp = work / "tmp";
            fs::remove_all(out);
            fs::remove_all(tmp);
            fs::create_directory(out);
            fs::create_directory(tmp);
            const std::string disc = out + "/disc";
            const pid_t child = StartWindowChild(
                {mode, list, mode == "write" ? out + "/PLAN.ISO" : "stdio:" + disc},
                {"TMPDIR=" + tmp, "HOME=" + work / "home", "XDG_CONFIG_HOME=" + work / "home",
                 "XDG_RUNTIME_DIR=" + work / "runtime"});
            ASSERT_GT(child, 0);
            // Once the tool is well under way.
            bool writing = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!writing && std::chrono::steady_clock::now() < deadline) {
                std::error_code none;
                writing = mode == "write" ? !test::ImageUnderWay(out, 8u << 20).empty()
                                          : fs::file_size(disc, none) > (8u << 20) && !none;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::kill(child, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(writing) << "the tool did not get under way";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            if (mode == "write") {
                EXPECT_EQ(test::Names(out), std::vector<std::string>{});
            }
            EXPECT_EQ(test::Names(tmp), std::vector<std::string>{});
        }
    }
}

} // namespace
} // namespace tolvane
