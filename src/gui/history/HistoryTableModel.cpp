/*
 * Shows the matches of a history search as table rows while their lines come from the database on
 * a worker. A row whose page is missing leaves a wish in wanted; ReadNextWanted starts the page
 * job for it, and OnPageRead stores the lines, adjusts the rows and starts the next wish. The
 * first page also starts a count on a second worker, whose result gives the list its full length.
 * Results carry the number of their search, so that a late one from an earlier search is dropped.
 * Each worker reads through its own reader, so the jobs must end before a reader is destroyed.
 */
#include "gui/history/HistoryTableModel.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <utility>

#include "gui/history/HistoryRowsSnapshot.h"
#include "gui/rows/SeverityStyle.h"
#include "gui/widgets/LanguageText.h"

namespace {

constexpr int kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;
constexpr size_t kRows = HistoryPages::kRows;

// Opens the worker's reader when it has none; the reason when the database cannot be read.
std::string Opened(std::unique_ptr<HistoryReader>& reader, const std::string& path) {
    if (reader) return {};
    reader = std::make_unique<HistoryReader>();
    if (reader->Open(path)) return {};
    // Taken before the reset below, which destroys the reader it comes from.
    std::string why = reader->Error();
    // Tried again at the next search: the writer may have made the file meanwhile.
    reader.reset();
    // An empty string means success to the callers, so a failure without a text still has to
    // return something.
    return why.empty() ? std::string("?") : why;
}

}  // namespace

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {
    connect(&pageJob, &BackgroundJobNotice::Finished, this, &HistoryTableModel::OnPageRead);
    connect(&countJob, &BackgroundJobNotice::Finished, this, &HistoryTableModel::OnCounted);
}

HistoryTableModel::~HistoryTableModel() {
    // The workers read through the readers: they end first.
    pageJob.Stop();
    countJob.Stop();
}

void HistoryTableModel::SetDatabasePath(std::string path) {
    // Both jobs end before the readers go, as they may be reading through them. With no reader
    // left, Opened makes a new one on the new path at the next job.
    pageJob.Stop();
    countJob.Stop();
    pageReader.reset();
    countReader.reset();
    databasePath = std::move(path);
}

