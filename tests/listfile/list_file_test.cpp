// List files both ways, and what reading and writing do with bad input and bad places.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/list_file.h"
#include "platform/atomic_file.h"
#include "platform/io_error.h"
#include "tests/support/list_printers.h"
#include "tests/support/mounts.h"
#include "tests/support/temp_dir.h"

namespace tolvane {

namespace {

using test::FileExists;
using test::Mount;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The cases below write these two values out as 9223372036854775807 and -9223372036854775808, so
// they hold only while Figure is a signed 64-bit type.
constexpr Figure Max = std::numeric_limits<Figure>::max();
constexpr Figure Min = std::numeric_limits<Figure>::min();

// Puts nothing between the copies, so `line` has to bring its own line end. Zero or fewer times
// give an empty string.
std::string Repeat(std::string_view line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

// Five bytes for each slot. Expected texts elsewhere pad with the same line, because a written
// list has a line for free slots too.
const std::string EmptyListFile = Repeat("#?0\r\n", MaxDirs);

// The iterator leaves out "." and ".." and promises no order. Comparing with a one-element vector
// is sound; a folder with more entries would need sorting first.
std::vector<std::string> EntriesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

// The literal 1250 is 250 slots times 5 bytes. EmptyListFile follows MaxDirs, so the comparison
// with it alone would not notice a changed slot count.
TEST(FormatListFile, EmptyListIs250FreeLines) {
    const std::string bytes = FormatListFile(TDirList{});
    EXPECT_EQ(bytes.size(), 1250u);
    EXPECT_EQ(bytes, EmptyListFile);
    EXPECT_EQ(ParseListFile(bytes), TDirList{});
}

// ListSectors stays unset here although the three counts add up to 58018: the format has no line
// for the total, so it cannot show in the text.
TEST(FormatListFile, WritesEntriesInSlotOrder) {
    TDirList list;
    list[1] = TDirEntry{"/work/site", 1234};
    list[2] = TDirEntry{"/photos", 56789};
    list[3] = TDirEntry{"/neg", -5};
    EXPECT_EQ(FormatListFile(list),
              "/work/site?1234\r\n/photos?56789\r\n/neg?-5\r\n" + Repeat("#?0\r\n", MaxDirs - 3));
}

// Names with every byte but CR, LF and 26 come back as they went out, the separator being the last
// "?" that has a character after it.
TEST(FormatListFile, ParsesBackIntoTheSameSlots) {
    TDirList list;
    // These fill slots 1 to 15, and the order matters. Parsing adds the counts as it goes: 43
    // before "/least", then Min, then Max. With "/big" first, 43 + Max would overflow and the
    // parse would throw.
    const std::vector<TDirEntry> entries = {
        {"/a?b", 12},  {"/ends in?", 3}, {"", 5},           {"?", 0},      {"??", 7},
        {"/one", 1},   {"/two", 2},      {"/four", 4},      {"#", 9},      {"/least", Min},
        {"/big", Max}, {"/zero", 0},     {"/ü\xff\x01", 6}, {"/a b ", -1}, {"/x?-3", 8}};
    int k = 1;
    for (const TDirEntry& e : entries)
        list[k++] = e;
    list[MaxDirs] = TDirEntry{"/last", 250};
    // The small counts come to 306 and Max + Min is -1, so the total is 305. The brackets are
    // needed: adding Max to 306 first would overflow in the test itself.
    list.ListSectors = 12 + 3 + 5 + 7 + 1 + 2 + 4 + 9 + 6 - 1 + 8 + 250 + (Max + Min);

    const TDirList back = ParseListFile(FormatListFile(list));
    EXPECT_EQ(back, list);
    EXPECT_EQ(FormatListFile(back), FormatListFile(list));
}

// `line` has no line end, the test adds it. `slot` is what slot 1 must hold, and its count is also
// the expected total since the other 249 lines count 0.
struct LineCase {
    const char* line;
    TDirEntry slot;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class OneLine : public testing::TestWithParam<LineCase> {};

TEST_P(OneLine, ReadsIntoSlot1) {
    const LineCase& c = GetParam();
    const TDirList list = ParseListFile(std::string(c.line) + "\r\n" + Repeat("#?0\r\n", 249));
    EXPECT_EQ(list[1], c.slot) << c.line;
    EXPECT_EQ(list.ListSectors, c.slot.Sectors);
    EXPECT_TRUE(TDirList::IsFree(list[2]));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OneLine,
    testing::Values(LineCase{"A?B?12", {"A?B", 12}}, LineCase{"?5", {"", 5}},
                    LineCase{"/dir?12abc", {"/dir", 12}}, LineCase{"/dir?-5", {"/dir", -5}},
                    LineCase{"/dir? 7", {"/dir", 7}}, LineCase{"/dir?$1F", {"/dir", 31}},
                    LineCase{"/dir?x", {"/dir", 0}}, LineCase{"/dir?-", {"/dir", 0}},
                    LineCase{"/dir?-5x", {"/dir", 5}}, // stopped early: the sign is dropped
                    // a separator needs a character after it
                    LineCase{"", {"#", 0}}, LineCase{"/dir", {"/dir", 0}},
                    LineCase{"/dir?", {"/dir?", 0}}, LineCase{"?", {"?", 0}},
                    LineCase{"x", {"x", 0}}, LineCase{"??", {"", 0}}, LineCase{"#", {"#", 0}},
                    // counts beyond the 64-bit range stop before the digit that leaves it
                    LineCase{"/d?9223372036854775807", {"/d", Max}},
                    LineCase{"/d?9223372036854775808", {"/d", 922337203685477580}},
                    LineCase{"/d?-9223372036854775808", {"/d", Min}},
                    LineCase{"/d?-9223372036854775809", {"/d", 922337203685477580}},
                    LineCase{"/d?99999999999999999999999", {"/d", 999999999999999999}},
                    LineCase{"/d?$FFFFFFFFFFFFFFFFFF", {"/d", 0x0FFFFFFFFFFFFFFF}}));

// `what` is the title that failure messages show. `leading` may be shorter than the number of
// lines in `bytes`, but then the remaining lines must read as free slots or not be read at all.
struct FileCase {
    const char* what;
    std::string bytes;
    std::vector<TDirEntry> leading; // slots 1.., every later slot free
};

// Prints the title only; the bytes of one case run to more than 64 KiB.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.what;
}

class WholeFile : public testing::TestWithParam<FileCase> {};

TEST_P(WholeFile, ReadsItsSlots) {
    const FileCase& c = GetParam();
    TDirList expected;
    Figure total = 0;
    // Slots count from 1 and the vector from 0. The total is added in slot order, as the reader
    // does it, so the case with both 64-bit ends goes Max, then -1, and stays in range.
    for (std::size_t i = 0; i < c.leading.size(); ++i) {
        expected[static_cast<int>(i) + 1] = c.leading[i];
        total += c.leading[i].Sectors;
    }
    expected.ListSectors = total;
    EXPECT_EQ(ParseListFile(c.bytes), expected) << c.what;

    // The same bytes go through a file as well, because only ReadListFile fetches them piece by
    // piece and can meet a line end cut in two.
    TempDir dir;
    WriteFile(dir / "L.TVL", c.bytes);
    EXPECT_EQ(ReadListFile(dir / "L.TVL"), expected) << c.what << " (from a file)";
}

// Entry k is "/dk" with count k, matching what NumberedLines writes for the same n. For 250
// entries the total is 31375.
std::vector<TDirEntry> Numbered(int n) {
    std::vector<TDirEntry> v;
    for (int k = 1; k <= n; ++k)
        v.push_back({"/d" + std::to_string(k), k});
    return v;
}

// NumberedLines(2, "\n") gives "/d1?1\n/d2?2\n". The last line gets its end too, so a case can
// append further lines directly.
std::string NumberedLines(int n, std::string_view end) {
    std::string s;
    for (int k = 1; k <= n; ++k)
        s += "/d" + std::to_string(k) + "?" + std::to_string(k) + std::string(end);
    return s;
}

// Two cases depend on exact bytes. "12\x1a" and "3" are separate literals because "\x1a3" would be
// read as one hexadecimal escape. In the last case 65533 times "x" and "?1" make 65535 bytes, so
// CR is the final byte of the first 64 KiB and LF opens the next read.
INSTANTIATE_TEST_SUITE_P(
    Files, WholeFile,
    testing::Values(
        FileCase{"empty file", "", {}},
        FileCase{"CR LF", "/a?1\r\n/b?2\r\n", {{"/a", 1}, {"/b", 2}}},
        FileCase{"CR alone", "/a?1\r/b?2\r", {{"/a", 1}, {"/b", 2}}},
        FileCase{"no end on the last line", "/a?1\r\n/b?2", {{"/a", 1}, {"/b", 2}}},
        FileCase{"LF alone", "/a?1\n/b?2\n", {{"/a", 1}, {"/b", 2}}},
        FileCase{"LF after CR LF ends an empty line",
                 "/a?1\r\n\n/b?2\r\n",
                 {{"/a", 1}, {"#", 0}, {"/b", 2}}},
        FileCase{"LF CR is two line ends", "/a?1\n\r/b?2", {{"/a", 1}, {"#", 0}, {"/b", 2}}},
        FileCase{"a list typed on Linux", "/home/a\n/home/b\n", {{"/home/a", 0}, {"/home/b", 0}}},
        FileCase{"250 lines, LF alone", NumberedLines(250, "\n"), Numbered(250)},
        FileCase{"empty line between", "/a?1\r\n\r\n/b?2\r\n", {{"/a", 1}, {"#", 0}, {"/b", 2}}},
        FileCase{"CR CR", "/a?1\r\r/b?2", {{"/a", 1}, {"#", 0}, {"/b", 2}}},
        FileCase{"free slot first", "#?0\r\n/b?2\r\n", {{"#", 0}, {"/b", 2}}},
        FileCase{"byte 26 ends the data", "/a?1\r\n\x1a/b?2\r\n", {{"/a", 1}}},
        FileCase{"byte 26 inside a line",
                 "/a?12\x1a"
                 "3\r\n/b?2\r\n",
                 {{"/a", 12}}},
        FileCase{"byte 26 before the separator", "/a\x1a?5\r\n", {{"/a", 0}}},
        FileCase{"a plain list of folders", "/a\r\n/b\r\n", {{"/a", 0}, {"/b", 0}}},
        FileCase{"250 lines, CR alone", NumberedLines(250, "\r"), Numbered(250)},
        FileCase{"250th line without an end", NumberedLines(249, "\r\n") + "/d250?250",
                 Numbered(250)},
        // line 251 would overflow the sum if it were read
        FileCase{"more than 250 lines",
                 NumberedLines(250, "\r\n") + "/d251?9223372036854775807\r\n" +
                     NumberedLines(100, "\r\n"),
                 Numbered(250)},
        FileCase{"sum at the 64-bit ends",
                 "/a?9223372036854775807\r\n/b?-9223372036854775808\r\n",
                 {{"/a", Max}, {"/b", Min}}},
        // a CR LF that a 64 KiB read splits in two
        FileCase{"CR LF across reads",
                 std::string(65535 - 2, 'x') + "?1\r\n/b?2\r\n",
                 {{std::string(65535 - 2, 'x'), 1}, {"/b", 2}}}));

TEST(ReadListFile, OverflowingSumThrows) {
    for (const std::string& bytes :
         {std::string("/a?9223372036854775807\r\n/b?1\r\n"),
          Repeat("#?0\r\n", 248) + "/c?-9223372036854775808\r\n/d?-1\r\n"}) {
        TempDir dir;
        WriteFile(dir / "L.TVL", bytes);
        EXPECT_THROW(ReadListFile(dir / "L.TVL"), IntegerOverflow);
    }
}

// Whatever the bytes, reading the file gives the list that the bytes parse into, and a list read
// from any bytes writes and reads back unchanged.
TEST(ReadListFile, RandomBytes) {
    // The fixed seed makes the rounds repeat from run to run, so the round number in a failure
    // message is enough to find the bytes again.
    std::mt19937 random(4711);
    const std::string alphabet = "\r\n\x1a?"
                                 "?-$0123456789/ab#";
    TempDir dir;
    for (int round = 0; round < 200; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 9000)(random);
        const bool mostlyText = round % 2 == 0;
        std::string bytes(size, '\0');
        for (char& b : bytes)
            b = mostlyText ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        WriteFile(dir / "R.TXT", bytes);

        TDirList fromBytes;
        try {
            fromBytes = ParseListFile(bytes);
        } catch (const IntegerOverflow&) {
            // Random counts can overflow the total. Then both ways in must throw alike, and there
            // is no list left to write back.
            EXPECT_THROW(ReadListFile(dir / "R.TXT"), IntegerOverflow) << round;
            continue;
        }
        const TDirList fromFile = ReadListFile(dir / "R.TXT");
        ASSERT_EQ(fromFile, fromBytes) << "round " << round;

        // W.TVL is there from an earlier round nearly every time, so this also replaces a file
        // whose length differs.
        WriteListFile(dir / "W.TVL", fromFile);
        ASSERT_EQ(ReadListFile(dir / "W.TVL"), fromFile) << "round " << round;
        ASSERT_EQ(ReadFile(dir / "W.TVL"), FormatListFile(fromFile));
    }
}

// The text must match exactly. A call that returns is a failure too, and an exception of another
// type is not caught here but reaches GoogleTest, which fails the test.
void ExpectIoError(const std::function<void()>& call, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no EInOutError, expected \"" << text << "\"";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

// Runs `read` in a child process that gets `seconds` to finish; false when it was stopped.
bool FinishesWithin(int seconds, const std::function<void()>& read) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(static_cast<unsigned>(seconds));
        try {
            read();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
}

// A list file of `bytes`, then `zeros` bytes of a hole that takes no disk space.
std::string ListFile(const TempDir& dir, std::string_view bytes, std::int64_t zeros = 0) {
    std::string path = dir / "L.TVL";
    WriteFile(path, bytes);
    if (zeros > 0) {
        EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size()) + zeros), 0);
    }
    return path;
}

