/*
 * Shows a table whose rows all share one height, so a row's place is computed from its number
 * instead of being stored per row. The vertical bar's value is the number of the top row, and
 * painting, hit testing, selecting and scrolling all derive from it and from the cached row
 * height. Changes to the rows lead to RowsChanged, which recomputes the bar's range and repaints;
 * whatever can alter the height first sets the cache to zero. Column widths come from an optional
 * rule, applied only while the list is visible and otherwise kept pending until it is shown.
 */
#include "gui/pages/ReportListView.h"

#include <QHeaderView>
#include <QHoverEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "gui/pages/RowlessHeader.h"
#include "gui/pages/SingleLineDelegate.h"

namespace {

// Far rows get places no rectangle arithmetic can overflow with; they are out of sight anyway.
constexpr qint64 kFarthest = INT_MAX / 4;

// Rounds down, where plain division rounds toward zero: with rows 20 high, y = -1 must give -1,
// the row above the top, not 0. Needs a positive divisor, which RowHeight() guarantees.
qint64 FloorDivide(qint64 value, qint64 by) {
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

}  // namespace

ReportListView::ReportListView(QWidget* parent) : QTableView(parent) {
    setVerticalHeader(new RowlessHeader(this));
    // The delegates draw the grid, each text on one line.
    setShowGrid(false);
    setWordWrap(false);
    // Tab leaves the list, as it leaves any other control.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The vertical bar counts rows; a long message scrolls sideways by the pixel.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::StyledPanel);
    setItemDelegate(new SingleLineDelegate(this));
    QHeaderView& titles = *horizontalHeader();
    titles.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles.setHighlightSections(false);
    titles.setSectionsClickable(false);
    titles.setSectionsMovable(true);
    titles.setFirstSectionMovable(false);
    // The last column keeps its own width, which may reach past the list's edge.
    titles.setStretchLastSection(false);
}

// Takes effect at once on a visible list; on a hidden one showEvent applies it.
void ReportListView::SetWidthRule(WidthRule rule, WidthOf basis) {
    widthRule = std::move(rule);
    this->basis = basis;
    ApplyWidthRule();
}

void ReportListView::resizeEvent(QResizeEvent* event) {
    // Called for the list and, through the scroll area, for its viewport: a vertical scroll
    // bar that comes or goes changes the room for the rows.
    QTableView::resizeEvent(event);
    ApplyWidthRule();
}

void ReportListView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (widthsPending) ApplyWidthRule();
}

// The cached height is dropped before the base class reacts, so nothing it recomputes uses the old
// font's height.
void ReportListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowHeight = 0;
        QTableView::changeEvent(event);
        RowsChanged();
        return;
    }
    QTableView::changeEvent(event);
}

void ReportListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTableView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) return;
    // True when the list was empty before: rows 0 to 4 inserted and a count of 5 now.
    const bool first = model()->rowCount(parent) == end - start + 1;
    // The first row sets the height of all.
    if (first) rowHeight = 0;
    RowsChanged();
    // Before the rows are first drawn, so that they are drawn once, in their columns.
    if (first) ApplyWidthRule();
}

void ReportListView::ApplyWidthRule() {
    if (!widthRule) return;
    // A hidden list may not have its final size yet, so the rule waits for showEvent.
    widthsPending = !isVisible();
    if (widthsPending) return;
    // The viewport's width shrinks when the vertical bar appears; the list's own width does not,
    // so widths based on it stay put.
    const QList<int> widths = widthRule(basis == WidthOf::Rows ? viewport()->width() : width());
    for (int column = 0; column < widths.size(); ++column) {
        setColumnWidth(column, widths[column]);
    }
}

// Measures only the rows in sight, so the result depends on the scroll position. Without a model
// the texts count as -1 and the title decides.
int ReportListView::WidthOfTexts(int column) const {
    return std::max(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column));
}

void ReportListView::setModel(QAbstractItemModel* rows) {
    // Otherwise removals in the former model would go on refreshing this list.
    disconnect(removals);
    rowHeight = 0;
    QTableView::setModel(rows);
    if (rows)
        removals = connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { RowsChanged(); });
}

