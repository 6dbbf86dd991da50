#include "model/image/xorriso_commands.h"

#include <string_view>

#include "model/image/genisoimage_commands.h"

namespace tolvane {

namespace {

constexpr std::string_view StdioPrefix = "stdio:";

std::vector<std::string> Xorriso(std::initializer_list<std::string> args) {
    std::vector<std::string> argv{"xorriso"};
    argv.insert(argv.end(), args);
    return argv;
}

} // namespace

std::vector<std::string> XorrisoPathListArguments(const std::string& pathList,
                                                  const std::string& discName) {
    // As mkisofs it takes genisoimage's options.
    std::vector<std::string> args = Xorriso({"-as", "mkisofs"});
    std::vector<std::string> options = MkisofsOptions(pathList, discName);
    args.insert(args.end(), std::make_move_iterator(options.begin()),
                std::make_move_iterator(options.end()));
    return args;
}

std::vector<std::string> XorrisoPrintSizeArguments(const std::string& pathList,
                                                   const std::string& discName) {
    std::vector<std::string> args = XorrisoPathListArguments(pathList, discName);
    args.emplace_back("-print-size");
    return args;
}

std::vector<std::string> XorrisoWriteArguments(const std::string& pathList,
                                               const std::string& image,
                                               const std::string& discName) {
    std::vector<std::string> args = XorrisoPathListArguments(pathList, discName);
    args.emplace_back("-o");
    args.push_back(ImageAddress(image));
    return args;
}

std::vector<std::string> XorrisoBurnArguments(const std::string& pathList, const std::string& drive,
                                              const std::string& discName) {
    std::vector<std::string> args = XorrisoPathListArguments(pathList, discName);
    args.emplace_back("-o");
    args.push_back(drive);
    return args;
}

std::vector<std::string> XorrisoDevicesArguments() {
    return Xorriso({"-devices"});
}

std::vector<std::string> XorrisoReadMediumArguments(const std::string& drive) {
    return Xorriso({"-outdev", drive, "-toc", "-tell_media_space"});
}

std::vector<std::string> XorrisoMediaSpaceArguments(const std::string& drive) {
    return Xorriso({"-outdev", drive, "-tell_media_space"});
}

std::vector<std::string> XorrisoTocArguments(const std::string& drive) {
    return Xorriso({"-indev", drive, "-toc"});
}

std::vector<std::string> XorrisoListingArguments(const std::string& address) {
    return Xorriso({"-indev", address, "-find", "/", "-exec", "lsdl"});
}

std::vector<std::string> XorrisoReportLbaArguments(const std::string& address) {
    return Xorriso({"-indev", address, "-find", "/", "-exec", "report_lba"});
}

std::vector<std::string> XorrisoEjectArguments(const std::string& drive) {
    return Xorriso({"-outdev", drive, "-eject", "all"});
}

std::string ImageAddress(const std::string& path) {
    return std::string(StdioPrefix) + path;
}

std::string DataPathOf(const std::string& address) {
    return address.starts_with(StdioPrefix) ? address.substr(StdioPrefix.size()) : address;
}

} // namespace tolvane
