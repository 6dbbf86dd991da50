#pragma once
// Finding the discs that hold a file: the catalog's paths (model/catalog.h) searched for a text
// without regard to case. Case is folded by Unicode's simple case folding, as QString::contains
// with Qt::CaseInsensitive folds it, the same in every locale: "ÅLAND" finds "Åland", "I" finds
// "i" but not the dotless "ı". A record is read whole and its raw bytes searched first; only the
// lines that may match are read as lines.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/plan_reader.h"

namespace tolvane {

// A text to find in the catalog's paths.
class CatalogQuery {
public:
    explicit CatalogQuery(const QString& text);

    // Whether `path` (unescaped, UTF-8) holds the text. The empty text is in every path.
    bool Matches(std::string_view path) const;

    // The text folded to ASCII lower case where it is all ASCII once folded, else its longest run
    // of ASCII, with the catalog's escapes: every line that holds a match holds these bytes once
    // folded to ASCII lower case, unless its record holds a letter beyond ASCII that folds into
    // ASCII (the Kelvin sign, the long s).
    const std::string& RecordNeedle() const { return recordNeedle_; }
    // The folded text is all ASCII, so that ASCII folding alone finds it in ASCII paths.
    bool Ascii() const { return ascii_; }

private:
    QString text_;
    std::string needle_; // the text folded, or its longest run of ASCII
    std::string recordNeedle_;
    bool ascii_ = true;
};

// One file found: its disc and where it lies there. Each text is as the record holds it, with
// the checksum list's escapes ("\\", "\n", "\r"); a path may hold a tab.
struct CatalogMatch {
    std::string Disc;
    std::string Date;
    std::string Path;
    std::uint64_t Size = 0;
};

// One record file as read: its bytes whole, its header read and every file line checked.
struct CatalogText {
    std::string File;           // the record's path
    std::string Disc;           // escaped
    std::string Date;           // escaped
    std::string Bytes;          // the whole file
    std::size_t FilesStart = 0; // where its first file line begins in Bytes
};

// The record at `path`; nothing where it cannot be read or is no record (as ReadCatalog has it).
std::optional<CatalogText> ReadCatalogText(const std::string& path);

struct CatalogTexts {
    std::vector<CatalogText> Records;    // by file name
    std::vector<std::string> Unreadable; // the record files that could not be read or are none
};
// Every record in `folder` (its regular files ending in ".txt"), read a few at a time on
// threads of their own; no folder, no records.
CatalogTexts ReadCatalogTexts(const std::string& folder);

// The files of `record` whose paths hold the text, in the record's order; at most `most` of them
// kept, `count` (where given) set to how many there are.
std::vector<CatalogMatch> FindInCatalogText(const CatalogText& record, const CatalogQuery& query,
                                            std::size_t most = SIZE_MAX,
                                            std::size_t* count = nullptr);

struct CatalogFinding {
    std::vector<CatalogMatch> Matches;   // record by record, by file name; at most the ones asked
    std::size_t Count = 0;               // every file found, kept or not
    std::vector<std::string> Unreadable; // the record files that could not be read or are none
};

// Every record in `folder` read and searched, a few at a time on threads of their own; each
// record's bytes go once it is searched.
CatalogFinding FindInCatalog(const std::string& folder, const CatalogQuery& query);

// The records read before searched again, a few at a time on threads of their own; the first
// `most` files found are kept. Nothing once `interrupted` says so (asked before each record).
std::optional<CatalogFinding> FindInCatalogTexts(const CatalogTexts& texts,
                                                 const CatalogQuery& query, std::size_t most,
                                                 const Interruption& interrupted);

} // namespace tolvane
