#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <deque>
#include <string>

#include "platform/ILogView.h"

// The rows of one log page: time, host and message, newest first.
//
// The store inserts at the top and trims the bottom one row at a time, in bursts far faster
// than a view can follow. So the view is told in batches: changes collect as counts of rows
// inserted at the top and of known rows deleted at the bottom, and a flush timed on the
// first change (at once after a quiet spell, otherwise a tenth of a second after the last)
// tells the view about all of them at once. Until then the view keeps seeing the rows it
// knows, unchanged; Count() is always the store's count.
class LogTableModel : public QAbstractTableModel, public ILogView {
    Q_OBJECT
  public:
    explicit LogTableModel(QObject* parent = nullptr);

    void SetHeaders(const QString& time, const QString& host, const QString& message);
    // The widget that Enable() enables and disables; not owned.
    void SetView(QWidget* view) { this->view = view; }

    void InsertTop(const std::string& time, const std::string& host,
                   const std::string& text) override;
    int Count() const override;
    void DeleteRow(int index) override;
    void DeleteAll() override;
    void Enable(bool enabled) override;

    // Tells the view about every change not yet told.
    void Flush();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    struct Row {
        std::string time;
        std::string host;
        std::string text;
    };

    int LiveKnownRows() const { return knownRows - deletedKnownRows; }
    void ScheduleFlush();
    void RemoveDeletedKnownRows();
    void AnnounceInsertedRows();
    void DropLastPendingRow();

    // Front to back: pendingInserts rows the view has not seen, then the knownRows rows it
    // shows, the last deletedKnownRows of which the store has already deleted.
    std::deque<Row> rows;
    int pendingInserts = 0;
    int knownRows = 0;
    int deletedKnownRows = 0;
    QTimer flushTimer;
    QElapsedTimer sinceFlush;
    // A dropped row whose strings' storage the next insert reuses.
    Row spare;
    std::array<QString, 3> headers;
    QPointer<QWidget> view;
};
