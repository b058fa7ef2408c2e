#pragma once

#include <QColor>
#include <QPalette>

#include <string>

// How log rows show their severity: the colours they are drawn in, readable on the palette's
// base whether it is light or dark, and the language key of the severity's name.
namespace SeverityStyle {

// The language key of the name of `severity` (0 emergency to 7 debug).
std::string NameKey(int severity);

// The text colour of a row of `severity` (0 emergency to 7 debug): red tones for 0 to 3,
// the strongest for 0, orange for a warning (4), greyed for debug (7). Invalid for notices
// and information (5, 6) and for a row without a severity: those keep the view's own colour.
QColor Foreground(int severity, const QPalette& palette);

// Whether the palette's base, on which rows are drawn, is dark.
bool HasDarkBase(const QPalette& palette);

// The contrast ratio of two colours as web accessibility guidelines define it: from 1 (the
// same lightness) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace SeverityStyle
