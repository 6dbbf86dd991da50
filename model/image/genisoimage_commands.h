#pragma once
// genisoimage run on the export's path list: the argument lists it is started with. It writes
// image files only; it neither burns nor reads an image back.

#include <string>
#include <vector>

namespace tolvane {

// A path as the tools take it on their command line: "-" would be standard input or output, so
// it is given as "./-".
std::string ToolPathArgument(const std::string& path);

// The export's options as genisoimage reads them (xorriso -as mkisofs reads the same): names
// read as UTF-8, level 3 names, Rock Ridge, Joliet, links followed, graft points, the disc's
// name (both volume IDs, "-V") where `discName` is not empty, and the path list.
std::vector<std::string> MkisofsOptions(const std::string& pathList, const std::string& discName);

// "genisoimage" and the export's options: everything but "-o IMAGE" or "-print-size".
std::vector<std::string> GenisoimagePathListArguments(const std::string& pathList,
                                                      const std::string& discName = {});
// The same with "-print-size": the image's sectors on standard output, nothing written.
std::vector<std::string> GenisoimagePrintSizeArguments(const std::string& pathList,
                                                       const std::string& discName = {});
// The same with "-o IMAGE": the image file written.
std::vector<std::string> GenisoimageWriteArguments(const std::string& pathList,
                                                   const std::string& image,
                                                   const std::string& discName = {});

} // namespace tolvane
