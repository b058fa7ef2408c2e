#include "gui/pages/ReportListView.h"

#include <QHeaderView>

#include <algorithm>

#include "gui/pages/SingleLineDelegate.h"

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::StyledPanel);
    setItemDelegate(new SingleLineDelegate(this));
    // The last column keeps its own width, which may reach past the list's edge.
    header()->setStretchLastSection(false);
    // Texts are measured in the rows in sight only, however long the list.
    header()->setResizeContentsPrecision(0);
}

void ReportListView::SetWidthRule(WidthRule rule, WidthOf basis) {
    widthRule = std::move(rule);
    this->basis = basis;
    ApplyWidthRule();
}

void ReportListView::resizeEvent(QResizeEvent* event) {
    // Called for the list and, through the scroll area, for its viewport: a vertical scroll
    // bar that comes or goes changes the room for the rows.
    QTreeView::resizeEvent(event);
    ApplyWidthRule();
}

void ReportListView::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    if (widthsPending) ApplyWidthRule();
}

void ReportListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTreeView::rowsInserted(parent, start, end);
    // Before the rows are first drawn, so that they are drawn once, in their columns.
    if (model()->rowCount(parent) == end - start + 1) ApplyWidthRule();
}

void ReportListView::ApplyWidthRule() {
    if (!widthRule) return;
    widthsPending = !isVisible();
    if (widthsPending) return;
    const QList<int> widths = widthRule(basis == WidthOf::Rows ? viewport()->width() : width());
    for (int column = 0; column < widths.size(); ++column) {
        setColumnWidth(column, widths[column]);
    }
}

int ReportListView::WidthOfTexts(int column) const {
    return std::max(header()->sectionSizeHint(column), sizeHintForColumn(column));
}