// The height and the hovered row belong to the old rows; both go before the base class works with
// the new ones.
void ReportListView::reset() {
    rowHeight = 0;
    hoveredRow = -1;
    QTableView::reset();
}

int ReportListView::RowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Measured on demand as the tallest cell of row 0 among the shown columns, then cached; zero means
// not measured yet. The result is at least 1, so callers can divide by it. The font's height that
// stands in for an empty list is not cached.
int ReportListView::RowHeight() const {
    if (rowHeight > 0) return rowHeight;
    int height = 0;
    if (RowCount() > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (int column = 0; column < model()->columnCount(rootIndex()); ++column) {
            if (horizontalHeader()->isSectionHidden(column)) continue;
            const QModelIndex index = model()->index(0, column, rootIndex());
            height =
                std::max(height, itemDelegateForIndex(index)->sizeHint(option, index).height());
        }
    }
    // An empty list has no row to measure; its first row will be.
    if (height <= 0) return std::max(fontMetrics().height(), 1);
    rowHeight = height;
    return rowHeight;
}

int ReportListView::TopRow() const {
    return verticalScrollBar()->value();
}

// Counts whole rows only: a viewport 105 high with rows of 20 holds 5. At least 1, so that paging
// always moves.
int ReportListView::RowsInSight() const {
    return std::max(viewport()->height() / RowHeight(), 1);
}

// Counts a row cut off at the bottom too: at top row 10, a height of 105 with rows of 20 gives 6
// rows, so 15. An empty list gives -1, which makes loops up to this row run zero times.
int ReportListView::LastRowInSight() const {
    const int partly = (viewport()->height() + RowHeight() - 1) / RowHeight();
    return std::min(RowCount() - 1, TopRow() + std::max(partly, 1) - 1);
}

// May lie before the first row or past the last; callers check or clamp before they build an
// index.
qint64 ReportListView::RowAt(int y) const {
    return TopRow() + FloorDivide(y, RowHeight());
}

// The product is taken in 64 bits and then clamped: row 200,000,000 at height 20 would lie at
// 4,000,000,000, beyond an int.
int ReportListView::RowY(int row) const {
    const qint64 y = (qint64(row) - TopRow()) * RowHeight();
    return static_cast<int>(std::clamp(y, -kFarthest, kFarthest));
}

QRect ReportListView::RowRect(int row) const {
    // From the leftmost column shown to the rightmost, whichever way the columns run.
    const QHeaderView& titles = *horizontalHeader();
    int left = INT_MAX;
    int right = INT_MIN;
    for (int column = 0; column < titles.count(); ++column) {
        if (titles.isSectionHidden(column)) continue;
        const int x = titles.sectionViewportPosition(column);
        left = std::min(left, x);
        right = std::max(right, x + titles.sectionSize(column));
    }
    // No column is shown, so there is nothing to cover.
    if (left > right) return {};
    return QRect(left, RowY(row), right - left, RowHeight());
}

// Accepts -1 for "no row": the top row is never below 0, so the test fails and nothing is
// repainted.
void ReportListView::UpdateRow(int row) {
    if (row >= TopRow() && row <= LastRowInSight()) viewport()->update(RowRect(row));
}

// Repaints the row that loses the highlight and the one that gains it; -1 stands for none.
void ReportListView::SetHoveredRow(int row) {
    if (row == hoveredRow) return;
    UpdateRow(hoveredRow);
    hoveredRow = row;
    UpdateRow(hoveredRow);
}

void ReportListView::RowsChanged() {
    updateGeometries();
    viewport()->update();
}

// The highest value puts the last row at the bottom of a full page: 100 rows with 5 in sight give
// 0 to 95. When all rows fit, the range is 0 to 0.
void ReportListView::SetRowRange() {
    QScrollBar& bar = *verticalScrollBar();
    bar.setPageStep(RowsInSight());
    bar.setSingleStep(1);
    bar.setRange(0, std::max(RowCount() - RowsInSight(), 0));
}

