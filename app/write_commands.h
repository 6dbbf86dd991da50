#pragma once
// The command-line forms of "Write image..." and "Burn...": they read a list file, read its plan
// again from the disk and write or burn it as the windows do, with the same checks. Plain text
// on `out` (one fact a line, fields parted by a tab), errors on `err`. Each needs a
// QCoreApplication (it makes one when there is none) and no display.

#include <ostream>
#include <string>

#include "model/plan_reader.h"

namespace tolvane {

struct WriteImageCommand {
    std::string List;         // the list file's path
    std::string Output;       // the image file's path
    std::string Tool;         // "xorriso", "genisoimage", or empty: xorriso where it can write the
                              // plan, else genisoimage
    std::string DiscName;     // the name typed: fitted, or the image root's where nothing of it
                              // fits (DiscNameFor)
    bool Verify = false;      // also compare every file's bytes with its source (with
                              // checksums: check every file in the image against the list)
    bool Progress = false;    // progress on `err`, rewritten in place (for a terminal)
    bool Checksums = false;   // the disc's root holds the checksum list of its files
    std::string Catalog = {}; // the catalog's folder the image is recorded in; empty: none
    std::string Medium = {};  // the medium's key the record names
};

struct BurnCommand {
    std::string List;
    std::string Drive;    // xorriso's address of the drive: "/dev/sr0", "stdio:/path/disc.iso"
    std::string DiscName; // as for WriteImageCommand
    bool Verify = false;
    bool Eject = false;
    bool Progress = false;
    bool Checksums = false;
    std::string Catalog = {};
};

// Names on `err` each planned folder of `plan` that could not be read (it counts as empty).
void ReportUnreadable(const ImageFigures& plan, std::ostream& err);

// `tolvane --write-image LIST --output IMAGE [--tool T] [--disc-name N]`. Prints
// "written<TAB>TOOL<TAB>IMAGE<TAB>SECTORS" on success and returns 0; returns 1 on a failure
// (nothing under IMAGE then), 2 for a tool name that is neither tool's. A disc the catalog
// could not record is a warning on `err`, and still a success.
int RunWriteImageCommand(const WriteImageCommand& command, std::ostream& out, std::ostream& err);

// `tolvane --burn LIST --drive DRIVE [--disc-name N]`. Prints "burned<TAB>DRIVE<TAB>SECTORS" on
// success and returns 0; returns 1 on a failure (a medium that is not blank or too small is
// refused before anything is written).
int RunBurnCommand(const BurnCommand& command, std::ostream& out, std::ostream& err);

} // namespace tolvane
