/*
 * Paints the button pictures and the program's icon with QPainter, without image files. Image()
 * draws the tile and lays the symbol over it from a separate transparent image, so that disabling
 * a button greys the symbol and leaves the tile alone. The drawing functions work in grid units,
 * which BeginUnits() maps to pixels, so each size is drawn sharp instead of being stretched. The
 * icon uses the same sheet and line drawing as the NEW button, on its own grid.
 */
#include "gui/widgets/ButtonArt.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ButtonArt {

namespace {

// The buttons are drawn on a grid of these units, the icon on a finer one; the painter
// scales either to the pixels asked for.
constexpr qreal kUnits = kImageSize;
// Equal to the largest size in AppIcon(), where one unit is one pixel; at 16 pixels a unit is a
// third of one.
constexpr qreal kIconUnits = 48;

const QColor kTileLight(0xa8, 0x9c, 0xff);
const QColor kTileBase(0x84, 0x70, 0xff);  // light slate blue
const QColor kBevelLight(0xe4, 0xe0, 0xff);
const QColor kBevelDark(0x4c, 0x3e, 0xb4);

// A new QImage holds undefined pixels, so it must be filled before anything is painted over it.
QImage BlankImage(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void BeginUnits(QPainter& painter, int pixels, qreal units) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / units, pixels / units);
}

// Sinking a tile swaps both the direction of the gradient and the two bevel colours.
void DrawTile(QPainter& painter, bool sunk) {
    QLinearGradient fill(0, 0, 0, kUnits);
    fill.setColorAt(0, sunk ? kTileBase : kTileLight);
    fill.setColorAt(1, sunk ? kTileLight : kTileBase);
    painter.fillRect(QRectF(0, 0, kUnits, kUnits), fill);
    // Light from the top left: a raised tile is bright there, a sunk one dark.
    const QColor topLeft = sunk ? kBevelDark : kBevelLight;
    const QColor bottomRight = sunk ? kBevelLight : kBevelDark;
    // A pen two units wide, centred one unit from the edge, covers units 0 to 2, so none of the
    // bevel is cut off.
    painter.setPen(QPen(topLeft, 2));
    painter.drawLine(QPointF(1, 1), QPointF(kUnits - 1, 1));
    painter.drawLine(QPointF(1, 1), QPointF(1, kUnits - 1));
    // Drawn second, so this colour wins in the two corners where the bevels meet.
    painter.setPen(QPen(bottomRight, 2));
    painter.drawLine(QPointF(1, kUnits - 1), QPointF(kUnits - 1, kUnits - 1));
    painter.drawLine(QPointF(kUnits - 1, 1), QPointF(kUnits - 1, kUnits - 1));
}

void DrawBall(QPainter& painter) {
    // The focal point lies up and left of the centre, which puts the highlight there, in keeping
    // with the tile's light.
    QRadialGradient fill(QPointF(16, 16), 9, QPointF(13, 12.5));
    fill.setColorAt(0, QColor(0xff, 0xa0, 0xa0));
    fill.setColorAt(0.45, QColor(0xe8, 0x10, 0x10));
    fill.setColorAt(1, QColor(0x90, 0x00, 0x00));
    painter.setPen(QPen(QColor(0x70, 0x00, 0x00), 0.8));
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(16, 16), 8.5, 8.5);
}

void DrawStopSign(QPainter& painter) {
    painter.setPen(QPen(QColor(0x80, 0x00, 0x00), 0.8));
    painter.setBrush(QColor(0xe0, 0x14, 0x14));
    painter.drawRoundedRect(QRectF(5, 10, 22, 12), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The bar spans 14.5 to 17.5 and the sign 10 to 22, so both are centred on 16.
    painter.drawRect(QRectF(8.5, 14.5, 15, 3));
}

void DrawPlayTriangle(QPainter& painter) {
    QLinearGradient fill(0, 8, 0, 24);
    fill.setColorAt(0, QColor(0x50, 0xe0, 0x50));
    fill.setColorAt(1, QColor(0x08, 0x90, 0x08));
    painter.setPen(QPen(QColor(0x00, 0x50, 0x00), 0.8));
    painter.setBrush(fill);
    const QPointF corners[] = {{11, 7.5}, {11, 24.5}, {25, 16}};
    painter.drawPolygon(corners, 3);
}

// The outline leaves out the top right corner, and a grey triangle drawn there is the folded flap.
// For the NEW sheet, whose right edge is 23.5 and top 4.5, a fold of 5 runs from (18.5, 4.5) to
// (23.5, 9.5).
void DrawSheet(QPainter& painter, const QRectF& sheet, qreal fold) {
    const QPointF foldTop(sheet.right() - fold, sheet.top());
    const QPointF foldSide(sheet.right(), sheet.top() + fold);
    const QPointF outline[] = {sheet.topLeft(), foldTop, foldSide, sheet.bottomRight(),
                               sheet.bottomLeft()};
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.8));
    painter.setBrush(Qt::white);
    painter.drawPolygon(outline, 5);
    const QPointF corner[] = {foldTop, QPointF(foldTop.x(), foldSide.y()), foldSide};
    painter.setBrush(QColor(0xd0, 0xd0, 0xd0));
    painter.drawPolygon(corner, 3);
}

