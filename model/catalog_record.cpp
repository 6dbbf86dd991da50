#include "model/catalog_record.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "model/checksum_list.h"

namespace tolvane {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    out += EscapeChecksumPath(text).Text;
}

template <typename Number> std::optional<Number> ReadNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

bool ValidSha256(std::string_view text) {
    return text.empty() ||
           (text.size() == Sha256HexLength && std::all_of(text.begin(), text.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
            }));
}

std::optional<CatalogFile> ParseFileLine(std::string_view line) {
    const std::size_t shaTab = line.rfind('\t');
    if (shaTab == std::string_view::npos || shaTab == 0)
        return std::nullopt;
    const std::size_t sizeTab = line.rfind('\t', shaTab - 1);
    if (sizeTab == std::string_view::npos)
        return std::nullopt;
    CatalogFile file;
    auto path = UnescapeChecksumPath(line.substr(0, sizeTab));
    auto size = ReadNumber<std::uint64_t>(line.substr(sizeTab + 1, shaTab - sizeTab - 1));
    file.Sha256 = line.substr(shaTab + 1);
    if (!path || path->empty() || !size || !ValidSha256(file.Sha256))
        return std::nullopt;
    file.Path = std::move(*path);
    file.Size = *size;
    return file;
}

bool ReadHeaderLine(CatalogRecord& record, std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return false;
    const std::string_view key = line.substr(0, tab);
    auto value = UnescapeChecksumPath(line.substr(tab + 1));
    if (!value)
        return false;
    if (key == "sectors") {
        auto sectors = ReadNumber<Figure>(*value);
        if (!sectors || *sectors < 0)
            return false;
        record.Sectors = *sectors;
        return true;
    }
    std::string* const members[] = {&record.Disc, &record.Date, &record.Medium, &record.Tool,
                                    &record.List};
    constexpr std::string_view keys[] = {"disc", "date", "medium", "tool", "list"};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        if (key == keys[i])
            *members[i] = std::move(*value);
    }
    return true;
}

} // namespace

std::string FormatCatalogRecord(const CatalogRecord& record) {
    std::string out;
    const std::pair<std::string_view, std::string> header[] = {
        {"disc", record.Disc},
        {"date", record.Date},
        {"medium", record.Medium},
        {"tool", record.Tool},
        {"sectors", std::to_string(record.Sectors)},
        {"list", record.List}};
    for (const auto& [key, value] : header) {
        out += key;
        out += '\t';
        AppendEscaped(out, value);
        out += '\n';
    }
    out += '\n';
    for (const CatalogFile& file : record.Files) {
        AppendEscaped(out, file.Path);
        out += '\t';
        out += std::to_string(file.Size);
        out += '\t';
        out += file.Sha256;
        out += '\n';
    }
    return out;
}

std::optional<CatalogRecord> ParseCatalogRecord(std::string_view text) {
    CatalogRecord record;
    bool inHeader = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (inHeader) {
            if (line.empty()) {
                inHeader = false;
            } else if (!ReadHeaderLine(record, line)) {
                return std::nullopt;
            }
            continue;
        }
        auto file = ParseFileLine(line);
        if (!file)
            return std::nullopt;
        record.Files.push_back(std::move(*file));
    }
    if (inHeader)
        return std::nullopt;
    return record;
}

} // namespace tolvane
