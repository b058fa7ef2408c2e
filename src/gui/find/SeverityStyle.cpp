#include "find/SeverityStyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A colour as hue, saturation and lightness (HSL, 0-255) for a light base; on a dark base
// its lightness is mirrored.
struct Tone {
    int hue;
    int saturation;
    int lightness;
};

// Emergency to error, darkest and fullest first, then the warning's orange.
constexpr std::array<Tone, 5> kTones = {
    {{0, 255, 80}, {0, 230, 100}, {0, 200, 115}, {0, 170, 125}, {28, 255, 90}}};

// Body text wants 4.5:1; stepping lightness away from the base reaches it for any base.
constexpr double kReadableContrast = 4.5;

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
    return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) +
           0.0722 * Linear(color.blueF());
}

QColor ReadableOn(const QColor& base, bool darkBase, const Tone& tone) {
    int lightness = darkBase ? 255 - tone.lightness : tone.lightness;
    const int step = darkBase ? 8 : -8;
    QColor color = QColor::fromHsl(tone.hue, tone.saturation, lightness);
    while (SeverityStyle::ContrastRatio(color, base) < kReadableContrast && lightness > 0 &&
           lightness < 255) {
        lightness = std::clamp(lightness + step, 0, 255);
        color = QColor::fromHsl(tone.hue, tone.saturation, lightness);
    }
    return color;
}

}  // namespace

namespace SeverityStyle {

QColor Foreground(int severity, const QPalette& palette) {
    if (severity == 7) return palette.color(QPalette::PlaceholderText);
    if (severity < 0 || severity > 4) return QColor();
    const QColor base = palette.color(QPalette::Base);
    return ReadableOn(base, HasDarkBase(palette), kTones[static_cast<size_t>(severity)]);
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

}  // namespace SeverityStyle
