// A program that writes or burns a list's plan from its window, for the test that ends it by a
// signal half-way: window_child write LIST IMAGE, or window_child burn LIST DRIVE. It exits 0
// when the job succeeded, 1 when it failed, 3 when it could not begin.

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>

#include <string>

#include "jobs/names.h"
#include "model/list_file.h"
#include "model/program_state.h"
#include "toolkit/tapplication.h"
#include "windows/Burn.h"
#include "windows/WriteImage.h"

namespace {

// The window reads the plan, and asks for a medium, beside it: until it is idle again.
void WaitIdle(tolvane::TApplication& app, const tolvane::TJobWindow& form) {
    while (form.Busy())
        app.processEvents(QEventLoop::WaitForMoreEvents);
}

int RunToEnd(tolvane::TApplication& app, tolvane::TJobWindow& form) {
    if (!form.Busy())
        return 3;
    WaitIdle(app, form);
    return form.Succeeded() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::string mode = argv[1], list = argv[2], output = argv[3];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvane::TApplication app(argc, argv);
    tolvane::ProgramState state;
    state.DirList = tolvane::ReadListFile(list);
    state.BaseDir = list.substr(0, list.rfind('/'));
    if (mode == "write") {
        tolvane::TWriteImageForm form(nullptr, state);
        WaitIdle(app, form);
        form.OutputEdit->setText(tolvane::ToQ(output));
        form.WriteButton->click();
        return RunToEnd(app, form);
    }
    tolvane::TBurnForm form(nullptr, state);
    WaitIdle(app, form);
    form.DriveBox->setEditText(tolvane::ToQ(output));
    form.MediumButton->click();
    WaitIdle(app, form);
    form.BurnButton->click();
    return RunToEnd(app, form);
}
