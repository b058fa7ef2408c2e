/*
 * Lays out a line of counts above a read-only table of alerts. The table reads from the page's own
 * model, so new alerts appear once that model is refreshed, while the counts change only through
 * ShowCounts. Activating a row leaves the page as a signal carrying the alert.
 */
#include "gui/rules/AlertsPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/widgets/LanguageText.h"

AlertsPage::AlertsPage(const AlertLog& log, const LanguageTable& language, QWidget* parent)
    : QWidget(parent), model(log, language), list(new QTableView), counts(new QLabel) {
    counts->setObjectName("alertCounts");
    counts->setTextFormat(Qt::PlainText);
    // One line, however many routers: the whole of it in the tip.
    counts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    list->setObjectName("alerts");
    list->setAccessibleName(LanguageText(language, "AL_Tab"));
    list->setModel(&model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setWordWrap(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(counts);
    layout->addWidget(list);
    // The row is turned into its alert at the moment of activation, because a later refresh moves
    // alerts to other rows.
    connect(list, &QTableView::activated, this,
            [this](const QModelIndex& index) { emit AlertActivated(model.AlertAt(index.row())); });
}

void AlertsPage::ShowCounts(const QString& text) {
    counts->setText(text);
    counts->setToolTip(text);
}

QString AlertsPage::Counts() const {
    return counts->text();
}
