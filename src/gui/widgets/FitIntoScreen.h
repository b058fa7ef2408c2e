#pragma once

class QWidget;

// Shrinks the top-level `window`, if need be, so that it and its frame fit into the
// available area of the screen it is on. Meant for the first show, before the window is
// placed: later sizes are the user's.
void FitIntoScreen(QWidget& window);
