#include "model/image/disc_read.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "model/image/format.h"
#include "platform/io_error.h"

// Written by hand: neither the standard library nor Qt reads ISO 9660, and below the jobs there
// is no Qt to turn UTF-16 into UTF-8 (std::codecvt is deprecated), so that is here too.

namespace tolvane {

namespace {

constexpr std::size_t BlockBytes = iso::BlockBytes;

// ECMA-119 8.1: the volume descriptors begin at block 16, each with its type, "CD001" and the
// version 1; type 1 is the primary (8.4), 2 a supplementary (8.5), 255 the set's terminator.
constexpr std::uint64_t FirstDescriptorBlock = iso::SystemAreaSectors;
constexpr unsigned char PrimaryType = 1, SupplementaryType = 2, TerminatorType = 255;
constexpr std::string_view StandardIdentifier = "CD001";
// 8.4.6, 8.4.8, 8.4.18: where the volume identifier, the volume space size and the root's
// directory record lie in a descriptor.
constexpr std::size_t VolumeIdAt = 40, VolumeIdBytes = 32, VolumeSpaceAt = 80;
constexpr std::size_t EscapesAt = 88, RootRecordAt = 156;
// 9.1.3, 9.1.4, 9.1.6, 9.1.10: a record's extent, data length, flags and identifier length.
constexpr std::size_t ExtentAt = 2, DataLengthAt = 10, FlagsAt = 25, IdLengthAt = 32;
constexpr unsigned char DirectoryFlag = 0x02, MultiExtentFlag = 0x80;

// Bounds that no disc written by a tool comes near: they keep nonsense from growing the reading.
constexpr std::uint64_t LargestDirectoryBytes = std::uint64_t{64} << 20;
constexpr std::size_t MostDescriptors = 64;
constexpr std::size_t MostContinuations = 32;
constexpr std::size_t LargestContinuationBytes = 16 * BlockBytes;
constexpr std::size_t DeepestDirectory = 1000;
constexpr std::size_t MostExtents = 1 << 16;

// SUSP 5.3 (SP's check bytes), RRIP 4.1.4 (NM's flags), POSIX's file types in PX (4.1.1).
constexpr unsigned char SpCheck1 = 0xBE, SpCheck2 = 0xEF;
constexpr unsigned char NmContinue = 0x01, NmCurrent = 0x02, NmParent = 0x04;
constexpr std::uint32_t FileTypeMask = 0170000, RegularType = 0100000, DirectoryType = 0040000;

std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::string_view View(const unsigned char* p, std::size_t n) {
    return {reinterpret_cast<const char*>(p), n};
}

// Reads exactly `bytes` at `offset`, else false.
bool ReadExact(const DiscBytes& disc, std::uint64_t offset, std::size_t bytes,
               unsigned char* into) {
    const BlockRead read = disc.Read(offset, bytes, into);
    return read.Error == 0 && read.Bytes == bytes;
}

// One directory record (ECMA-119 9.1), checked against its own length.
struct Record {
    unsigned char Flags = 0;
    std::uint64_t Block = 0, Bytes = 0;
    std::string_view Id;
    std::string_view SystemUse;
};

std::optional<Record> ParseRecord(const unsigned char* p, std::size_t length) {
    if (length < iso::DirectoryRecordFixedBytes + 1)
        return std::nullopt;
    const std::size_t idBytes = p[IdLengthAt];
    const std::size_t head = iso::DirectoryRecordHead(idBytes);
    if (idBytes == 0 || iso::DirectoryRecordFixedBytes + idBytes > length)
        return std::nullopt;
    Record r;
    r.Flags = p[FlagsAt];
    // 9.1.2: an extended attribute record of that many blocks comes before the data.
    r.Block = std::uint64_t{Le32(p + ExtentAt)} + p[1];
    r.Bytes = Le32(p + DataLengthAt);
    r.Id = View(p + iso::DirectoryRecordFixedBytes, idBytes);
    if (head < length)
        r.SystemUse = View(p + head, length - head);
    return r;
}

bool DotRecord(const Record& r) {
    return r.Id.size() == 1 && static_cast<unsigned char>(r.Id[0]) <= 1;
}

// What the System Use entries of one record say (SUSP, RRIP).
struct SystemUse {
    bool Sp = false;        // SUSP is in use (in the root's "." record)
    std::size_t SpSkip = 0; // the bytes each other record's System Use begins with
    bool Named = false;     // NM gave a name
    std::string Name;
    bool Relocated = false;             // RE: a directory shown where CL points to it
    std::optional<std::uint64_t> Child; // CL: the directory's real place
    std::optional<std::uint32_t> Type;  // PX's file type
    bool Link = false;                  // SL: a symbolic link
};

// SUSP 5.1: where the entries go on.
struct Continuation {
    std::uint64_t Block = 0, Offset = 0, Bytes = 0;
};

void ReadEntries(std::string_view area, SystemUse& use, std::optional<Continuation>& next) {
    const auto* p = reinterpret_cast<const unsigned char*>(area.data());
    std::size_t at = 0;
    bool nameEnded = false;
    while (at + iso::SuspHeadBytes <= area.size()) {
        const unsigned char* e = p + at;
        const std::size_t length = e[2];
        if (length < iso::SuspHeadBytes || at + length > area.size())
            return;
        const std::string_view sig = View(e, 2);
        if (sig == "ST")
            return;
        if (sig == "SP" && length >= iso::SpEntryBytes && e[4] == SpCheck1 && e[5] == SpCheck2) {
            use.Sp = true;
            use.SpSkip = e[6];
        } else if (sig == "CE" && length >= iso::CeEntryBytes) {
            next = Continuation{Le32(e + 4), Le32(e + 12), Le32(e + 20)};
        } else if (sig == "NM" && length >= iso::NmEntryHeadBytes && !nameEnded) {
            const unsigned char flags = e[4];
            if ((flags & (NmCurrent | NmParent)) == 0) {
                use.Named = true;
                use.Name.append(View(e + iso::NmEntryHeadBytes, length - iso::NmEntryHeadBytes));
            }
            nameEnded = (flags & NmContinue) == 0;
        } else if (sig == "RE") {
            use.Relocated = true;
        } else if (sig == "CL" && length >= iso::SuspHeadBytes + iso::BothByteOrderBytes) {
            use.Child = Le32(e + 4);
        } else if (sig == "PX" && length >= iso::SuspHeadBytes + iso::BothByteOrderBytes) {
            use.Type = Le32(e + 4) & FileTypeMask;
        } else if (sig == "SL") {
            use.Link = true;
        }
        at += length;
    }
}

// The entries of a System Use field and of the continuation areas it leads to.
SystemUse ReadSystemUse(const DiscBytes& disc, std::string_view field) {
    SystemUse use;
    std::string area(field);
    std::vector<unsigned char> buffer;
    for (std::size_t k = 0; k <= MostContinuations; ++k) {
        std::optional<Continuation> next;
        ReadEntries(area, use, next);
        if (!next)
            break;
        const std::uint64_t offset = next->Block * BlockBytes + next->Offset;
        const std::uint64_t bytes = next->Bytes;
        if (bytes == 0 || bytes > LargestContinuationBytes)
            break;
        buffer.resize(bytes);
        if (!ReadExact(disc, offset, bytes, buffer.data()))
            break;
        area.assign(View(buffer.data(), bytes));
    }
    return use;
}

// The name of an identifier without Rock Ridge: the version (";1") dropped, and the "." of a
// name without extension.
std::string PlainName(std::string_view id, bool joliet) {
    std::string name = joliet ? Utf8OfUtf16Be(id) : std::string(id);
    const std::size_t semicolon = name.rfind(';');
    if (semicolon != std::string::npos &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(semicolon) + 1, name.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        name.resize(semicolon);
    if (!joliet && name.size() > 1 && name.back() == '.')
        name.pop_back();
    return name;
}

bool UsableName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

class TreeReader {
public:
    TreeReader(const DiscBytes& disc, DiscTree& tree, bool joliet)
        : disc_(disc), tree_(tree), joliet_(joliet) {}

    // The root at `block` with `bytes`: whether its "." record begins SUSP, then the walk.
    void Walk(std::uint64_t block, std::uint64_t bytes) {
        if (!joliet_) {
            std::array<unsigned char, BlockBytes> first{};
            if (ReadExact(disc_, block * BlockBytes, BlockBytes, first.data())) {
                if (const std::optional<Record> dot = ParseRecord(first.data(), first[0])) {
                    const SystemUse use =
                        ReadSystemUse(disc_, dot->SystemUse.substr(0, iso::SpEntryBytes));
                    rockRidge_ = use.Sp;
                    skip_ = use.SpSkip;
                }
            }
        }
        tree_.Names =
            rockRidge_ ? DiscNames::RockRidge : (joliet_ ? DiscNames::Joliet : DiscNames::Iso9660);
        queue_.push_back({std::string(), block, bytes, 0});
        while (!queue_.empty()) {
            Pending next = std::move(queue_.back());
            queue_.pop_back();
            ReadDirectory(next);
        }
        std::sort(tree_.Files.begin(), tree_.Files.end(),
                  [](const DiscFile& a, const DiscFile& b) { return a.Path < b.Path; });
    }

private:
    struct Pending {
        std::string Path;
        std::uint64_t Block = 0, Bytes = 0;
        std::size_t Depth = 0;
    };

    void Unreadable(const Pending& dir) { tree_.Unreadable.push_back(dir.Path); }

    void ReadDirectory(const Pending& dir) {
        if (dir.Bytes == 0 || dir.Bytes > LargestDirectoryBytes || dir.Depth > DeepestDirectory ||
            dir.Block * BlockBytes + dir.Bytes > disc_.Size() || !visited_.insert(dir.Block).second)
            return Unreadable(dir);
        std::vector<unsigned char> bytes(dir.Bytes);
        if (!ReadExact(disc_, dir.Block * BlockBytes, bytes.size(), bytes.data()))
            return Unreadable(dir);
        DiscFile pending; // a file's extents before its last record
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = bytes[at];
            if (length == 0) { // 6.8.1.1: no record crosses a block; the rest of this one is empty
                at = (at / BlockBytes + 1) * BlockBytes;
                continue;
            }
            const std::optional<Record> r =
                at % BlockBytes + length <= BlockBytes && at + length <= bytes.size()
                    ? ParseRecord(bytes.data() + at, length)
                    : std::nullopt;
            if (!r)
                return Unreadable(dir);
            at += length;
            if (!DotRecord(*r))
                TakeRecord(dir, *r, pending);
        }
    }

    void TakeRecord(const Pending& dir, const Record& r, DiscFile& pending) {
        SystemUse use;
        if (rockRidge_ && r.SystemUse.size() > skip_)
            use = ReadSystemUse(disc_, r.SystemUse.substr(skip_));
        const std::string name = use.Named ? use.Name : PlainName(r.Id, joliet_);
        if (use.Relocated || use.Link || !UsableName(name))
            return Drop(pending);
        const std::string path = dir.Path.empty() ? name : dir.Path + "/" + name;
        if (use.Child || (r.Flags & DirectoryFlag) != 0) {
            Drop(pending);
            if (use.Child)
                return Relocated(path, *use.Child, dir.Depth + 1);
            queue_.push_back({path, r.Block, r.Bytes, dir.Depth + 1});
            return;
        }
        if (use.Type && *use.Type != RegularType && *use.Type != DirectoryType)
            return Drop(pending);
        if (pending.Path.empty())
            pending.Path = path; // the first record names the file
        if (r.Bytes > 0)
            pending.Extents.push_back({r.Block, r.Bytes});
        pending.Size += r.Bytes;
        if ((r.Flags & MultiExtentFlag) != 0 && pending.Extents.size() < MostExtents)
            return; // 9.1.6: more records of the same file follow
        tree_.Files.push_back(std::move(pending));
        Drop(pending);
    }

    static void Drop(DiscFile& pending) { pending = DiscFile(); }

    // RRIP 4.1.5.1: a directory moved away to keep within eight levels; its "." record gives its
    // length.
    void Relocated(const std::string& path, std::uint64_t block, std::size_t depth) {
        std::array<unsigned char, BlockBytes> first{};
        std::optional<Record> dot;
        if (ReadExact(disc_, block * BlockBytes, BlockBytes, first.data()))
            dot = ParseRecord(first.data(), first[0]);
        if (!dot)
            return tree_.Unreadable.push_back(path);
        queue_.push_back({path, block, dot->Bytes, depth});
    }

    const DiscBytes& disc_;
    DiscTree& tree_;
    bool joliet_;
    bool rockRidge_ = false;
    std::size_t skip_ = 0;
    std::set<std::uint64_t> visited_;
    std::vector<Pending> queue_;
};

// Joliet's escape sequences (its section "Supplementary Volume Descriptor"): UCS-2 levels 1-3.
bool JolietEscapes(const unsigned char* descriptor) {
    const std::string_view escapes = View(descriptor + EscapesAt, 3);
    return escapes == "%/@" || escapes == "%/C" || escapes == "%/E";
}

} // namespace

std::optional<DiscTree> ReadDiscTree(const DiscBytes& disc) {
    std::array<unsigned char, BlockBytes> primary{}, joliet{}, d{};
    bool havePrimary = false, haveJoliet = false;
    for (std::size_t k = 0; k < MostDescriptors; ++k) {
        const BlockRead read =
            disc.Read((FirstDescriptorBlock + k) * BlockBytes, BlockBytes, d.data());
        if (read.Error != 0 && !havePrimary)
            throw EInOutError(read.Error);
        if (read.Error != 0)
            break; // the primary is enough
        if (read.Bytes < BlockBytes || View(d.data() + 1, 5) != StandardIdentifier ||
            d[0] == TerminatorType)
            break;
        if (d[0] == PrimaryType && !havePrimary) {
            primary = d;
            havePrimary = true;
        } else if (d[0] == SupplementaryType && !haveJoliet && JolietEscapes(d.data())) {
            joliet = d;
            haveJoliet = true;
        }
    }
    if (!havePrimary)
        return std::nullopt;
    DiscTree tree;
    tree.VolumeId = std::string(View(primary.data() + VolumeIdAt, VolumeIdBytes));
    tree.VolumeId.erase(tree.VolumeId.find_last_not_of(' ') + 1);
    tree.Sectors = Le32(primary.data() + VolumeSpaceAt);
    const auto root = [](const std::array<unsigned char, BlockBytes>& descriptor) {
        return ParseRecord(descriptor.data() + RootRecordAt, iso::DotRecordHead);
    };
    const std::optional<Record> primaryRoot = root(primary);
    if (!primaryRoot)
        return tree;
    TreeReader(disc, tree, false).Walk(primaryRoot->Block, primaryRoot->Bytes);
    if (tree.Names == DiscNames::Iso9660 && haveJoliet) {
        if (const std::optional<Record> jolietRoot = root(joliet)) {
            DiscTree named = tree;
            named.Files.clear();
            named.Unreadable.clear();
            TreeReader(disc, named, true).Walk(jolietRoot->Block, jolietRoot->Bytes);
            tree = std::move(named);
        }
    }
    return tree;
}

std::string DiscSourcePath(std::string_view source) {
    constexpr std::string_view Stdio = "stdio:";
    if (source.starts_with(Stdio))
        source.remove_prefix(Stdio.size());
    return std::string(source);
}

std::string Utf8OfUtf16Be(std::string_view bytes) {
    std::string out;
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                     static_cast<unsigned char>(bytes[i + 1]));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace tolvane
