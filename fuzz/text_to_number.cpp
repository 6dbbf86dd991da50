// TextToNumber against a plain reference: the digits after the blanks and the sign are valued
// one prefix at a time in 128 bits, and the answer is read off those values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "model/text_to_number.h"

namespace {

using tolvane::Figure;
using Wide = __int128;

constexpr Wide Max64 = std::numeric_limits<Figure>::max();
constexpr Wide Beyond = Wide(1) << 100; // every prefix value above this is the same to us

int Digit(char c, int base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Wide Reference(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return 0;
    bool negative = false;
    int base = 10;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    else if (text[i] == '$')
        base = 16, ++i;

    // prefix[k]: the value of the first k digits.
    std::vector<Wide> prefix{0};
    std::size_t j = i;
    for (; j < text.size() && Digit(text[j], base) >= 0; ++j) {
        const Wide v = prefix.back() * base + Digit(text[j], base);
        prefix.push_back(v > Beyond ? Beyond + 1 : v);
    }
    const std::size_t digits = prefix.size() - 1;
    const bool whole = digits > 0 && j == text.size();
    const Wide all = prefix.back();
    if (whole) {
        const Wide signedAll = negative ? -all : all;
        if (signedAll >= -Max64 - 1 && signedAll <= Max64)
            return signedAll;
    } else if (all <= Max64) {
        return all;
    }
    // Out of range: the longest prefix that is a 64-bit figure, without its sign.
    std::size_t k = digits;
    while (prefix[k] > Max64)
        --k;
    return prefix[k];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (Wide(tolvane::TextToNumber(text)) != Reference(text))
        std::abort();
    return 0;
}