// 250 lines of the longest path, "?" and a count of 20 characters: as long as a list file can be.
std::string LongestLines() {
    std::string bytes;
    for (int k = 1; k <= MaxDirs; ++k)
        bytes += "/" + std::string(LongestPath - 1, static_cast<char>('a' + k % 26)) +
                 "?-0000000000000000001\r\n";
    return bytes;
}

constexpr std::int64_t TwoGigabytes = std::int64_t{2} << 30;

struct BoundCase {
    const char* what;
    std::string bytes;
    std::int64_t zeros = 0; // a hole after the bytes
    bool refused = false;
    bool beyond = false; // lines after the 250th that hold something
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.what;
}

class Bound : public testing::TestWithParam<BoundCase> {};

// A list file is read up to the most bytes a list file holds: lines that go on past them refuse
// the file, and lines after the 250th are told of.
TEST_P(Bound, RefusesAFileLongerThanAnyListAndTellsOfLinesBeyondTheLast) {
    const BoundCase& c = GetParam();
    TempDir dir;
    const std::string path = ListFile(dir, c.bytes, c.zeros);
    if (c.refused) {
        ExpectIoError([&] { ReadListFileContents(path); }, "File too long for a list file");
        return;
    }
    const ListFileContents read = ReadListFileContents(path);
    EXPECT_EQ(read.List, ParseListFile(c.bytes));
    EXPECT_EQ(read.LinesBeyondLastSlot, c.beyond);
    // what the program writes of any list it reads, it reads again
    WriteListFile(dir / "AGAIN.TVL", read.List);
    EXPECT_EQ(ReadListFile(dir / "AGAIN.TVL"), read.List);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Bound,
    testing::Values(
        BoundCase{"250 lines", NumberedLines(250, "\r\n")},
        BoundCase{"a 251st line", NumberedLines(250, "\r\n") + "/d251?251\r\n", 0, false, true},
        BoundCase{"a 251st line without an end", NumberedLines(250, "\n") + "x", 0, false, true},
        BoundCase{"empty lines after the 250th", NumberedLines(250, "\r") + "\n\r\n\n"},
        BoundCase{"byte 26 after the 250th line", NumberedLines(250, "\r\n") + "\x1a/d251?1\r\n"},
        BoundCase{"2 GB after the 250th line", NumberedLines(250, "\r\n"), TwoGigabytes, false,
                  true},
        BoundCase{"2 GB after byte 26", NumberedLines(3, "\r\n") + "\x1a", TwoGigabytes},
        BoundCase{"the longest list file", LongestLines()},
        BoundCase{"line 250 ending past the bound", LongestLines().insert(ListFileBound - 3, "00"),
                  0, true},
        BoundCase{"a 10 MB line", "/" + std::string(10 << 20, 'n') + "?7\r\n/b?1\r\n", 0, true},
        BoundCase{"2 GB without a line end", "", TwoGigabytes, true},
        // 1,029,000 bytes, but 1,030,000 once each line has its "?0\r\n"
        BoundCase{"a list that would write longer",
                  Repeat("/" + std::string(LongestPath + 19, 'n') + "\n", MaxDirs), 0, true}));

