#include "pages/CLogPage.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "text/LanguageTable.h"
#include "widgets/LanguageText.h"

namespace {

enum Column { kTime, kHost, kMessage };

}  // namespace

CLogPage::CLogPage(QWidget* parent) : QWidget(parent), list(this) {
    list.setAccessibleName(QStringLiteral("Log list"));
    list.setModel(&model);
    list.setItemDelegate(&gridLines);
    list.setUniformRowHeights(true);
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    list.setAlternatingRowColors(false);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setAllColumnsShowFocus(true);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The message column is as wide as the list on purpose; stretching would undo that, and
    // a narrow list must be able to give the host column no width at all.
    list.header()->setStretchLastSection(false);
    list.header()->setMinimumSectionSize(0);
    list.header()->setSectionsMovable(false);
    model.SetView(&list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(&list);
}

void CLogPage::InitPage() {
    initialised = true;
    SetColumnTitles();
    SetColumnWidths();
}

void CLogPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The list has its real size by now: children get theirs before the parent's show event.
    if (!initialised) InitPage();
}

void CLogPage::SetColumnTitles() {
    if (!language) return;
    model.SetHeaders(LanguageText(*language, "Log_Time"), LanguageText(*language, "Log_Host"),
                     LanguageText(*language, "Log_Message"));
}

void CLogPage::SetColumnWidths() {
    const int width = list.viewport()->width();
    list.setColumnWidth(kTime, width * 2 / 10);
    list.setColumnWidth(kHost, width / 10);
    list.setColumnWidth(kMessage, width);
}
