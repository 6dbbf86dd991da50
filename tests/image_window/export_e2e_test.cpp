// From a plan made in the program to the disc image: folders added in the main window, the plan
// exported through the disc image window, and each command line it shows run as shown. The image
// each tool writes has the size the window gave for that tool, to the sector, and holds exactly
// the planned files with their sizes.

#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <map>
#include <sstream>

#include "tests/image_window/image_fixture.h"
#include "windows/DiscImageExport.h"
#include "windows/ListFileDialog.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using W = TDiscImageForm;

struct Outcome {
    int Exit = -1;
    QString Output;
};

Outcome RunProgram(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Outcome r;
    if (!p.waitForFinished(120000))
        return r;
    r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// The regular files of the image with their sizes, by their Rock Ridge paths from the root.
std::map<std::string, Figure> ImageFiles(const std::string& image) {
    QProcess p;
    p.start("isoinfo", {"-R", "-l", "-i", QString::fromStdString(image)});
    p.waitForFinished(60000);
    const QByteArray text = p.readAllStandardOutput();
    std::map<std::string, Figure> files;
    std::string folder;
    for (const QByteArray& line : text.split('\n')) {
        const std::string s = line.toStdString();
        static const std::string header = "Directory listing of /";
        if (s.rfind(header, 0) == 0) {
            folder = s.substr(header.size()); // "" or "docs/deep/"
            continue;
        }
        const std::size_t nameAt = s.find("]  ");
        if (s.empty() || s[0] != '-' || nameAt == std::string::npos)
            continue;
        std::string name = s.substr(nameAt + 3);
        if (!name.empty() && name.back() == ' ')
            name.pop_back();
        std::istringstream fields(s);
        std::string mode, links, uid, gid;
        Figure size = -1;
        fields >> mode >> links >> uid >> gid >> size;
        files[folder + name] = size;
    }
    return files;
}

Figure ShownSectors(const W& w, W::Line line) {
    const QString text = w.LineText(line);
    bool ok = false;
    const Figure n = text.mid(text.lastIndexOf(' ') + 1).toLongLong(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return ok ? n : -1;
}

class ExportEndToEnd : public test::ImageWindowTest {};

TEST_F(ExportEndToEnd, EachToolWritesTheImageTheWindowFigured) {
    for (const char* tool : {"genisoimage", "xorriso", "isoinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is missing: the end-to-end export is not checked here";

    // src/music and src/docs, and src/docs/deep/er below a folder that is not planned.
    const std::string src = base + "/src";
    const std::string music = src + "/music";
    const std::string docs = src + "/docs";
    const std::string er = docs + "/deep/er";
    const std::map<std::string, Figure> planned = {
        {"music/track 01.txt", 5000},
        {"music/odd=name\\x.dat", 2049},
        {"music/\xc3\x85\xc3\x84\xc3\x96 \xc3\xbcn\xc3\xaf.txt", 300},
        {"music/-dash 'quoted'", 4096},
        {"music/.hidden", 17},
        {"docs/notes.txt", 12345},
        {"docs/a b c", 0},
        {"docs/deep/er/x.bin", 70000},
    };
    for (const auto& [path, size] : planned)
        MakeFile(src + "/" + path, static_cast<std::size_t>(size));
    // A link to a planned file (stored once, listed twice), and what is not planned.
    fs::create_symlink("../docs/notes.txt", music + "/link to notes");
    MakeFile(docs + "/deep/not planned.txt", 100);
    MakeFile(docs + "/sub/below a planned folder", 100);
    std::map<std::string, Figure> expected = planned;
    expected["music/link to notes"] = 12345;

    Start();
    for (const std::string& folder : {music, docs, er})
        Add(folder);
    ASSERT_TRUE(boxes.empty());
    auto w = std::make_unique<W>(main.get(), state, *main->ImageWorker);
    ASSERT_TRUE(Counted(*w));
    ASSERT_EQ(w->LineText(W::FoldersLine), "Folders : 3");
    ASSERT_EQ(w->LineText(W::FilesLine), "Files : " + QString::number(expected.size()));

    QStringList commands;
    onModal = [&](TForm& f) {
        if (auto* ask = dynamic_cast<TPathListNameForm*>(&f)) {
            ask->Edit1->setText("E2E.LST");
            ask->BitBtn1->click();
        } else if (auto* shown = dynamic_cast<TBurnCommandsForm*>(&f)) {
            commands = shown->Commands->toPlainText().split('\n', Qt::SkipEmptyParts);
        }
    };
    test::ClickExport(*w);
    ASSERT_TRUE(boxes.empty()) << boxes[0].Text.toStdString();
    ASSERT_EQ(commands.size(), 2);

    const std::string image = base + "/DATA/E2E.ISO";
    const std::vector<std::pair<W::Line, QString>> tools = {{W::GenisoimageLine, "genisoimage"},
                                                            {W::XorrisoLine, "xorriso"}};
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const auto& [line, name] = tools[i];
        SCOPED_TRACE(name.toStdString());
        const QString command = commands[static_cast<int>(i)];
        ASSERT_TRUE(command.startsWith(name + " ")) << command.toStdString();
        fs::remove(image);
        const Outcome run = RunProgram("/bin/sh", {"-c", command});
        ASSERT_EQ(run.Exit, 0) << command.toStdString() << "\n" << run.Output.toStdString();
        ASSERT_TRUE(fs::exists(image));
        const Figure shown = ShownSectors(*w, line);
        EXPECT_EQ(static_cast<Figure>(fs::file_size(image)), shown * SectorSize)
            << w->LineText(line).toStdString() << "; the image has "
            << fs::file_size(image) / SectorSize << " sectors";
        EXPECT_EQ(ImageFiles(image), expected);
    }
}

} // namespace
} // namespace tolvane
