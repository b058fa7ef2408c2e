#include "gui/rows/SeverityStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// A text colour by its hue and saturation (HSL, 0-255) and how far it stands out from the
// base: its lightness is found for the base at hand.
struct Tone {
    int hue;
    int saturation;
    double contrast;
};

// Emergency to error, standing out the most first, then the warning's orange. Body text
// wants a contrast of 4.5:1.
constexpr std::array<Tone, 5> kTones = {
    {{0, 255, 7.0}, {0, 235, 6.0}, {0, 215, 5.2}, {0, 195, 4.5}, {30, 255, 4.5}}};

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
    return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) +
           0.0722 * Linear(color.blueF());
}

// The tone from its full colour (lightness 128) towards black on a light base, towards white
// on a dark one, as far as it takes to stand out as much as wanted.
QColor ReadableOn(const QColor& base, bool darkBase, const Tone& tone) {
    const int step = darkBase ? 2 : -2;
    QColor color = QColor::fromHsl(tone.hue, tone.saturation, 128);
    for (int lightness = 128 + step; lightness >= 0 && lightness <= 255 &&
                                     SeverityStyle::ContrastRatio(color, base) < tone.contrast;
         lightness += step) {
        color = QColor::fromHsl(tone.hue, tone.saturation, lightness);
    }
    return color;
}

}  // namespace

namespace SeverityStyle {

QColor Foreground(int severity, const QPalette& palette) {
    if (severity == 7) return palette.color(QPalette::PlaceholderText);
    if (severity < 0 || severity > 4) return QColor();
    // Found once for each base: a list asks for a row's colour every time it draws the row,
    // and the search takes dozens of contrast sums.
    thread_local std::optional<QRgb> tonesBase;
    thread_local std::array<QColor, kTones.size()> tones;
    const QColor base = palette.color(QPalette::Base);
    if (tonesBase != base.rgba()) {
        const bool dark = HasDarkBase(palette);
        for (size_t i = 0; i < kTones.size(); ++i) tones[i] = ReadableOn(base, dark, kTones[i]);
        tonesBase = base.rgba();
    }
    return tones[static_cast<size_t>(severity)];
}

bool HasDarkBase(const QPalette& palette) {
    // Mid-grey (a luminance of about 0.18) is where black and white text read equally well.
    return RelativeLuminance(palette.color(QPalette::Base)) < 0.18;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string NameKey(int severity) {
    return "FD_Sev" + std::to_string(severity);
}

}  // namespace SeverityStyle
