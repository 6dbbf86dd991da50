#pragma once
// The export for burning: the image tree as the burning tools' path list ("image path=source
// path", one a line), and the command lines that write the image from it.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/image/image_size.h"
#include "model/image/image_tree.h"

namespace tolvane {

// "=" and "\" escaped with "\" as both tools read them in a path list, on either side of the
// "=" that parts the image path from the source path. genisoimage takes an "=" right after a
// "\" as escaped even when that "\" is itself escaped, so it cannot read a line whose image
// path ends in "\" (it refuses the whole list); xorriso reads it as meant.
std::string EscapePathListName(std::string_view name);

// Why a path list cannot be written: a name (of a file, a directory or a source folder) holds
// a byte that the tools' reading of a line would cut or change: NUL, line feed, carriage return.
// Its text is marked for translation under the context "Errors".
class EPathListName : public std::runtime_error {
public:
    EPathListName();
};

// The path list's text: one line per file (and per directory that the files alone would not
// make), LF-terminated. Throws EPathListName when a name holds a NUL byte, a line feed or a
// carriage return, and EInOutError ("Invalid filename") for an empty name or one holding "/".
// A directory without files and without sub-directories is grafted from `emptyFolder`, a folder
// that holds nothing: grafting its planned folder would bring along that folder's sub-folders.
// With no `emptyFolder` such a directory is grafted from its planned folder itself, which is
// right only while that folder has no sub-folders. A tree's checksum list is grafted from the
// file `checksumList`, and left out without one (it exists only once the files are hashed).
std::string PathListText(const ImageTree& tree, const std::string& emptyFolder = {},
                         const std::string& checksumList = {});

// The empty folder beside the path list `path` that WritePathList grafts from, hidden: "." +
// the list's name + ".empty" in the list's folder ("DATA/.IMAGE.LST.empty").
std::string EmptyFolderFor(const std::string& path);

// Writes PathListText(tree, EmptyFolderFor(path)) to `path` as list files are written
// (atomically; a failure keeps what was there and throws EInOutError), first making the empty
// folder when the text needs it (removed again when this call made it and the write fails).
void WritePathList(const std::string& path, const ImageTree& tree,
                   const std::string& checksumList = {});

// The shell command that writes `image` from the path list `pathList` with `tool` (BurnArguments,
// model/image/tools.h, then "-o IMAGE"):
// "xorriso -as mkisofs -input-charset utf-8 -iso-level 3 -R -J -f -graft-points [-V NAME]
// -path-list FILE -o IMAGE", the same for genisoimage; words quoted for the shell where they
// need it. A path of just "-" is given as "./-": the tools read "-" as standard input or output.
std::string BurnCommandLine(ImageTool tool, const std::string& pathList, const std::string& image,
                            const std::string& discName = {});

// `word` as one word of a POSIX shell command: unchanged when it needs no quoting, otherwise in
// single quotes.
std::string ShellQuote(std::string_view word);

} // namespace tolvane
