#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/history/HistoryPages.h"
#include "gui/rows/LogRowsModel.h"
#include "gui/threads/BackgroundJob.h"
#include "history/HistoryCriteria.h"

class RowsSnapshot;

// The lines a history search finds, newest first, read from the database a page at a time on
// a worker as the list shows them: a few pages are held, never all the matches. Until the
// matches are counted (on a second worker) the list grows a page at a time as it is scrolled
// down; then it has a row for every match, and a row whose page is not here yet shows empty
// until its page comes. Display strings are built only when a row is drawn.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Columns in model order, which is the order shown.
    enum Column {
        ReceivedColumn,
        RouterColumn,
        CategoryColumn,
        SeverityColumn,
        TimeColumn,
        HostColumn,
        MessageColumn,
        kColumnCount
    };
    static constexpr int SeverityRole = LogRowsModel::SeverityRole;
    // Pages held at most: enough for a screen and the scrolling around it.
    static constexpr size_t kHeldPages = 16;

    explicit HistoryTableModel(QObject* parent = nullptr);
    ~HistoryTableModel() override;

    void SetDatabasePath(std::string path);
    void SetHeaders(const std::array<QString, kColumnCount>& titles);
    void SetSeverityNames(const std::array<QString, 8>& names) { severityNames = names; }
    // The background a row is marked with, as on the log pages; asked only when it is drawn.
    void SetHighlighter(LogRowsModel::Highlighter highlighter) {
        this->highlighter = std::move(highlighter);
    }
    // The names of the LogCategory values from 0.
    void SetCategoryNames(std::vector<QString> names) { categoryNames = std::move(names); }

    // Starts a search: the rows of the last one go at once; its first page follows, and then
    // its count.
    void Search(HistoryCriteria criteria);
    // The matches, once counted.
    std::optional<uint64_t> Count() const { return count; }
    // Why the database could not be read, if it could not.
    const QString& Error() const { return error; }
    // Pages held now; never more than kHeldPages.
    size_t HeldPages() const { return held.size(); }

    // The line of `row`, null while its page is not here (it is asked for).
    const HistoryLine* Line(int row) const;
    // The rows of `ranges` (ascending, apart), read again from the database on the worker
    // that copies or exports them.
    std::unique_ptr<RowsSnapshot> Snapshot(const std::vector<LogRowsModel::RowRange>& ranges) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  signals:
    // The rows, the count or the error changed.
    void CountsChanged();
    // A page came and its rows show.
    void PageShown();

  private:
    struct PageRead {
        uint64_t search = 0;
        size_t page = 0;
        HistoryPages pages;
        std::vector<HistoryLine> lines;
        std::string error;
    };
    struct CountRead {
        uint64_t search = 0;
        uint64_t count = 0;
        std::string error;
    };
    struct HeldPage {
        std::vector<HistoryLine> lines;
        uint64_t lastUse = 0;
    };

    void Want(size_t page) const;
    void ReadNextWanted();
    void OnPageRead();
    void StartCount();
    void OnCounted();
    void Hold(size_t page, std::vector<HistoryLine> lines);
    void ShowRows(size_t rows);
    QString Cell(const HistoryLine& line, int column) const;

    std::string databasePath;
    HistoryCriteria criteria;
    uint64_t search = 0;
    HistoryPages pages;
    int shownRows = 0;
    std::optional<uint64_t> count;
    QString error;
    mutable std::map<size_t, HeldPage> held;
    mutable uint64_t uses = 0;
    // The page the list asked for last, read next.
    mutable std::optional<size_t> wanted;
    std::array<QString, kColumnCount> headers;
    std::array<QString, 8> severityNames;
    LogRowsModel::Highlighter highlighter;
    std::vector<QString> categoryNames;
    // Each worker has a reader of its own, used on its thread only; the jobs go first.
    std::unique_ptr<HistoryReader> pageReader;
    std::unique_ptr<HistoryReader> countReader;
    BackgroundJob<PageRead> pageJob;
    BackgroundJob<CountRead> countJob;
};