void DrawLines(QPainter& painter, const QRectF& sheet, qreal firstY, qreal spacing) {
    painter.setPen(QPen(QColor(0x70, 0x80, 0xb0), 1));
    const qreal inset = sheet.width() / 5;
    // Stops half a spacing above the bottom edge. The NEW sheet ends at 27.5 with a spacing of 4,
    // so lines fall at 12.5, 16.5, 20.5 and 24.5.
    for (qreal y = firstY; y < sheet.bottom() - spacing / 2; y += spacing) {
        painter.drawLine(QPointF(sheet.left() + inset, y), QPointF(sheet.right() - inset, y));
    }
}

void DrawNewSheet(QPainter& painter) {
    const QRectF sheet(8.5, 4.5, 15, 23);
    DrawSheet(painter, sheet, 5);
    DrawLines(painter, sheet, 12.5, 4);
}

void DrawSpanner(QPainter& painter) {
    // Drawn lying flat with the open jaw to the left, then turned to lie diagonally.
    QPainterPath head;
    head.addEllipse(QPointF(8, 16), 6, 6);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(8, 13.75, 20, 4.5), 2, 2);
    QPainterPath jaw;
    // Starts left of the head, whose edge is at 2, so that the cut leaves the jaw open on that
    // side.
    jaw.addRect(QRectF(1, 13.6, 7.5, 4.8));
    // Uniting head and handle first gives one outline, with no edge drawn where they overlap.
    const QPainterPath spanner = head.united(handle).subtracted(jaw);

    // Turns about (16, 16); with y pointing down, 45 degrees is clockwise and the jaw ends up at
    // the top left. The painter stays turned, so anything drawn after this would be turned too.
    painter.translate(16, 16);
    painter.rotate(45);
    painter.translate(-16, -16);
    QLinearGradient fill(0, 10, 0, 22);
    fill.setColorAt(0, QColor(0xd8, 0xd8, 0xd8));
    fill.setColorAt(1, QColor(0x78, 0x78, 0x78));
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 0.8));
    painter.setBrush(fill);
    painter.drawPath(spanner);
}

void DrawSymbol(QPainter& painter, Button button) {
    switch (button) {
        case Button::REC:
            return DrawBall(painter);
        case Button::STO:
            return DrawStopSign(painter);
        case Button::PLAYER:
            return DrawPlayTriangle(painter);
        case Button::NEW:
            return DrawNewSheet(painter);
        case Button::SETUP:
            return DrawSpanner(painter);
    }
}

// Keeps the shading but not the colour, lifted towards light grey so it reads as disabled.
void Grey(QImage& image) {
    // Without premultiplied alpha, a pixel's grey can be set independently of how transparent it
    // is.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps 0 to 96 and 255 to 96 + 159 = 255, so the result always fits a byte.
            const int grey = 96 + qGray(line[x]) * 5 / 8;
            // Keeping the alpha leaves the background clear and the smoothed edges soft.
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
}

QImage SymbolImage(Button button, int pixels, bool disabled) {
    QImage symbol = BlankImage(pixels);
    QPainter painter(&symbol);
    BeginUnits(painter, pixels, kUnits);
    DrawSymbol(painter, button);
    // The painter must let go of the image before Grey() replaces it.
    painter.end();
    if (disabled) Grey(symbol);
    return symbol;
}

QPixmap IconImage(int pixels) {
    QImage image = BlankImage(pixels);
    QPainter painter(&image);
    BeginUnits(painter, pixels, kIconUnits);
    // The rear sheet goes first so that the front one covers it; only the front gets lines.
    DrawSheet(painter, QRectF(4, 3, 26, 34), 7);
    const QRectF front(13, 10, 26, 34);
    DrawSheet(painter, front, 7);
    DrawLines(painter, front, 21, 5);
    // The pen, lying across the front sheet with its nib near the sheet's lines.
    painter.setPen(QPen(QColor(0x18, 0x3c, 0xa0), 5.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44, 6), QPointF(28, 28));
    // The nib's base is centred on (28, 28), where the pen's stroke ends, and its tip is at (23.3,
    // 34.5).
    const QPointF nib[] = {{25.4, 26.1}, {30.6, 29.9}, {23.3, 34.5}};
    painter.setPen(QPen(QColor(0x60, 0x48, 0x10), 0.8));
    painter.setBrush(QColor(0xe8, 0xc0, 0x50));
    painter.drawPolygon(nib, 3);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

QPixmap Image(Button button, State state, qreal devicePixelRatio) {
    // Focus has no picture here: the caller gets a null pixmap.
    if (state == State::Focused) return {};
    const int pixels = qRound(kImageSize * devicePixelRatio);
    const bool sunk = state == State::Pressed;
    QImage image = BlankImage(pixels);
    QPainter painter(&image);
    BeginUnits(painter, pixels, kUnits);
    DrawTile(painter, sunk);
    // The symbol is already in device pixels; with the grid's scale still set it would be enlarged
    // twice.
    painter.resetTransform();
    // A pressed symbol moves with the tile's sunk face.
    const int shift = sunk ? qRound(devicePixelRatio) : 0;
    painter.drawImage(shift, shift, SymbolImage(button, pixels, state == State::Disabled));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes the pixmap take up its logical size on screen, with the extra pixels adding detail.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon AppIcon() {
    QIcon icon;
    // Draws each size on its own, so a small icon is not a shrunken large one.
    for (int pixels : {16, 32, 48}) icon.addPixmap(IconImage(pixels));
    return icon;
}

}  // namespace ButtonArt
