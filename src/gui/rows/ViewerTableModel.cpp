/*
 * Lists the entries of several loaded files as one table, reading a row's texts from its file when
 * asked. Loads are appended to a vector and shown in reverse, the last on top, and entries within
 * a load run backwards too. Per load, `taken` counts the entries accepted, `matched` those the
 * filter has looked at and `shown` those the view knows. An active filter runs as a background
 * job, whose result comes back through OnMatched(); the generation number tells whether it still
 * belongs to the current filter.
 */
#include "gui/rows/ViewerTableModel.h"

#include <climits>
#include <utility>

#include "core/viewer/ViewerRowMatching.h"
#include "core/viewer/ViewerShownRows.h"
#include "gui/rows/ViewerTabSnapshot.h"

namespace {

// A view counts rows in an int; rows beyond that could not be shown. Two billion rows would
// take many files of the largest size the viewer reads.
bool FitsInView(size_t rows, size_t more) {
    // Subtracts instead of adding, so that a huge `more` cannot overflow the sum. `rows` must not
    // exceed INT_MAX, which holds for a count taken from TotalRows().
    return more <= static_cast<size_t>(INT_MAX) - rows;
}

}  // namespace

ViewerTableModel::ViewerTableModel(ViewerTabId tab, QObject* parent)
    : LogRowsModel(parent), tab(tab) {
    connect(&matching, &BackgroundJobNotice::Finished, this, &ViewerTableModel::OnMatched);
}

ViewerTableModel::~ViewerTableModel() = default;

void ViewerTableModel::AddRowsAbove(std::shared_ptr<const ViewerFileIndex> file) {
    const size_t count = file->RowCount(tab);
    if (!FitsInView(static_cast<size_t>(TotalRows()), count)) return;
    // Even without rows: a follower may add some.
    loads.push_back({std::move(file), count, {}, 0, 0});
    // With a filter shown this starts a look in the background, and the call below finds nothing
    // to show until its matches are in.
    MatchNewRows();
    ShowWaitingRows(loads.size() - 1);
    emit CountsChanged();
}

void ViewerTableModel::TakeNewRows(const ViewerFileIndex& file) {
    for (size_t i = loads.size(); i-- > 0;) {
        Load& load = loads[i];
        if (load.file.get() != &file) continue;
        const size_t count = file.RowCount(tab);
        // Should the count ever shrink, the unsigned difference wraps to a huge number that does
        // not fit either, so nothing changes.
        if (count == load.taken ||
            !FitsInView(static_cast<size_t>(TotalRows()), count - load.taken)) {
            return;
        }
        load.taken = count;
        MatchNewRows();
        if (!held) ShowWaitingRows(i);
        emit CountsChanged();
        return;
    }
}

// Goes by shownFilter, not `filter`: until the look for a new filter has ended, the rows on screen
// are still those of the one before.
size_t ViewerTableModel::Passed(const Load& load) const {
    return shownFilter.Active() ? load.passing.size() : load.taken;
}

// The entry behind the k-th row that passes, counted from the load's oldest.
size_t ViewerTableModel::EntryIndex(const Load& load, size_t k) const {
    return shownFilter.Active() ? load.passing[k] : k;
}

// Later loads stand higher: with loads showing 5, 3 and 2 rows, load 0 starts at view row 5.
int ViewerTableModel::ShownRowsAbove(size_t load) const {
    int above = 0;
    for (size_t i = load + 1; i < loads.size(); ++i) above += static_cast<int>(loads[i].shown);
    return above;
}

void ViewerTableModel::ShowWaitingRows(size_t i) {
    Load& load = loads[i];
    const size_t waiting = Passed(load) - load.shown;
    if (waiting == 0) return;
    // A load's newest rows are on its top.
    const int at = ShownRowsAbove(i);
    beginInsertRows(QModelIndex(), at, at + static_cast<int>(waiting) - 1);
    // Both counts change between begin and end, so that rowCount() and RowAt() agree once the view
    // asks again.
    load.shown += waiting;
    shownRows += static_cast<int>(waiting);
    endInsertRows();
}

