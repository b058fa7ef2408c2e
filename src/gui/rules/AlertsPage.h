#pragma once

#include <QWidget>

#include "gui/rules/AlertsModel.h"

class QLabel;
class QTableView;
struct Alert;

// The Alerts tab: the last thousand times a rule fired. Activating one asks for its line.
class AlertsPage : public QWidget {
    Q_OBJECT
  public:
    AlertsPage(const AlertLog& log, const LanguageTable& language, QWidget* parent = nullptr);

    AlertsModel& Model() { return model; }
    // The line above the list: how often each rule matched on each router.
    void ShowCounts(const QString& counts);
    QString Counts() const;
    QTableView& List() { return *list; }

  signals:
    // The user chose this alert (double click or Enter): show what it is about.
    void AlertActivated(const Alert& alert);

  private:
    AlertsModel model;
    QTableView* list = nullptr;
    QLabel* counts = nullptr;
};
