// From the names a list file can hold, through the plan, to the path list, against the reader of
// fuzz/support/path_list_reference.h:
// - folders and files are made on disk with any names a file system takes (line breaks, "=",
//   "\", bytes that are no UTF-8); a list names some of them, some twice or as "/a//b/./c", and
//   names that are no folder: relative ones, ones with "..", and ones holding a NUL byte (the
//   system would read "/x/base" + NUL + "y" as /x/base). The list goes through a list file's
//   bytes, then PlanFolders, BuildImageTree and PathListText;
// - every line the writer writes reads back as one pathspec, and the pathspecs are exactly those
//   of the plan worked out here from the rules of the disc image: each file of each planned
//   folder (a folder named by an absolute path without ".." or NUL) at its path below the
//   deepest folder that holds every planned folder, and each planned folder that has no files
//   and no planned folder inside it grafted from the empty folder;
// - the writer refuses the plan exactly when one of those paths holds a byte that the tools'
//   reading would cut or change (NUL, CR, LF), and then the image size says both tools refuse,
//   with a reason.
//
// Input (FuzzedDataProvider): the folders (each below the scratch root or an earlier one), the
// files of each, then the list's slots.
#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/path_list_reference.h"
#include "fuzz/support/scratch.h"
#include "model/dir_list.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/list_file.h"
#include "model/path_list.h"
#include "platform/io_error.h"

namespace {

using namespace tolvane;

// Pieces of names: plain, dots, the path list's escapes, line breaks, blanks, UTF-8, bytes that
// are no UTF-8, and a stray byte 26 (which ends a list file's data).
std::string NamePiece(FuzzedDataProvider& in) {
    static const char* const pieces[] = {"a",
                                         "B",
                                         ".",
                                         "..",
                                         "=",
                                         "\\",
                                         "\r",
                                         "\n",
                                         " ",
                                         "-",
                                         "\xc3\xa4",
                                         "\xe5",
                                         "\xf0\x9f\x98\x80",
                                         "\x1a",
                                         "#",
                                         "?"};
    if (in.ConsumeBool())
        return pieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)];
    return std::string(1, static_cast<char>(in.ConsumeIntegral<unsigned char>()));
}

// A name the file system takes: no "/" nor NUL, neither "." nor "..", 1 to 255 bytes.
std::string AnyName(FuzzedDataProvider& in) {
    std::string name;
    const std::size_t pieces = in.ConsumeIntegralInRange<std::size_t>(1, 6);
    for (std::size_t k = 0; k < pieces; ++k)
        name += NamePiece(in);
    std::replace(name.begin(), name.end(), '/', 's');
    std::replace(name.begin(), name.end(), '\0', 'z');
    if (name == "." || name == "..")
        name += "d";
    return name.substr(0, 255);
}

std::string Joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string path;
    for (std::size_t k = from; k < to; ++k)
        path += (k > from ? "/" : "") + parts[k];
    return path;
}

