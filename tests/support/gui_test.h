#pragma once
// The fixture of the GUI tests. Each test runs in a fresh temporary home (tests/support/
// temp_home.h) with every hook of the toolkit installed:
// - message boxes are not shown: each is recorded in `boxes` and answered with the front of
//   `answers`; when that is empty, `fallback` answers, or else OK where the box has OK, No
//   where it has not;
// - modal forms are driven by OnModal<F> and OnAnyModal (tests/support/modal_script.h), and
//   always closed after their hook;
// - help requests are recorded in `help`, not shown.
// TearDown removes every hook whatever the test set, and fails the test when a queued OnModal
// hook found no form. A fixture that overrides SetUp or TearDown calls these first and last.

#include <gtest/gtest.h>

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/modal_script.h"
#include "tests/support/temp_home.h"
#include "toolkit/message_dlg.h"

namespace tolvane::test {

struct HelpRequest {
    QString File;
    int Topic;
    bool operator==(const HelpRequest&) const = default;
};
void PrintTo(const HelpRequest& h, std::ostream* os);

class GuiTest : public ::testing::Test {
protected:
    GuiTest();
    ~GuiTest() override;
    void SetUp() override;
    void TearDown() override;

    const std::string& Home() const { return home_->Home(); }
    const std::string& Start() const { return home_->Start(); }
    const std::string& SettingsPath() const { return home_->SettingsPath(); }

    // See ModalScript: a typed hook for one form (queued in order), the hook for any other.
    template <class F, class D> void OnModal(D&& drive) {
        modals_.OnModal<F>(std::forward<D>(drive));
    }
    void OnAnyModal(ModalScript::Drive drive) { modals_.OnAnyModal(std::move(drive)); }
    // How many modal forms opened, and how many of them the script had to close.
    int ModalsOpened() const { return modals_.Opened(); }
    int ModalsLeftOpen() const { return modals_.LeftOpen(); }

    // For a test of the real boxes: from here on boxes are shown, not recorded.
    void ShowRealMessageBoxes() { SetMessageScript({}); }

    std::vector<MessageRecord> boxes;
    std::deque<int> answers;
    std::function<int(const MessageRecord&)> fallback;
    std::vector<HelpRequest> help;

private:
    int Answer(const MessageRecord& m);
    void RemoveHooks();

    std::unique_ptr<TempHome> home_;
    ModalScript modals_;
};

} // namespace tolvane::test
