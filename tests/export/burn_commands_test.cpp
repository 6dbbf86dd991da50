// The "Commands for burning" window shows only the command lines that work: a tool that cannot
// write the plan is named with its reason in place of its line.

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <string>

#include "tests/image_window/image_fixture.h"
#include "windows/DiscImageExport.h"
#include "windows/ListFileDialog.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using W = TDiscImageForm;

class BurnCommands : public test::ImageWindowTest {};

// genisoimage cannot read a path list line whose image path ends in "\": its line would fail.
TEST_F(BurnCommands, OnlyTheToolThatCanWriteThePlanHasALine) {
    if (QStandardPaths::findExecutable("xorriso").isEmpty())
        GTEST_SKIP() << "xorriso is missing: its line is not run here";
    const std::string folder = base + "/src";
    MakeFile(folder + "/ends in\\", 10);
    MakeFile(folder + "/plain", 10);
    Start();
    Add(folder);
    auto w = std::make_unique<W>(main.get(), state, *main->ImageWorker);
    ASSERT_TRUE(Counted(*w));
    QStringList commands;
    QString label, refused;
    onModal = [&](TForm& f) {
        if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
            ask->Edit1->setText("B.LST");
            ask->BitBtn1->click();
        } else if (auto* shown = dynamic_cast<TBurnCommandsForm*>(&f)) {
            commands = shown->Commands->toPlainText().split('\n', Qt::SkipEmptyParts);
            label = shown->Label1->text();
            refused = shown->Refused->isVisibleTo(shown) ? shown->Refused->text() : QString();
        }
    };
    test::ClickExport(*w);
    ASSERT_TRUE(boxes.empty()) << boxes[0].Text.toStdString();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_TRUE(commands[0].startsWith("xorriso ")) << commands[0].toStdString();
    EXPECT_TRUE(label.contains("\nThis command line writes the disc image "))
        << label.toStdString();
    EXPECT_EQ(refused, "genisoimage cannot write this plan: genisoimage cannot read a path list "
                       "line for a file whose name ends in \"\\\".");
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("/bin/sh", {"-c", commands[0]});
    ASSERT_TRUE(run.waitForFinished(120000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    EXPECT_TRUE(fs::exists(base + "/DATA/B.ISO"));
}

TEST(BurnCommandsForm, NamesEachToolThatCannotWriteWithTheFileItsReasonNames) {
    ImageSize size;
    size.Tools[static_cast<std::size_t>(ImageTool::Genisoimage)] = {
        false, "%1 cannot be read by this user: neither tool can put it on the disc.",
        0,     0,
        true,  "/p/secret"};
    TBurnCommandsForm one(nullptr, "/d/L", "/d/I", {"genisoimage line", "xorriso line"}, size);
    EXPECT_EQ(one.Commands->toPlainText(), "xorriso line\n");
    EXPECT_EQ(one.Refused->text(), "genisoimage cannot write this plan: /p/secret cannot be read "
                                   "by this user: neither tool can put it on the disc.");
    size.Tools[static_cast<std::size_t>(ImageTool::Xorriso)] = {false, "No.", 0, 0, true, ""};
    TBurnCommandsForm none(nullptr, "/d/L", "/d/I", {"genisoimage line", "xorriso line"}, size);
    EXPECT_EQ(none.Commands->toPlainText(), "");
    EXPECT_EQ(none.Label1->text(),
              "The path list is written to /d/L.\nNo tool can write the disc image /d/I from it.");
    TBurnCommandsForm both(nullptr, "/d/L", "/d/I", {"g", "x"}, ImageSize{});
    EXPECT_EQ(both.Commands->toPlainText(), "g\nx\n");
    EXPECT_TRUE(both.Label1->text().contains("\nEither command line writes"));
    EXPECT_FALSE(both.Refused->isVisibleTo(&both));
}

// Long command lines (long paths) show whole in the window as it opens: no scroll bar either
// way, the lines go on in the next line where the window is narrower than they are.
TEST(BurnCommandsForm, LongCommandLinesShowWithoutAScrollBar) {
    const QString folder = QStringLiteral("/home/someone/a folder of rather long name/") +
                           QString(QStringLiteral("sub-folder-")).repeated(12);
    const std::string line =
        ("xorriso -as mkisofs -r -J -joliet-long -V HOLIDAY -graft-points -path-list '" + folder +
         "IMAGE.LST' -o '" + folder + "IMAGE.ISO'")
            .toStdString();
    TBurnCommandsForm form(nullptr, "/d/L", "/d/I", {line, line + " -v"}, ImageSize{});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    EXPECT_LE(form.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    EXPECT_FALSE(form.Commands->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form.Commands->verticalScrollBar()->isVisible());
    EXPECT_EQ(form.Commands->toPlainText().toStdString(), line + "\n" + line + " -v\n")
        << "copied as the lines they are";
}

} // namespace
} // namespace tolvane
