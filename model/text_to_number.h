#pragma once

#include <string_view>

#include "model/figures.h"

namespace tolvane {

// The program's one lenient text-to-integer conversion; it never fails. Leading blanks (code 32)
// are skipped; then one "-" or "+", or "$" for hexadecimal digits; digits are gathered until the
// text ends (result: the value, negated after "-") or a character that is no digit of the base
// comes (result: the value so far, sign dropped). Gathering also stops, as at a bad character,
// before a digit that would take the value past the 64-bit range.
Figure TextToNumber(std::string_view text);

} // namespace tolvane
