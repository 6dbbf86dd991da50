// The worker that keeps the disc image figures: one computation at a time on its own thread, the
// latest plan only, reread folders read again, failures as figures, a prompt end.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "jobs/image_worker.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "tests/support/temp_dir.h"

namespace tolvane {
namespace {

using Plan = std::vector<std::string>;

// A computation that records each plan it is given and waits, before it answers, until the test
// lets it go on. Its figures name the plan and count its folders as files.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = true;
    std::vector<Plan> started;
    int finished = 0;
    ImageComputation Then = {}; // computes the figures once let go; fake figures without it

    void Close() {
        const std::lock_guard lock(m);
        open = false;
    }
    void Open() {
        {
            const std::lock_guard lock(m);
            open = true;
        }
        cv.notify_all();
    }
    bool WaitStarted(std::size_t count) {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return started.size() >= count; });
    }
    bool WaitFinished(int count) {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return finished >= count; });
    }
    std::vector<Plan> Started() {
        const std::lock_guard lock(m);
        return started;
    }

    ImageComputation Computation() {
        return [this](const Plan& folders, PlanScanCache& cache, const Interruption& interrupted,
                      const PlanOptions& options) -> std::optional<ImageFigures> {
            {
                std::unique_lock lock(m);
                started.push_back(folders);
                cv.notify_all();
                cv.wait(lock, [&] { return open; });
            }
            std::optional<ImageFigures> figures;
            if (Then) {
                figures = Then(folders, cache, interrupted, options);
            } else {
                figures.emplace();
                figures->Folders = folders;
                figures->Size.Files = static_cast<Figure>(folders.size());
            }
            {
                const std::lock_guard lock(m);
                ++finished;
            }
            cv.notify_all();
            return figures;
        };
    }
};

bool WaitCurrent(TImageWorker& worker) {
    return QTest::qWaitFor([&] { return worker.Current() != nullptr; }, 10000);
}

// Delivers every figure the worker thread has sent so far (they travel as queued calls).
void DeliverSent(TImageWorker& worker) {
    QCoreApplication::sendPostedEvents(&worker, QEvent::MetaCall);
}

// Every plan whose figures the worker offered as current, in order.
struct Seen {
    explicit Seen(TImageWorker& worker) {
        QObject::connect(&worker, &TImageWorker::Changed, &worker, [this, &worker] {
            if (const ImageFigures* f = worker.Current())
                plans.push_back(f->Folders);
        });
    }
    std::vector<Plan> plans;
};

TEST(ImageWorker, PlansAskedForWhileBusyGiveWayToTheLatest) {
    Gate gate;
    gate.Close();
    TImageWorker worker(nullptr, gate.Computation());
    const auto letGo = qScopeGuard([&] { gate.Open(); }); // a failed check must not hang
    Seen seen(worker);
    worker.Follow({"/a"});
    ASSERT_TRUE(gate.WaitStarted(1));
    worker.Follow({"/b"});
    worker.Follow({"/c"});
    EXPECT_EQ(worker.Plan(), Plan{"/c"});
    EXPECT_EQ(worker.Current(), nullptr) << "counting";
    gate.Open();
    ASSERT_TRUE(WaitCurrent(worker));
    EXPECT_EQ(worker.Current()->Folders, Plan{"/c"});
    EXPECT_EQ(gate.Started(), (std::vector<Plan>{{"/a"}, {"/c"}})) << "/b was never computed";
    // Whatever the worker sent went before the figures of /c: all of it has been delivered.
    DeliverSent(worker);
    EXPECT_EQ(seen.plans, std::vector<Plan>{{"/c"}});
}

TEST(ImageWorker, FiguresOvertakenOnTheirWayAreNotShown) {
    Gate gate;
    TImageWorker worker(nullptr, gate.Computation());
    const auto letGo = qScopeGuard([&] { gate.Open(); }); // a failed check must not hang
    Seen seen(worker);
    worker.Follow({"/old"});
    ASSERT_TRUE(gate.WaitFinished(1)); // sent, not yet delivered: no events ran
    gate.Close();
    worker.Follow({"/new"});
    ASSERT_TRUE(gate.WaitStarted(2)); // the old plan's figures, if sent, were sent before
    DeliverSent(worker);              // they arrive now
    EXPECT_EQ(worker.Current(), nullptr);
    gate.Open();
    ASSERT_TRUE(WaitCurrent(worker));
    EXPECT_EQ(worker.Current()->Folders, Plan{"/new"});
    EXPECT_EQ(seen.plans, std::vector<Plan>{{"/new"}});
}

