#include "model/path_list.h"

#include <functional>
#include <optional>

#include "model/checksum_list.h"
#include "model/image/genisoimage_commands.h"
#include "model/image/tools.h"
#include "platform/atomic_file.h"
#include "platform/directories.h"
#include "platform/empty_folder.h"
#include "platform/io_error.h"
#include "platform/translatable.h"

namespace tolvane {

namespace {

// Bytes that the tools' reading of a path list line cuts or changes: a NUL ends the line for
// both (what follows is lost, and the rest of the name with it), a line feed or a carriage
// return breaks it in two.
constexpr std::string_view LineBreakers("\0\n\r", 3);

bool BreaksLine(std::string_view name) {
    return name.find_first_of(LineBreakers) != std::string_view::npos;
}

// A name that no line of a path list can place: one that would break the line, or that would
// not stay one component of the image path.
void CheckPlaceableName(std::string_view name) {
    if (BreaksLine(name))
        throw EPathListName();
    if (name.empty() || name.find('/') != std::string_view::npos)
        throw InvalidFilename();
}

// Walks the tree depth first, files before sub-directories. Directories that hold files, or
// lead to directories that do, come into the image through the files' lines. A directory with
// neither files nor sub-directories is grafted from a folder that holds nothing, never from its
// planned folder when an empty folder is given: a grafted folder brings all of its contents,
// sub-folders the plan does not hold included.
// With a sink, the text goes to it a piece at a time as it is made, and Text() holds only what
// the last piece left (for Finish to hand on): a large plan's list is never whole in memory.
class PathListWriter {
public:
    using Sink = std::function<void(std::string_view)>;
    PathListWriter(const std::string& emptyFolder, const std::string* checksumList, Sink sink = {})
        : emptyFolder_(emptyFolder), checksumList_(checksumList), sink_(std::move(sink)) {}

    void Dir(const ImageDir& dir, const std::string& imagePath, const std::string& source) {
        for (const ImageFile& file : dir.Files) {
            CheckPlaceableName(file.Name);
            if (checksumList_ && imagePath.empty() && file.Name == ChecksumListName) {
                if (!checksumList_->empty())
                    Line(std::string(ChecksumListName), *checksumList_);
                continue;
            }
            Line(imagePath + EscapePathListName(file.Name), JoinPath(source, file.Name));
        }
        for (const ImageDir& sub : dir.Dirs) {
            CheckPlaceableName(sub.Name);
            const std::string subPath = imagePath + EscapePathListName(sub.Name);
            const std::string subSource =
                sub.Source.empty() ? JoinPath(source, sub.Name) : sub.Source;
            if (sub.Files.empty() && sub.Dirs.empty()) {
                usesEmptyFolder_ = !emptyFolder_.empty();
                Line(subPath, emptyFolder_.empty() ? subSource : emptyFolder_);
            } else {
                Dir(sub, subPath + "/", subSource);
            }
        }
    }

    std::string& Text() { return text_; }
    bool UsesEmptyFolder() const { return usesEmptyFolder_; }
    // Hands what is left to the sink.
    void Finish() {
        if (sink_ && !text_.empty())
            sink_(text_);
        text_.clear();
    }

private:
    void Line(const std::string& escapedImagePath, const std::string& source) {
        if (BreaksLine(source))
            throw EPathListName();
        text_ += escapedImagePath;
        text_ += '=';
        text_ += EscapePathListName(source);
        text_ += '\n';

        if (sink_ && text_.size() >= PieceSize) {
            sink_(text_);
            text_.clear();
        }
    }

    static constexpr std::size_t PieceSize = 1 << 16;
    const std::string& emptyFolder_;
    const std::string* checksumList_; // where the tree's checksum list is grafted from
    Sink sink_;
    std::string text_;
    bool usesEmptyFolder_ = false;
};

PathListWriter WriteTree(const ImageTree& tree, const std::string& emptyFolder,
                         const std::string& checksumList, PathListWriter::Sink sink = {}) {
    PathListWriter writer(emptyFolder, tree.ChecksumList ? &checksumList : nullptr,
                          std::move(sink));
    writer.Dir(tree.Root, "", tree.Root.Source.empty() ? tree.Base : tree.Root.Source);
    return writer;
}

// Characters that a POSIX shell takes literally in any place of a word.
bool IsShellPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

} // namespace

EPathListName::EPathListName()
    : std::runtime_error(QT_TRANSLATE_NOOP("Errors",
                                           "A name holds a NUL byte, a line feed or a carriage "
                                           "return, which no path list line can carry.")) {}

std::string EscapePathListName(std::string_view name) {
    std::string escaped;
    escaped.reserve(name.size());
    for (const char c : name) {
        if (c == '\\' || c == '=')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string PathListText(const ImageTree& tree, const std::string& emptyFolder,
                         const std::string& checksumList) {
    return std::move(WriteTree(tree, emptyFolder, checksumList).Text());
}

std::string EmptyFolderFor(const std::string& path) {
    // Hidden: a desktop shows no such folder in the user's DATA folder, also after an export
    // that was killed before it could remove what it made.
    const std::size_t slash = path.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const bool hidden = path.compare(nameAt, 1, ".") == 0; // a temporary path list already is
    return path.substr(0, nameAt) + (hidden ? "" : ".") + path.substr(nameAt) + ".empty";
}

void WritePathList(const std::string& path, const ImageTree& tree,
                   const std::string& checksumList) {
    const std::string emptyFolder = EmptyFolderFor(path);
    // The lines go into the temporary file as they are made. The file is begun with the first
    // full piece, so a list that a refused name ends early touches nothing; a failure at any
    // point removes the temporary file and keeps what `path` held.
    std::optional<AtomicFileWriter> file;
    const auto write = [&](std::string_view piece) {
        if (!file)
            file.emplace(path);
        file->Write(piece);
    };
    PathListWriter writer = WriteTree(tree, emptyFolder, checksumList, write);
    writer.Finish();
    if (!file)
        file.emplace(path); // an empty list
    const bool made = writer.UsesEmptyFolder() && MakeEmptyFolder(emptyFolder);
    try {
        file->Commit();
    } catch (...) {
        if (made)
            RemoveEmptyFolder(emptyFolder);
        throw;
    }
}

std::string BurnCommandLine(ImageTool tool, const std::string& pathList, const std::string& image,
                            const std::string& discName) {
    std::string line;
    for (const std::string& arg : BurnArguments(tool, pathList, discName)) {
        line += ShellQuote(arg);
        line += ' ';
    }
    return line + "-o " + ShellQuote(ToolPathArgument(image));
}

std::string ShellQuote(std::string_view word) {
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && IsShellPlain(c);
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace tolvane
