#include "model/disc_name.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "platform/io_error.h"

namespace tolvane {

namespace {

constexpr char32_t NotUtf8 = 0xFFFFFFFF;

// The characters of `text`; a byte that starts no valid UTF-8 sequence is NotUtf8.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80         ? 1
                                   : (b >> 5) == 6  ? 2
                                   : (b >> 4) == 14 ? 3
                                   : (b >> 3) == 30 ? 4
                                                    : 0;
        char32_t c = length == 1   ? b
                     : length == 2 ? (b & 0x1F)
                     : length == 3 ? (b & 0x0F)
                                   : (b & 0x07);
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        constexpr std::array<char32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        out.push_back(valid ? c : NotUtf8);
        i += valid ? length : 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The d-characters that stand for `c`, or nothing.
std::string_view DCharactersFor(char32_t c) {
    static constexpr std::string_view Upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view Digits = "0123456789";
    if (c >= 'A' && c <= 'Z')
        return Upper.substr(c - 'A', 1);
    if (c >= 'a' && c <= 'z')
        return Upper.substr(c - 'a', 1);
    if (c >= '0' && c <= '9')
        return Digits.substr(c - '0', 1);
    if (c == '_')
        return "_";
    // U+00C0..U+00FF, capitals and small letters alike; "" for the signs among them.
    static constexpr std::array<std::string_view, 32> Latin1 = {
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
        "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS"};
    if (c >= 0xC0 && c <= 0xFF) {
        if (c == 0xFF)
            return "Y";
        if (c == 0xF7) // the division sign
            return "";
        return Latin1[(c - 0xC0) % 32];
    }
    return "";
}

} // namespace

WrittenVolumeIds VolumeIdsWritten(ImageTool tool, std::string_view volumeId) {
    WrittenVolumeIds w;
    if (volumeId.size() > PrimaryVolumeIdBytes) {
        w.Refusal = VolumeIdRefusal::TooLong;
        return w;
    }
    w.Primary = std::string(volumeId);
    const std::vector<char32_t> chars = DecodeUtf8(volumeId);
    for (std::size_t i = 0; i < chars.size() && i < JolietVolumeIdUnits; ++i) {
        char32_t c = chars[i];
        if (c == NotUtf8 || c > 0xFFFF) {
            if (tool == ImageTool::Genisoimage) {
                w.Refusal = VolumeIdRefusal::OutsideJoliet;
                w.Joliet.clear();
                return w;
            }
            c = '_';
        } else if (tool == ImageTool::Genisoimage &&
                   std::u32string_view(U"*/:;?\\").find(c) != std::u32string_view::npos) {
            c = '_';
        }
        AppendUtf8(w.Joliet, c);
    }
    return w;
}

std::string FitDiscName(std::string_view typed) {
    std::string fitted;
    bool gap = false; // other characters since the last d-character
    for (char32_t c : DecodeUtf8(typed)) {
        const std::string_view d = c == NotUtf8 ? std::string_view() : DCharactersFor(c);
        if (d.empty()) {
            gap = true;
            continue;
        }
        if (gap && !fitted.empty()) {
            if (fitted.size() + 1 >= PrimaryVolumeIdBytes) // no "_" at the end
                break;
            fitted += '_';
        }
        gap = false;
        fitted += d;
        if (fitted.size() >= PrimaryVolumeIdBytes) {
            fitted.resize(PrimaryVolumeIdBytes);
            break;
        }
    }
    return fitted;
}

std::string DefaultDiscName(const std::string& imageBase) {
    const std::size_t slash = imageBase.rfind('/');
    return FitDiscName(slash == std::string::npos ? imageBase : imageBase.substr(slash + 1));
}

std::string DiscNameFor(std::string_view typed, const std::string& imageBase) {
    std::string fitted = FitDiscName(typed);
    return fitted.empty() ? DefaultDiscName(imageBase) : fitted;
}

std::string DiscNameFileFor(const std::string& pathList) {
    return pathList + ".name";
}

std::string ReadDiscNameFile(const std::string& file) {
    std::string head;
    try {
        head = ReadFileHead(file, MaxTypedDiscName).Bytes;
    } catch (const EInOutError&) {
        return {};
    }
    return head.substr(0, head.find_first_of("\r\n"));
}

void WriteDiscNameFile(const std::string& file, std::string_view typed) {
    std::string line(typed.substr(0, typed.find_first_of("\r\n")));
    line += '\n';
    ReplaceFileAtomically(file, line);
}

} // namespace tolvane
