/*
 * Shows log rows in a list under a filter bar, with optional columns, searching, copying and
 * exporting. The rows come from a LogRowsModel, the page's own or one given to SetRowsModel: the
 * page hands it texts and filter, and its signals bring the counts back to the filter bar. The
 * list sizes its columns through ColumnWidths. Copy and export pass a snapshot of the rows to the
 * exporter, which does one job at a time. The language table belongs before the first showing,
 * when the column titles are set and the widths applied.
 */
#include "gui/pages/CLogPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "core/text/LanguageTable.h"
#include "gui/find/MatchDelegate.h"
#include "gui/pages/OptionalColumnMenu.h"
#include "gui/rows/RowsSnapshot.h"
#include "gui/rows/SeverityStyle.h"
#include "gui/widgets/LanguageText.h"

namespace {

using Column = LogRowsModel::Column;

// The columns in the order the page shows them, the optional ones among them.
constexpr std::array<int, LogRowsModel::kColumnCount> kShownOrder = {
    LogRowsModel::ReceivedColumn, LogRowsModel::TimeColumn, LogRowsModel::HostColumn,
    LogRowsModel::SeverityColumn, LogRowsModel::MessageColumn};

// Indexed by the model's column number, not by the shown order, so the entries must follow the
// Column values.
constexpr std::array<const char*, LogRowsModel::kColumnCount> kTitleKeys = {
    "Log_Time", "Log_Host", "Log_Message", "FD_SeverityTitle", "FD_ReceivedTitle"};

// Gives the bit that switches a column on in SetOptionalColumns, or 0 for a column that is not
// optional.
int OptionalBit(int column) {
    if (column == LogRowsModel::SeverityColumn) return CLogPage::SeverityShown;
    if (column == LogRowsModel::ReceivedColumn) return CLogPage::ReceivedShown;
    return 0;
}

}  // namespace

// The child widgets are members, so they are destroyed, and leave their parent, before QWidget
// deletes the children it still has.
CLogPage::CLogPage(QWidget* parent)
    : QWidget(parent),
      findBar(this),
      newLines(this),
      pause(this),
      pausedNotice(this),
      list(this),
      delegate(new MatchDelegate(&list)),
      hold(list, newLines, pause, pausedNotice),
      exporter(*this) {
    list.setAccessibleName(QStringLiteral("Log list"));
    // The view does not own its delegate; this one is a child of the list and goes with it.
    list.setItemDelegate(delegate);
    list.setAlternatingRowColors(false);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A narrow list must be able to give the host column no width at all.
    list.horizontalHeader()->setMinimumSectionSize(0);
    // This stops dragging by the user only; SetRowsModel still orders the columns with
    // moveSection.
    list.horizontalHeader()->setSectionsMovable(false);
    list.SetWidthRule([this](int width) { return ColumnWidths(width); },
                      ReportListView::WidthOf::Rows);
    model.SetView(&list);
    SetRowsModel(&model);
    SetOptionalColumns(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    layout->addLayout(BuildTopRow());
    layout->addWidget(&findBar);
    layout->addWidget(&list);
    BuildShortcuts();
    BuildMenus();
    connect(&findBar, &FindBar::FilterChanged, this, &CLogPage::ApplyFilter);
}

QLayout* CLogPage::BuildTopRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(&newLines);
    row->addWidget(&pausedNotice);
    row->addStretch(1);
    row->addWidget(&pause);
    pause.setAutoRaise(true);
    return row;
}

void CLogPage::BuildShortcuts() {
    // Window-wide, yet only the page in sight answers: a hidden page's shortcuts are off.
    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        // A QShortcut answers in its whole window unless told otherwise, so these work wherever
        // the focus is on the page.
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::Find, [this] { OpenFindBar(); });
    shortcut(QKeySequence::FindNext, [this] { FindNext(true); });
    shortcut(QKeySequence::FindPrevious, [this] { FindNext(false); });
    auto* copy = new QShortcut(QKeySequence::Copy, &list);
    // Copy answers only while the list itself has the focus, which leaves the key to the other
    // widgets when they have it.
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, [this] { CopySelectedRows(false); });
}

void CLogPage::BuildMenus() {
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &CLogPage::ShowRowMenu);
    list.horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list.horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &CLogPage::ShowColumnMenu);
}

