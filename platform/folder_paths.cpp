#include "platform/folder_paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tolvane {

std::string NormalFolderPath(const std::string& path, const std::string& base) {
    std::filesystem::path p(path);
    if (p.is_relative())
        p = std::filesystem::path(base) / p;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s.empty() ? std::string("/") : s;
}

namespace {

// Where the last ".." part of `path` ends, or npos for none.
std::size_t AfterLastParentStep(const std::string& path) {
    std::size_t after = std::string::npos;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (path.compare(at, end - at, "..") == 0)
            after = end;
        at = end + 1;
    }
    return after;
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

std::string ReachedFolderPath(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return {};
    const std::size_t after = AfterLastParentStep(path);
    if (after == std::string::npos)
        return NormalFolderPath(path, "/");
    const std::string steps = path.substr(0, after), rest = path.substr(after);
    const std::string lexical = NormalFolderPath(steps, "/");
    if (SameFolder(steps, lexical))
        return NormalFolderPath(lexical + "/" + rest, "/");
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(steps.c_str(), nullptr),
                                                           &std::free);
    if (!real)
        return {};
    return NormalFolderPath(std::string(real.get()) + "/" + rest, "/");
}

std::vector<std::string> FolderChain(const std::string& folder) {
    std::vector<std::string> chain{"/"};
    for (std::size_t at = folder.find('/', 1); at != std::string::npos;
         at = folder.find('/', at + 1))
        chain.push_back(folder.substr(0, at));
    if (folder != "/")
        chain.push_back(folder);
    return chain;
}

std::string CurrentDirectory() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string("/") : NormalFolderPath(cwd.string(), "/");
}

} // namespace tolvane
