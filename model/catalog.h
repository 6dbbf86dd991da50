#pragma once
// The catalog of the discs written and burned: DATA/catalog/, one record a disc
// (model/catalog_record.h), each in a file of its own named after the disc and its date.

#include <string>
#include <vector>

#include "model/catalog_record.h"
#include "model/figures.h"

namespace tolvane {

// DataFolder + "/catalog".
std::string CatalogFolder(const std::string& dataFolder);

// The file name of a record: the disc's name and its date's digits ("BACKUP_1 20270104T175342
// .txt" without the blank), a "/" or a leading "." in the name made "_".
std::string CatalogRecordName(const CatalogRecord& record);

// Writes `record` into `folder` (made when missing) atomically, under CatalogRecordName or, where
// that is taken, the same with "-2", "-3", ... before ".txt"; returns the path written. Throws
// EInOutError.
std::string WriteCatalogRecord(const std::string& folder, const CatalogRecord& record);

struct CatalogEntry {
    std::string File; // the record's path
    CatalogRecord Record;
};
struct Catalog {
    std::vector<CatalogEntry> Entries;   // by file name
    std::vector<std::string> Unreadable; // record files that could not be read or are none
};
// Every record in `folder` (its regular files ending in ".txt"); no folder, no records.
Catalog ReadCatalog(const std::string& folder);

// The newest record (by its date) of a disc named `disc` with an image of `sectors`; nullptr
// where there is none.
const CatalogRecord* FindDiscRecord(const Catalog& catalog, const std::string& disc,
                                    Figure sectors);

} // namespace tolvane
