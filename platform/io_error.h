#pragma once
// I/O failures of the file system services, with the texts the user sees in the error report.

#include <stdexcept>
#include <string>

#include "platform/translatable.h"

namespace tolvane {

// Codes for failures that have no errno of their own; negative so they never meet one.
inline constexpr int ReadBeyondEndOfFile = -100;
inline constexpr int InvalidNumericInput = -106;
inline constexpr int ListFileTooLong = -120; // more than any list file holds

class EInOutError : public std::runtime_error {
public:
    // `code` is an errno value or one of the codes above; the message follows from it.
    explicit EInOutError(int code);
    int Code() const noexcept { return code_; }

private:
    int code_;
};

// "File not found", "Disk full", ... or "I/O error N" for a code without a text of its own. The
// texts are marked for translation under the context "Errors"; IoErrorFormat is the last one,
// its "%1" the code.
std::string IoErrorText(int code);
inline constexpr const char* IoErrorFormat = QT_TRANSLATE_NOOP("Errors", "I/O error %1");

// Throws the EInOutError for the current errno.
[[noreturn]] void ThrowLastIoError();

// A name refused before it reaches the file system (a list file name holding "/", ...).
EInOutError InvalidFilename();

} // namespace tolvane
