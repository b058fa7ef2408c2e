#include "pages/ReportListView.h"

#include <QHeaderView>

#include "pages/SingleLineDelegate.h"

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
}

void ReportListView::SetWidthRule(WidthRule rule) {
    widthRule = std::move(rule);
    ApplyWidthRule();
}

void ReportListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    ApplyWidthRule();
}

void ReportListView::ApplyWidthRule() {
    if (!widthRule) return;
    const QList<int> widths = widthRule(width());
    for (int column = 0; column < widths.size(); ++column) {
        setColumnWidth(column, widths[column]);
    }
}