void ReportListView::updateGeometries() {
    QScrollBar& bar = *verticalScrollBar();
    const int top = bar.value();
    const int most = bar.maximum();
    {
        // The table view places the column titles and sets the horizontal bar. It also sets
        // the vertical bar by its header of rows, which has none: silently, and put back.
        const QSignalBlocker quiet(bar);
        QTableView::updateGeometries();
        // The range goes back before the value, because the bar clamps a value to its current
        // range.
        bar.setRange(0, most);
        bar.setValue(top);
    }
    // Rows gone from under the top move it up, told as any scrolling is.
    SetRowRange();
}

QSize ReportListView::viewportSizeHint() const {
    const QHeaderView& titles = *horizontalHeader();
    // Multiplied in 64 bits and capped before the cast, as a long list's height can exceed an int.
    const qint64 rows = qint64(RowCount()) * RowHeight();
    return QSize(titles.length(), (titles.isHidden() ? 0 : titles.height()) +
                                      static_cast<int>(std::min<qint64>(rows, kFarthest)));
}

// Here dy is a number of rows, since that is what the bar counts: one step down gives -1 and moves
// the picture up by one row height. Past a page nothing drawn can be reused, so everything is
// repainted.
void ReportListView::scrollContentsBy(int dx, int dy) {
    // Sideways as the table view does; the vertical bar's steps are rows.
    QTableView::scrollContentsBy(dx, 0);
    if (dy == 0) return;
    if (std::abs(dy) > RowsInSight()) {
        viewport()->update();
    } else {
        viewport()->scroll(0, dy * RowHeight());
    }
}

// The base class expects pixels here, while the bar holds rows.
int ReportListView::verticalOffset() const {
    return static_cast<int>(std::min<qint64>(qint64(TopRow()) * RowHeight(), kFarthest));
}

// Only columns can be hidden; a row has no hidden state in this list.
bool ReportListView::isIndexHidden(const QModelIndex& index) const {
    return horizontalHeader()->isSectionHidden(index.column());
}

QRect ReportListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || isIndexHidden(index)) return {};
    const QHeaderView& titles = *horizontalHeader();
    return QRect(titles.sectionViewportPosition(index.column()), RowY(index.row()),
                 titles.sectionSize(index.column()), RowHeight());
}

QModelIndex ReportListView::indexAt(const QPoint& point) const {
    const qint64 row = RowAt(point.y());
    // A point above the rows could still map to a real row once the list is scrolled, so negative
    // y is refused by itself.
    if (point.y() < 0 || row >= RowCount()) return {};
    const int column = horizontalHeader()->logicalIndexAt(point.x());
    if (column < 0) return {};
    return model()->index(static_cast<int>(row), column, rootIndex());
}

void ReportListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.parent() != rootIndex()) return;
    // A layout still pending would leave the bar with an old range, which would clamp the new top
    // wrongly.
    executeDelayedItemsLayout();
    const int row = index.row();
    const int sight = RowsInSight();
    int top = TopRow();
    switch (hint) {
        case EnsureVisible:
            if (row < top) {
                top = row;
            } else if (row >= top + sight) {
                // Moves just far enough to make the row the last whole one: with 5 in sight from
                // row 10, row 17 gives top 13.
                top = row - sight + 1;
            }
            break;
        case PositionAtTop:
            top = row;
            break;
        case PositionAtBottom:
            top = row - sight + 1;
            break;
        case PositionAtCenter:
            // With 5 rows in sight, row 20 gives top 18, two rows above it and two below.
            top = row - (sight - 1) / 2;
            break;
    }
    // Tops before the first row or past the last page are clamped by the bar's range.
    verticalScrollBar()->setValue(top);

    // Sideways only as far as brings the cell's column into sight.
    const QHeaderView& titles = *horizontalHeader();
    const int x = titles.sectionPosition(index.column());
    const int cellWidth = titles.sectionSize(index.column());
    const int width = viewport()->width();
    QScrollBar& sideways = *horizontalScrollBar();
    if (hint == PositionAtCenter) {
        sideways.setValue(x - (width - cellWidth) / 2);
    } else if (x < sideways.value() || cellWidth > width) {
        // A cell wider than the viewport is aligned at its left edge, so that its text is read
        // from the start.
        sideways.setValue(x);
    } else if (x + cellWidth > sideways.value() + width) {
        sideways.setValue(x + cellWidth - width);
    }
}

