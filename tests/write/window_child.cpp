// A program that writes or burns a list's plan from its window, for the test that ends it by a
// signal half-way: window_child write LIST IMAGE, or window_child burn LIST DRIVE. It exits 0
// when the job succeeded, 1 when it failed, 3 when it could not begin.

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>

#include <string>

#include "model/list_file.h"
#include "model/program_state.h"
#include "toolkit/names.h"
#include "toolkit/tapplication.h"
#include "windows/Burn.h"
#include "windows/WriteImage.h"

namespace {

template <class Form> int RunToEnd(tolvane::TApplication& app, Form& form) {
    if (!form.Busy())
        return 3;
    while (form.Busy())
        app.processEvents(QEventLoop::WaitForMoreEvents);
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
        form.OutputEdit->setText(tolvane::ToQ(output));
        form.WriteButton->click();
        return RunToEnd(app, form);
    }
    tolvane::TBurnForm form(nullptr, state);
    form.DriveBox->setEditText(tolvane::ToQ(output));
    form.MediumButton->click();
    form.BurnButton->click();
    return RunToEnd(app, form);
}
