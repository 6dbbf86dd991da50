#include "tests/image/tool_outcome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "model/image/format.h"
#include "model/path_list.h"
#include "tests/support/temp_dir.h"

namespace tolvane::test {

namespace {

// The path list with each file of one extent taken from `nothing`, an empty file; false where a
// larger file is left and `readLarge` does not allow it. A line's source starts after its first
// "=" that no "\\" escapes.
bool WithSmallFilesEmpty(const std::string& text, const std::string& nothing, bool readLarge,
                         std::string& out) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::size_t at = 0;
        while (at < line.size() && line[at] != '=')
            at += line[at] == '\\' ? 2 : 1;
        std::string source;
        for (std::size_t k = at + 1; k < line.size(); ++k)
            source += line[k] == '\\' && k + 1 < line.size() ? line[++k] : line[k];
        struct stat st {};
        const bool file =
            at < line.size() && ::stat(source.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
        if (file && st.st_size > iso::LargestExtentBytes) {
            if (!readLarge)
                return false;
            out += line;
        } else {
            out += file ? line.substr(0, at + 1) + EscapePathListName(nothing) : line;
        }
        out += '\n';
    }
    return true;
}

} // namespace

PrintedSize ToolOutcome(ImageTool tool, const std::string& pathList, bool write, bool readLarge,
                        const std::string& locale) {
    PrintedSize outcome = PrintSize(tool, pathList, locale);
    if (!outcome.Writable || !write)
        return outcome;
    const std::string nothing = pathList + ".nothing", names = pathList + ".names";
    std::string text;
    if (!WithSmallFilesEmpty(ReadFile(pathList), nothing, readLarge, text))
        return outcome;
    WriteFile(nothing, "");
    WriteFile(names, text);
    const std::string failure = WriteImage(tool, names, "/dev/null", locale);
    ::unlink(names.c_str());
    ::unlink(nothing.c_str());
    if (!failure.empty()) {
        outcome.Writable = false;
        outcome.Why = failure + " (on writing)";
    }
    return outcome;
}

} // namespace tolvane::test
