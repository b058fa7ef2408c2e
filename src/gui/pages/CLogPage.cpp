#include "pages/CLogPage.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

#include "text/LanguageTable.h"
#include "widgets/LanguageText.h"

namespace {

enum Column { kTime, kHost, kMessage };

}  // namespace

CLogPage::CLogPage(QWidget* parent) : QWidget(parent), list(this) {
    list.setAccessibleName(QStringLiteral("Log list"));
    list.setModel(&model);
    list.setAlternatingRowColors(false);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A narrow list must be able to give the host column no width at all.
    list.header()->setMinimumSectionSize(0);
    list.header()->setSectionsMovable(false);
    list.SetWidthRule([this](int width) { return ColumnWidths(width); },
                      ReportListView::WidthOf::Rows);
    model.SetView(&list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(&list);
}

void CLogPage::InitPage() {
    initialised = true;
    SetColumnTitles();
    list.ApplyWidthRule();
}

void CLogPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!initialised) InitPage();
}

void CLogPage::SetColumnTitles() {
    if (!language) return;
    model.SetHeaders(LanguageText(*language, "Log_Time"), LanguageText(*language, "Log_Host"),
                     LanguageText(*language, "Log_Message"));
}

QList<int> CLogPage::ColumnWidths(int width) const {
    // The message keeps a third of the width at least: it is what the reader came for.
    const int most = width / 3;
    const int time = std::min(list.WidthOfTexts(kTime), most);
    const int host = std::min(list.WidthOfTexts(kHost), most);
    return {time, host, std::max(width - time - host, 0)};
}
