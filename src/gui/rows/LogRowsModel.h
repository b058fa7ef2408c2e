#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QItemSelection>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/find/RowFilter.h"

class RowsSnapshot;

// The rows a log page lists, newest first: the live lines of the chosen router, or the
// entries of the files a viewer has loaded. The page finds, holds still, copies and exports
// through this, whichever rows are behind it.
//
// rowCount() counts the rows shown: those the filter lets through and that are not held
// back. Display strings are built only when a row is drawn.
class LogRowsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Columns in model order; the page shows them as Received, Time, Host, Severity, Message.
    // The router and its category are cells of copied and exported history rows only: a live
    // page and a viewer tab list one router's lines of one category.
    enum Column {
        TimeColumn,
        HostColumn,
        MessageColumn,
        SeverityColumn,
        ReceivedColumn,
        RouterColumn,
        CategoryColumn
    };
    static constexpr int kColumnCount = 5;
    // The severity of a row whose line carries none.
    static constexpr int kNoSeverity = -1;
    // The arrival time of a row that has none (a row read from a file).
    static constexpr int64_t kNoArrival = -1;
    // The role of a row's severity (0 emergency to 7 debug, or kNoSeverity), for the page's
    // colours.
    static constexpr int SeverityRole = Qt::UserRole + 1;

    // A shown row's fields as the model holds them: code page 1252 bytes, valid until the
    // model is asked for another row or changes.
    struct RowFields {
        std::string_view time;
        std::string_view host;
        std::string_view text;
        int severity = kNoSeverity;
        // Milliseconds since the epoch, on the monitor's own clock.
        int64_t receivedMs = kNoArrival;
        // A line of the newer layout: the sender's stamp in full, as sent; empty for others.
        std::string_view stamp{};
        // History rows only: which router's line it is, and where it was filed.
        struct Origin {
            std::string_view router;  // dotted address
            int category = -1;        // the LogCategory, or -1 for none
        };
        Origin origin{};
    };

    // Shown rows from `first` up to `end`.
    struct RowRange {
        int first;
        int end;
    };
    // A view's selection as ascending ranges that lie apart: a few ranges, however many rows
    // they hold.
    static std::vector<RowRange> RangesOf(const QItemSelection& selection);

    using QAbstractTableModel::QAbstractTableModel;

    void SetHeaders(const std::array<QString, kColumnCount>& titles);
    // The monitor's own arrival time, local, to the millisecond; empty for kNoArrival.
    static QString ArrivalText(int64_t receivedMs);
    // The names of the severities 0 (emergency) to 7 (debug), for the Severity column.
    void SetSeverityNames(const std::array<QString, 8>& names) { severityNames = names; }
    // The words around a sender's full stamp in the tooltips of Time and Received, "%1" for
    // the stamp.
    void SetStampWords(const QString& words) { stampWords = words; }
    // The background a row is marked with (the rules' highlight); none for the list's own.
    // Asked only when the row is drawn.
    using Highlighter = std::function<std::optional<QColor>(const RowFields& row)>;
    void SetHighlighter(Highlighter highlighter) { this->highlighter = std::move(highlighter); }

    // Shows from now on only the rows the filter lets through, of those already here and of
    // those to come. FilterApplied() follows once the shown rows are those of the filter,
    // at once or, for rows that take long to look through, later.
    virtual void SetFilter(const RowFilter& filter) = 0;
    const RowFilter& Filter() const { return filter; }

    // Every row, shown or not.
    virtual int TotalRows() const = 0;
    // Rows that came while the list was held still and are not shown yet.
    virtual int WaitingRows() const = 0;
    // Held, rows that come wait instead of moving the rows on screen; let go, they show.
    virtual void SetHeld(bool held) = 0;

    // The fields of the shown row `row`.
    virtual RowFields Fields(int row) const = 0;
    // The shown rows of `ranges` (ascending, apart) as they are now, for a worker to copy or
    // export.
    virtual std::unique_ptr<RowsSnapshot> Snapshot(const std::vector<RowRange>& ranges) const = 0;
    // The next shown row from `from` (not included) downwards, or upwards when `down` is
    // false, whose texts hold the pattern; -1 when there is none. Wraps around the list once;
    // from no row, downwards starts at the top and upwards at the bottom.
    int FindMatch(int from, bool down, const ITextMatcher& pattern) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display strings are built only when the row is drawn.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // The shown, total or waiting count changed.
    void CountsChanged();
    void FilterApplied();

  protected:
    // To be set by SetFilter().
    RowFilter filter;

  private:
    QString StampTip(int column, const RowFields& row) const;
    std::array<QString, kColumnCount> headers;
    Highlighter highlighter;
    std::array<QString, 8> severityNames;
    QString stampWords = QStringLiteral("%1");
};
