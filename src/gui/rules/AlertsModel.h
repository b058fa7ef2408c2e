#pragma once

#include <QAbstractTableModel>

#include <cstdint>

class AlertLog;
class LanguageTable;
struct Alert;

// The Alerts page's rows over the rule engine's log of alerts, newest first. The log is the
// container; a row's texts are built only when it is drawn.
class AlertsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { TimeColumn, RuleColumn, RouterColumn, WhatColumn, kColumnCount };

    // Both must outlive the model.
    AlertsModel(const AlertLog& log, const LanguageTable& language, QObject* parent = nullptr);

    // Takes in the alerts added since the last call: the new at the top, the ones the log
    // let go of off the bottom.
    void Refresh();
    const Alert& AlertAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QString WhatText(const Alert& alert) const;

    const AlertLog& log;
    const LanguageTable& language;
    int shown = 0;
    // Alerts in the log ahead of the shown rows, not yet taken in.
    int pending = 0;
    uint64_t seen = 0;  // the log's count of alerts added when last refreshed
};
