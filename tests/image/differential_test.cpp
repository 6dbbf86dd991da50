// The image size calculator against the burning tools themselves. Each case builds a random
// tree of real files in its own temporary folder, plans some of its folders in a directory
// list, builds the image tree, exports the path list, and runs genisoimage and xorriso with
// -print-size on it (in the locale C.UTF-8, and where a name is not ASCII in C as well). For
// each tool the calculator must give the same number of sectors (or, where it says its figure
// is an upper bound, no fewer), and must call a plan not writable exactly when the tool refuses
// it. xorriso also writes each image (to /dev/null, tests/image/tool_outcome.h): its
// -print-size gives a figure for some plans that it fails to write.
//
// On a mismatch the test prints the tree's seed, its size, the tree itself (cut short when it
// is long) and both figures, then cuts the tree down to the few entries that still show the
// mismatch and prints them in the form of tests/image/regression_cases.cpp, where every
// mismatch found once stays as a fixed case.
//
// Environment:
//   TOLVANE_DIFF_TREES   how many random trees (default 300: about 8 s on 15 cores, and up to
//                        a minute more for each mismatch cut down; 3,000 took 85 s)
//   TOLVANE_DIFF_SEED    the first tree's seed (default 1); tree i has seed SEED + i, so
//                        TOLVANE_DIFF_SEED=S TOLVANE_DIFF_TREES=1 runs the tree of seed S alone
//   TOLVANE_DIFF_SHRINK  how many mismatches to cut down (default 2, 0 for none)
//   TOLVANE_DIFF_SHRINK_SECONDS  the time for cutting down one (default 60)
//   TOLVANE_DIFF_JOBS    trees run at the same time (default: the number of processors)
//   TOLVANE_DIFF_KEEP    a folder to keep each cut-down tree in, with its path list, for
//                        running the tools by hand (default: none)
// The trees are built in the temporary folder (TMPDIR); TMPDIR=/dev/shm makes them faster.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "model/dir_list.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/path_list.h"
#include "tests/export/burn_tools.h"
#include "tests/image/random_tree.h"
#include "tests/image/regression_cases.h"
#include "tests/image/tool_outcome.h"
#include "tests/support/temp_dir.h"

namespace tolvane::test {

namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr std::size_t ToolCount = ImageTools.size();
using PerTool = std::array<bool, ToolCount>;

std::uint64_t EnvNumber(const char* name, std::uint64_t otherwise) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return otherwise;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(value, &end, 10);
    if (*end != '\0')
        throw std::runtime_error(std::string(name) + " is no number: " + value);
    return n;
}

std::string ToolName(ImageTool tool) {
    return tool == ImageTool::Xorriso ? "xorriso" : "genisoimage";
}

PerTool ToolsPresent() {
    PerTool present{};
    for (const ImageTool tool : ImageTools)
        present[static_cast<std::size_t>(tool)] = ProgramInPath(ToolName(tool));
    return present;
}

enum class Verdict { Agree, SizeDiffers, WritableDiffers, CalculatorThrew };

struct CaseResult {
    std::string HarnessError; // the case could not be run at all
    std::string CalculatorError;
    ImageSize Calculated;
    std::array<PrintedSize, ToolCount> Printed;
    std::array<std::string, ToolCount> Locale; // of the run that Printed comes from
    std::array<Verdict, ToolCount> Verdicts{};
    PerTool Ran{};
};

Verdict Judge(const ToolImageSize& calc, const PrintedSize& tool) {
    if (calc.Writable != tool.Writable)
        return Verdict::WritableDiffers;
    if (!tool.Writable)
        return Verdict::Agree;
    const bool fits = calc.Exact ? calc.Sectors == tool.Sectors : calc.Sectors >= tool.Sectors;
    return fits ? Verdict::Agree : Verdict::SizeDiffers;
}

