#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/write_commands.h"
#include "jobs/job_runner.h"
#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/disc_name.h"
#include "model/disc_split.h"
#include "model/figures.h"
#include "model/image/image_size.h"
#include "model/image_plan.h"
#include "model/list_file.h"
#include "model/media.h"
#include "model/path_list.h"
#include "model/settings.h"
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
Plan ReadPlan(const std::string& path) {
    Plan plan;
    plan.List = ReadList(path);
    plan.Facts = ReadPlanAgain(plan.List);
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

int ImageSizeCommand(const std::string& list, std::optional<Figure> capacity) {
    const Plan plan = ReadPlan(list);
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
    if (capacity) {
        PrintFact({"capacity", Number(*capacity)});
        if (const std::optional<Figure> disc = DiscSectors(plan.Facts.Size))
            PrintFact({"left", Number(CheckedSub(*capacity, *disc))});
    }
    return 0;
}

int ExportCommand(const std::string& list, const std::string& output) {
    const Plan plan = ReadPlan(list);
    if (!DiscSectors(plan.Facts.Size)) {
        PrintError(CommandLine::tr("No tool can write this plan; no path list was written."));
        return Failed;
    }
    OnFile(output, [&] { WritePathList(output, plan.Facts.Tree); });
    return 0;
}

int SplitCommand(const std::string& list, Figure capacity, const std::string& output) {
    const TDirList plan = ReadList(list);
    PlanScanCache cache;
    const DiscSplit split = SplitOverDiscs(PlanFolders(plan), cache, capacity);
    for (const std::string& folder : split.Unreadable)
        PrintError(CommandLine::tr("%1 could not be read and counts as empty.").arg(ToQ(folder)));
    for (std::size_t k = 0; k < split.Discs.size(); ++k) {
        const std::string path = DiscListPath(output, k + 1);
        OnFile(path, [&] { WriteListFile(path, DiscList(split.Discs[k])); });
    }
    // The lists an earlier split over more discs left under this name would be taken with the
    // new ones by NAME-*.TVL: they go, each named.
    if (!split.Discs.empty())
        for (const std::string& path : OlderDiscLists(output, split.Discs.size())) {
            OnFile(path, [&] { RemoveDiscLists({path}); });
            PrintError(CommandLine::tr("%1: left by an earlier split over more discs under this "
                                       "name; removed.")
                           .arg(ToQ(path)));
        }
    for (std::size_t k = 0; k < split.Discs.size(); ++k) {
        const SplitDisc& disc = split.Discs[k];
        PrintFact({"disc", std::to_string(k + 1), std::to_string(disc.Folders.size()),
                   Number(disc.Sectors)});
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

QString MediumKeys() {
    QStringList keys;
    for (const MediumInfo& m : FixedMedia)
        keys << ToQ(m.Key);
    return keys.join(QStringLiteral(", "));
}

// The options that name what to do.
QString ActionNames() {
    return QStringLiteral("--image-size, --export, --split, --write-image, --burn");
}

int Run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(CommandLine::tr(
        "Plans what goes onto a recordable disc. Without an option it opens its window; with "
        "one it works on a saved list (LIST: a list file's path) and writes plain text, one "
        "fact a line, its fields parted by a tab."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  CommandLine::tr("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     CommandLine::tr("Shows the program's version."));
    const QCommandLineOption imageSize(
        QStringLiteral("image-size"),
        CommandLine::tr(
            "Prints the image size of the list's plan in sectors for each tool (genisoimage, "
            "xorriso), or \"refused\" and why; with --medium also its capacity and the sectors "
            "left."),
        CommandLine::tr("LIST"));
    const QCommandLineOption exportList(
        QStringLiteral("export"),
        CommandLine::tr("Writes the list's plan as a path list to --output."),
        CommandLine::tr("LIST"));
    const QCommandLineOption split(
        QStringLiteral("split"),
        CommandLine::tr(
            "Divides the list's folders over the fewest discs of --medium it finds, writes "
            "NAME-1.TVL and on beside the --output NAME (removing the later ones an earlier "
            "split over more discs left there), and prints each disc: its number, folders and "
            "image sectors."),
        CommandLine::tr("LIST"));
    const QCommandLineOption medium(
        QStringLiteral("medium"),
        CommandLine::tr("The medium: %1 (cd: the CD of the settings).").arg(MediumKeys()),
        CommandLine::tr("M"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        CommandLine::tr("The path list (--export) or the NAME of the lists "
                        "(--split)."),
        CommandLine::tr("FILE"));
    const QCommandLineOption writeImage(
        QStringLiteral("write-image"),
        CommandLine::tr("Writes the disc image of the list's plan to --output with --tool, and "
                        "checks it before it takes that name."),
        CommandLine::tr("LIST"));
    const QCommandLineOption burn(
        QStringLiteral("burn"),
        CommandLine::tr("Burns the list's plan to the blank medium in --drive through xorriso, "
                        "and checks it."),
        CommandLine::tr("LIST"));
    const QCommandLineOption tool(
        QStringLiteral("tool"),
        CommandLine::tr("The tool that writes the image: xorriso or genisoimage (the first of "
                        "them that can write the plan when not given)."),
        CommandLine::tr("T"));
    const QCommandLineOption discName(
        QStringLiteral("disc-name"),
        CommandLine::tr("The disc's name, fitted as the disc image window fits it."),
        CommandLine::tr("N"));
    const QCommandLineOption drive(
        QStringLiteral("drive"),
        CommandLine::tr("The drive as xorriso names it (/dev/sr0, or stdio:FILE)."),
        CommandLine::tr("DRIVE"));
    const QCommandLineOption verify(
        QStringLiteral("verify"),
        CommandLine::tr("Also compares every file's bytes on the disc with its source."));
    const QCommandLineOption eject(QStringLiteral("eject"),
                                   CommandLine::tr("Ejects the disc after the check."));
    // "-platfrom" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, version, imageSize, exportList, split, writeImage, burn, medium,
                       output, tool, discName, drive, verify, eject});

    if (!parser.parse(arguments))
        return Usage(parser.errorText());
    if (parser.isSet(help)) {
        const QByteArray text = parser.helpText().toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        PrintFact({"tolvane", TOLVANE_VERSION});
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return Usage(
            CommandLine::tr("Unexpected argument: %1").arg(parser.positionalArguments().front()));

    const std::vector<const QCommandLineOption*> actions = {&imageSize, &exportList, &split,
                                                            &writeImage, &burn};
    const QCommandLineOption* action = nullptr;
    for (const QCommandLineOption* a : actions) {
        if (!parser.isSet(*a))
            continue;
        if (action || parser.values(*a).size() > 1)
            return Usage(CommandLine::tr("Give one of %1, once.").arg(ActionNames()));
        action = a;
    }
    if (!action)
        return Usage(CommandLine::tr("Give one of %1.").arg(ActionNames()));
    for (const QCommandLineOption* o : {&medium, &output, &tool, &discName, &drive})
        if (parser.values(*o).size() > 1)
            return Usage(CommandLine::tr("--%1 is given more than once.").arg(o->names().front()));

    // Each option goes with the actions it serves.
    const auto onlyWith = [&](const QCommandLineOption& o,
                              std::vector<const QCommandLineOption*> with) {
        return !parser.isSet(o) || std::find(with.begin(), with.end(), action) != with.end();
    };
    for (const auto& [o, with] : {std::pair{&tool, std::vector{&writeImage}},
                                  std::pair{&discName, std::vector{&writeImage, &burn}},
                                  std::pair{&drive, std::vector{&burn}},
                                  std::pair{&verify, std::vector{&writeImage, &burn}},
                                  std::pair{&eject, std::vector{&burn}}}) {
        if (!onlyWith(*o, with))
            return Usage(CommandLine::tr("--%1 does not go with --%2.")
                             .arg(o->names().front(), action->names().front()));
    }
    if (action == &burn && !parser.isSet(drive))
        return Usage(CommandLine::tr("--burn needs --drive."));

    std::optional<Figure> capacity;
    if (parser.isSet(medium)) {
        if (action != &imageSize && action != &split)
            return Usage(CommandLine::tr("--medium goes with %1 or %2.")
                             .arg(QStringLiteral("--image-size"), QStringLiteral("--split")));
        capacity = MediumCapacity(FromQ(parser.value(medium)));
        if (!capacity)
            return Usage(CommandLine::tr("Unknown medium %1: give one of %2.")
                             .arg(parser.value(medium), MediumKeys()));
    } else if (action == &split) {
        return Usage(CommandLine::tr("--split needs --medium."));
    }
    const bool needsOutput = action != &imageSize && action != &burn;
    if (parser.isSet(output) != needsOutput)
        return Usage(needsOutput
                         ? CommandLine::tr("--%1 needs --output.").arg(action->names().front())
                         : CommandLine::tr("--output goes with %1, %2 or %3.")
                               .arg(QStringLiteral("--export"), QStringLiteral("--split"),
                                    QStringLiteral("--write-image")));
    const std::string list = FromQ(parser.value(*action));
    const std::string out = FromQ(parser.value(output));
    if (list.empty() || (needsOutput && out.empty()))
        return Usage(CommandLine::tr("A file name is empty."));
    if (action == &burn && !ValidDriveAddress(FromQ(parser.value(drive))))
        return Usage(Translated("Media", NoDriveFormat).arg(parser.value(drive)));
    // Before the plan is read: nothing is written over what is no regular file.
    if (action == &exportList || action == &writeImage) {
        const QString refused = OnFile(out, [&] { return OutputRefusalText(out); });
        if (!refused.isEmpty()) {
            PrintError(refused);
            return Failed;
        }
    }

    if (action == &imageSize)
        return ImageSizeCommand(list, capacity);
    if (action == &exportList)
        return ExportCommand(list, out);
    if (action == &split)
        return SplitCommand(list, *capacity, out);
    if (action == &writeImage) {
        WriteImageCommand command;
        command.List = list;
        command.Output = out;
        command.Tool = FromQ(parser.value(tool));
        command.DiscName = FromQ(parser.value(discName));
        command.Verify = parser.isSet(verify);
        command.Progress = ErrorsGoToTerminal();
        return RunWriteImageCommand(command, std::cout, std::cerr);
    }
    BurnCommand command;
    command.List = list;
    command.Drive = FromQ(parser.value(drive));
    command.DiscName = FromQ(parser.value(discName));
    command.Verify = parser.isSet(verify);
    command.Eject = parser.isSet(eject);
    command.Progress = ErrorsGoToTerminal();
    return RunBurnCommand(command, std::cout, std::cerr);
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
