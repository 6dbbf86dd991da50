#pragma once
// Whether a text colour can be read on its background: the contrast ratio of two sRGB colours
// from their relative luminance, against the usual minimum for text.

namespace tolvane {

struct Rgb {
    int Red, Green, Blue; // 0 .. 255 each
};

// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 for two equal colours, 21 for
// black and white. The order of the two does not matter.
double ContrastRatio(Rgb a, Rgb b);

// Text of `pixels` high is large from 24 pixels (18 points), or 19 pixels (14 points) when bold.
bool LargeText(int pixels, bool bold);

// At least 4.5 : 1, or 3 : 1 for large text.
bool ReadableText(Rgb text, Rgb background, bool large);

} // namespace tolvane