TEST(ReadListFile, DevicesAndFifosAreReadUpToTheBoundWithoutWaiting) {
    ExpectIoError([] { ReadListFileContents("/dev/zero"); }, "File too long for a list file");
    EXPECT_EQ(ReadListFileContents("/dev/null"), ListFileContents{});

    TempDir dir;
    const std::string fifo = dir / "FIFO.TVL";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(FinishesWithin(10, [&] {
        if (!(ReadListFileContents(fifo) == ListFileContents{}))
            ::_exit(1);
    })) << "a FIFO that nobody writes to reads as empty, at once";

    // What a writer left in the FIFO, read while it holds no more.
    const int holder = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string lines = NumberedLines(251, "\r\n");
    ASSERT_EQ(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(writer);
    const ListFileContents read = ReadListFileContents(fifo);
    ::close(holder);
    EXPECT_EQ(read.List[250], (TDirEntry{"/d250", 250}));
    EXPECT_TRUE(read.LinesBeyondLastSlot);
}

TEST(WriteListFile, WritesTheFormatAndReplacesAnOlderFile) {
    TempDir dir;
    TDirList list;
    list[1] = TDirEntry{"/photos", 56789};
    list.ListSectors = 56789;
    // The older file is longer than the new text, 15 + 249 * 5 = 1260 bytes, so any of its bytes
    // left behind would show in the comparison.
    WriteFile(dir / "L.TVL", std::string(5000, 'o'));
    ::chmod((dir / "L.TVL").c_str(), 0640);

    WriteListFile(dir / "L.TVL", list);
    EXPECT_EQ(ReadFile(dir / "L.TVL"), FormatListFile(list));
    EXPECT_EQ(ReadListFile(dir / "L.TVL"), list);
    // Also shows that no temporary file stays beside the list.
    EXPECT_EQ(EntriesIn(dir.Path()), std::vector<std::string>{"L.TVL"});
    struct stat st;
    ASSERT_EQ(::stat((dir / "L.TVL").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the older file's permissions stay";
}

TEST(ReadListFile, AFileThatCannotBeReadGivesAnIoError) {
    TempDir dir;
    // A missing file and a missing folder on the way give the same text; a folder in place of the
    // file gives a different one.
    ExpectIoError([&] { ReadListFile(dir / "MISSING.TVL"); }, "File not found");
    ExpectIoError([&] { ReadListFile(dir / "NO/SUCH.TVL"); }, "File not found");
    ExpectIoError([&] { ReadListFile(dir.Path()); }, "File access denied");
}

// A list with long names, so that its file is larger than a nearly full disk can take.
TDirList LongList() {
    TDirList list;
    // Each line has 404 bytes besides the digits of its count, so the file comes to 101642 bytes.
    // ListSectors is left alone, as the tests using this list do not need the sum.
    for (int k = 1; k <= MaxDirs; ++k)
        list[k] = TDirEntry{"/" + std::string(400, static_cast<char>('a' + k % 26)), k};
    return list;
}

TEST(WriteListFile, ReadOnlyFolderKeepsTheOlderFile) {
    // One MiB has ample room for the long list, so only the read-only mount can make the write
    // fail. A mount is used because it stops root as well, which permission bits would not.
    Mount data = Mount::Tmpfs(1 << 20);
    TOLVANE_REQUIRE_MOUNT(data);
    const std::string path = data.Path() + "/L.TVL";
    WriteFile(path, EmptyListFile);
    ASSERT_TRUE(data.MakeReadOnly());

    ExpectIoError([&] { WriteListFile(path, LongList()); }, "File access denied");
    ExpectIoError([&] { WriteListFile(data.Path() + "/NEW.TVL", LongList()); },
                  "File access denied");
    EXPECT_EQ(ReadFile(path), EmptyListFile);
    EXPECT_EQ(EntriesIn(data.Path()), std::vector<std::string>{"L.TVL"});
    EXPECT_EQ(ReadListFile(path), TDirList{}) << "a read-only folder still reads";
}

TEST(WriteListFile, FullDiskKeepsTheOlderFileAndLeavesNoTemporary) {
    Mount data = Mount::Tmpfs(32 * 1024);
    TOLVANE_REQUIRE_MOUNT(data);
    const std::string path = data.Path() + "/L.TVL";
    WriteFile(path, EmptyListFile);

    const TDirList list = LongList();
    // Guards the test itself: if the long list ever fitted on the mount, the write would succeed
    // and prove nothing about a full disk.
    ASSERT_GT(FormatListFile(list).size(), 32u * 1024);
    ExpectIoError([&] { WriteListFile(path, list); }, "Disk full");
    EXPECT_EQ(ReadFile(path), EmptyListFile);
    EXPECT_EQ(EntriesIn(data.Path()), std::vector<std::string>{"L.TVL"});

    EXPECT_EQ(ReadListFile(path), TDirList{});
}

// Root passes every permission check, so the write runs in a child that has given up root.
TEST(WriteListFile, AReadOnlyFileIsNotReplaced) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempDir dir;
    // Anyone may create and rename files in this folder, and a rename does not ask for write
    // permission on the file it replaces. The refusal therefore has to come from the file's own
    // mode 0444.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string path = dir / "LIST.TVL";
    WriteFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A failed check in the child would not reach the parent, so the result travels as the exit
    // code. Leaving with _exit keeps the child from running the parent's destructors and the rest
    // of the test program.
    if (child == 0) {
        int code = 3;
        // The group goes first: once the user is no longer root, the process may not change its
        // group. If either call fails, code 3 stands.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            try {
                WriteListFile(path, TDirList{});
                code = 1;
            } catch (const EInOutError& e) {
                code = std::string(e.what()) == "File access denied" ? 0 : 2;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, 2: another error, 3: no user switch";
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ReadListFile, AFailedReadLeavesTheListInHand) {
    TempDir dir;
    WriteFile(dir / "OVER.TVL", NumberedLines(100, "\r\n") + "/x?9223372036854775807\r\n");
    const TDirList before = LongList();
    TDirList list = before;
    // The exception comes before the assignment, so `list` must still equal its copy after both
    // kinds of failure.
    EXPECT_THROW(list = ReadListFile(dir / "OVER.TVL"), IntegerOverflow);
    EXPECT_THROW(list = ReadListFile(dir / "MISSING.TVL"), EInOutError);
    EXPECT_EQ(list, before);
}

} // namespace
} // namespace tolvane