// The components of a folder name as the disc image takes it: false for one that names no
// folder (relative, a NUL, or a ".." the system cannot follow from the folder before it).
bool Components(std::string_view path, std::vector<std::string>& parts) {
    parts.clear();
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t at = 1;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part(path.substr(at, end - at));
        if (part == "..") {
            // The system goes up from the folder reached so far, which must be there.
            std::error_code ec;
            if (!std::filesystem::is_directory("/" + Joined(parts, 0, parts.size()), ec))
                return false;
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    return true;
}

bool BreaksLine(std::string_view s) {
    return s.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos;
}

// The pathspecs of the plan of `names`, worked out from the rules of the disc image.
std::vector<fuzz::GraftPoint> PlannedGraftPoints(const std::vector<std::string>& names,
                                                 const std::string& emptyFolder) {
    std::vector<std::vector<std::string>> planned;
    std::vector<std::string> parts;
    for (const std::string& name : names)
        if (Components(name, parts) &&
            std::find(planned.begin(), planned.end(), parts) == planned.end())
            planned.push_back(parts);
    if (planned.empty())
        return {};
    std::size_t base = planned[0].size();
    for (const auto& p : planned) {
        std::size_t same = 0;
        while (same < std::min(base, p.size()) && p[same] == planned[0][same])
            ++same;
        base = same;
    }
    std::vector<fuzz::GraftPoint> points;
    for (const auto& p : planned) {
        const std::string folder = "/" + Joined(p, 0, p.size());
        const std::string image = Joined(p, base, p.size());
        bool files = false;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind))
                continue;
            const std::string file = it->path().filename().string();
            points.push_back({image.empty() ? file : image + "/" + file,
                              folder == "/" ? "/" + file : folder + "/" + file});
            files = true;
        }
        const bool holdsPlanned = std::any_of(planned.begin(), planned.end(), [&](const auto& q) {
            return q.size() > p.size() && std::equal(p.begin(), p.end(), q.begin());
        });
        if (!files && !holdsPlanned && !image.empty())
            points.push_back({image, emptyFolder});
    }
    std::sort(points.begin(), points.end());
    return points;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string root = fuzz::FreshFolder("plan");

    // Folders, each below the root or an earlier folder, and their files.
    std::vector<std::string> folders{root};
    const std::size_t folderCount = in.ConsumeIntegralInRange<std::size_t>(1, 6);
    for (std::size_t k = 0; k < folderCount; ++k) {
        const std::string& parent =
            folders[in.ConsumeIntegralInRange<std::size_t>(0, folders.size() - 1)];
        const std::string folder = parent + "/" + AnyName(in);
        if (folder.size() < 3000 && ::mkdir(folder.c_str(), 0755) == 0)
            folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        const std::size_t files = in.ConsumeIntegralInRange<std::size_t>(0, 4);
        for (std::size_t k = 0; k < files; ++k) {
            const int fd = ::open((folder + "/" + AnyName(in)).c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }

    // The list: made folders as they are or written another way, with a NUL and more after
    // them, and names that are no folder.
    TDirList list;
    const int slots = in.ConsumeIntegralInRange<int>(1, 8);
    for (int slot = 1; slot <= slots; ++slot) {
        const std::string& folder =
            folders[in.ConsumeIntegralInRange<std::size_t>(0, folders.size() - 1)];
        std::string name;
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
        case 1:
            name = folder;
            break;
        case 2: // another spelling of the same folder
            name = folder;
            name.insert(root.size(), in.ConsumeBool() ? "/" : "/.");
            if (in.ConsumeBool())
                name += "/";
            break;
        case 3:
            name = folder + std::string(1, '\0') + AnyName(in);
            break;
        case 4: { // relative, with "..", or anything else below the root
            std::string rest = in.ConsumeRandomLengthString(40);
            name = in.ConsumeBool() ? root + "/" + rest : (rest.starts_with('/') ? "x" : "") + rest;
            break;
        }
        default:
            name = folder + "/..";
        }
        list[slot] = TDirEntry{name, 1};
    }
    // What a list file holds of these names.
    const TDirList loaded = ParseListFile(FormatListFile(list));
    const std::vector<std::string> names = PlanFolders(loaded);

    PlanScanCache cache;
    const ImageTree tree = BuildImageTree(names, cache);
    const std::string emptyFolder = root + "/.L.empty";
    const std::vector<fuzz::GraftPoint> planned = PlannedGraftPoints(names, emptyFolder);
    const bool cut = std::any_of(planned.begin(), planned.end(), [](const fuzz::GraftPoint& s) {
        return BreaksLine(s.Image) || BreaksLine(s.Source);
    });
    std::optional<std::string> text;
    try {
        text = PathListText(tree, emptyFolder);
    } catch (const EPathListName&) {
    }
    FUZZ_LAW(text.has_value() == !cut);
    if (!text) {
        const ImageSize figures = ComputeImageSize(tree);
        for (ImageTool tool : ImageTools)
            FUZZ_LAW(!figures.For(tool).Writable && !figures.For(tool).Reason.empty());
        return 0;
    }
    std::optional<std::vector<fuzz::GraftPoint>> written = fuzz::ReadPathList(*text);
    FUZZ_LAW(written.has_value());
    std::sort(written->begin(), written->end());
    FUZZ_LAW(*written == planned);
    return 0;
}
