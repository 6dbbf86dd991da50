#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tolvane {

// A file replaced atomically: the bytes go to a temporary file in the folder of the final
// target of `path` (symbolic links followed, so a link stays a link), which is flushed to disk
// and renamed over that target by Commit. Until then, and whenever anything fails, the target
// keeps what it held; a writer destroyed before Commit removes its temporary file. An existing
// file that the caller may not write is not replaced ("File access denied"). Failures throw
// EInOutError.
//
// The temporary file has a short hidden name of fixed length, derived from the target's name,
// so that any name the file system takes still saves. One left behind by a save that was killed
// is removed by the next save of the same target; one that a save in progress holds (it keeps
// it locked) is left alone.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes) {
        if (bytes.empty()) // its data() may be null, which memcpy must not see
            return;
        if (bytes.size() <= BufferSize - used_) { // the usual case, kept inline: one short line
            std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            WriteThrough(bytes);
        }
    }
    void Commit();

    // The file that Commit replaces: `path` with its links followed.
    const std::string& Target() const { return target_; }

private:
    static constexpr std::size_t BufferSize = 1 << 20;
    void WriteThrough(std::string_view bytes);
    void Flush();

    std::string target_;
    std::string tempPath_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    int fd_ = -1;
    unsigned mode_ = 0;
    bool committed_ = false;
};

// Writes `contents` through an AtomicFileWriter.
void ReplaceFileAtomically(const std::string& path, std::string_view contents);

// The final target of `path`: each symbolic link replaced by what it points to (a relative one
// taken from the link's own folder) until the name is no link; a dangling link gives the name
// it points to. Throws EInOutError ("Invalid filename") after 40 links.
std::string FinalLinkTarget(const std::string& path);

// True for the names of the temporary files the atomic replace makes; lists of files leave
// them out.
bool IsTemporaryFileName(std::string_view name);

// The whole file; throws EInOutError when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

// Reads the file from its start and hands each piece read to `take`, until `take` returns false
// or the file ends; a reader that needs only the head of a file never reads the rest.
// Throws EInOutError when the file cannot be opened or read.
void ReadFileInPieces(const std::string& path, const std::function<bool(std::string_view)>& take);

// True when `path` is a file (no folder) that can be opened for reading; it is closed at once.
bool CanOpenForReading(const std::string& path);

} // namespace tolvane