QModelIndex ReportListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = RowCount();
    if (count == 0) return {};
    const QModelIndex current = currentIndex();
    // Without a current row, any move starts at the first.
    if (!current.isValid()) {
        // The column displayed first, which need not be column 0 in the model; when the header has
        // none, 0 is used.
        const int column = horizontalHeader()->logicalIndex(0);
        return model()->index(0, std::max(column, 0), rootIndex());
    }
    // Wide enough that a step past either end cannot overflow before the clamp below: page up from
    // row 3 with 5 in sight gives -2, then 0.
    qint64 row = current.row();
    switch (action) {
        case MoveUp:
        case MovePrevious:
            --row;
            break;
        case MoveDown:
        case MoveNext:
            ++row;
            break;
        case MovePageUp:
            row -= RowsInSight();
            break;
        case MovePageDown:
            row += RowsInSight();
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = count - 1;
            break;
        case MoveLeft:
        case MoveRight:
            // Whole rows are chosen: sideways keys scroll a long text instead.
            horizontalScrollBar()->triggerAction(action == MoveLeft
                                                     ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
            return current;
    }
    row = std::clamp<qint64>(row, 0, count - 1);
    return model()->index(static_cast<int>(row), current.column(), rootIndex());
}

// Chooses whole rows by the rectangle's height alone; its left and right edges play no part. Parts
// reaching beyond the first or last row are cut off.
void ReportListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int count = RowCount();
    if (!selectionModel() || count == 0) return;
    const QRect area = rect.normalized();
    const qint64 top = RowAt(area.top());
    const qint64 bottom = RowAt(area.bottom());
    // Wholly past the rows, as a click below the last one: nothing is chosen.
    if (bottom < 0 || top >= count) {
        // This also forgets the current index, not just the selection. Without the Clear flag the
        // selection stays as it was.
        if (command & QItemSelectionModel::Clear) selectionModel()->clear();
        return;
    }
    const int lastColumn = model()->columnCount(rootIndex()) - 1;
    const QModelIndex from =
        model()->index(static_cast<int>(std::max<qint64>(top, 0)), 0, rootIndex());
    const QModelIndex to = model()->index(static_cast<int>(std::min<qint64>(bottom, count - 1)),
                                          lastColumn, rootIndex());
    selectionModel()->select(QItemSelection(from, to), command);
}

QRegion ReportListView::visualRegionForSelection(const QItemSelection& selection) const {
    // Only the part in sight of each range: a selection of a million rows is one range.
    QRegion region;
    const int top = TopRow();
    const int last = LastRowInSight();
    const QHeaderView& titles = *horizontalHeader();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) continue;
        // With rows 10 to 15 in sight, a range of 0 to 999,999 is cut to those six.
        const int first = std::max(range.top(), top);
        const int end = std::min(range.bottom(), last);
        if (first > end) continue;
        // One rectangle per column, because columns next to each other in the model may be apart
        // on screen.
        for (int column = range.left(); column <= range.right(); ++column) {
            if (titles.isSectionHidden(column)) continue;
            region += QRect(titles.sectionViewportPosition(column), RowY(first),
                            titles.sectionSize(column), (end - first + 1) * RowHeight());
        }
    }
    return region;
}

// Each row gets the common height, whatever its own texts would need.
int ReportListView::sizeHintForRow(int) const {
    return model() ? RowHeight() : -1;
}

int ReportListView::sizeHintForColumn(int column) const {
    if (!model()) return -1;
    // Settles the style and font first, so that the texts are measured as they will be drawn.
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (int row = TopRow(); row <= LastRowInSight(); ++row) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

void ReportListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The focus frame goes round the whole row.
    if (previous.isValid()) UpdateRow(previous.row());
    if (current.isValid()) UpdateRow(current.row());
}

void ReportListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The frame shows only with focus, so the row is repainted when focus comes and, below, when
    // it goes. Without a current index the row is -1 and UpdateRow does nothing.
    UpdateRow(currentIndex().row());
}

void ReportListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    UpdateRow(currentIndex().row());
}

bool ReportListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // Off the cells indexAt gives an invalid index, whose row is -1, so the highlight goes
            // away.
            SetHoveredRow(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()).row());
            break;
        case QEvent::HoverLeave:
            SetHoveredRow(-1);
            break;
        default:
            break;
    }
    return QTableView::viewportEvent(event);
}

void ReportListView::paintEvent(QPaintEvent* event) {
    if (RowCount() == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QRect area = event->rect();
    // Only rows the area touches are painted: with top row 10 and rows of 20, y from 45 to 64
    // gives rows 12 and 13.
    const int first = static_cast<int>(std::max<qint64>(RowAt(std::max(area.top(), 0)), 0));
    const int last = std::min(LastRowInSight(), static_cast<int>(RowAt(area.bottom())));
    for (int row = first; row <= last; ++row) PaintRow(painter, base, row, area);
}

void ReportListView::PaintRow(QPainter& painter, const QStyleOptionViewItem& base, int row,
                              const QRect& area) {
    const QHeaderView& titles = *horizontalHeader();
    int firstShown = -1;
    int lastShown = -1;
    // Goes by position on screen, since columns can be moved: the first and last found are the
    // row's visible ends. Both stay -1 when every column is hidden, and the loop below then does
    // not run.
    for (int visual = 0; visual < titles.count(); ++visual) {
        if (titles.isSectionHidden(titles.logicalIndex(visual))) continue;
        if (firstShown < 0) firstShown = visual;
        lastShown = visual;
    }
    for (int visual = firstShown; visual >= 0 && visual <= lastShown; ++visual) {
        const int column = titles.logicalIndex(visual);
        const QModelIndex index = model()->index(row, column, rootIndex());
        // A fresh copy for each cell, so that one cell's state does not carry over to the next.
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (titles.isSectionHidden(column) || !option.rect.intersects(area)) continue;
        if (selectionModel() && selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (row == hoveredRow) option.state |= QStyle::State_MouseOver;
        if (!(index.flags() & Qt::ItemIsEnabled)) {
            option.state &= ~QStyle::State_Enabled;
            // The state flag alone does not change the palette's colour group, from which the text
            // colour is taken.
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        if (alternatingRowColors() && row % 2 == 1) {
            option.features |= QStyleOptionViewItem::Alternate;
        }
        // Tells the style which cells end the row, so that it can draw the row's panel as one
        // piece.
        option.viewItemPosition = firstShown == lastShown ? QStyleOptionViewItem::OnlyOne
                                  : visual == firstShown  ? QStyleOptionViewItem::Beginning
                                  : visual == lastShown   ? QStyleOptionViewItem::End
                                                          : QStyleOptionViewItem::Middle;
        // The panel goes first, as the delegate draws the cell over it.
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    // Last, so that no cell paints over the frame.
    if (row == currentIndex().row()) PaintFocus(painter, base, row);
}

void ReportListView::PaintFocus(QPainter& painter, const QStyleOptionViewItem& base, int row) {
    // Either the list or its viewport may hold the focus.
    if (!hasFocus() && !viewport()->hasFocus()) return;
    QStyleOptionFocusRect frame;
    // Copies only the part common to all style options, such as state and palette; the rectangle
    // and background are set for the whole row below.
    frame.QStyleOption::operator=(base);
    frame.rect = RowRect(row);
    // Some styles draw a focus frame only when this state is set.
    frame.state |= QStyle::State_KeyboardFocusChange;
    const bool selected = selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
    frame.backgroundColor = base.palette.color(selected ? QPalette::Highlight : QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}
