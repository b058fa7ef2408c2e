#pragma once

#include <QList>
#include <QMetaObject>
#include <QTableView>

#include <functional>

// A report list: rows of texts under column titles, whole rows selected, one line a row. Its
// column widths follow a rule of its width, kept as the page is laid out and resized.
//
// It keeps nothing per row, so that a list of millions of rows costs what a screenful does:
// every row is as high as the first, a row's place is computed from its number and the
// vertical scroll bar counts rows. Only the rows in sight are drawn or measured. The table
// view's header of rows would keep a record per row, so it never follows the model and
// stays hidden; the table view's calls about single rows (rowAt, rowHeight, hideRow and the
// like) do not apply here. Being a table view still, the list shows assistive tools its rows
// and cells as a table.
class ReportListView : public QTableView {
    Q_OBJECT
  public:
    // The column widths for a list `width` pixels wide.
    using WidthRule = std::function<QList<int>(int width)>;
    // What the rule is given: the list's whole width, or the width its rows are drawn in
    // (without the frame and a vertical scroll bar), for columns that fill it exactly.
    enum class WidthOf { List, Rows };

    explicit ReportListView(QWidget* parent = nullptr);

    void SetWidthRule(WidthRule rule, WidthOf basis = WidthOf::List);
    // Sets the widths by the rule again, for a rule that also weighs the texts shown. A list
    // out of sight (a tab behind another) is measured when it is shown: measuring reads the
    // texts of the rows in sight, which a list that is not drawn would otherwise never build.
    void ApplyWidthRule();

    // The width a column needs for its title and the texts of the rows in sight, which are
    // the only ones whose texts are built: the same cost for a list of any length.
    int WidthOfTexts(int column) const;

    void setModel(QAbstractItemModel* model) override;
    void reset() override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;

    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    // The first rows of an empty list are measured, for a rule that weighs texts.
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

  private:
    int RowCount() const;
    // The height of every row: the first row's, measured once.
    int RowHeight() const;
    int TopRow() const;
    // The rows wholly in sight, at least one.
    int RowsInSight() const;
    // The last row at least partly in sight, or -1 in an empty list.
    int LastRowInSight() const;
    // The row at `y` in the viewport, counted from the top row; may lie outside the list.
    qint64 RowAt(int y) const;
    // The top of `row` in the viewport, kept within what a rectangle can hold.
    int RowY(int row) const;
    // The whole row across all columns, in the viewport.
    QRect RowRect(int row) const;
    void UpdateRow(int row);
    void SetHoveredRow(int row);
    // After rows came or went: the scroll bar and the rows in sight.
    void RowsChanged();
    void SetRowRange();
    void PaintRow(QPainter& painter, const QStyleOptionViewItem& base, int row, const QRect& area);
    void PaintFocus(QPainter& painter, const QStyleOptionViewItem& base, int row);

    WidthRule widthRule;
    WidthOf basis = WidthOf::List;
    // The widths wait for the list to be shown.
    bool widthsPending = false;
    // 0 until measured.
    mutable int rowHeight = 0;
    int hoveredRow = -1;
    QMetaObject::Connection removals;
};
