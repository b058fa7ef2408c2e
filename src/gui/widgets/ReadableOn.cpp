/*
 * Passes the wanted colour and the palette's window and text colours to ReadableColour as plain
 * RGB and wraps the answer in a QColor.
 */
#include "gui/widgets/ReadableOn.h"

#include <QPalette>

#include "core/colour/ReadableColour.h"

namespace {

// Alpha is dropped, so the result is opaque.
Rgb ToRgb(const QColor& colour) {
    return {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
            static_cast<uint8_t>(colour.blue())};
}

}  // namespace

QColor ReadableOn(const QPalette& palette, const QColor& wanted) {
    const Rgb shown = ReadableColour(ToRgb(wanted), ToRgb(palette.color(QPalette::Window)),
                                     ToRgb(palette.color(QPalette::WindowText)));
    return QColor(shown.red, shown.green, shown.blue);
}
