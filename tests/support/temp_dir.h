#pragma once
// Real files in a fresh temporary folder, removed with everything in it at the end of the test.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// A file of `size` bytes that takes no disk space.
void MakeSparseFile(const std::string& path, std::int64_t size);

} // namespace tolvane::test
