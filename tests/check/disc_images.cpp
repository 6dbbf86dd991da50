#include "tests/check/disc_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/export/burn_tools.h"
#include "tests/support/temp_dir.h"

namespace tolvane::test {

namespace {

// Bytes that differ from file to file and from block to block.
std::string Pattern(std::size_t bytes, unsigned seed) {
    std::string text(bytes, '\0');
    std::uint32_t x = seed * 2654435761U + 1;
    for (char& c : text) {
        x = x * 1664525U + 1013904223U;
        c = static_cast<char>(x >> 24);
    }
    return text;
}

} // namespace

std::vector<std::string> WriteSampleFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::size_t>> files = {
        {"a.bin", 100000},
        {"empty", 0},
        {"sub/b.txt", 6},
        {"with space/Große Datei.dat", 300000},
        {"back\\slash.txt", 10},
        {"d1/d2/d3/d4/d5/d6/d7/d8/d9/deep.txt", 20},
        {std::string(120, 'n') + ".long", 3000},
    };
    for (int k = 0; k < 80; ++k)
        files.push_back({"many/entry number " + std::to_string(k) + " with a longer name.txt",
                         static_cast<std::size_t>(k * 97)});
    std::vector<std::string> paths;
    unsigned seed = 0;
    for (const auto& [path, size] : files) {
        fs::create_directories(fs::path(dir + "/" + path).parent_path());
        WriteFile(dir + "/" + path, Pattern(size, ++seed));
        paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Sha256sumOutput(const std::string& dir) {
    const ProgramRun run =
        RunProgram({"sh", "-c",
                    "cd \"$1\" && find . -type f ! -path ./SHA256SUMS -printf '%P\\0' | sort -z | "
                    "xargs -0 -r sha256sum --",
                    "sh", dir});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return run.Out;
}

void WriteChecksums(const std::string& dir) {
    WriteFile(dir + "/SHA256SUMS", Sha256sumOutput(dir));
}

std::string WriteIsoImage(const std::string& tool, const std::string& dir, const std::string& image,
                          const std::vector<std::string>& names, const std::string& volume) {
    std::vector<std::string> argv = {tool};
    if (tool == "xorriso")
        argv.insert(argv.end(), {"-as", "mkisofs"});
    argv.insert(argv.end(), {"-input-charset", "utf-8", "-iso-level", "3"});
    argv.insert(argv.end(), names.begin(), names.end());
    argv.insert(argv.end(), {"-f", "-V", volume, "-o", image, dir});
    const ProgramRun run = RunProgram(argv);
    return run.ExitCode == 0 ? std::string() : tool + ": " + run.Err;
}

std::vector<ImageFileData> ReportedFiles(const std::string& image) {
    const ProgramRun run =
        RunProgram({"xorriso", "-indev", image, "-find", "/", "-exec", "report_lba"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const auto files = ParseReportLba(run.Out);
    EXPECT_TRUE(files) << run.Out;
    return files.value_or(std::vector<ImageFileData>{});
}

std::optional<ImageFileData> ReportedFile(const std::string& image, const std::string& path) {
    for (ImageFileData& file : ReportedFiles(image))
        if (file.Path == path)
            return file;
    return std::nullopt;
}

std::int64_t IsoinfoVolumeSize(const std::string& image) {
    const ProgramRun run = RunProgram({"isoinfo", "-d", "-i", image});
    std::istringstream in(run.Out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Volume size is: "))
            return std::stoll(line.substr(16));
    ADD_FAILURE() << "isoinfo -d: " << run.Out << run.Err;
    return -1;
}

} // namespace tolvane::test