TEST(ImageWorker, FollowAsksOnlyForANewPlanOrAPlannedFolderReadAgain) {
    Gate gate;
    TImageWorker worker(nullptr, gate.Computation());
    const auto letGo = qScopeGuard([&] { gate.Open(); }); // a failed check must not hang
    EXPECT_EQ(worker.Current(), nullptr);
    worker.Follow({}); // the first plan, even an empty one, is asked for
    ASSERT_TRUE(WaitCurrent(worker));
    EXPECT_EQ(gate.Started().size(), 1u);

    struct Step {
        Plan Folders;
        std::string Reread;
        bool Asks;
    };
    const std::vector<Step> steps = {
        {{"/a", "/b"}, "", true},   {{"/a", "/b"}, "", false}, {{"/a", "/b"}, "/c", false},
        {{"/a", "/b"}, "/b", true}, {{"/b", "/a"}, "", true},  {{}, "", true},
    };
    std::size_t calls = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.Folders.size() << " folders, reread " << s.Reread);
        worker.Follow(s.Folders, s.Reread);
        EXPECT_EQ(worker.Current() == nullptr, s.Asks);
        ASSERT_TRUE(WaitCurrent(worker));
        calls += s.Asks ? 1 : 0;
        EXPECT_EQ(gate.Started().size(), calls);
        EXPECT_EQ(worker.Current()->Folders, s.Folders);
    }
}

Figure FirstFileSize(const ImageFigures& f) {
    return f.Tree.Root.Files.empty() ? -1 : f.Tree.Root.Files.front().Size;
}

TEST(ImageWorker, AFolderReadAgainIsReadAgainAlsoWhenItsPlanGaveWay) {
    test::TempDir dir;
    const std::string x = dir / "x";
    const std::string y = dir / "y";
    std::filesystem::create_directories(x);
    std::filesystem::create_directories(y);
    test::WriteFile(x + "/f", std::string(10, 'a'));
    Gate gate;
    gate.Then = ComputeImageFigures;
    TImageWorker worker(nullptr, gate.Computation());
    const auto letGo = qScopeGuard([&] { gate.Open(); }); // a failed check must not hang

    worker.Follow({x});
    ASSERT_TRUE(WaitCurrent(worker));
    EXPECT_EQ(FirstFileSize(*worker.Current()), 10);

    // Changed in place: the folder itself does not change, so only a reread finds it.
    test::WriteFile(x + "/f", std::string(20, 'a'));
    worker.Follow({x});
    ASSERT_NE(worker.Current(), nullptr);
    EXPECT_EQ(FirstFileSize(*worker.Current()), 10);
    worker.Follow({x}, x);
    ASSERT_TRUE(WaitCurrent(worker));
    EXPECT_EQ(FirstFileSize(*worker.Current()), 20);

    // The same while the worker is busy: the request with the reread is replaced before it
    // starts, and the plan that replaces it still finds the new size.
    gate.Close();
    worker.Follow({x, y});
    ASSERT_TRUE(gate.WaitStarted(3));
    test::WriteFile(x + "/f", std::string(30, 'a'));
    worker.Follow({x, y}, x);
    worker.Follow({y, x});
    gate.Open();
    ASSERT_TRUE(WaitCurrent(worker));
    ASSERT_EQ(worker.Current()->Folders, (Plan{y, x}));
    const ImageTree& tree = worker.Current()->Tree;
    const auto it = std::find_if(tree.Root.Dirs.begin(), tree.Root.Dirs.end(),
                                 [](const ImageDir& d) { return d.Name == "x"; });
    ASSERT_NE(it, tree.Root.Dirs.end());
    ASSERT_EQ(it->Files.size(), 1u);
    EXPECT_EQ(it->Files[0].Size, 30);
}

