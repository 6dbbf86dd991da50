// The GUI test fixture: a hook that fails still closes its form, so the test ends at once; hooks
// take their forms in turn; boxes are answered from the queue; the temporary home comes and goes.

#include "tests/support/gui_test.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/program_paths.h"
#include "tests/support/qstring_print.h"
#include "toolkit/help.h"

namespace tolvane::test {
namespace {

namespace fs = std::filesystem;

class Probe : public TForm {
public:
    explicit Probe(QWidget* owner) : TForm(owner) {}
};
class Other : public TForm {
public:
    explicit Other(QWidget* owner) : TForm(owner) {}
};

// Every few seconds closes the modal window that is open, so that a script that leaves forms
// open fails this test instead of hanging it until the time-out.
class Watchdog {
public:
    Watchdog() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                fired_ = true;
                w->close();
            }
        });
        timer_.start(3000);
    }
    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
}

using GuiTestBase = GuiTest;

TEST_F(GuiTestBase, AFailingHookStillClosesItsFormAndTheTestGoesOnAtOnce) {
    struct Case {
        const char* What;
        std::function<void()> Queue; // the hooks for the Probe about to open
        bool Fatal;
        const char* Message; // a part of the one failure expected
    };
    const std::vector<Case> cases = {
        {"an assertion fails in a typed hook",
         [this] { OnModal<Probe>([](Probe&) { ASSERT_TRUE(false) << "drive gave up"; }); }, true,
         "drive gave up"},
        {"a typed hook throws",
         [this] { OnModal<Probe>([](Probe&) { throw std::runtime_error("drive broke"); }); }, false,
         "threw: drive broke"},
        {"a typed hook throws what is no std::exception",
         [this] { OnModal<Probe>([](Probe&) { throw 7; }); }, false, "no std::exception"},
        {"the form is of another type",
         [this] { OnModal<Other>([](Other& o) { o.SetModalResult(mrOk); }); }, false,
         "where the test waited for a tolvane::test::(anonymous namespace)::Other"},
        {"an assertion fails in the general hook",
         [this] { OnAnyModal([](TForm&) { FAIL() << "general gave up"; }); }, true,
         "general gave up"},
        {"no hook at all", [this] { OnAnyModal({}); }, false, "opened with no modal hook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Queue();
        const int leftOpen = ModalsLeftOpen();
        Watchdog watchdog;
        int result = -1;
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            result = OpenModal<Probe>(nullptr);
        }
        EXPECT_FALSE(watchdog.Fired()) << "the form stayed open after its hook";
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(ModalsLeftOpen(), leftOpen + 1);
        ASSERT_EQ(failures.size(), 1);
        const ::testing::TestPartResult& f = failures.GetTestPartResult(0);
        EXPECT_EQ(f.fatally_failed(), c.Fatal);
        EXPECT_NE(std::string(f.message()).find(c.Message), std::string::npos) << f.message();
    }
    EXPECT_EQ(ModalsOpened(), static_cast<int>(cases.size()));
}

TEST_F(GuiTestBase, QueuedHooksTakeTheFormsInTurnAndTheGeneralHookTheRest) {
    std::vector<std::string> log;
    int nested = -1;
    OnModal<Probe>([&](Probe& p) {
        log.push_back("probe");
        nested = OpenModal<Other>(&p); // takes the next hook while this one runs
        p.SetModalResult(mrOk);
    });
    OnModal<Other>([&](Other& o) {
        log.push_back("other");
        o.SetModalResult(mrYes);
    });
    OnAnyModal([&](TForm& f) { log.push_back("any " + TypeName(typeid(f))); });

    Watchdog watchdog;
    EXPECT_EQ(OpenModal<Probe>(nullptr), mrOk);
    EXPECT_EQ(nested, mrYes);
    EXPECT_EQ(ModalsLeftOpen(), 0);
    EXPECT_EQ(OpenModal<Other>(nullptr), mrCancel) << "the general hook left it open";
    EXPECT_EQ(OpenModal<Probe>(nullptr), mrCancel);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(log, (std::vector<std::string>{"probe", "other",
                                             "any tolvane::test::(anonymous namespace)::Other",
                                             "any tolvane::test::(anonymous namespace)::Probe"}));
    EXPECT_EQ(ModalsOpened(), 4);
    EXPECT_EQ(ModalsLeftOpen(), 2);
}

