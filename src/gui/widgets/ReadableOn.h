#pragma once

#include <QColor>

class QPalette;

// `wanted` as it reads on the palette's window colour (WCAG AA for normal text): the colour
// itself where it reads, else mixed with the palette's text colour just far enough.
QColor ReadableOn(const QPalette& palette, const QColor& wanted);
