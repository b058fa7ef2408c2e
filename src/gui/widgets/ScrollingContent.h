#pragma once

class QWidget;

// Fills `window` with a frameless scroll area and gives back the widget inside it, on which
// the window's controls are laid out. The window then never grows for its controls: where
// it is smaller than they need (a small screen, a large scale, a size the user chose), they
// scroll instead of lying beyond its edge or pushing it wider.
QWidget* ScrollingContent(QWidget& window);
