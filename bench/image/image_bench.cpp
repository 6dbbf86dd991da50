// The image size of a plan of 100,000 files: 250 folders of 400 files with names as cameras,
// music and office programs give them (some longer than either tool's identifiers, some with
// accents), in an image tree built once in memory: sized from nothing, sized again with what the
// last computation remembered (as the window does after a change of the plan), and with one
// folder's files changed between two computations.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/image/image_size.h"

namespace {

using namespace tolvane;

std::string FileName(std::mt19937& random, int folder, int i) {
    char buffer[160];
    switch (random() % 6) {
    case 0:
        std::snprintf(buffer, sizeof buffer, "IMG_2023%02d%02d_%06d.jpg", folder % 12 + 1,
                      i % 28 + 1, static_cast<int>(random() % 1000000));
        break;
    case 1:
        std::snprintf(buffer, sizeof buffer, "%02d - Track %d of the Album Number %d.mp3",
                      i % 20 + 1, i, folder);
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer,
                      "Report (%d) final version - r\xc3\xa9vis\xc3\xa9.docx", i);
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "notes-%d.txt", i);
        break;
    case 4:
        std::snprintf(buffer, sizeof buffer,
                      "%d %d - a rather long file name that goes on and on for a while, kept as it "
                      "came.pdf",
                      i, folder);
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "DSC%05d.JPG", i);
        break;
    }
    return buffer;
}

ImageTree Plan() {
    std::mt19937 random(20240514);
    ImageTree tree;
    tree.Base = "/home/user/Pictures";
    tree.Root.Source = tree.Base;
    std::uint64_t inode = 1;
    for (int d = 0; d < 250; ++d) {
        ImageDir& dir = tree.Root.Dirs.emplace_back();
        dir.Name = "Folder " + std::to_string(d) + " - Holidays and more";
        dir.Source = tree.Base + "/" + dir.Name;
        for (int f = 0; f < 400; ++f) {
            ImageFile file;
            file.Name = FileName(random, d, f);
            file.Size = static_cast<Figure>(random() % 8000000);
            file.Device = 1;
            file.Inode = inode++;
            dir.Files.push_back(file);
        }
    }
    return tree;
}

// Both tools write this plan: no refusal cuts the work short.
bool BothWrite(benchmark::State& state, const ImageSize& size) {
    for (const ImageTool tool : ImageTools) {
        if (!size.For(tool).Writable || !size.For(tool).Exact) {
            state.SkipWithError("a tool refuses the plan or its figure is not exact");
            return false;
        }
    }
    return true;
}

void BM_ComputeImageSize100k(benchmark::State& state) {
    const ImageTree tree = Plan();
    if (!BothWrite(state, ComputeImageSize(tree)))
        return;
    for (auto _ : state) {
        ImageSize size = ComputeImageSize(tree);
        benchmark::DoNotOptimize(size);
    }
    state.counters["files"] = 100000;
}
BENCHMARK(BM_ComputeImageSize100k)->Unit(benchmark::kMillisecond);

void BM_ComputeImageSize100kRemembered(benchmark::State& state) {
    const ImageTree tree = Plan();
    ImageSizeMemo memo;
    const ImageSize first = ComputeImageSize(tree, &memo);
    if (!BothWrite(state, first))
        return;
    for (auto _ : state) {
        ImageSize size = ComputeImageSize(tree, &memo);
        benchmark::DoNotOptimize(size);
    }
    state.counters["files"] = 100000;
}
BENCHMARK(BM_ComputeImageSize100kRemembered)->Unit(benchmark::kMillisecond);

// One folder gains a file, or loses it again, between two computations.
void BM_ComputeImageSize100kOneFolderChanged(benchmark::State& state) {
    ImageTree tree = Plan();
    ImageSizeMemo memo;
    if (!BothWrite(state, ComputeImageSize(tree, &memo)))
        return;
    std::vector<ImageFile>& files = tree.Root.Dirs[125].Files;
    const ImageFile added{"A file added since.txt", 1000, 2, 1};
    for (auto _ : state) {
        if (files.back() == added)
            files.pop_back();
        else
            files.push_back(added);
        ImageSize size = ComputeImageSize(tree, &memo);
        benchmark::DoNotOptimize(size);
    }
    state.counters["files"] = 100000;
}
BENCHMARK(BM_ComputeImageSize100kOneFolderChanged)->Unit(benchmark::kMillisecond);

// 25 folders of 4,000 files with short names, or where one file in seven is named as a photo
// program names a holiday's pictures: 64 characters that begin alike for their first 24, whose
// identifiers both tools cut to a handful of names alike, which they number.
ImageTree FewFolders(bool longNames) {
    ImageTree tree;
    tree.Base = "/home/user/Pictures";
    tree.Root.Source = tree.Base;
    std::uint64_t inode = 1;
    for (int d = 0; d < 25; ++d) {
        ImageDir& dir = tree.Root.Dirs.emplace_back();
        dir.Name = "Sommar " + std::to_string(2000 + d);
        dir.Source = tree.Base + "/" + dir.Name;
        for (int f = 0; f < 4000; ++f) {
            char buffer[160];
            if (longNames && f % 7 == 0)
                std::snprintf(buffer, sizeof buffer,
                              "Semester p\xc3\xa5 \xc3\x85land, bild %05d av sommarens foton "
                              "fr\xc3\xa5n stugan.jpg",
                              f / 7);
            else
                std::snprintf(buffer, sizeof buffer, "IMG_%04d.jpg", f);
            dir.Files.push_back({buffer, static_cast<Figure>(f) * 4096, 1, inode++});
        }
    }
    return tree;
}

void BM_ComputeImageSize100kIn25(benchmark::State& state) {
    const ImageTree tree = FewFolders(state.range(0) != 0);
    if (!BothWrite(state, ComputeImageSize(tree)))
        return;
    for (auto _ : state) {
        ImageSize size = ComputeImageSize(tree);
        benchmark::DoNotOptimize(size);
    }
    state.counters["files"] = 100000;
}
// 0: short names alone; 1: one in seven long and alike.
BENCHMARK(BM_ComputeImageSize100kIn25)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
