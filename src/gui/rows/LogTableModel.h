#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "core/platform/ILogView.h"
#include "core/store/LogList.h"
#include "gui/rows/LogRowsModel.h"

// The live rows of one log page: the chosen router's lines of one category, newest first.
//
// The store inserts at the top and trims the bottom one row at a time, in bursts far faster
// than a view can follow. So the view is told in batches: rows inserted at the top wait
// unseen, rows the store deleted at the bottom stay as "ghosts" the view still shows, and a
// flush timed on the first change (at once after a quiet spell, otherwise a tenth of a
// second after the last) tells the view about all of them at once. Held still, the flush
// tells only of deletions and the new rows keep waiting. Count() is always the store's
// count.
//
// The view sees the rows the filter lets through. Each row has a number, counting up from
// the first row ever inserted, so that the shown rows are a list of numbers that new rows
// and trimming change only at its ends.
class LogTableModel : public LogRowsModel, public ILogView {
    Q_OBJECT
  public:
    explicit LogTableModel(QObject* parent = nullptr);

    // The widget that Enable() enables and disables; not owned.
    void SetView(QWidget* view) { this->view = view; }

    void InsertTop(const SyslogEntryView& entry) override;
    int Count() const override;
    void DeleteRow(int index) override;
    void DeleteAll() override;
    void Enable(bool enabled) override;

    // Tells the view about every change not yet told, but for rows held back.
    void Flush();

    void SetFilter(const RowFilter& filter) override;
    int TotalRows() const override { return Count(); }
    int WaitingRows() const override { return held ? pendingShown : 0; }
    void SetHeld(bool held) override;
    RowFields Fields(int row) const override;
    // The rows' strings are copied a share at a time, oldest first (LiveRowsSnapshot).
    std::unique_ptr<RowsSnapshot> Snapshot(const std::vector<RowRange>& ranges) const override;
    // The number of the shown row `row`, which the row keeps while it is in the list.
    uint64_t ShownRowNumber(int row) const {
        return shown[static_cast<size_t>(pendingShown + row)];
    }
    // The fields of the row numbered `number`; none once it has left the list.
    std::optional<RowFields> FieldsNumbered(uint64_t number) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

  private:
    using RowNumber = uint64_t;

    SyslogEntryView RowNumbered(RowNumber number) const {
        return rows[static_cast<size_t>(newest - number)];
    }
    // The row at `row` of the view.
    SyslogEntryView ViewRow(int row) const {
        return RowNumbered(shown[static_cast<size_t>(pendingShown + row)]);
    }
    bool Shows(const SyslogEntryView& row) const {
        return filter.Shows(row.time, row.host, row.text);
    }
    static RowFields FieldsOf(const SyslogEntryView& row);
    int KnownShown() const { return static_cast<int>(shown.size()) - pendingShown; }

    // Marks the time from a begin...() to past its end...(), while the view answers a change.
    class Telling {
      public:
        explicit Telling(LogTableModel& model)
            : model(model), outer(std::exchange(model.telling, true)) {}
        ~Telling() { model.telling = outer; }
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;

      private:
        LogTableModel& model;
        bool outer;
    };

    void ScheduleFlush();
    void DeleteBottomRow();
    void RemoveRow(size_t index);
    void RemoveGhosts();
    void DropGhostRows();
    void AnnounceInsertedRows();
    // Lists again the rows the filter lets through, all of them told.
    void ShowAgain();

    // Newest first, held as compactly as the store's lists. The last `ghosts` rows are gone
    // from the store's list; they stay while the view may still show them.
    LogList rows;
    RowNumber newest = 0;
    int ghosts = 0;
    // The numbers of the rows the filter lets through, newest first: the first pendingShown
    // the view has not been told of, the rest it shows, the last shownGhosts of them ghosts.
    std::deque<RowNumber> shown;
    int pendingShown = 0;
    int shownGhosts = 0;
    bool held = false;
    bool countsChanged = false;
    bool telling = false;

    QTimer flushTimer;
    QElapsedTimer sinceFlush;
    QPointer<QWidget> view;
};
