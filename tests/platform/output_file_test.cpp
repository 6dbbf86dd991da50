// Which names an output may be written at: a regular file or nothing, links counted as what they
// finally point to.

#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/io_error.h"
#include "tests/support/mounts.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using test::SpecialKind;

OutputRefusal RefusalFor(SpecialKind kind) {
    switch (kind) {
    case SpecialKind::Folder:
        return OutputRefusal::Folder;
    case SpecialKind::Fifo:
        return OutputRefusal::Fifo;
    case SpecialKind::Socket:
        return OutputRefusal::Socket;
    case SpecialKind::CharacterDevice:
        return OutputRefusal::CharacterDevice;
    case SpecialKind::BlockDevice:
        return OutputRefusal::BlockDevice;
    }
    return OutputRefusal::None;
}

// Each kind of entry is refused as what it is, at its own name and behind a chain of links (one
// of them relative); its text names the path and says what it is.
TEST(OutputRefusal, EveryEntryButARegularFileIsRefusedAsWhatItIs) {
    test::TempDir t;
    for (const test::SpecialCase& c : test::SpecialCases) {
        SCOPED_TRACE(c.Word);
        const std::string node = t / c.Word;
        std::string why;
        if (!test::MakeSpecialFile(c.Kind, node, why)) {
            std::cout << "not tried: " << c.Word << " (" << why << ")\n";
            continue;
        }
        fs::create_symlink(node, t / (std::string(c.Word) + ".far"));
        fs::create_symlink(std::string(c.Word) + ".far", t / (std::string(c.Word) + ".near"));
        for (const std::string& path : {node, t / (std::string(c.Word) + ".near")})
            EXPECT_EQ(WhyOutputRefused(path), RefusalFor(c.Kind)) << path;
        const std::string text = OutputRefusalFormat(RefusalFor(c.Kind));
        EXPECT_EQ(text.find("%1 is a "), 0u) << text;
        EXPECT_NE(text.find(c.Word), std::string::npos) << text;
        EXPECT_TRUE(test::IsSpecialFile(c.Kind, node)) << "the check touches nothing";
    }
}

// What may be written: nothing there, a regular file, a link to one, a dangling link (the writer
// makes its target). A file the user may not write is refused as read-only; root may write it,
// but not on a read-only file system.
TEST(OutputRefusal, ARegularFileOrNothingMayBeWritten) {
    test::TempDir t;
    test::WriteFile(t / "file", "x");
    fs::create_symlink("file", t / "link");
    fs::create_symlink(t / "nowhere", t / "dangling");
    for (const char* name : {"absent", "file", "link", "dangling"})
        EXPECT_EQ(WhyOutputRefused(t / name), OutputRefusal::None) << name;
    EXPECT_EQ(OutputRefusalFormat(OutputRefusal::None), std::string());

    test::WriteFile(t / "locked", "x");
    ASSERT_EQ(::chmod((t / "locked").c_str(), 0444), 0);
    EXPECT_EQ(WhyOutputRefused(t / "locked"),
              ::geteuid() == 0 ? OutputRefusal::None : OutputRefusal::ReadOnly);

    fs::create_symlink("loop", t / "loop");
    EXPECT_THROW(WhyOutputRefused(t / "loop"), EInOutError);

    test::Mount m = test::Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(m);
    test::WriteFile(m.Path() + "/kept", "x");
    ASSERT_TRUE(m.MakeReadOnly());
    EXPECT_EQ(WhyOutputRefused(m.Path() + "/kept"), OutputRefusal::ReadOnly);
    EXPECT_EQ(WhyOutputRefused(m.Path() + "/new"), OutputRefusal::None)
        << "a name that is free is the writer's to refuse";
}

} // namespace
} // namespace tolvane
