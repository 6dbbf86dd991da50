#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/write_commands.h"
#include "jobs/catalog_search.h"
#include "jobs/check_disc.h"
#include "jobs/job_runner.h"
#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/catalog.h"
#include "model/disc_check.h"
#include "model/disc_name.h"
#include "model/disc_split.h"
#include "model/figures.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/list_file.h"
#include "model/media.h"
#include "model/path_list.h"
#include "model/settings.h"
#include "platform/folder_paths.h"
#include "platform/io_error.h"
#include "platform/program_paths.h"

#ifndef TOLVANE_VERSION
#error "TOLVANE_VERSION names the program's version"
#endif

namespace tolvane {

namespace {

constexpr int Failed = 1;
constexpr int UsageError = 2;

// The texts' context in the catalogue.
struct CommandLine {
    Q_DECLARE_TR_FUNCTIONS(tolvane::CommandLine)
};

// One line of standard output: its fields parted by tabs. Names go out as the bytes they are.
void PrintFact(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty())
            line += '\t';
        line += field;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

void PrintError(const QString& text) {
    const QByteArray bytes = (QStringLiteral("tolvane: ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

int Usage(const QString& text) {
    PrintError(text);
    PrintError(CommandLine::tr("Try \"tolvane --help\"."));
    return UsageError;
}

std::string Number(Figure n) {
    return std::to_string(n);
}

// A failure already told on standard error.
struct Reported {};

// Runs `work` on the file `path`; a file system failure is told with the file's name.
template <class Work> auto OnFile(const std::string& path, const Work& work) {
    try {
        return work();
    } catch (const EInOutError& e) {
        PrintError(CommandLine::tr("%1: %2.").arg(ToQ(path), ErrorText(e.what())));
        throw Reported{};
    }
}

TDirList ReadList(const std::string& path) {
    ListFileContents read = OnFile(path, [&] { return ReadListFileContents(path); });
    if (read.LinesBeyondLastSlot)
        PrintError(LinesBeyondLastSlotText(path));
    return std::move(read.List);
}

struct Plan {
    TDirList List;
    ImageFigures Facts;
};

// The list file at `path` (any path) and its plan read from the disk; each folder that could not
// be read is named on standard error.
Plan ReadPlan(const std::string& path, const PlanOptions& options) {
    Plan plan;
    plan.List = ReadList(path);
    plan.Facts = ReadPlanAgain(plan.List, options);
    ReportUnreadable(plan.Facts, std::cerr);
    return plan;
}

// The capacity of the medium named `key`: the settings' CD as the settings file gives it.
std::optional<Figure> MediumCapacity(const std::string& key) {
    const std::optional<MediumInfo> info = FixedMediumByKey(key);
    if (!info)
        return std::nullopt;
    Medium medium;
    medium.Kind = info->Kind;
    TSettings settings;
    if (medium.Kind == MediumKind::SettingsCd)
        LoadSettings(SettingsPathFromEnvironment(), settings);
    return medium.Capacity(settings.CdMinutes);
}

// What an action was given: its list and the options that go with it, checked against its entry
// in the table of actions.
struct Request {
    std::string List;               // the action's own value: the list file's path
    std::string Output;             // --output
    std::optional<Figure> Capacity; // --medium's, where it was given
    std::string Tool;               // --tool
    std::string DiscName;           // --disc-name
    std::string Drive;              // --drive
    bool Verify = false;            // --verify
    bool Eject = false;             // --eject
    bool Checksums = false;         // --checksums
};

// The catalog the command line records its discs in: that of the DATA folder in the working
// folder, which the program's window takes for its start folder too.
std::string CommandLineCatalog() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return CatalogFolder(DataFolder(error ? std::string(".") : here.string()));
}

// The key of the medium the settings choose, as a record names it.
std::string ChosenMediumKey() {
    const std::optional<MediumInfo> info =
        FixedMediumOfKind(ReadChosenMedium(SettingsPathFromEnvironment()).Kind);
    return info ? std::string(info->Key) : std::string();
}

// Before the plan is read: nothing is written over what is no regular file. False, with the
// refusal on standard error, where `output` cannot take what an action writes.
bool OutputWritable(const std::string& output) {
    const QString refused = OnFile(output, [&] { return OutputRefusalText(output); });
    if (refused.isEmpty())
        return true;
    PrintError(refused);
    return false;
}

int PrintImageSizes(const Request& request) {
    const Plan plan = ReadPlan(request.List, {.Checksums = request.Checksums});
    for (ImageTool tool : ImageTools) {
        const ToolImageSize& t = plan.Facts.Size.For(tool);
        const std::string name(ImageToolName(tool));
        if (!t.Writable)
            PrintFact({name, "refused", FromQ(RefusalText(t))});
        else if (t.Exact)
            PrintFact({name, Number(t.Sectors)});
        else
            PrintFact({name, Number(t.Sectors), "at-most"});
    }
    if (const std::optional<Figure> capacity = request.Capacity) {
        PrintFact({"capacity", Number(*capacity)});
        if (const std::optional<Figure> disc = DiscSectors(plan.Facts.Size))
            PrintFact({"left", Number(CheckedSub(*capacity, *disc))});
    }
    return 0;
}

int ExportPathList(const Request& request) {
    const std::string& output = request.Output;
    if (!OutputWritable(output))
        return Failed;
    const Plan plan = ReadPlan(request.List, {});
    if (!DiscSectors(plan.Facts.Size)) {
        PrintError(CommandLine::tr("No tool can write this plan; no path list was written."));
        return Failed;
    }
    OnFile(output, [&] { WritePathList(output, plan.Facts.Tree); });
    return 0;
}

// The lists an earlier split over more discs than `discs` left under the name `output` would be
// taken with the new ones by NAME-*.TVL: they go, each named.
void RemoveOlderDiscLists(const std::string& output, std::size_t discs) {
    for (const std::string& path : OlderDiscLists(output, discs)) {
        OnFile(path, [&] { RemoveDiscLists({path}); });
        PrintError(CommandLine::tr("%1: left by an earlier split over more discs under this "
                                   "name; removed.")
                       .arg(ToQ(path)));
    }
}

int SplitPlan(const Request& request) {
    const Figure capacity = *request.Capacity;
    const std::string& output = request.Output;
    const TDirList plan = ReadList(request.List);
    PlanScanCache cache;
    const DiscSplit split = SplitOverDiscs(PlanFolders(plan), cache, capacity, request.Checksums);
    for (const std::string& folder : split.Unreadable)
        PrintError(CommandLine::tr("%1 could not be read and counts as empty.").arg(ToQ(folder)));
    for (std::size_t k = 0; k < split.Discs.size(); ++k) {
        const std::string path = DiscListPath(output, k + 1);
        OnFile(path, [&] { WriteListFile(path, DiscList(split.Discs[k])); });
    }
    if (!split.Discs.empty())
        RemoveOlderDiscLists(output, split.Discs.size());
    for (std::size_t k = 0; k < split.Discs.size(); ++k) {
        const SplitDisc& disc = split.Discs[k];
        PrintFact({"disc", std::to_string(k + 1), std::to_string(disc.Folders.size()),
                   Number(disc.Sectors)});
    }
    if (!split.Discs.empty()) {
        const QString discs =
            CommandLine::tr("%n discs", nullptr, static_cast<int>(split.Discs.size()));
        PrintError(split.Proven
                       ? CommandLine::tr("%1, the fewest possible: no split over fewer discs "
                                         "holds every folder placed.")
                             .arg(discs)
                       : CommandLine::tr("%1; the search for a split over fewer discs stopped at "
                                         "its time limit; at least %n are needed.",
                                         nullptr, static_cast<int>(split.LowerBound))
                             .arg(discs));
    }
    for (const LeftOutFolder& out : split.LeftOut) {
        if (out.Reason.empty())
            PrintError(CommandLine::tr(
                           "%1 needs %2 sectors, more than the medium holds (%3): it is left out.")
                           .arg(ToQ(out.Folder), ToQ(Number(out.Sectors)), ToQ(Number(capacity))));
        else
            PrintError(CommandLine::tr("%1 is left out: %2")
                           .arg(ToQ(out.Folder), RefusalText(out.Reason, out.Subject)));
    }
    return split.LeftOut.empty() ? 0 : Failed;
}

int WritePlanImage(const Request& request) {
    if (!OutputWritable(request.Output))
        return Failed;
    WriteImageCommand command;
    command.List = request.List;
    command.Output = request.Output;
    command.Tool = request.Tool;
    command.DiscName = request.DiscName;
    command.Verify = request.Verify;
    command.Checksums = request.Checksums;
    command.Catalog = CommandLineCatalog();
    command.Medium = ChosenMediumKey();
    command.Progress = ErrorsGoToTerminal();
    return RunWriteImageCommand(command, std::cout, std::cerr);
}

int BurnPlan(const Request& request) {
    if (!ValidDriveAddress(request.Drive))
        return Usage(Translated("Media", NoDriveFormat).arg(ToQ(request.Drive)));
    BurnCommand command;
    command.List = request.List;
    command.Drive = request.Drive;
    command.DiscName = request.DiscName;
    command.Verify = request.Verify;
    command.Eject = request.Eject;
    command.Checksums = request.Checksums;
    command.Catalog = CommandLineCatalog();
    command.Progress = ErrorsGoToTerminal();
    return RunBurnCommand(command, std::cout, std::cerr);
}

// Every catalogued file whose path holds the text (the action's value): the catalog in the DATA
// folder of the current folder, as the window's start directory has it.
int FindOnDiscs(const Request& request) {
    const std::string folder = CommandLineCatalog();
    const QString text = ToQ(request.List);
    const CatalogFinding finding = FindInCatalog(folder, CatalogQuery(text));
    for (const std::string& file : finding.Unreadable)
        PrintError(CommandLine::tr("%1 is no record of the catalog that can be read; it is "
                                   "skipped.")
                       .arg(ToQ(file)));
    std::string lines;
    for (const CatalogMatch& match : finding.Matches) {
        for (const std::string_view field :
             {std::string_view(match.Disc), std::string_view(match.Date),
              std::string_view(match.Path)}) {
            lines += field;
            lines += '\t';
        }
        lines += std::to_string(match.Size);
        lines += '\n';
    }
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    if (finding.Matches.empty()) {
        PrintError(CommandLine::tr("No file in the catalog %1 holds \"%2\" in its path.")
                       .arg(ToQ(folder), text));
        return Failed;
    }
    return 0;
}

// Checks the disc at the action's value (an image file, a drive, stdio:FILE): one line a file,
// its verdict and path, then the counts; the catalog of the DATA folder here stands in for the
// checksums of a disc without them.
int CheckDiscFiles(const Request& request) {
    TCheckDiscJob job;
    const std::string catalog = CommandLineCatalog();
    RunCheckDisc(job, request.List, catalog, ErrorsGoToTerminal(), std::cerr);
    if (!job.Check()) {
        PrintError(job.Cancelled() ? job.EndingText() : job.Failure());
        return Failed;
    }
    const DiscCheck& check = *job.Check();
    for (const QString& note : TCheckDiscJob::Notes(check))
        PrintError(note);
    for (const CheckedFile& file : check.Files)
        PrintFact({std::string(VerdictWord(file.Verdict)), file.Path});
    if (check.Source != ChecksumSource::None) {
        std::vector<std::string> counts = {"counts"};
        for (std::size_t v = 0; v < VerdictCount; ++v)
            counts.push_back(std::string(VerdictWord(static_cast<FileVerdict>(v))) + " " +
                             std::to_string(check.Counts[v]));
        PrintFact(counts);
    }
    return check.Passed() ? 0 : Failed;
}

// The options that go with some of the actions only, as the table of actions names them.
enum ActionOption : unsigned {
    MediumOption = 1U << 0,
    OutputOption = 1U << 1,
    ToolOption = 1U << 2,
    DiscNameOption = 1U << 3,
    DriveOption = 1U << 4,
    VerifyOption = 1U << 5,
    EjectOption = 1U << 6,
    ChecksumsOption = 1U << 7,
};

// One thing the command line does.
struct Action {
    const char* Name;           // the option that asks for it, without the dashes; its value is
                                // the list file
    const char* Help;           // its line in --help
    unsigned Takes;             // the options (ActionOption) that go with it
    unsigned Needs;             // those of them it cannot do without
    int (*Run)(const Request&); // does it; returns the exit status
    // The name of its value in --help where that is no list file.
    const char* Value = nullptr;
};

// The actions, in the order --help lists them; one is asked for, once.
constexpr Action Actions[] = {
    {.Name = "image-size",
     .Help =
         QT_TRANSLATE_NOOP("tolvane::CommandLine",
                           "Prints the image size of the list's plan in sectors for each tool "
                           "(genisoimage, xorriso), or \"refused\" and why; with --medium also its "
                           "capacity and the sectors left."),
     .Takes = MediumOption | ChecksumsOption,
     .Needs = 0,
     .Run = PrintImageSizes},
    {.Name = "export",
     .Help = QT_TRANSLATE_NOOP("tolvane::CommandLine",
                               "Writes the list's plan as a path list to --output."),
     .Takes = OutputOption,
     .Needs = OutputOption,
     .Run = ExportPathList},
    {.Name = "split",
     .Help = QT_TRANSLATE_NOOP(
         "tolvane::CommandLine",
         "Divides the list's folders over the fewest discs of --medium it finds, "
         "writes NAME-1.TVL and on beside the --output NAME (removing the later "
         "ones an earlier split over more discs left there), and prints each disc: "
         "its number, folders and image sectors."),
     .Takes = MediumOption | OutputOption | ChecksumsOption,
     .Needs = MediumOption | OutputOption,
     .Run = SplitPlan},
    {.Name = "write-image",
     .Help =
         QT_TRANSLATE_NOOP("tolvane::CommandLine",
                           "Writes the disc image of the list's plan to --output with --tool, and "
                           "checks it before it takes that name."),
     .Takes = OutputOption | ToolOption | DiscNameOption | VerifyOption | ChecksumsOption,
     .Needs = OutputOption,
     .Run = WritePlanImage},
    {.Name = "burn",
     .Help =
         QT_TRANSLATE_NOOP("tolvane::CommandLine",
                           "Burns the list's plan to the blank medium in --drive through xorriso, "
                           "and checks it."),
     .Takes = DiscNameOption | DriveOption | VerifyOption | EjectOption | ChecksumsOption,
     .Needs = DriveOption,
     .Run = BurnPlan},
    {.Name = "find",
     .Help = QT_TRANSLATE_NOOP(
         "tolvane::CommandLine",
         "Prints each file in the catalog of discs (DATA/catalog) whose path holds TEXT, case "
         "aside: its disc, the disc's date, its path and its size in bytes, parted by tabs. The "
         "path is escaped as the catalog holds it (\\\\, \\n, \\r) and may hold a tab: the size "
         "is the last field."),
     .Takes = 0,
     .Needs = 0,
     .Run = FindOnDiscs,
     .Value = QT_TRANSLATE_NOOP("tolvane::CommandLine", "TEXT")},
    {.Name = "check",
     .Help = QT_TRANSLATE_NOOP(
         "tolvane::CommandLine",
         "Checks every file on the disc SOURCE (an image file, a drive such as /dev/sr0, or "
         "stdio:FILE) against the disc's SHA256SUMS, or the catalog's checksums of it: prints "
         "ok, damaged, missing or unlisted and the path a line, then the counts."),
     .Takes = 0,
     .Needs = 0,
     .Run = CheckDiscFiles,
     .Value = QT_TRANSLATE_NOOP("tolvane::CommandLine", "SOURCE")},
};

QString MediumKeys() {
    QStringList keys;
    for (const MediumInfo& m : FixedMedia)
        keys << ToQ(m.Key);
    return keys.join(QStringLiteral(", "));
}

// The options that name what to do.
QString ActionNames() {
    QStringList names;
    for (const Action& action : Actions)
        names << QStringLiteral("--") + QLatin1String(action.Name);
    return names.join(QStringLiteral(", "));
}

// The command line's options, in the order --help lists them.
struct Options {
    QCommandLineOption Help;
    QCommandLineOption Version;
    std::vector<QCommandLineOption> Actions; // one for each of Actions[], in its order
    QCommandLineOption Medium;
    QCommandLineOption Output;
    QCommandLineOption Tool;
    QCommandLineOption DiscName;
    QCommandLineOption Drive;
    QCommandLineOption Verify;
    QCommandLineOption Eject;
    QCommandLineOption Checksums;
};

Options MakeOptions() {
    std::vector<QCommandLineOption> actions;
    for (const Action& action : Actions)
        actions.emplace_back(QLatin1String(action.Name), CommandLine::tr(action.Help),
                             action.Value ? CommandLine::tr(action.Value)
                                          : CommandLine::tr("LIST"));
    return {
        .Help = QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                   CommandLine::tr("Shows this help.")),
        .Version = QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                      CommandLine::tr("Shows the program's version.")),
        .Actions = std::move(actions),
        .Medium = QCommandLineOption(
            QStringLiteral("medium"),
            CommandLine::tr("The medium: %1 (cd: the CD of the settings).").arg(MediumKeys()),
            CommandLine::tr("M")),
        .Output =
            QCommandLineOption(QStringLiteral("output"),
                               CommandLine::tr("The path list (--export), the NAME of the lists "
                                               "(--split) or the IMAGE (--write-image)."),
                               CommandLine::tr("FILE")),
        .Tool = QCommandLineOption(
            QStringLiteral("tool"),
            CommandLine::tr("The tool that writes the image: xorriso or genisoimage (the first "
                            "of them that can write the plan when not given)."),
            CommandLine::tr("T")),
        .DiscName = QCommandLineOption(
            QStringLiteral("disc-name"),
            CommandLine::tr("The disc's name, fitted as the disc image window fits it."),
            CommandLine::tr("N")),
        .Drive = QCommandLineOption(
            QStringLiteral("drive"),
            CommandLine::tr("The drive as xorriso names it (/dev/sr0, or stdio:FILE)."),
            CommandLine::tr("DRIVE")),
        .Verify = QCommandLineOption(
            QStringLiteral("verify"),
            CommandLine::tr("Also compares every file's bytes on the disc with its source.")),
        .Eject = QCommandLineOption(QStringLiteral("eject"),
                                    CommandLine::tr("Ejects the disc after the check.")),
        .Checksums = QCommandLineOption(
            QStringLiteral("checksums"),
            CommandLine::tr("Puts the file SHA256SUMS at the disc's root, one line a file as "
                            "sha256sum -c reads it, and counts it in every figure.")),
    };
}

// Why `option` (its name without the dashes) does not go with `action`.
QString RefusedText(ActionOption option, const QString& name, const Action& action) {
    switch (option) {
    case MediumOption:
        return CommandLine::tr("--medium goes with %1 or %2.")
            .arg(QStringLiteral("--image-size"), QStringLiteral("--split"));
    case OutputOption:
        return CommandLine::tr("--output goes with %1, %2 or %3.")
            .arg(QStringLiteral("--export"), QStringLiteral("--split"),
                 QStringLiteral("--write-image"));
    default:
        return CommandLine::tr("--%1 does not go with --%2.").arg(name, QLatin1String(action.Name));
    }
}

// Why `action` cannot do without `option`.
QString MissingText(ActionOption option, const Action& action) {
    switch (option) {
    case DriveOption:
        return CommandLine::tr("--burn needs --drive.");
    case MediumOption:
        return CommandLine::tr("--split needs --medium.");
    default:
        return CommandLine::tr("--%1 needs --output.").arg(QLatin1String(action.Name));
    }
}

// Checks the options given with `action` against its entry and fills `request` with them; the
// first fault in the order they are told, or an empty text.
QString TakeOptions(const QCommandLineParser& parser, const Options& options,
                    const QCommandLineOption& asked, const Action& action, Request& request) {
    for (const QCommandLineOption* o :
         {&options.Medium, &options.Output, &options.Tool, &options.DiscName, &options.Drive})
        if (parser.values(*o).size() > 1)
            return CommandLine::tr("--%1 is given more than once.").arg(o->names().front());
    // The options that go with some actions only, in the order their faults are told.
    const std::pair<ActionOption, const QCommandLineOption*> checked[] = {
        {ToolOption, &options.Tool},     {DiscNameOption, &options.DiscName},
        {DriveOption, &options.Drive},   {VerifyOption, &options.Verify},
        {EjectOption, &options.Eject},   {ChecksumsOption, &options.Checksums},
        {MediumOption, &options.Medium}, {OutputOption, &options.Output}};
    for (const auto& [option, o] : checked) {
        const bool given = parser.isSet(*o);
        if (given && (action.Takes & option) == 0)
            return RefusedText(option, o->names().front(), action);
        if (!given && (action.Needs & option) != 0)
            return MissingText(option, action);
        // A medium is looked up where it is checked: an unknown one is told before a fault of
        // --output.
        if (given && option == MediumOption) {
            request.Capacity = MediumCapacity(FromQ(parser.value(*o)));
            if (!request.Capacity)
                return CommandLine::tr("Unknown medium %1: give one of %2.")
                    .arg(parser.value(*o), MediumKeys());
        }
    }
    request.List = FromQ(parser.value(asked));
    request.Output = FromQ(parser.value(options.Output));
    request.Tool = FromQ(parser.value(options.Tool));
    request.DiscName = FromQ(parser.value(options.DiscName));
    request.Drive = FromQ(parser.value(options.Drive));
    request.Verify = parser.isSet(options.Verify);
    request.Eject = parser.isSet(options.Eject);
    request.Checksums = parser.isSet(options.Checksums);
    if (request.List.empty() && action.Value)
        return CommandLine::tr("%1 is empty.").arg(CommandLine::tr(action.Value));
    if (request.List.empty() || ((action.Needs & OutputOption) != 0 && request.Output.empty()))
        return CommandLine::tr("A file name is empty.");
    return {};
}

int Run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(CommandLine::tr(
        "Plans what goes onto a recordable disc. Without an option it opens its window; with "
        "one it works on a saved list (LIST: a list file's path) and writes plain text, one "
        "fact a line, its fields parted by a tab."));
    // "-platfrom" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const Options options = MakeOptions();
    parser.addOptions({options.Help, options.Version});
    for (const QCommandLineOption& action : options.Actions)
        parser.addOption(action);
    parser.addOptions({options.Medium, options.Output, options.Tool, options.DiscName,
                       options.Drive, options.Verify, options.Eject, options.Checksums});