void CLogPage::SetRowsModel(LogRowsModel* rowsModel) {
    // The model left behind must not go on calling ShowCounts.
    if (rows != rowsModel) disconnect(rows, nullptr, this, nullptr);
    rows = rowsModel;
    list.setModel(rows);
    QHeaderView& header = *list.horizontalHeader();
    // Shown as Received, Time, Host, Severity, Message: the message takes what is left.
    for (int visual = 0; visual < static_cast<int>(kShownOrder.size()); ++visual) {
        // Goes from left to right, so a column comes from its place or further right and the
        // places already filled stay as they are. From Time, Host, Message, Severity, Received,
        // the first step brings Received to the front, and the fourth puts Severity before
        // Message.
        header.moveSection(header.visualIndex(kShownOrder[static_cast<size_t>(visual)]), visual);
    }
    // The choice of columns outlives the model and is applied to the header again.
    SetOptionalColumns(optionalColumns);
    hold.SetModel(rows);
    connect(rows, &LogRowsModel::CountsChanged, this, &CLogPage::ShowCounts);
    connect(rows, &LogRowsModel::FilterApplied, this, &CLogPage::ShowCounts);
    // Titles and severity names are kept by the model, so a new one has to be given them. Before
    // the first showing this is left to InitPage.
    if (initialised) SetTexts();
    if (findBar.Filter().Active()) rows->SetFilter(findBar.Filter());
}

void CLogPage::SetLanguageTable(const LanguageTable* table) {
    language = table;
    exporter.SetLanguageTable(table);
    // The filter bar's controls are named at once, so that a page not yet shown has them
    // named too; the columns wait for the page's first showing to be sized.
    if (!language) return;
    findBar.SetTexts(*language);
    hold.SetTexts(*language);
}

void CLogPage::InitPage() {
    initialised = true;
    SetTexts();
    // Comes after the texts, as ColumnWidths goes by how wide the texts are.
    list.ApplyWidthRule();
}

void CLogPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!initialised) InitPage();
}

void CLogPage::SetTexts() {
    if (!language) return;
    std::array<QString, LogRowsModel::kColumnCount> titles;
    // The position in the array is the column number, for the titles as for their keys.
    for (size_t i = 0; i < titles.size(); ++i) titles[i] = LanguageText(*language, kTitleKeys[i]);
    rows->SetHeaders(titles);
    std::array<QString, 8> severities;
    for (size_t i = 0; i < severities.size(); ++i) {
        severities[i] = LanguageText(*language, SeverityStyle::NameKey(static_cast<int>(i)));
    }
    rows->SetSeverityNames(severities);
    rows->SetStampWords(LanguageText(*language, "Row_SentStamp"));
    findBar.SetTexts(*language);
    hold.SetTexts(*language);
    ShowCounts();
}

void CLogPage::SetOptionalColumns(int shown) {
    // Bits that stand for no optional column are dropped. While arrivalKnown is false Received
    // goes too, so asking for both columns stores SeverityShown alone.
    optionalColumns = shown & (SeverityShown | ReceivedShown);
    if (!arrivalKnown) optionalColumns &= ~ReceivedShown;
    for (int column : {LogRowsModel::SeverityColumn, LogRowsModel::ReceivedColumn}) {
        list.horizontalHeader()->setSectionHidden(column,
                                                  (optionalColumns & OptionalBit(column)) == 0);
    }
    // Hiding or showing a column changes what is left for the message, so the widths are worked
    // out again.
    list.ApplyWidthRule();
}

void CLogPage::OpenFindBar() {
    findBar.OpenAndFocus();
}

void CLogPage::ApplyFilter() {
    delegate->SetPattern(findBar.Pattern());
    // The pattern can change while the rows stay the same, so the repaint is asked for here.
    list.viewport()->update();
    const RowFilter filter = findBar.Filter();
    // The filter goes to the rows only when it changes what they show.
    if (filter.Active() || rows->Filter().Active()) rows->SetFilter(filter);
    ShowCounts();
}

void CLogPage::ShowCounts() {
    // The rows in the list, as copy and export see them; those waiting have their button.
    findBar.ShowCounts(rows->rowCount(), rows->TotalRows());
}

// Looks for the pattern from the current row, down or up, and makes the match current and visible.
// Returns false when nothing matches, and also when there is no pattern, in which case it opens
// the filter bar to ask for one.
bool CLogPage::FindNext(bool down) {
    if (!findBar.Pattern()) {
        OpenFindBar();
        return false;
    }
    // Without a current row the search is given -1, the place before the first row.
    const int from = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
    const int row = rows->FindMatch(from, down, *findBar.Pattern());
    if (row < 0) return false;
    const QModelIndex found = rows->index(row, LogRowsModel::MessageColumn);
    list.setCurrentIndex(found);
    list.scrollTo(found);
    return true;
}

// Lists the visible columns from left to right, so that copied and exported rows read as they do
// on the page.
std::vector<int> CLogPage::ShownColumns() const {
    std::vector<int> columns;
    for (int column : kShownOrder) {
        if (!list.horizontalHeader()->isSectionHidden(column)) columns.push_back(column);
    }
    return columns;
}