void ViewerTableModel::ShowAllWaitingRows() {
    for (size_t i = 0; i < loads.size(); ++i) ShowWaitingRows(i);
}

void ViewerTableModel::SetFilter(const RowFilter& newFilter) {
    filter = newFilter;
    // Raised before a look starts, because the job carries the number with it and OnMatched()
    // drops a result whose number is out of date.
    ++generation;
    // A look for the filter before is of no use any more.
    matching.Stop();
    if (filter.Active()) {
        std::vector<MatchWork> work;
        for (size_t i = 0; i < loads.size(); ++i) {
            work.push_back({i, loads[i].file, loads[i].file->Rows(tab), 0, loads[i].taken});
        }
        // The old rows and shownFilter stay in place until the result arrives, so the list does
        // not go blank meanwhile.
        StartMatching(true, std::move(work));
        return;
    }
    // Every row shows at once: nothing to look through.
    beginResetModel();
    shownFilter = filter;
    shownRows = 0;
    for (Load& load : loads) {
        load.passing = {};
        load.matched = load.shown = load.taken;
        shownRows += static_cast<int>(load.shown);
    }
    lastRead = {};
    endResetModel();
    emit FilterApplied();
    emit CountsChanged();
}

// Looks only at entries from `matched` up to `taken`: with 40 and 45, at entries 40 to 44.
void ViewerTableModel::MatchNewRows() {
    if (!shownFilter.Active()) {
        for (Load& load : loads) load.matched = load.taken;
        return;
    }
    // Rows that come meanwhile are looked at once the running look has ended.
    if (matching.IsRunning()) return;
    std::vector<MatchWork> work;
    for (size_t i = 0; i < loads.size(); ++i) {
        const Load& load = loads[i];
        if (load.matched < load.taken) {
            work.push_back({i, load.file, load.file->Rows(tab), load.matched, load.taken});
        }
    }
    if (!work.empty()) StartMatching(false, std::move(work));
}

void ViewerTableModel::StartMatching(bool whole, std::vector<MatchWork> work) {
    // The job owns a clone of the filter and its list of work, so the worker never reads the
    // model's own members while the GUI thread changes them.
    MatchResult job{generation, whole, filter.Clone(), std::move(work), {}};
    matching.Start([job = std::move(job)](std::stop_token stop) mutable {
        for (const MatchWork& work : job.work) {
            job.passing.push_back(MatchViewerRows(work.file->File(), work.rows, work.first,
                                                  work.end, job.filter, stop));
        }
        return std::move(job);
    });
}

void ViewerTableModel::OnMatched() {
    std::optional<MatchResult> taken = matching.TakeResult();
    if (!taken) return;
    MatchResult& result = *taken;
    // A missing list means that load's look was cut short. The whole result is then dropped, as
    // the methods below read each list without checking.
    const bool stopped = std::find(result.passing.begin(), result.passing.end(), std::nullopt) !=
                         result.passing.end();
    if (result.generation == generation && !stopped) {
        if (result.whole) {
            TakeWholeMatch(result);
        } else {
            TakeNewMatches(result);
        }
    }
    // Also after a dropped result: rows that came while the look ran were put off until now.
    MatchNewRows();
}

void ViewerTableModel::TakeWholeMatch(MatchResult& result) {
    beginResetModel();
    // Changed inside the reset together with the lists, because Passed() and EntryIndex() choose
    // by it between `passing` and plain entry numbers.
    shownFilter = result.filter;
    for (Load& load : loads) {
        // Loads added while the look ran are looked at next.
        load.passing.clear();
        load.matched = load.shown = 0;
    }
    shownRows = 0;
    for (size_t w = 0; w < result.work.size(); ++w) {
        // The index taken when the look began still fits, since loads are added at the end and
        // none is removed.
        Load& load = loads[result.work[w].load];
        load.passing = std::move(*result.passing[w]);
        load.matched = result.work[w].end;
        load.shown = load.passing.size();
        shownRows += static_cast<int>(load.shown);
    }
    lastRead = {};
    endResetModel();
    emit FilterApplied();
    emit CountsChanged();
}

