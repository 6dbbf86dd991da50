#pragma once
// xorriso: the argument lists it is started with, to write an image file from the export's path
// list (as mkisofs), to burn it to a drive, and to read drives, media and images back. What it
// prints is read in xorriso_output.h.

#include <string>
#include <vector>

namespace tolvane {

// "xorriso -as mkisofs" and the export's options: everything but "-o IMAGE" or "-print-size".
std::vector<std::string> XorrisoPathListArguments(const std::string& pathList,
                                                  const std::string& discName = {});
// The same with "-print-size": the image's sectors on standard output, nothing written.
std::vector<std::string> XorrisoPrintSizeArguments(const std::string& pathList,
                                                   const std::string& discName = {});
// The same with "-o stdio:IMAGE": the image file written (ImageAddress).
std::vector<std::string> XorrisoWriteArguments(const std::string& pathList,
                                               const std::string& image,
                                               const std::string& discName = {});
// The same with "-o DRIVE": the image burned to the medium in the drive.
std::vector<std::string> XorrisoBurnArguments(const std::string& pathList, const std::string& drive,
                                              const std::string& discName = {});

// The drives it finds: "-devices".
std::vector<std::string> XorrisoDevicesArguments();
// The medium in `drive`, its table of contents and its free space: "-outdev DRIVE -toc
// -tell_media_space".
std::vector<std::string> XorrisoReadMediumArguments(const std::string& drive);
// The free space of the medium in `drive` alone: "-outdev DRIVE -tell_media_space".
std::vector<std::string> XorrisoMediaSpaceArguments(const std::string& drive);
// The table of contents of what `drive` holds: "-indev DRIVE -toc".
std::vector<std::string> XorrisoTocArguments(const std::string& drive);
// The Rock Ridge tree of the image at `address`: "-indev ADDRESS -find / -exec lsdl".
std::vector<std::string> XorrisoListingArguments(const std::string& address);
// Where each file's data lies in it: "-indev ADDRESS -find / -exec report_lba".
std::vector<std::string> XorrisoReportLbaArguments(const std::string& address);
// Ejects the medium: "-outdev DRIVE -eject all".
std::vector<std::string> XorrisoEjectArguments(const std::string& drive);

// The image file `path` as xorriso must be given it: a path under /dev would be taken for a
// drive ("stdio:PATH").
std::string ImageAddress(const std::string& path);
// The file or device to read a drive address's data from: "stdio:" taken off.
std::string DataPathOf(const std::string& address);

} // namespace tolvane
