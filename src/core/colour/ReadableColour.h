#pragma once

#include <cstdint>

// A colour of 8-bit sRGB channels.
struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The least contrast of normal text with its background that stays readable (WCAG 2, level
// AA).
constexpr double kReadableContrast = 4.5;

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(Rgb first, Rgb second);

// `wanted` where it is readable on `background`; otherwise `wanted` mixed with `text` (the
// colour the palette draws text in on that background) just far enough to be readable, so
// that it keeps as much of its hue as the background allows. Where even `text` is not
// readable, black or white, whichever reads better.
Rgb ReadableColour(Rgb wanted, Rgb background, Rgb text);
