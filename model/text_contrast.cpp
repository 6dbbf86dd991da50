#include "model/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
    return 0.2126 * Linear(c.Red) + 0.7152 * Linear(c.Green) + 0.0722 * Linear(c.Blue);
}

} // namespace

double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool LargeText(int pixels, bool bold) {
    return pixels >= 24 || (bold && pixels >= 19);
}

bool ReadableText(Rgb text, Rgb background, bool large) {
    return ContrastRatio(text, background) >= (large ? 3.0 : 4.5);
}

} // namespace tolvane
