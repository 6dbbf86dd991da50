#include "platform/io_error.h"

#include <cerrno>

namespace tolvane {

std::string IoErrorText(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return QT_TRANSLATE_NOOP("Errors", "File not found");
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return QT_TRANSLATE_NOOP("Errors", "Invalid filename");
    case EMFILE:
    case ENFILE:
        return QT_TRANSLATE_NOOP("Errors", "Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return QT_TRANSLATE_NOOP("Errors", "File access denied");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QT_TRANSLATE_NOOP("Errors", "Disk full");
    case ReadBeyondEndOfFile:
        return QT_TRANSLATE_NOOP("Errors", "Read beyond end of file");
    case InvalidNumericInput:
        return QT_TRANSLATE_NOOP("Errors", "Invalid numeric input");
    case ListFileTooLong:
        return QT_TRANSLATE_NOOP("Errors", "File too long for a list file");
    default: {
        std::string text = IoErrorFormat;
        text.replace(text.find("%1"), 2, std::to_string(code));
        return text;
    }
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
