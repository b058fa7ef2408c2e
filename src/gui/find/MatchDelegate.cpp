#include "gui/find/MatchDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include <string>
#include <utility>
#include <vector>

#include "gui/find/Cp1252Byte.h"
#include "gui/rows/SeverityStyle.h"

namespace {

// Most matches marked in one cell: more would not be told apart on screen.
constexpr size_t kMostMarked = 64;

// The cell's text as the row's code page bytes, one a character; a character the code page
// lacks (a language's text) becomes a control byte, which no row holds.
std::string Cp1252Text(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) bytes.push_back(Cp1252Byte(c).value_or('\x1A'));
    return bytes;
}

// How many characters at the start of the cut text are those of the whole text: the part
// of the text that shows.
qsizetype ShownPrefix(const QString& text, const QString& shown) {
    qsizetype same = 0;
    while (same < text.size() && same < shown.size() && text[same] == shown[same]) ++same;
    return same;
}

QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled)) return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

}  // namespace

void MatchDelegate::SetPattern(std::shared_ptr<const ITextMatcher> pattern) {
    this->pattern = std::move(pattern);
}

QColor MatchDelegate::MarkColor(const QPalette& palette) {
    return SeverityStyle::HasDarkBase(palette) ? QColor(0x8C, 0x64, 0x00)
                                               : QColor(0xFF, 0xE1, 0x4D);
}

void MatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    std::vector<TextMatch> matches;
    if (pattern) pattern->FindAll(Cp1252Text(cell.text), matches, kMostMarked);
    if (matches.empty()) {
        GridLineDelegate::paint(painter, option, index);
        return;
    }

    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = cell.text;
    // The same margins and cut as the style's own drawing of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                               .adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(cell.font);
    const QString shown = metrics.elidedText(text, cell.textElideMode, textRect.width());
    const qsizetype shownPrefix = ShownPrefix(text, shown);

    // Background, selection and focus as usual, the text drawn here.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    const QRect line =
        QStyle::alignedRect(cell.direction, alignment,
                            QSize(metrics.horizontalAdvance(shown), metrics.height()), textRect);
    QRegion marked;
    for (const TextMatch& match : matches) {
        const auto begin = static_cast<qsizetype>(match.begin);
        const qsizetype end = std::min(static_cast<qsizetype>(match.end), shownPrefix);
        if (begin >= end) break;
        const int left = line.left() + metrics.horizontalAdvance(shown.left(begin));
        const int right = line.left() + metrics.horizontalAdvance(shown.left(end));
        marked += QRect(left, line.top(), right - left, line.height()).intersected(textRect);
    }

    const QPalette::ColorGroup group = GroupOf(cell);
    const bool selected = cell.state & QStyle::State_Selected;
    // A selected row's text colour is meant for the selection, not for the mark: on the mark
    // its text takes the colour of an unselected row.
    const QColor rowText =
        cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor markText = selected ? option.palette.color(group, QPalette::Text) : rowText;
    const int flags = static_cast<int>(alignment) | Qt::TextSingleLine;

    const auto drawTextWithin = [&](const QRegion& region, const QColor& color) {
        painter->save();
        painter->setClipRegion(region, Qt::IntersectClip);
        painter->setFont(cell.font);
        painter->setPen(color);
        painter->drawText(textRect, flags, shown);
        painter->restore();
    };
    for (const QRect& rect : marked) painter->fillRect(rect, MarkColor(cell.palette));
    drawTextWithin(QRegion(textRect) - marked, rowText);
    drawTextWithin(marked, markText);
    PaintGridLines(painter, option);
}
