#pragma once
// A small catalog of two discs, written as the writes and burns write it: names beyond ASCII, a
// path with a tab, one with a line feed, one with a backslash, and a path that both discs hold.

#include <string>

#include "model/catalog.h"
#include "model/catalog_record.h"

namespace tolvane::test {

inline CatalogRecord SummerDisc() {
    CatalogRecord record;
    record.Disc = "SOMMAR_2026";
    record.Date = "2026-08-01T12:00:00+02:00";
    record.Medium = "dvd+r";
    record.Tool = "xorriso";
    record.Sectors = 1000;
    record.Files = {{"Semester på Åland/bild 1.jpg", 1200, std::string(64, 'a')},
                    {"Semester på Åland/bild\t2.jpg", 1300, ""},
                    {"docs/readme.txt", 10, ""},
                    {"rad\nbrytning.txt", 5, ""}};
    return record;
}

inline CatalogRecord BackupDisc() {
    CatalogRecord record;
    record.Disc = "BACKUP";
    record.Date = "2026-09-01T08:00:00+02:00";
    record.Medium = "cd80";
    record.Tool = "genisoimage";
    record.Sectors = 500;
    record.List = "/home/a/DATA/BACKUP.TVL";
    record.Files = {{"docs/readme.txt", 11, ""}, {"docs/back\\slash.txt", 7, ""}};
    return record;
}

// Both records in the catalog of the DATA folder `dataFolder`; returns the catalog's folder.
inline std::string WriteSampleCatalog(const std::string& dataFolder) {
    const std::string folder = CatalogFolder(dataFolder);
    WriteCatalogRecord(folder, SummerDisc());
    WriteCatalogRecord(folder, BackupDisc());
    return folder;
}

} // namespace tolvane::test
