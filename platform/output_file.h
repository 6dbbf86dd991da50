#pragma once
// Whether a file may be written at the name an output is given: an image, a path list. Only a
// regular file is ever replaced; nothing is written over a folder, a FIFO, a device node or a
// socket, and a read-only file is not replaced behind its back.

#include <string>

namespace tolvane {

enum class OutputRefusal {
    None, // nothing there (a dangling link included), or a regular file that may be
          // replaced
    Folder,
    Fifo,
    CharacterDevice,
    BlockDevice,
    Socket,
    OtherKind, // any other kind of entry that is no regular file
    ReadOnly,  // a regular file that the program may not write
};

// Why no file can be written at `path`, or None where one can. A link counts as what it finally
// points to (FinalLinkTarget), as the atomic writer replaces that target and keeps the link.
// Throws EInOutError ("Invalid filename") for a chain of more than 40 links.
OutputRefusal WhyOutputRefused(const std::string& path);

// The refusal's text, "%1" the path as given; marked for translation under "Errors". Empty for
// None.
const char* OutputRefusalFormat(OutputRefusal why);

} // namespace tolvane