// A folder changed while it is being read for the first time, or just after: whatever the
// computation saw, the change is counted. The owning thread is held inside Follow, on the first
// report of the new plan, until the first computation has read the folder and changed it; a
// watch taken only after the reading would never hear of that change.
TEST(ImageWorker, AFolderIsWatchedBeforeItIsRead) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir dir;
    const std::string x = dir / "x";
    std::filesystem::create_directories(x);
    test::WriteFile(x + "/one", "1");
    std::mutex m;
    std::condition_variable cv;
    bool changed = false;
    TImageWorker worker(nullptr, [&](const Plan& folders, PlanScanCache& cache,
                                     const Interruption& interrupted, const PlanOptions&) {
        std::optional<ImageFigures> figures = ComputeImageFigures(folders, cache, interrupted);
        const std::lock_guard lock(m);
        if (!changed) {
            test::WriteFile(x + "/two", "2");
            changed = true;
            cv.notify_all();
        }
        return figures;
    });
    bool held = false;
    QObject::connect(&worker, &TImageWorker::Changed, &worker, [&] {
        if (std::exchange(held, true))
            return;
        std::unique_lock lock(m);
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return changed; }));
    });
    worker.Follow({x});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return worker.Current() != nullptr && worker.Current()->Size.Files == 2; }, 10000))
        << "the second file is never counted";
}

// Changes heard of while a count is under way are gathered: a burst of them ends in one count
// more and one figure, that of the disk after the burst; the figures of the count they overtook
// are not shown.
TEST(ImageWorker, ABurstOfChangesEndsInOneCountAndOneFigure) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir dir;
    const std::string x = dir / "x";
    std::filesystem::create_directories(x);
    Gate gate;
    gate.Then = ComputeImageFigures;
    TImageWorker worker(nullptr, gate.Computation());
    const auto letGo = qScopeGuard([&] { gate.Open(); }); // a failed check must not hang
    worker.Follow({x});
    ASSERT_TRUE(WaitCurrent(worker));
    Seen seen(worker);

    gate.Close();
    constexpr int Burst = 20;
    test::WriteFile(x + "/0", "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Started().size() == 2; }, 10000))
        << "the first change is not counted";
    for (int i = 1; i < Burst; ++i) {
        test::WriteFile(x + "/" + std::to_string(i), "x");
        QTest::qWait(5); // each change heard of by itself
    }
    QTest::qWait(100);
    EXPECT_EQ(gate.Started().size(), 2u) << "a count started while one was under way";
    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return worker.Current() != nullptr && gate.Started().size() == 3; }, 10000));
    QTest::qWait(100); // nothing more comes
    EXPECT_EQ(gate.Started().size(), 3u);
    ASSERT_EQ(seen.plans.size(), 1u) << "figures of a count that changes overtook were shown";
    EXPECT_EQ(worker.Current()->Size.Files, Burst);
}

// A file written to without a pause: the figures settle on its final size once the writing
// stops.
TEST(ImageWorker, AFileWrittenWithoutAPauseSettlesOnceItStops) {
    qRegisterMetaType<std::vector<std::string>>();
    test::TempDir dir;
    const std::string x = dir / "x", log = x + "/log";
    std::filesystem::create_directories(x);
    test::WriteFile(log, "");
    TImageWorker worker;
    worker.Follow({x});
    ASSERT_TRUE(WaitCurrent(worker));

    constexpr int Writes = 400, Bytes = 100;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        std::ofstream out(log, std::ios::app);
        for (int i = 0; i < Writes; ++i) {
            out << std::string(Bytes, 'w') << std::flush;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        done = true;
    });
    const bool stopped = QTest::qWaitFor([&] { return done.load(); }, 30000);
    writer.join();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return worker.Current() != nullptr &&
                   FirstFileSize(*worker.Current()) == Writes * Bytes;
        },
        10000))
        << (worker.Current() ? FirstFileSize(*worker.Current()) : -1);
}