void ViewerTableModel::TakeNewMatches(MatchResult& result) {
    for (size_t w = 0; w < result.work.size(); ++w) {
        Load& load = loads[result.work[w].load];
        const std::vector<uint32_t>& found = *result.passing[w];
        // Added at the end, so that the first `shown` numbers of the list remain the rows already
        // on screen.
        load.passing.insert(load.passing.end(), found.begin(), found.end());
        load.matched = result.work[w].end;
    }
    if (!held) ShowAllWaitingRows();
    emit CountsChanged();
}

// The sum fits an int because FitsInView() is asked before a load is added or grows.
int ViewerTableModel::TotalRows() const {
    size_t total = 0;
    for (const Load& load : loads) total += load.taken;
    return static_cast<int>(total);
}

// Counts rows that passed but are not shown; rows the filter has yet to look at are not among
// them.
int ViewerTableModel::WaitingRows() const {
    size_t waiting = 0;
    for (const Load& load : loads) waiting += Passed(load) - load.shown;
    return static_cast<int>(waiting);
}

void ViewerTableModel::SetHeld(bool hold) {
    // The flag alone holds rows back: TakeNewRows() and TakeNewMatches() check it before they show
    // any.
    held = hold;
    if (held) return;
    ShowAllWaitingRows();
    emit CountsChanged();
}

// `row` must be a shown row, or the walk runs past the last load. With 3 rows shown in the top
// load and 5 in the next, row 4 becomes row 1 of the second, whose k is 5 - 1 - 1 = 3. The
// reference holds until another row is read.
const ViewerRow& ViewerTableModel::RowAt(int row) const {
    // Loads are few: walking them from the top is quicker than keeping sums.
    auto load = loads.rbegin();
    for (; row >= static_cast<int>(load->shown); ++load) row -= static_cast<int>(load->shown);
    const size_t entry = EntryIndex(*load, load->shown - 1 - static_cast<size_t>(row));
    // One row is kept, so that asking for several columns of the same row reads the file once.
    if (lastRead.file != load->file.get() || lastRead.entry != entry) {
        lastRead = {load->file.get(), entry, load->file->EntryRow(tab, entry)};
    }
    return lastRead.texts;
}

LogRowsModel::RowFields ViewerTableModel::Fields(int row) const {
    const ViewerRow& texts = RowAt(row);
    return {texts.time, texts.host, texts.text, texts.severity.value_or(kNoSeverity), kNoArrival};
}

std::unique_ptr<RowsSnapshot> ViewerTableModel::Snapshot(
    const std::vector<RowRange>& ranges) const {
    // The row lists and the numbers of the entries a filter lets through; never the texts.
    ViewerShownRows shown;
    for (auto load = loads.rbegin(); load != loads.rend(); ++load) {
        std::optional<std::vector<uint32_t>> passing;
        if (shownFilter.Active()) {
            // Cut to the first `shown` numbers, which leaves out rows still held back.
            passing.emplace(load->passing.begin(),
                            load->passing.begin() + static_cast<ptrdiff_t>(load->shown));
        }
        shown.AddBelow(load->file, load->file->Rows(tab), std::move(passing), load->shown);
    }
    return std::make_unique<ViewerTabSnapshot>(std::move(shown), ranges);
}

int ViewerTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows;
}

QModelIndex ViewerTableModel::index(int row, int column, const QModelIndex& parent) const {
    // Checked against the model's own counts, without the virtual calls to rowCount() and
    // columnCount().
    if (parent.isValid() || row < 0 || row >= shownRows || column < 0 || column >= kColumnCount)
        return {};
    return createIndex(row, column);
}

Qt::ItemFlags ViewerTableModel::flags(const QModelIndex& index) const {
    // An index of this model is always one of its cells: index() made it.
    if (!index.isValid()) return {};
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
