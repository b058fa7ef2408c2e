/*
 * Picks one of the pixmaps that LoadImages stored under their State value and draws it at each
 * paint. CurrentImage ranks the widget's flags and ImageOr replaces a null pixmap with the normal
 * one. Before LoadImages no image is drawn, yet sizeHint still gives a size.
 */
#include "gui/widgets/CTipButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

using ButtonArt::State;

CTipButton::CTipButton(QWidget* parent) : QAbstractButton(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CTipButton::LoadImages(ButtonArt::Button button) {
    for (int state = 0; state < ButtonArt::kStateCount; ++state) {
        // Drawn for the pixel ratio at the time of this call.
        images[static_cast<size_t>(state)] =
            ButtonArt::Image(button, static_cast<State>(state), devicePixelRatioF());
    }
    resize(sizeHint());
    updateGeometry();
    update();
}

void CTipButton::SetTooltipText(const QString& text, bool activate) {
    setToolTip(activate ? text : QString());
    setAccessibleName(text);
}

QSize CTipButton::sizeHint() const {
    const QPixmap& normal = images[static_cast<size_t>(State::Normal)];
    if (normal.isNull()) return {ButtonArt::kImageSize, ButtonArt::kImageSize};
    // In layout units, not device pixels: an image 64 pixels wide at ratio 2 gives 32.
    return normal.deviceIndependentSize().toSize();
}

const QPixmap& CTipButton::ImageOr(State state) const {
    const QPixmap& image = images[static_cast<size_t>(state)];
    return image.isNull() ? images[static_cast<size_t>(State::Normal)] : image;
}

const QPixmap& CTipButton::CurrentImage() const {
    // The first match wins: a button both pressed and focused shows the pressed image, and a
    // disabled one ignores the rest.
    if (!isEnabled()) return ImageOr(State::Disabled);
    if (isDown()) return ImageOr(State::Pressed);
    if (hasFocus()) return ImageOr(State::Focused);
    return ImageOr(State::Normal);
}

void CTipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, CurrentImage());
    // Without a focused image a keyboard user would not see where the focus is.
    if (hasFocus() && images[static_cast<size_t>(State::Focused)].isNull()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
