// A list file whose slot names a folder with a NUL byte in its name, the whole way from the file
// on disk to the disc image: the system would read "/x/base" + NUL + "anything" as /x/base, so
// nothing of /x/base may reach the figures, the path list or the image.

#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <string>

#include "model/image/image_size.h"
#include "model/list_file.h"
#include "tests/export/burn_tools.h"
#include "tests/image_window/image_fixture.h"
#include "windows/DiscImageExport.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using W = TDiscImageForm;

Figure ShownSectors(const W& w, W::Line line) {
    const QString text = w.LineText(line);
    bool ok = false;
    const Figure n = text.mid(text.lastIndexOf(' ') + 1).toLongLong(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return ok ? n : -1;
}

class NulSlot : public test::ImageWindowTest {};

TEST_F(NulSlot, NothingOfTheFolderBeforeTheNulReachesTheImage) {
    for (const char* tool : {"genisoimage", "xorriso", "isoinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is missing: the image of a NUL slot is not checked here";

    // /x/base holds a and private/secret; /x/other is what the list really plans.
    const std::string x = base + "/x";
    MakeFile(x + "/base/a", 100);
    MakeFile(x + "/base/private/secret", 200);
    MakeFile(x + "/other/planned.txt", 3000);
    const std::string nulName = x + "/base" + std::string(1, '\0') + "anything";
    TDirList list;
    list[1] = TDirEntry{nulName, 1};
    list[2] = TDirEntry{x + "/other", 2};
    Start();
    const std::string listFile = base + "/DATA/NUL.TVL";
    WriteListFile(listFile, list);
    ASSERT_NE(test::ReadFile(listFile).find(nulName + "?"), std::string::npos);

    onModal = [](TForm& f) {
        if (auto* load = dynamic_cast<TForm7*>(&f)) {
            load->Edit1->setText(QStringLiteral("NUL"));
            load->BitBtn1->click();
        }
    };
    main->SpeedButton3->Click();
    ASSERT_EQ(state.DirList[1].Name, nulName); // loaded as it is: the plan is what must hold
    boxes.clear();

    auto w = std::make_unique<W>(main.get(), state, *main->ImageWorker);
    ASSERT_TRUE(Counted(*w));
    EXPECT_EQ(w->LineText(W::FilesLine), "Files : 1");
    ASSERT_EQ(w->UnreadableList->count(), 1);

    QStringList commands;
    onModal = [&](TForm& f) {
        if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
            ask->Edit1->setText("NUL.LST");
            ask->BitBtn1->click();
        } else if (auto* shown = dynamic_cast<TBurnCommandsForm*>(&f)) {
            commands = shown->Commands->toPlainText().split('\n', Qt::SkipEmptyParts);
        }
    };
    test::ClickExport(*w);
    ASSERT_TRUE(boxes.empty()) << boxes[0].Text.toStdString();
    const std::string pathList = test::ReadFile(base + "/DATA/NUL.LST");
    EXPECT_EQ(pathList, "planned.txt=" + x + "/other/planned.txt\n");

    const std::string image = base + "/DATA/NUL.ISO";
    const std::vector<test::ImageEntry> expected = {{"planned.txt", false, 3000}};
    for (ImageTool tool : ImageTools) {
        const std::string name(ImageToolName(tool));
        SCOPED_TRACE(name);
        const auto command = std::find_if(commands.begin(), commands.end(), [&](const QString& c) {
            return c.startsWith(QString::fromStdString(name) + " ");
        });
        ASSERT_NE(command, commands.end());
        fs::remove(image);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start("/bin/sh", {"-c", *command});
        ASSERT_TRUE(run.waitForFinished(120000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        EXPECT_EQ(
            static_cast<Figure>(fs::file_size(image)),
            ShownSectors(*w, tool == ImageTool::Genisoimage ? W::GenisoimageLine : W::XorrisoLine) *
                SectorSize);
        EXPECT_EQ(test::ListWithXorriso(image), expected);
        EXPECT_EQ(test::ListWithIsoinfo(image), expected);
    }
}

} // namespace
} // namespace tolvane
