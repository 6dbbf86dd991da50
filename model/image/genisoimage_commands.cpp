#include "model/image/genisoimage_commands.h"

namespace tolvane {

std::string ToolPathArgument(const std::string& path) {
    return path == "-" ? "./-" : path;
}

std::vector<std::string> MkisofsOptions(const std::string& pathList, const std::string& discName) {
    std::vector<std::string> args;
    // Names are read as UTF-8 whatever the locale of the shell the line is pasted into: without
    // it a locale that is not UTF-8 turns every other byte of a name into "_" (xorriso) or reads
    // it as Latin-1 (genisoimage).
    for (const char* option :
         {"-input-charset", "utf-8", "-iso-level", "3", "-R", "-J", "-f", "-graft-points"})
        args.emplace_back(option);
    if (!discName.empty()) {
        args.emplace_back("-V");
        args.push_back(discName);
    }
    args.emplace_back("-path-list");
    args.push_back(ToolPathArgument(pathList));
    return args;
}

std::vector<std::string> GenisoimagePathListArguments(const std::string& pathList,
                                                      const std::string& discName) {
    std::vector<std::string> args{"genisoimage"};
    std::vector<std::string> options = MkisofsOptions(pathList, discName);
    args.insert(args.end(), std::make_move_iterator(options.begin()),
                std::make_move_iterator(options.end()));
    return args;
}

std::vector<std::string> GenisoimagePrintSizeArguments(const std::string& pathList,
                                                       const std::string& discName) {
    std::vector<std::string> args = GenisoimagePathListArguments(pathList, discName);
    args.emplace_back("-print-size");
    return args;
}

std::vector<std::string> GenisoimageWriteArguments(const std::string& pathList,
                                                   const std::string& image,
                                                   const std::string& discName) {
    std::vector<std::string> args = GenisoimagePathListArguments(pathList, discName);
    args.emplace_back("-o");
    args.push_back(ToolPathArgument(image));
    return args;
}

} // namespace tolvane
