#pragma once

#include <QIcon>

// The program's icon: the one the installed package put into the icon theme, so that the
// window, the tray and the menu entry look alike; the built-in drawing where none is installed
// (a build run from its folder).
QIcon ApplicationIcon();