// TearDown fails the test for a hook no form came for; the hooks go with it.
TEST(GuiTestTearDown, AHookThatFoundNoFormFailsTheTest) {
    class Inner : public GuiTest {
    public:
        void TestBody() override {}
        void Run() {
            SetUp();
            OnModal<Probe>([](Probe&) {});
            OnModal<Other>([](Other&) {});
            TearDown();
        }
    };
    EXPECT_NONFATAL_FAILURE(Inner().Run(), "2 modal hook(s) found no form; the first waited for a "
                                           "tolvane::test::(anonymous namespace)::Probe");
}

TEST_F(GuiTestBase, BoxesTakeTheQueuedAnswersFirstThenOkOrNoThenTheFallback) {
    struct Box {
        int Buttons;
        int Answer;
    };
    answers = {mrYes, mrNo};
    const std::vector<Box> queued = {{mbYesNo, mrYes}, {mbOK, mrNo}};
    const std::vector<Box> byDefault = {{mbOK, mrOk}, {mbYesNo, mrNo}, {mbOK | mbYesNo, mrOk}};
    int n = 0;
    for (const auto& list : {queued, byDefault})
        for (const Box& b : list)
            EXPECT_EQ(MessageDlg(QString::number(++n), TMsgDlgType::mtConfirmation, b.Buttons, 3),
                      b.Answer)
                << n;
    fallback = [](const MessageRecord& m) { return m.Text == "report." ? mrYes : mrNo; };
    ShowErrorReport(QStringLiteral("report"));
    EXPECT_EQ(MessageDlg(QStringLiteral("last"), TMsgDlgType::mtWarning, mbOK, 0), mrNo);

    ASSERT_EQ(boxes.size(), 7u);
    QStringList texts;
    for (const MessageRecord& m : boxes)
        texts << m.Text;
    EXPECT_EQ(texts, (QStringList{"1", "2", "3", "4", "5", "report.", "last"}));
    EXPECT_EQ(boxes[0].Buttons, mbYesNo);
    EXPECT_EQ(boxes[0].HelpContext, 3);
    EXPECT_EQ(boxes[5].Type, TMsgDlgType::mtReport);
    EXPECT_TRUE(answers.empty());

    ShowHelpTopic(4);
    ShowHelpTopic(6);
    EXPECT_EQ(help, (std::vector<HelpRequest>{{HelpFile(), 4}, {HelpFile(), 6}}));
}

TEST_F(GuiTestBase, TheTemporaryHomeIsInPlaceAndEachOnePutsBackWhatItChanged) {
    EXPECT_EQ(fs::current_path(), Start());
    EXPECT_EQ(fs::canonical(Start()), Start());
    EXPECT_EQ(fs::path(Start()).parent_path(), Home());
    EXPECT_EQ(Env("HOME"), Home());
    EXPECT_EQ(Env("XDG_CONFIG_HOME"), Home() + "/.config");
    EXPECT_EQ(SettingsPath(), SettingsPathFromEnvironment());
    EXPECT_EQ(SettingsPath(), Home() + "/.config/tolvane/TOLVANE.INI");
    EXPECT_TRUE(fs::is_directory(fs::path(SettingsPath()).parent_path()));
    EXPECT_TRUE(fs::is_empty(Start()));

    std::string inner;
    {
        TempHome h;
        inner = h.Home();
        EXPECT_NE(inner, Home());
        EXPECT_EQ(fs::current_path(), h.Start());
        EXPECT_EQ(Env("HOME"), inner);
        EXPECT_EQ(SettingsPathFromEnvironment(), h.SettingsPath());
    }
    EXPECT_FALSE(fs::exists(inner));
    EXPECT_EQ(fs::current_path(), Start());
    EXPECT_EQ(Env("HOME"), Home());
    EXPECT_EQ(Env("XDG_CONFIG_HOME"), Home() + "/.config");

    ASSERT_EQ(std::getenv("TOLVANE_UNSET_HERE"), nullptr);
    {
        ScopedEnv e("TOLVANE_UNSET_HERE", "x");
        EXPECT_EQ(Env("TOLVANE_UNSET_HERE"), "x");
    }
    EXPECT_EQ(std::getenv("TOLVANE_UNSET_HERE"), nullptr) << "an unset variable is unset again";
}

} // namespace
} // namespace tolvane::test
