#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <array>

#include "gui/widgets/ButtonArt.h"

// A flat button that shows only an image per state (normal, pressed, focused, disabled) and
// names itself by its tooltip text, for screen readers and GUI automation alike.
class CTipButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CTipButton(QWidget* parent = nullptr);

    // Takes the button's images and sizes the button to its normal image.
    void LoadImages(ButtonArt::Button button);

    // Sets the tooltip and the accessible name. An inactive tooltip is not shown, but the
    // name stays.
    void SetTooltipText(const QString& text, bool activate);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The image for the present state, or the normal one when that state has none.
    const QPixmap& CurrentImage() const;
    const QPixmap& ImageOr(ButtonArt::State state) const;

    std::array<QPixmap, ButtonArt::kStateCount> images;
};
