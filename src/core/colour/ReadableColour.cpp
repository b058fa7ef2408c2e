/*
 * Computes WCAG contrast from relative luminance, then moves a colour in even steps towards a text
 * colour until the contrast with the background suffices.
 */
#include "core/colour/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace {

// How finely a colour is mixed towards the text colour: the first step that reads is taken.
constexpr int kMixSteps = 64;

double LinearChannel(uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Rgb colour) {
    return 0.2126 * LinearChannel(colour.red) + 0.7152 * LinearChannel(colour.green) +
           0.0722 * LinearChannel(colour.blue);
}

uint8_t MixChannel(uint8_t from, uint8_t to, double share) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * share));
}

Rgb Mix(Rgb from, Rgb to, double share) {
    return {MixChannel(from.red, to.red, share), MixChannel(from.green, to.green, share),
            MixChannel(from.blue, to.blue, share)};
}

bool Readable(Rgb colour, Rgb background) {
    return ContrastRatio(colour, background) >= kReadableContrast;
}

}  // namespace

double ContrastRatio(Rgb first, Rgb second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableColour(Rgb wanted, Rgb background, Rgb text) {
    // The end point of the mixing must itself be readable, or the search could end on an
    // unreadable colour. The better of black and white always is: at the worst background both
    // reach the square root of 21, about 4.58, just above 4.5.
    if (!Readable(text, background)) {
        const Rgb black{0, 0, 0};
        const Rgb white{255, 255, 255};
        text = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    }
    // Step 0 tests the wanted colour unmixed; a full share of 64/64 is left to the return below.
    for (int step = 0; step < kMixSteps; ++step) {
        const Rgb mixed = Mix(wanted, text, static_cast<double>(step) / kMixSteps);
        if (Readable(mixed, background)) return mixed;
    }
    return text;
}
