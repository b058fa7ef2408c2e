#pragma once

#include <QIcon>
#include <QPixmap>

// The main window's button images and the application icon, drawn at run time so that no
// image files need to ship and every screen's pixel ratio gets sharp images.
namespace ButtonArt {

// Named after the buttons' captions.
enum class Button { REC, STO, PLAYER, NEW, SETUP };

// U, D, F and X in the captions' suffixes.
enum class State { Normal, Pressed, Focused, Disabled };

inline constexpr int kStateCount = 4;
inline constexpr int kImageSize = 32;

// The button's image in that state, kImageSize pixels square at the given pixel ratio: one
// symbol on a light slate-blue tile, sunk in when pressed, the symbol grey when disabled.
// Null for the focused state, which no button has an image of.
QPixmap Image(Button button, State state, qreal devicePixelRatio = 1.0);

// Sheets of paper with a pen, at 16, 32 and 48 pixels.
QIcon AppIcon();

}  // namespace ButtonArt
