#pragma once
// What a tool does with a path list, where its -print-size is not the whole answer.

#include <string>

#include "model/image/tool_size.h"
#include "tests/export/burn_tools.h"

namespace tolvane::test {

// xorriso's -print-size gives a figure for some plans that it then fails to write ("Calculated/
// written tree end address mismatch"). The tool's outcome: what -print-size says, and where it
// gives a figure and `write` asks for it, whether the tool also writes the image (to /dev/null,
// so nothing is kept); a failed write makes the plan one the tool refuses.
//
// The directories of an image depend on the names and on how many extents each file takes, not
// on the data: the write takes each file of one extent from an empty file, so that it is done in
// no time. A file of more than one extent (beyond 4 GiB - 1 byte) is read whole, so a plan that
// holds one is written only where `readLarge` says so.
PrintedSize ToolOutcome(ImageTool tool, const std::string& pathList, bool write, bool readLarge,
                        const std::string& locale = Utf8Locale);

} // namespace tolvane::test
