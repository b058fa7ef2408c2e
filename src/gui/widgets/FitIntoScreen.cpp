#include "gui/widgets/FitIntoScreen.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

void FitIntoScreen(QWidget& window) {
    // The frame is known once the window exists on most platforms; where it is not yet, a
    // title bar of two lines of text and thin borders are room enough.
    QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        const int border = window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        frame = QMargins(border, 2 * window.fontMetrics().height(), border, border);
    }
    const QSize room = window.screen()->availableGeometry().size().shrunkBy(frame);
    window.resize(window.size().boundedTo(room));
}
