#pragma once
// Real folders of sparse files for the split's tests, and the checks every split must pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/disc_split.h"
#include "tests/support/temp_dir.h"

namespace tolvane::test {

// The exact figure of a disc holding `folders`.
inline Figure DiscFigure(const std::vector<std::string>& folders, PlanScanCache& cache) {
    return DiscSectors(ComputeImageSize(BuildImageTree(folders, cache))).value();
}

class DiscSplitTest : public ::testing::Test {
protected:
    // A folder `name` under the temporary folder with files of these sizes (in sectors).
    std::string Folder(const std::string& name, const std::vector<Figure>& sectors) {
        const std::string folder = temp / name;
        std::filesystem::create_directories(folder);
        for (std::size_t i = 0; i < sectors.size(); ++i)
            MakeSparseFile(folder + "/file" + std::to_string(i) + ".dat", sectors[i] * SectorSize);
        return folder;
    }
    // Every disc fits, the discs hold every placed folder once, each disc's figures are those
    // of its own image, and the bound and its proof tell the truth of the discs found.
    void ExpectSound(const DiscSplit& split, const std::vector<std::string>& placed) {
        std::multiset<std::string> seen;
        for (const SplitDisc& disc : split.Discs) {
            EXPECT_LE(disc.Sectors, split.Capacity);
            EXPECT_EQ(disc.Sectors, DiscFigure(disc.Folders, cache));
            const ImageSize own = ComputeImageSize(BuildImageTree(disc.Folders, cache));
            for (ImageTool tool : ImageTools)
                EXPECT_EQ(disc.Size.For(tool).Sectors, own.For(tool).Sectors);
            seen.insert(disc.Folders.begin(), disc.Folders.end());
        }
        EXPECT_EQ(seen, std::multiset<std::string>(placed.begin(), placed.end()));
        EXPECT_LE(split.Discs.size(), split.FirstFitDiscs);
        EXPECT_GE(static_cast<Figure>(split.Discs.size()), split.LowerBound);
        EXPECT_GE(split.LowerBound, split.TotalBound);
        if (!split.Discs.empty()) {
            EXPECT_EQ(split.Proven, split.LowerBound == static_cast<Figure>(split.Discs.size()));
        }
    }

    TempDir temp;
    PlanScanCache cache;
};

} // namespace tolvane::test
