#include "app/write_commands.h"

#include <QCoreApplication>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "jobs/image_job.h"
#include "jobs/job_runner.h"
#include "jobs/names.h"
#include "jobs/tool_process.h"
#include "jobs/translation.h"
#include "model/disc_name.h"
#include "model/image/tools.h"
#include "model/list_file.h"
#include "model/status_texts.h"

namespace tolvane {

namespace {

// A QCoreApplication for the run when the program made none.
std::unique_ptr<QCoreApplication> EnsureApplication() {
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "tolvane";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

void ReportUnreadable(const ImageFigures& plan, std::ostream& err) {
    for (const std::string& folder : plan.Tree.Unreadable)
        err << Line(QCoreApplication::translate("tolvane::CommandLine",
                                                "%1 could not be read and counts as empty.")
                        .arg(ToQ(folder))
                        .prepend(QStringLiteral("tolvane: ")))
            << '\n';
}

namespace {

// Reads the list and its plan, naming on `err` each folder that could not be read; the
// failure's text on `err` and nothing when it cannot.
std::optional<ImageFigures> ReadPlan(const std::string& list, const PlanOptions& options,
                                     std::ostream& err) {
    try {
        const ListFileContents read = ReadListFileContents(list);
        if (read.LinesBeyondLastSlot)
            err << Line(QCoreApplication::translate("tolvane::WriteCommands", "tolvane: %1")
                            .arg(LinesBeyondLastSlotText(list)))
                << '\n';
        std::optional<ImageFigures> plan = ReadPlanAgain(read.List, options);
        ReportUnreadable(*plan, err);
        return plan;
    } catch (const std::exception& e) {
        err << Line(QCoreApplication::translate("tolvane::WriteCommands", "tolvane: %1: %2")
                        .arg(ToQ(list), ErrorText(e.what())))
            << '\n';
        return std::nullopt;
    }
}

// The preferred tool of those that are installed and can write the plan; where none can, the
// preferred of all, and the job says why it cannot.
ImageTool ChooseWriter(const ImageFigures& plan) {
    std::vector<ImageTool> able;
    for (ImageTool t : ImageTools)
        if (plan.Size.For(t).Writable && ToolInstalled(std::string(ImageToolName(t))))
            able.push_back(t);
    if (const std::optional<ImageTool> best = PreferredWriter(able))
        return *best;
    return *PreferredWriter({ImageTools.begin(), ImageTools.end()});
}

// The list file as the catalog names it: its absolute path.
std::string ListFilePath(const std::string& list) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(list, error);
    return error ? list : path.lexically_normal().string();
}

} // namespace

int RunWriteImageCommand(const WriteImageCommand& command, std::ostream& out, std::ostream& err) {
    const auto app = EnsureApplication();
    std::optional<ImageTool> tool = ImageToolNamed(command.Tool);
    if (!command.Tool.empty() && !tool) {
        err << Line(QCoreApplication::translate("tolvane::WriteCommands",
                                                "tolvane: --tool is xorriso or genisoimage, not %1")
                        .arg(ToQ(command.Tool)))
            << '\n';
        return 2;
    }
    const std::optional<ImageFigures> plan =
        ReadPlan(command.List, {.Checksums = command.Checksums}, err);
    if (!plan)
        return 1;
    if (!tool)
        tool = ChooseWriter(*plan);
    WriteRequest request;
    request.Tool = *tool;
    request.Output = command.Output;
    request.DiscName = DiscNameFor(command.DiscName, plan->Tree.Base);
    request.Verify = command.Verify;
    request.Catalog = command.Catalog;
    request.Medium = command.Medium;
    request.ListFile = ListFilePath(command.List);
    if (!RunJob(*plan, request, command.Progress, err))
        return 1;
    out << "written\t" << ImageToolName(*tool) << '\t' << command.Output << '\t'
        << plan->Size.For(*tool).Sectors << '\n';
    return 0;
}

int RunBurnCommand(const BurnCommand& command, std::ostream& out, std::ostream& err) {
    const auto app = EnsureApplication();
    const std::optional<ImageFigures> plan =
        ReadPlan(command.List, {.Checksums = command.Checksums}, err);
    if (!plan)
        return 1;
    WriteRequest request;
    request.Burn = true;
    request.Output = command.Drive;
    request.DiscName = DiscNameFor(command.DiscName, plan->Tree.Base);
    request.Verify = command.Verify;
    request.Eject = command.Eject;
    request.Catalog = command.Catalog;
    request.ListFile = ListFilePath(command.List);
    if (!RunJob(*plan, request, command.Progress, err))
        return 1;
    out << "burned\t" << command.Drive << '\t' << plan->Size.For(BurningTool().Tool).Sectors
        << '\n';
    return 0;
}

} // namespace tolvane