// One tree through the whole chain; `tools` says which tools to run.
// Builds the tree in `folder`/t, plans it in a directory list and writes its path list to
// `folder`/CD.PTH.
ImageTree PrepareCase(const TreeSpec& shape, const std::string& folder) {
    const std::string root = folder + "/t";
    if (::mkdir(root.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + root);
    BuildTree(shape, root);
    TDirList list;
    for (const std::string& planned : PlannedFolders(shape, root))
        AppendDir(list, planned, 0, true);
    PlanScanCache cache;
    ImageTree tree = BuildImageTree(PlanFolders(list), cache);
    WritePathList(folder + "/CD.PTH", tree);
    return tree;
}

CaseResult RunCase(const TreeSpec& shape, const PerTool& tools) {
    CaseResult result;
    try {
        TempDir temp;
        const ImageTree tree = PrepareCase(shape, temp.Path());
        const std::string pathList = temp / "CD.PTH";
        try {
            result.Calculated = ComputeImageSize(tree);
        } catch (const std::exception& e) {
            result.CalculatorError = e.what();
        }
        for (const ImageTool tool : ImageTools) {
            const auto t = static_cast<std::size_t>(tool);
            if (!tools[t])
                continue;
            result.Ran[t] = true;
            // The command lines read names as UTF-8 whatever the locale: where a name is not
            // ASCII, the figure must also hold in the C locale of a minimal system's shell.
            for (const char* locale : {Utf8Locale, "C"}) {
                if (locale != Utf8Locale && IsAscii(ReadFile(pathList)))
                    break;
                // xorriso also writes, as its -print-size may mislead; a file beyond one
                // extent is read only where the calculator refuses the plan.
                const bool refused =
                    result.CalculatorError.empty() && !result.Calculated.For(tool).Writable;
                result.Printed[t] =
                    ToolOutcome(tool, pathList, tool == ImageTool::Xorriso, refused, locale);
                result.Locale[t] = locale;
                result.Verdicts[t] = result.CalculatorError.empty()
                                         ? Judge(result.Calculated.For(tool), result.Printed[t])
                                         : Verdict::CalculatorThrew;
                if (result.Verdicts[t] != Verdict::Agree)
                    break;
            }
        }
    } catch (const std::exception& e) {
        result.HarnessError = e.what();
    }
    return result;
}

std::string Figures(const CaseResult& r, ImageTool tool) {
    const auto t = static_cast<std::size_t>(tool);
    std::ostringstream s;
    s << ToolName(tool) << ": tool (LC_ALL=" << r.Locale[t] << ") ";
    if (r.Printed[t].Writable)
        s << r.Printed[t].Sectors << " sectors";
    else
        s << "refuses (" << r.Printed[t].Why << ")";
    s << "; calculator ";
    if (!r.CalculatorError.empty()) {
        s << "threw " << r.CalculatorError;
        return s.str();
    }
    const ToolImageSize& calc = r.Calculated.For(tool);
    if (calc.Writable)
        s << calc.Sectors << " sectors" << (calc.Exact ? "" : " at most") << " ("
          << calc.FileSystemSectors << " file system)";
    else
        s << "not writable (" << calc.Reason << ")";
    return s.str();
}

// The tree's text, or its head when it is long.
std::string Compact(const TreeSpec& shape, std::size_t maxLines = 40) {
    std::istringstream in(FormatTree(shape));
    std::string text, line;
    std::size_t lines = 0, total = 0;
    while (std::getline(in, line)) {
        ++total;
        if (lines < maxLines && line.size() < 400) {
            text += "    " + line + "\n";
            ++lines;
        }
    }
    if (lines < total)
        text += "    ... " + std::to_string(total - lines) + " more lines\n";
    return text;
}

std::string Report(std::uint64_t seed, const TreeSpec& shape, const CaseResult& r) {
    std::ostringstream s;
    s << "seed " << seed << " (" << Summary(shape) << "; " << r.Calculated.Directories
      << " directories, " << r.Calculated.Files << " files in the image)\n";
    for (const ImageTool tool : ImageTools)
        if (r.Ran[static_cast<std::size_t>(tool)])
            s << "  " << Figures(r, tool) << "\n";
    s << Compact(shape);
    return s.str();
}

// Cuts a tree down while one tool still gives the same kind of mismatch, trying `jobs`
// candidates at a time and keeping the first that still shows it.
class Shrinker {
public:
    Shrinker(ImageTool tool, Verdict kind, std::uint64_t jobs, std::chrono::seconds budget)
        : t_(static_cast<std::size_t>(tool)), kind_(kind), jobs_(std::max<std::uint64_t>(1, jobs)),
          deadline_(std::chrono::steady_clock::now() + budget) {
        only_[t_] = true;
    }

    // Halves, quarters, ... of the entries, then planned folders one by one, then names to
    // short plain ones, then file sizes to 0, until the time is up. A mismatch that needs a
    // directory of more than one sector keeps most of its entries through that; it gets long
    // names instead, and then loses entries again.
    TreeSpec Shrink(TreeSpec shape) {
        Cut(shape);
        Pass(
            shape, [](const TreeSpec& s) { return s.Entries.size(); },
            [](const TreeSpec& s, std::size_t k) {
                return std::optional(Renamed(s, k, "n" + std::to_string(k)));
            },
            false);
        if (shape.Entries.size() > 12) {
            Pass(
                shape, [](const TreeSpec& s) { return s.Entries.size(); },
                [](const TreeSpec& s, std::size_t k) {
                    const std::string name = "n" + std::to_string(k);
                    return std::optional(Renamed(s, k, name + std::string(200 - name.size(), 'x')));
                },
                false);
            Cut(shape);
        }
        Pass(
            shape, [](const TreeSpec& s) { return s.Entries.size(); },
            [](const TreeSpec& s, std::size_t k) -> std::optional<TreeSpec> {
                if (s.Entries[k].Kind != EntryKind::File || s.Entries[k].Size == 0)
                    return std::nullopt;
                TreeSpec c = s;
                c.Entries[k].Size = 0;
                return c;
            },
            false);
        return shape;
    }

private:
    // Takes away entries (halves, quarters, ... down to single ones), then planned folders.
    void Cut(TreeSpec& shape) {
        for (std::size_t chunk = std::max<std::size_t>(1, shape.Entries.size() / 2);; chunk /= 2) {
            Pass(
                shape, [&](const TreeSpec& s) { return (s.Entries.size() + chunk - 1) / chunk; },
                [&](const TreeSpec& s, std::size_t k) {
                    return std::optional(WithoutEntries(s, k * chunk, (k + 1) * chunk));
                },
                true);
            if (chunk == 1)
                break;
        }
        Pass(
            shape, [](const TreeSpec& s) { return s.Planned.size(); },
            [](const TreeSpec& s, std::size_t k) {
                TreeSpec c = s;
                c.Planned.erase(c.Planned.begin() + static_cast<long>(k));
                return std::optional(c);
            },
            true);
    }

    bool InTime() const { return std::chrono::steady_clock::now() < deadline_; }

    bool StillFails(const TreeSpec& candidate) const {
        if (candidate.Planned.empty())
            return false;
        const CaseResult r = RunCase(candidate, only_);
        return r.HarnessError.empty() && r.Verdicts[t_] == kind_;
    }

    // Tries the candidates make(shape, k) for k from 0 to count(shape), `jobs_` at a time. After a
    // hit the next try is at the same k when `stay` (the hit took that entry away), else at k+1.
    template <typename Count, typename Make>
    void Pass(TreeSpec& shape, Count count, Make make, bool stay) {
        for (std::size_t at = 0; at < count(shape) && InTime();) {
            std::vector<std::pair<std::size_t, TreeSpec>> batch;
            std::size_t k = at;
            for (; k < count(shape) && batch.size() < jobs_; ++k)
                if (std::optional<TreeSpec> c = make(shape, k); c && *c != shape)
                    batch.emplace_back(k, std::move(*c));
            std::vector<char> fails(batch.size(), 0);
            std::atomic<std::size_t> next{0};
            std::vector<std::thread> workers;
            for (std::size_t w = 0; w < batch.size(); ++w)
                workers.emplace_back([&] {
                    for (std::size_t i; (i = next++) < batch.size();)
                        fails[i] = StillFails(batch[i].second) ? 1 : 0;
                });
            for (std::thread& w : workers)
                w.join();
            const auto hit = std::find(fails.begin(), fails.end(), 1);
            if (hit == fails.end()) {
                at = k;
                continue;
            }
            auto& [where, candidate] = batch[static_cast<std::size_t>(hit - fails.begin())];
            shape = std::move(candidate);
            at = stay ? where : where + 1;
        }
    }

    std::size_t t_;
    Verdict kind_;
    std::size_t jobs_;
    std::chrono::steady_clock::time_point deadline_;
    PerTool only_{};
};

const char* KindText(Verdict v) {
    switch (v) {
    case Verdict::SizeDiffers:
        return "size";
    case Verdict::WritableDiffers:
        return "writable";
    case Verdict::CalculatorThrew:
        return "throws";
    default:
        return "agrees";
    }
}

struct Tally {
    int Ran = 0, Agreed = 0, BothRefused = 0, Bounded = 0;
};

TEST(ImageDiff, CalculatorMatchesBothToolsOnRandomTrees) {
    const PerTool present = ToolsPresent();
    if (std::none_of(present.begin(), present.end(), [](bool b) { return b; }))
        GTEST_SKIP() << "neither genisoimage nor xorriso is installed";
    for (const ImageTool tool : ImageTools)
        if (!present[static_cast<std::size_t>(tool)])
            std::cout << ToolName(tool) << " is not installed: its figures are not compared\n";

    const std::uint64_t trees = EnvNumber("TOLVANE_DIFF_TREES", 300);
    const std::uint64_t firstSeed = EnvNumber("TOLVANE_DIFF_SEED", 1);
    const std::uint64_t shrinks = EnvNumber("TOLVANE_DIFF_SHRINK", 2);
    const std::chrono::seconds shrinkTime(EnvNumber("TOLVANE_DIFF_SHRINK_SECONDS", 60));
    const char* keepVar = std::getenv("TOLVANE_DIFF_KEEP");
    const std::string keep = keepVar ? keepVar : "";
    const std::uint64_t jobs = std::max<std::uint64_t>(
        1, EnvNumber("TOLVANE_DIFF_JOBS", std::max(1u, std::thread::hardware_concurrency())));

    std::vector<CaseResult> results(trees);
    std::vector<TreeSpec> specs(trees);
    std::atomic<std::uint64_t> next{0};
    std::vector<std::thread> workers;
    for (std::uint64_t j = 0; j < std::min(jobs, trees); ++j)
        workers.emplace_back([&] {
            for (std::uint64_t i; (i = next++) < trees;) {
                specs[i] = RandomTree(firstSeed + i);
                results[i] = RunCase(specs[i], present);
            }
        });
    for (std::thread& w : workers)
        w.join();

    std::array<Tally, ToolCount> tally{};
    struct Mismatch {
        std::uint64_t Index;
        ImageTool Tool;
        Verdict Kind;
    };
    std::vector<Mismatch> mismatches;
    for (std::uint64_t i = 0; i < trees; ++i) {
        const CaseResult& r = results[i];
        if (!r.HarnessError.empty()) {
            ADD_FAILURE() << "seed " << firstSeed + i << ": " << r.HarnessError;
            continue;
        }
        bool mismatch = false;
        for (const ImageTool tool : ImageTools) {
            const auto t = static_cast<std::size_t>(tool);
            if (!r.Ran[t])
                continue;
            Tally& n = tally[t];
            ++n.Ran;
            if (r.Verdicts[t] != Verdict::Agree) {
                mismatches.push_back({i, tool, r.Verdicts[t]});
                mismatch = true;
                continue;
            }
            ++n.Agreed;
            n.BothRefused += r.Printed[t].Writable ? 0 : 1;
            n.Bounded += r.Printed[t].Writable && !r.Calculated.For(tool).Exact ? 1 : 0;
        }
        if (mismatch)
            ADD_FAILURE() << "the calculator disagrees with a tool on "
                          << Report(firstSeed + i, specs[i], r);
    }
    for (const ImageTool tool : ImageTools) {
        const Tally& n = tally[static_cast<std::size_t>(tool)];
        if (n.Ran > 0)
            std::cout << ToolName(tool) << ": " << n.Agreed << " of " << n.Ran
                      << " trees agree (refused by both: " << n.BothRefused
                      << ", within an upper bound: " << n.Bounded << ")\n";
    }

    // Cut the first mismatches of each kind down to regression cases.
    std::map<std::pair<ImageTool, Verdict>, int> cut;
    std::uint64_t done = 0;
    for (const Mismatch& m : mismatches) {
        if (done >= shrinks)
            break;
        if (cut[{m.Tool, m.Kind}]++ > 0)
            continue;
        ++done;
        const TreeSpec small = Shrinker(m.Tool, m.Kind, jobs, shrinkTime).Shrink(specs[m.Index]);
        PerTool all = present;
        const CaseResult r = RunCase(small, all);
        std::cout << "cut down from seed " << firstSeed + m.Index << " (" << ToolName(m.Tool)
                  << ", " << KindText(m.Kind) << "):\n";
        for (const ImageTool tool : ImageTools)
            if (r.Ran[static_cast<std::size_t>(tool)])
                std::cout << "  " << Figures(r, tool) << "\n";
        std::cout << "    {\"" << ToolName(m.Tool) << " " << KindText(m.Kind) << ", seed "
                  << firstSeed + m.Index << "\", R\"tree(\n"
                  << FormatTree(small) << ")tree\"},\n";
        if (!keep.empty()) {
            const std::string folder =
                keep + "/seed-" + std::to_string(firstSeed + m.Index) + "-" + ToolName(m.Tool);
            if (::mkdir(folder.c_str(), 0755) != 0)
                throw std::runtime_error("cannot make " + folder);
            PrepareCase(small, folder);
            std::cout << "  kept in " << folder << ": "
                      << BurnCommandLine(m.Tool, folder + "/CD.PTH", folder + "/cd.iso") << "\n";
        }
    }
}

} // namespace

// gtest names a failing case by this.
void PrintTo(const RegressionCase& c, std::ostream* os) {
    *os << c.Name;
}

namespace {

class RegressionTree : public ::testing::TestWithParam<RegressionCase> {};

TEST_P(RegressionTree, CalculatorMatchesBothTools) {
    const PerTool present = ToolsPresent();
    if (std::none_of(present.begin(), present.end(), [](bool b) { return b; }))
        GTEST_SKIP() << "neither genisoimage nor xorriso is installed";
    const TreeSpec shape = ParseTree(GetParam().Tree);
    const CaseResult r = RunCase(shape, present);
    ASSERT_EQ(r.HarnessError, "");
    for (const ImageTool tool : ImageTools) {
        const auto t = static_cast<std::size_t>(tool);
        if (!r.Ran[t])
            continue;
        EXPECT_EQ(r.Verdicts[t], Verdict::Agree) << GetParam().Name << "\n" << Figures(r, tool);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegressionTree, ::testing::ValuesIn(RegressionCases()),
                         [](const ::testing::TestParamInfo<RegressionCase>& param) {
                             return "case" + std::to_string(param.index);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegressionTree);

} // namespace

} // namespace tolvane::test