void HistoryTableModel::SetHeaders(const std::array<QString, kColumnCount>& titles) {
    headers = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void HistoryTableModel::Search(HistoryCriteria searched) {
    beginResetModel();
    criteria = std::move(searched);
    // From here on, results started under the earlier number no longer match and are dropped by
    // OnPageRead and OnCounted.
    ++search;
    pages = HistoryPages();
    held.clear();
    wanted.reset();
    count.reset();
    error.clear();
    shownRows = 0;
    endResetModel();
    // What the last search still reads is of no use now; its results are dropped.
    pageJob.RequestStop();
    countJob.RequestStop();
    // As wanted was cleared above, this queues a new call even if an older one is still in the
    // queue; the call that finds no wish does nothing.
    Want(0);
    emit CountsChanged();
}

// Keeps only the latest wish: page 3 and then page 7, asked for before a read starts, leave 7
// wanted and one queued call. It is const, and wanted mutable, because Line asks for pages while a
// view reads data.
void HistoryTableModel::Want(size_t page) const {
    if (wanted == page) return;
    const bool posted = wanted.has_value();
    wanted = page;
    // Read after the view has drawn what it has: a view asks for rows while it paints.
    if (!posted) {
        QMetaObject::invokeMethod(const_cast<HistoryTableModel*>(this),
                                  &HistoryTableModel::ReadNextWanted, Qt::QueuedConnection);
    }
}

void HistoryTableModel::ReadNextWanted() {
    // One read at a time; the one running comes back first, and the latest wish is read then.
    if (!wanted || pageJob.IsRunning()) return;
    const size_t page = *wanted;
    wanted.reset();
    // The page may have come between the wish and this call.
    if (held.count(page) != 0) return;
    // The path, the criteria and the page starts are copied into the job, as the model may change
    // its own during the read. Through this the worker touches only pageReader.
    pageJob.Start([this, page, path = databasePath, searched = criteria, known = pages,
                   number = search](std::stop_token stop) {
        PageRead read{number, page, known, {}, Opened(pageReader, path)};
        if (read.error.empty()) read.lines = read.pages.Read(*pageReader, searched, page, stop);
        return read;
    });
}

void HistoryTableModel::OnPageRead() {
    std::optional<PageRead> read = pageJob.TakeResult();
    if (read && read->search == search) {
        if (!read->error.empty()) {
            error = QString::fromStdString(read->error);
        } else {
            pages = std::move(read->pages);
            // Held before ShowRows adds rows, so that a view reading the new rows at once finds
            // their lines instead of asking for the page again.
            Hold(read->page, std::move(read->lines));
            // Once the end is found, the rows known are exact and overrule the count. Before that,
            // 400 known rows show as 400 without a count, and as 5000 with a count of 5000.
            ShowRows(pages.EndFound() || !count ? pages.RowsKnown()
                                                : std::max<uint64_t>(*count, pages.RowsKnown()));
            // Page 0 can be read again after it was dropped from held; StartCount then returns at
            // once if the count is there or under way.
            if (read->page == 0) StartCount();
        }
        emit CountsChanged();
        emit PageShown();
    }
    // Called after a dropped result too: the first page of the current search may have been
    // waiting for this job to end.
    ReadNextWanted();
}

void HistoryTableModel::StartCount() {
    // A running count may belong to an earlier search; OnCounted then starts the one for this
    // search.
    if (count || countJob.IsRunning()) return;
    // When the pages read already reach the last match, their rows are the count and no query is
    // needed.
    if (pages.EndFound()) {
        count = pages.RowsKnown();
        return;
    }
    countJob.Start(
        [this, path = databasePath, searched = criteria, number = search](std::stop_token stop) {
            CountRead read{number, 0, Opened(countReader, path)};
            if (read.error.empty()) read.count = countReader->Count(searched, stop);
            return read;
        });
}

void HistoryTableModel::OnCounted() {
    std::optional<CountRead> read = countJob.TakeResult();
    if (!read || read->search != search) {
        // The count of an earlier search; the current one counts once its first page is here.
        if (held.count(0) != 0) StartCount();
        return;
    }
    if (!read->error.empty()) {
        error = QString::fromStdString(read->error);
    } else {
        count = read->count;
        // Lines kept since the first page are not in it; the count has them.
        ShowRows(pages.EndFound() ? pages.RowsKnown()
                                  : std::max<uint64_t>(*count, pages.RowsKnown()));
    }
    emit CountsChanged();
}

// Stores a page and drops the least recently used ones above kHeldPages. The new page takes the
// highest use number, so it is not the one dropped: a 17th page puts out the one with the lowest
// lastUse.
void HistoryTableModel::Hold(size_t page, std::vector<HistoryLine> lines) {
    held[page] = HeldPage{std::move(lines), ++uses};
    while (held.size() > kHeldPages) {
        const auto oldest = std::min_element(
            held.begin(), held.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        held.erase(oldest);
    }
    // Redraws the rows of this page that were shown empty. Rows not yet in the list are left to
    // ShowRows: for page 2 with 2 * kRows rows shown, first is past last and nothing is emitted.
    const int first = static_cast<int>(page * kRows);
    const int last = std::min(static_cast<int>(first + kRows), shownRows) - 1;
    if (first <= last) emit dataChanged(index(first, 0), index(last, kColumnCount - 1));
}

void HistoryTableModel::ShowRows(size_t rows) {
    // Qt numbers rows with int, so matches beyond INT32_MAX get no row.
    const int wantedRows = static_cast<int>(std::min<size_t>(rows, INT32_MAX));
    // Only the difference is announced, which keeps the view's selection and scroll position:
    // going from 100 to 250 rows inserts 100 to 249. The row number has to change between the
    // begin and end calls.
    if (wantedRows > shownRows) {
        beginInsertRows(QModelIndex(), shownRows, wantedRows - 1);
        shownRows = wantedRows;
        endInsertRows();
    } else if (wantedRows < shownRows) {
        beginRemoveRows(QModelIndex(), wantedRows, shownRows - 1);
        shownRows = wantedRows;
        endRemoveRows();
    }
}

// The pointer leads into a held page, so it must not be kept: Hold may drop or replace that page,
// and Search clears them all.
const HistoryLine* HistoryTableModel::Line(int row) const {
    if (row < 0 || row >= shownRows) return nullptr;
    const size_t page = static_cast<size_t>(row) / kRows;
    const auto found = held.find(page);
    if (found == held.end()) {
        Want(page);
        return nullptr;
    }
    // Marks the page as used, so that Hold drops pages that were not read lately before those on
    // screen.
    found->second.lastUse = ++uses;
    const size_t at = static_cast<size_t>(row) % kRows;
    // A page can have fewer lines than kRows, as the last one usually does.
    return at < found->second.lines.size() ? &found->second.lines[at] : nullptr;
}

// The snapshot has its own copies of the criteria and the page starts, so a later Search does not
// change what is exported.
std::unique_ptr<RowsSnapshot> HistoryTableModel::Snapshot(
    const std::vector<LogRowsModel::RowRange>& ranges) const {
    return std::make_unique<HistoryRowsSnapshot>(databasePath, criteria, pages, ranges);
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows;
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// False while there are no rows, as Search asks for the first page itself, and after an error,
// which stays set until the next Search.
bool HistoryTableModel::canFetchMore(const QModelIndex& parent) const {
    // Once counted, every match has its row.
    return !parent.isValid() && !count && !pages.EndFound() && error.isEmpty() && shownRows > 0;
}

void HistoryTableModel::fetchMore(const QModelIndex& parent) {
    // The number of known rows is also the index of the first unknown one: 3 * kRows known rows
    // lead to page 3.
    if (canFetchMore(parent)) Want(pages.RowsKnown() / kRows);
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) return headers[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    return {};
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= kColumnCount) return {};
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    const bool text = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    const bool background = role == Qt::BackgroundRole && highlighter;
    // Other roles leave before Line, which would otherwise ask for a page or mark it as used for
    // nothing.
    if (!text && !background && role != SeverityRole && role != Qt::ForegroundRole) return {};
    const HistoryLine* line = Line(index.row());
    if (!line) return {};
    if (role == SeverityRole) return line->severity;
    if (background) {
        LogRowsModel::RowFields row;
        row.time = line->time;
        row.host = line->host;
        row.text = line->text;
        row.severity = line->severity;
        row.origin = {line->router, line->category};
        const std::optional<QColor> colour = highlighter(row);
        // An empty variant leaves the row with the view's own background.
        return colour ? QVariant(*colour) : QVariant();
    }
    if (role == Qt::ForegroundRole) {
        const QColor colour = SeverityStyle::Foreground(line->severity, QGuiApplication::palette());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    return Cell(*line, index.column());
}

QString HistoryTableModel::Cell(const HistoryLine& line, int column) const {
    switch (column) {
        case ReceivedColumn:
            return LogRowsModel::ArrivalText(line.receivedMs);
        case RouterColumn:
            return QString::fromStdString(line.router);
        case CategoryColumn:
            // A category outside the names set gives an empty cell instead of an index out of
            // range.
            return line.category >= 0 && line.category < static_cast<int>(categoryNames.size())
                       ? categoryNames[static_cast<size_t>(line.category)]
                       : QString();
        case SeverityColumn:
            return line.severity >= 0 && line.severity < static_cast<int>(severityNames.size())
                       ? severityNames[static_cast<size_t>(line.severity)]
                       : QString();
        case TimeColumn:
            // Time, host and text are decoded from Windows-1252, while the router's name above is
            // read as UTF-8.
            return FromCp1252(line.time);
        case HostColumn:
            return FromCp1252(line.host);
        default:
            return FromCp1252(line.text);
    }
}
