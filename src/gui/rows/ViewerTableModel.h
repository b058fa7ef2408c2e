#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/viewer/ViewerFileIndex.h"
#include "core/viewer/ViewerRow.h"
#include "core/viewer/ViewerTabId.h"
#include "gui/rows/LogRowsModel.h"
#include "gui/threads/BackgroundJob.h"

// The rows of one log viewer tab: the entries of every file loaded so far, the last file's on
// top and each file's last entry first.
//
// It holds no texts, only the loaded files' indexes: a row's texts are read from its file
// when the view draws it. A load of any size goes in with one insert. A filter looks through
// the rows on a worker thread, reading the files in large pieces, and the rows it lets
// through come in with one reset; rows a follower adds to a file are matched there too
// before they show at the top, or wait while the list is held. So nothing on the GUI thread
// grows with the number of rows but a list of the rows a filter lets through.
class ViewerTableModel : public LogRowsModel {
    Q_OBJECT
  public:
    explicit ViewerTableModel(ViewerTabId tab, QObject* parent = nullptr);
    // A filter still looking is asked to stop.
    ~ViewerTableModel() override;

    // Shows the tab's entries of `file` above the rows already shown.
    void AddRowsAbove(std::shared_ptr<const ViewerFileIndex> file);
    // Takes in the rows a follower has added to the index of `file`, a file loaded before.
    void TakeNewRows(const ViewerFileIndex& file);

    void SetFilter(const RowFilter& filter) override;
    int TotalRows() const override;
    int WaitingRows() const override;
    void SetHeld(bool held) override;
    RowFields Fields(int row) const override;
    std::unique_ptr<RowsSnapshot> Snapshot(const std::vector<RowRange>& ranges) const override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // A view asks for these of every row when it lays its rows out, a million times for a
    // large file: they look at the row and column numbers only, never through other calls.
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    struct Load {
        std::shared_ptr<const ViewerFileIndex> file;
        // The rows of the file's tab taken in, in file order from the first.
        size_t taken = 0;
        // Under a filter: of the rows before `matched`, those it lets through.
        std::vector<uint32_t> passing;
        size_t matched = 0;
        // How many of the rows let through are shown; the later ones wait.
        size_t shown = 0;
    };
    // Rows of one load to look through on the worker: a copy of its rows as they were.
    struct MatchWork {
        size_t load;
        std::shared_ptr<const ViewerFileIndex> file;
        ViewerTabRows rows;
        size_t first;
        size_t end;
    };
    struct MatchResult {
        unsigned generation = 0;
        // Whether it is a new filter's look at every row, to come in with a reset.
        bool whole = false;
        RowFilter filter;
        std::vector<MatchWork> work;
        // One list for each piece of work; none when stopped.
        std::vector<std::optional<std::vector<uint32_t>>> passing;
    };

    // The rows of a load a shown filter lets through (all of them without one).
    size_t Passed(const Load& load) const;
    // The entry, in file order, of the `k`th row a load lets through.
    size_t EntryIndex(const Load& load, size_t k) const;
    // The texts of the shown row `row`; the last row read is kept, since the view asks for
    // each of its cells in turn.
    const ViewerRow& RowAt(int row) const;
    int ShownRowsAbove(size_t load) const;
    void ShowWaitingRows(size_t load);
    void ShowAllWaitingRows();
    // Looks through the rows of every load not yet matched, unless a look is running.
    void MatchNewRows();
    void StartMatching(bool whole, std::vector<MatchWork> work);
    void OnMatched();
    void TakeWholeMatch(MatchResult& result);
    void TakeNewMatches(MatchResult& result);

    ViewerTabId tab;
    // Oldest first; the rows of the last load are on top.
    std::vector<Load> loads;
    int shownRows = 0;
    bool held = false;
    // The filter the shown rows are of; `filter` is the one asked for.
    RowFilter shownFilter;

    unsigned generation = 0;
    BackgroundJob<MatchResult> matching;

    struct ReadRow {
        const ViewerFileIndex* file = nullptr;
        size_t entry = 0;
        ViewerRow texts;
    };
    mutable ReadRow lastRead;
};