std::vector<std::string> CLogPage::ColumnTitles() const {
    std::vector<std::string> titles;
    for (int column : ShownColumns()) {
        // Without a language table a title is empty but still there, so titles and columns keep
        // matching one to one.
        titles.push_back(language ? language->GetText(kTitleKeys[static_cast<size_t>(column)])
                                  : std::string());
    }
    return titles;
}

RowCells CLogPage::CellsOf(std::vector<int> columns) const {
    std::array<std::string, 8> severities;
    for (size_t i = 0; i < severities.size(); ++i) {
        if (language)
            severities[i] = language->GetText(SeverityStyle::NameKey(static_cast<int>(i)));
    }
    return RowCells(std::move(columns), std::move(severities));
}

std::vector<LogRowsModel::RowRange> CLogPage::SelectedRanges() const {
    return LogRowsModel::RangesOf(list.selectionModel()->selection());
}

void CLogPage::CopySelectedRows(bool messageOnly) {
    const std::vector<LogRowsModel::RowRange> ranges = SelectedRanges();
    // With nothing selected or a job still running the request is dropped silently; the shortcut
    // gets here without the menu's disabled entries.
    if (ranges.empty() || exporter.Busy()) return;
    exporter.Copy(
        rows->Snapshot(ranges),
        CellsOf(messageOnly ? std::vector<int>{LogRowsModel::MessageColumn} : ShownColumns()));
}

void CLogPage::ExportShownRows() {
    if (exporter.Busy()) return;
    bool csv = false;
    const QString path = exporter.ChooseFile(&csv);
    // No path means that no file was chosen, and nothing is exported.
    if (path.isEmpty()) return;
    // The rows as shown once the file is chosen.
    exporter.Export(rows->Snapshot({{0, rows->rowCount()}}), CellsOf(ShownColumns()),
                    ColumnTitles(), path, csv);
}

void CLogPage::ShowColumnMenu(const QPoint& at) {
    std::vector<std::pair<int, int>> choices = {{LogRowsModel::SeverityColumn, SeverityShown}};
    if (arrivalKnown) choices.emplace_back(LogRowsModel::ReceivedColumn, ReceivedShown);
    ShowOptionalColumnMenu(*this, *rows, choices, optionalColumns,
                           list.horizontalHeader()->viewport()->mapToGlobal(at), [this](int shown) {
                               // SetOptionalColumns may drop bits, so the signal carries the
                               // stored set rather than the menu's. Only a choice in this menu
                               // emits it; a direct call to SetOptionalColumns does not.
                               SetOptionalColumns(shown);
                               emit OptionalColumnsChanged(optionalColumns);
                           });
}

void CLogPage::ShowRowMenu(const QPoint& at) {
    // Its texts come from the language table: a page without one offers no menu.
    if (!language) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    // One copy or export at a time.
    const bool idle = !exporter.Busy();
    // Both copy entries need a selection, while export takes the whole list and needs only a row
    // in it.
    const bool selected = idle && list.selectionModel()->hasSelection();
    QAction* copy =
        menu.addAction(LanguageText(*language, "FB_CopyRows"), [this] { CopySelectedRows(false); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selected);
    menu.addAction(LanguageText(*language, "FB_CopyMessage"), [this] { CopySelectedRows(true); })
        ->setEnabled(selected);
    menu.addSeparator();
    menu.addAction(LanguageText(*language, "FB_ExportRows"), [this] { ExportShownRows(); })
        ->setEnabled(idle && rows->rowCount() > 0);
    // A scroll area reports the point in its viewport's coordinates, hence the mapping from there.
    menu.exec(list.viewport()->mapToGlobal(at));
}

// Shares out the width in the shown order, and the message takes the rest. At 600 the limit is
// 200: with Received hidden, a Time of 150 fits and leaves 450, a Host of 300 is cut to 200 and
// leaves 250, and a Severity of 80 gets the 50 above the message's third, which leaves the message
// 200.
QList<int> CLogPage::ColumnWidths(int width) const {
    // The message keeps a third of the width at least: it is what the reader came for.
    const int most = width / 3;
    QList<int> widths(LogRowsModel::kColumnCount, 0);
    int left = width;
    for (int column : kShownOrder) {
        if (column == LogRowsModel::MessageColumn ||
            list.horizontalHeader()->isSectionHidden(column)) {
            continue;
        }
        // The last bound holds back the message's third; it is kept from going below zero, so a
        // column can shrink to nothing but never get a negative width.
        widths[column] = std::min({list.WidthOfTexts(column), most, std::max(left - most, 0)});
        left -= widths[column];
    }
    widths[LogRowsModel::MessageColumn] = std::max(left, 0);
    return widths;
}
