#include "platform/io_error.h"

#include <cerrno>

namespace tolvane {

std::string IoErrorText(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return "File not found";
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    case ReadBeyondEndOfFile:
        return "Read beyond end of file";
    case InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

EInOutError::EInOutError(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}

void ThrowLastIoError() {
    throw EInOutError(errno);
}

EInOutError InvalidFilename() {
    return EInOutError(EINVAL);
}

} // namespace tolvane
