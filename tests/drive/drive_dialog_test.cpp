// The drive picker and the change-drive dialog, over the real list of mounted volumes.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <filesystem>

#include "jobs/names.h"
#include "tests/drive/root_volume.h"
#include "tests/support/gui_test.h"
#include "tests/support/mounts.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/drive_combo_box.h"
#include "windows/Unit2.h"

namespace tolvane {
namespace {

class DriveDialog : public test::GuiTest {
protected:
    void TearDown() override {
        SetVolumeListProvider({});
        GuiTest::TearDown();
    }
};

TEST_F(DriveDialog, RealVolumesListedOncePerRootWithNameInBrackets) {
    if (!test::AnyVolumeListed())
        GTEST_SKIP() << test::NoVolumeListed;
    TDriveComboBox box;
    ASSERT_GE(box.count(), 1);
    EXPECT_FALSE(box.isEditable());
    QStringList roots;
    for (int i = 0; i < box.count(); ++i) {
        const QString root = box.itemData(i).toString();
        EXPECT_FALSE(roots.contains(root)) << root.toStdString();
        roots << root;
        EXPECT_TRUE(box.itemText(i).startsWith(root + QStringLiteral(" ["))) << i;
        EXPECT_TRUE(box.itemText(i).endsWith(QLatin1Char(']'))) << i;
    }
    if (test::RootIsAVolume()) {
        EXPECT_TRUE(roots.contains(QStringLiteral("/")));
    }
}

TEST_F(DriveDialog, ShowsTheVolumeHoldingTheFolder) {
    auto m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    const std::string sub = m.Path() + "/inner";
    std::filesystem::create_directory(sub);

    TDriveComboBox box;
    ASSERT_TRUE(box.findData(ToQ(m.Path())) >= 0) << "a fresh tmpfs is listed";
    EXPECT_EQ(box.itemText(box.findData(ToQ(m.Path()))),
              ToQ(m.Path()) + QStringLiteral(" [tolvane-test]"));

    box.ShowVolumeOf(ToQ(sub));
    EXPECT_EQ(box.Drive(), ToQ(m.Path()));
    box.ShowVolumeOf(ToQ(m.Path()));
    EXPECT_EQ(box.Drive(), ToQ(m.Path()));
    if (!test::RootIsAVolume())
        return; // no volume holds the folders below: the picker keeps what it showed
    box.ShowVolumeOf(QStringLiteral("/"));
    EXPECT_EQ(box.Drive(), QStringLiteral("/"));
    // A folder whose name only begins like the mount point's lies on another volume.
    const std::string lookalike = m.Path() + "x";
    std::filesystem::create_directory(lookalike);
    box.ShowVolumeOf(ToQ(m.Path()));
    box.ShowVolumeOf(ToQ(lookalike));
    EXPECT_NE(box.Drive(), ToQ(m.Path()));
    std::filesystem::remove(lookalike);
}

TEST_F(DriveDialog, OkCopiesTheChosenRootIntoChosenDrive) {
    if (!test::RootIsAVolume())
        GTEST_SKIP() << test::NoRootVolume;
    auto m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    ProgramState state;
    OnModal<TForm2>([&](TForm2& form) {
        EXPECT_EQ(form.DriveComboBox1->Drive(), QStringLiteral("/"))
            << "opens on the folder's volume";
        ASSERT_TRUE(form.DriveComboBox1->SetDrive(ToQ(m.Path())));
        EXPECT_TRUE(state.ChosenDrive.empty()) << "picking a row changes nothing yet";
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    const int result = OpenModal<TForm2>(nullptr, state, QStringLiteral("/"));
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(state.ChosenDrive, m.Path());
}

TEST_F(DriveDialog, ClosedWithoutOkKeepsChosenDrive) {
    ProgramState state;
    state.ChosenDrive = "/somewhere";
    OnModal<TForm2>([](TForm2& f) { f.close(); });
    OpenModal<TForm2>(nullptr, state, QStringLiteral("/"));
    EXPECT_EQ(state.ChosenDrive, "/somewhere");
}

TEST_F(DriveDialog, EnterPressesOk) {
    if (!test::RootIsAVolume())
        GTEST_SKIP() << test::NoRootVolume;
    ProgramState state;
    OnModal<TForm2>([](TForm2& f) { QTest::keyClick(&f, Qt::Key_Return); });
    EXPECT_EQ(OpenModal<TForm2>(nullptr, state, QStringLiteral("/")), mrOk);
    EXPECT_EQ(state.ChosenDrive, "/");
}

// With no volume listed (a chroot's mount table) the root folder is offered, and OK chooses it.
TEST_F(DriveDialog, WithNoVolumeListedTheRootFolderIsOffered) {
    SetVolumeListProvider([] { return std::vector<TVolume>{}; });
    ProgramState state;
    OnModal<TForm2>([](TForm2& f) {
        ASSERT_EQ(f.DriveComboBox1->count(), 1);
        EXPECT_EQ(f.DriveComboBox1->itemText(0), QStringLiteral("/ [root folder]"));
        EXPECT_EQ(f.DriveComboBox1->Drive(), QStringLiteral("/"));
        f.BitBtn1->click();
    });
    EXPECT_EQ(OpenModal<TForm2>(nullptr, state, ToQ(Start())), mrOk);
    EXPECT_EQ(state.ChosenDrive, "/");
}

TEST_F(DriveDialog, LayoutCaptionAndFrame) {
    ProgramState state;
    TForm2 form(nullptr, state, QStringLiteral("/"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Change drive"));
    EXPECT_EQ(form.size(), QSize(181, 90));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form.BitBtn1->isDefault());
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.BitBtn1->geometry(), QRect(53, 49, 75, 24));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        EXPECT_EQ(form.geometry().center(), screen->availableGeometry().center());
    }
}

} // namespace
} // namespace tolvane
