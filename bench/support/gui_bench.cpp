#include "bench/support/gui_bench.h"

#include <QString>

#include <cstdio>

#include "toolkit/message_dlg.h"
#include "toolkit/tform.h"

namespace tolvane::bench {

namespace {

std::vector<std::string>& Refused() {
    static std::vector<std::string> refused;
    return refused;
}

} // namespace

void RefuseModals() {
    SetMessageScript([](const MessageRecord& m) {
        Refused().push_back("message box \"" + m.Title.toStdString() +
                            "\": " + m.Text.toStdString());
        return (m.Buttons & mbNo) ? int{mrNo} : int{mrOk};
    });
    SetModalHook([](TForm& form) {
        Refused().push_back(std::string("modal form ") + form.metaObject()->className());
        form.reject();
    });
}

const std::vector<std::string>& RefusedModals() {
    return Refused();
}

int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                     benchmark::BenchmarkReporter* reporter) {
    RefuseModals();
    int status = RunBenchmarks(argc, argv, prepare, reporter);
    for (const std::string& refused : RefusedModals())
        std::fprintf(stderr, "refused a %s\n", refused.c_str());
    if (!RefusedModals().empty())
        status = 1;
    return status;
}

} // namespace tolvane::bench