TEST(ImageWorker, TheProgramsComputationIsTheModelsTreeAndSize) {
    test::TempDir dir;
    for (const char* name : {"p/a/one", "p/a/two", "p/b/deep/three"}) {
        std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
        test::WriteFile(dir / name, std::string(3000, 'z'));
    }
    const Plan plan = {dir / "p/a", dir / "p/b/deep", dir / "p/gone"};
    PlanScanCache cache;
    const std::optional<ImageFigures> f = ComputeImageFigures(plan, cache, [] { return false; });
    ASSERT_TRUE(f.has_value());
    PlanScanCache fresh;
    const ImageTree tree = BuildImageTree(plan, fresh);
    EXPECT_EQ(f->Folders, plan);
    EXPECT_EQ(f->Tree, tree);
    EXPECT_EQ(f->Tree.Unreadable, Plan{dir / "p/gone"});
    const ImageSize size = ComputeImageSize(tree);
    EXPECT_EQ(f->Size.Files, size.Files);
    for (ImageTool tool : ImageTools) {
        EXPECT_EQ(f->Size.For(tool).Sectors, size.For(tool).Sectors);
        EXPECT_EQ(f->Size.For(tool).FileSystemSectors, size.For(tool).FileSystemSectors);
    }
    EXPECT_TRUE(f->Failure.empty());

    int asked = 0;
    EXPECT_FALSE(ComputeImageFigures(plan, cache, [&] { return ++asked > 1; }).has_value())
        << "gives up between two folders";
    EXPECT_EQ(asked, 2);
}

TEST(ImageWorker, FailuresBecomeFiguresThatSayWhyAndTheWorkerGoesOn) {
    struct Case {
        std::function<void()> Fail;
        std::string Failure;
    };
    const std::vector<Case> cases = {
        {[] { throw IntegerOverflow(); }, "Integer overflow"},
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw std::runtime_error("Disk on fire"); }, "Disk on fire"},
        {[] { throw 42; }, "Unknown error"},
    };
    const Case* failing = nullptr;
    TImageWorker worker(nullptr,
                        [&](const Plan& folders, PlanScanCache&, const Interruption&,
                            const PlanOptions&) -> std::optional<ImageFigures> {
                            if (failing)
                                failing->Fail();
                            ImageFigures f;
                            f.Folders = folders;
                            return f;
                        });
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Failure);
        failing = &c;
        const Plan plan = {"/p" + std::to_string(++n)};
        worker.Follow(plan);
        ASSERT_TRUE(WaitCurrent(worker));
        EXPECT_EQ(worker.Current()->Failure, c.Failure);
        EXPECT_EQ(worker.Current()->Folders, plan);
    }
    failing = nullptr;
    worker.Follow({"/fine"});
    ASSERT_TRUE(WaitCurrent(worker));
    EXPECT_EQ(worker.Current()->Failure, "");
}

TEST(ImageWorker, EndsPromptlyWhileAComputationRuns) {
    using Clock = std::chrono::steady_clock;
    // A computation that stops only when told to.
    {
        Gate gate;
        gate.Then = [](const Plan&, PlanScanCache&, const Interruption& interrupted,
                       const PlanOptions&) -> std::optional<ImageFigures> {
            while (!interrupted())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::nullopt;
        };
        auto worker = std::make_unique<TImageWorker>(nullptr, gate.Computation());
        worker->Follow({"/endless"});
        ASSERT_TRUE(gate.WaitStarted(1));
        const auto start = Clock::now();
        worker.reset();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(gate.finished, 1);
    }
    // The program's computation over many folders, ended at once; and figures sent but never
    // delivered.
    test::TempDir dir;
    Plan plan;
    for (int i = 0; i < 200; ++i) {
        plan.push_back(dir / ("f" + std::to_string(i)));
        std::filesystem::create_directories(plan.back());
        for (int j = 0; j < 20; ++j)
            test::WriteFile(plan.back() + "/" + std::to_string(j), "x");
    }
    for (int round = 0; round < 5; ++round) {
        auto worker = std::make_unique<TImageWorker>();
        worker->Follow(plan);
        if (round % 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        const auto start = Clock::now();
        worker.reset();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    }
}

} // namespace
} // namespace tolvane
