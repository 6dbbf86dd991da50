#pragma once
// Entries that are no regular file, made in a test's own temporary folder: a FIFO, a socket and
// device nodes. A device node is made with numbers of its own (mknod, root only); a test never
// points an output at a real system node.

#include <string>
#include <vector>

namespace tolvane::test {

enum class SpecialKind { Folder, Fifo, Socket, CharacterDevice, BlockDevice };

// Makes an entry of `kind` at `path`; false (with the reason in `why`) where it cannot, as a
// device node without root.
bool MakeSpecialFile(SpecialKind kind, const std::string& path, std::string& why);

// Whether `path` is still an entry of `kind` (not replaced by a regular file).
bool IsSpecialFile(SpecialKind kind, const std::string& path);

// Every kind, with the word a refusal names it by ("folder", "FIFO", ...).
struct SpecialCase {
    SpecialKind Kind;
    const char* Word;
};
inline const std::vector<SpecialCase> SpecialCases = {
    {SpecialKind::Folder, "folder"},
    {SpecialKind::Fifo, "FIFO"},
    {SpecialKind::Socket, "socket"},
    {SpecialKind::CharacterDevice, "character device"},
    {SpecialKind::BlockDevice, "block device"},
};

} // namespace tolvane::test
