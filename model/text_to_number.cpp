#include "model/text_to_number.h"

#include <limits>

namespace tolvane {

namespace {

// The value of `c` as a digit of `base` (10 or 16), or -1.
int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

Figure TextToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    int base = 10;
    if (i < text.size()) {
        if (text[i] == '-' || text[i] == '+') {
            negative = text[i] == '-';
            ++i;
        } else if (text[i] == '$') {
            base = 16;
            ++i;
        }
    }

    // The magnitude is gathered unsigned, so no step can overflow: it never exceeds 2^63.
    constexpr std::uint64_t maxPositive = std::numeric_limits<Figure>::max();
    std::uint64_t value = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return static_cast<Figure>(value); // a bad character: the value so far, unsigned
        if (value > (maxPositive - static_cast<std::uint64_t>(digit)) / base) {
            // The next digit leaves the range. Only the most negative figure is one more than
            // the largest positive one, and only as a whole text: "-9223372036854775808".
            const bool lastCharacter = i + 1 == text.size();
            const std::uint64_t next = value * base + static_cast<std::uint64_t>(digit);
            if (negative && lastCharacter && value <= maxPositive / base && next == maxPositive + 1)
                return std::numeric_limits<Figure>::min();
            return static_cast<Figure>(value);
        }
        value = value * base + static_cast<std::uint64_t>(digit);
        anyDigit = true;
    }
    if (!anyDigit)
        return 0;
    const Figure result = static_cast<Figure>(value);
    return negative ? -result : result;
}

} // namespace tolvane
