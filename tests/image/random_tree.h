#pragma once
// Random folder trees to plan, as a description that is built on disk, printed compactly, read
// back from that text, and cut down entry by entry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/figures.h"

namespace tolvane::test {

enum class EntryKind { Folder, File, SymLink, HardLink, BrokenLink };

struct TreeEntry {
    EntryKind Kind = EntryKind::File;
    std::string Path;   // below the tree's root, parts joined by "/"
    Figure Size = 0;    // File: its size (made sparse)
    std::string Target; // SymLink, HardLink: the file it points to, made before it
    bool operator==(const TreeEntry&) const = default;
};

struct TreeSpec {
    std::vector<TreeEntry> Entries;   // each folder before what it holds, targets before links
    std::vector<std::string> Planned; // the plan's folders in list order ("" is the root itself);
                                      // a folder may be listed twice
    bool operator==(const TreeSpec&) const = default;
};

struct TreeLimits {
    int MaxFiles = 20000;             // files of the whole tree (planned or not), at least 1
    Figure MaxSize = Figure{9} << 30; // the largest file
    bool BrokenLinks = true;          // now and then a link to nothing
};

// A tree from `seed`: most trees small, now and then one with thousands of files; names plain,
// long (up to 255 bytes), UTF-8 (now and then bytes that are none), alike after ISO 9660 mapping,
// with dots, blanks, "=" and "\"; folders up to 12 deep with planned ones inside planned and
// unplanned ones; sizes 0, 1, around multiples of 2048, now and then over 4 GiB; links of both
// kinds to planned files.
TreeSpec RandomTree(std::uint64_t seed, const TreeLimits& limits = {});

// Makes the tree below the folder `root` (which must exist); throws std::runtime_error.
void BuildTree(const TreeSpec& shape, const std::string& root);

// The planned folders as absolute paths below `root`, in list order.
std::vector<std::string> PlannedFolders(const TreeSpec& shape, const std::string& root);

// One entry a line: `d "path"`, `f SIZE "path"`, `s "target" "path"`, `h "target" "path"`,
// `b "path"` (broken link), `p "path"` (planned); paths in C quoting (\\, \", \t, \n, \xHH).
std::string FormatTree(const TreeSpec& shape);
// The tree that FormatTree printed; throws std::runtime_error on text it did not print.
TreeSpec ParseTree(std::string_view text);

// A few counts for a line of report: files, folders, planned folders, links, deepest level.
std::string Summary(const TreeSpec& shape);

// The tree without its entries from `from` up to `to` (not included), and without what then can
// no longer be made: entries inside a removed folder, links to a removed file, planned folders
// that are gone.
TreeSpec WithoutEntries(const TreeSpec& shape, std::size_t from, std::size_t to);

// The tree with entry `index` named `name` instead (a folder's entries, planned folders and
// link targets inside it follow); unchanged when a sibling has that name already.
TreeSpec Renamed(const TreeSpec& shape, std::size_t index, const std::string& name);

} // namespace tolvane::test
