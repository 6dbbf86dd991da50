#include "tests/support/gui_test.h"

#include "toolkit/help.h"

namespace tolvane::test {

void PrintTo(const HelpRequest& h, std::ostream* os) {
    *os << "{\"" << h.File.toStdString() << "\", topic " << h.Topic << '}';
}

GuiTest::GuiTest() = default;

GuiTest::~GuiTest() {
    RemoveHooks(); // also when SetUp failed half-way or a TearDown override skipped ours
}

void GuiTest::SetUp() {
    home_ = std::make_unique<TempHome>();
    SetMessageScript([this](const MessageRecord& m) {
        boxes.push_back(m);
        return Answer(m);
    });
    modals_.Install();
    SetHelpHook([this](const QString& file, int topic) { help.push_back({file, topic}); });
}

void GuiTest::TearDown() {
    if (modals_.Pending() > 0)
        ADD_FAILURE() << modals_.Pending()
                      << " modal hook(s) found no form; the first waited for a "
                      << modals_.NextExpected();
    RemoveHooks();
    home_.reset();
}

int GuiTest::Answer(const MessageRecord& m) {
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    if (fallback)
        return fallback(m);
    return m.Buttons & mbOK ? mrOk : mrNo;
}

void GuiTest::RemoveHooks() {
    SetMessageScript({});
    modals_.Uninstall();
    SetHelpHook({});
}

} // namespace tolvane::test