    if (!parser.parse(arguments))
        return Usage(parser.errorText());
    if (parser.isSet(options.Help)) {
        const QByteArray text = parser.helpText().toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        return 0;
    }
    if (parser.isSet(options.Version)) {
        PrintFact({"tolvane", TOLVANE_VERSION});
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return Usage(
            CommandLine::tr("Unexpected argument: %1").arg(parser.positionalArguments().front()));

    std::optional<std::size_t> asked;
    for (std::size_t k = 0; k < options.Actions.size(); ++k) {
        if (!parser.isSet(options.Actions[k]))
            continue;
        if (asked || parser.values(options.Actions[k]).size() > 1)
            return Usage(CommandLine::tr("Give one of %1, once.").arg(ActionNames()));
        asked = k;
    }
    if (!asked)
        return Usage(CommandLine::tr("Give one of %1.").arg(ActionNames()));
    const Action& action = Actions[*asked];
    Request request;
    const QString fault = TakeOptions(parser, options, options.Actions[*asked], action, request);
    if (!fault.isEmpty())
        return Usage(fault);
    return action.Run(request);
}

// Qt's own options, with one dash or two; a value goes in the next argument or after "=".
struct QtOption {
    std::string_view Name;
    bool TakesValue;
};
constexpr QtOption QtOptions[] = {{"platform", true},
                                  {"platformpluginpath", true},
                                  {"platformtheme", true},
                                  {"plugin", true},
                                  {"qwindowgeometry", true},
                                  {"qwindowicon", true},
                                  {"qwindowtitle", true},
                                  {"reverse", false},
                                  {"session", true},
                                  {"style", true},
                                  {"stylesheet", true},
                                  {"widgetcount", false},
                                  {"display", true},
                                  {"geometry", true},
                                  {"name", true},
                                  {"title", true},
                                  {"visual", true},
                                  {"ncols", true},
                                  {"cmap", false},
                                  {"nograb", false},
                                  {"dograb", false},
                                  {"sync", false},
                                  {"qmljsdebugger", false}};

// How many arguments from argv[i] on make one of Qt's options with its value; 0 where argv[i]
// is none of them.
int QtOptionAt(int argc, char** argv, int i) {
    std::string_view arg = argv[i];
    if (!arg.starts_with('-'))
        return 0;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    for (const QtOption& option : QtOptions)
        if (!name.empty() && option.Name == name)
            return option.TakesValue && equals == std::string_view::npos && i + 1 < argc ? 2 : 1;
    return 0;
}

} // namespace

bool WantsCommandLine(int argc, char** argv) {
    // Qt takes its own options with one dash or two ("--platform offscreen"): they open the
    // window as they always did. Any other option is the command line's, if only to be refused
    // there as a usage error: a mistyped one never reaches Qt, which would abort without a
    // display.
    for (int i = 1; i < argc;) {
        if (const int taken = QtOptionAt(argc, argv, i)) {
            i += taken;
            continue;
        }
        const std::string_view arg = argv[i];
        if (arg.starts_with('-') && arg != "-")
            return true;
        ++i;
    }
    return false;
}

int RunCommandLine(int argc, char** argv) {
    // Qt's options before the command line's own are Qt's, and without a window they have
    // nothing to do; one after them is the command line's, and an unknown option there.
    std::vector<char*> args(argv, argv + std::min(argc, 1));
    int first = 1;
    while (first < argc) {
        const int taken = QtOptionAt(argc, argv, first);
        if (taken == 0)
            break;
        first += taken;
    }
    args.insert(args.end(), argv + std::min(first, argc), argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    QCoreApplication app(count, args.data());
    QCoreApplication::setApplicationName(QStringLiteral("tolvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    InstallTranslations(QLocale());
    try {
        const int status = Run(QCoreApplication::arguments());
        std::fflush(stdout);
        return status;
    } catch (const Reported&) {
        std::fflush(stdout);
        return Failed;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        PrintError(CommandLine::tr("%1.").arg(ErrorText(e.what())));
        return Failed;
    }
}

} // namespace tolvane
