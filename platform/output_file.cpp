#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/translatable.h"

namespace tolvane {

OutputRefusal WhyOutputRefused(const std::string& path) {
    const std::string target = FinalLinkTarget(path);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0)
        return OutputRefusal::None; // the writer makes it, or says why it cannot
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        // As the atomic writer asks: by the effective user, so root may replace a file of
        // mode 444 as it may write it.
        return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0
                   ? OutputRefusal::None
                   : OutputRefusal::ReadOnly;
    case S_IFDIR:
        return OutputRefusal::Folder;
    case S_IFIFO:
        return OutputRefusal::Fifo;
    case S_IFCHR:
        return OutputRefusal::CharacterDevice;
    case S_IFBLK:
        return OutputRefusal::BlockDevice;
    case S_IFSOCK:
        return OutputRefusal::Socket;
    default:
        return OutputRefusal::OtherKind;
    }
}

const char* OutputRefusalFormat(OutputRefusal why) {
    switch (why) {
    case OutputRefusal::None:
        break;
    case OutputRefusal::Folder:
        return QT_TRANSLATE_NOOP("Errors", "%1 is a folder, not a file: nothing is written to it.");
    case OutputRefusal::Fifo:
        return QT_TRANSLATE_NOOP("Errors", "%1 is a FIFO, not a file: nothing is written to it.");
    case OutputRefusal::CharacterDevice:
        return QT_TRANSLATE_NOOP("Errors",
                                 "%1 is a character device, not a file: nothing is written to it.");
    case OutputRefusal::BlockDevice:
        return QT_TRANSLATE_NOOP("Errors",
                                 "%1 is a block device, not a file: nothing is written to it.");
    case OutputRefusal::Socket:
        return QT_TRANSLATE_NOOP("Errors", "%1 is a socket, not a file: nothing is written to it.");
    case OutputRefusal::OtherKind:
        return QT_TRANSLATE_NOOP("Errors", "%1 is no regular file: nothing is written to it.");
    case OutputRefusal::ReadOnly:
        return QT_TRANSLATE_NOOP("Errors", "%1 is read-only: it is not replaced.");
    }
    return "";
}

} // namespace tolvane
