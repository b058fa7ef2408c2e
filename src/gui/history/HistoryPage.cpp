/*
 * Builds the search controls and the list, turns the controls into a HistoryCriteria and gives it
 * to the table model, which reports back through CountsChanged and PageShown. Search is the one
 * way to the model: the button, the return key, the first show and ShowAround all end there. The
 * router box is filled apart from that, by a background job whose result ShowRouters puts in.
 * Copying and exporting hand a snapshot of the model's rows to the exporter, with the shown
 * columns and their texts. The constructor builds the controls before SetTexts fills them.
 */
#include "gui/history/HistoryPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "core/text/LanguageTable.h"
#include "core/types/LogCategory.h"
#include "gui/dialogs/FieldLabel.h"
#include "gui/find/TextMatcherFactory.h"
#include "gui/history/HistoryRowsSnapshot.h"
#include "gui/pages/OptionalColumnMenu.h"
#include "gui/rows/SeverityStyle.h"
#include "gui/widgets/LanguageText.h"

namespace {

using Model = HistoryTableModel;

// Indexed by the model's column number, as kCellColumns is, so the two change together. An entry
// left out would be a null pointer here, not a compile error.
constexpr std::array<const char*, Model::kColumnCount> kTitleKeys = {
    "FD_ReceivedTitle", "HP_RouterTitle", "HP_CategoryTitle", "FD_SeverityTitle",
    "Log_Time",         "Log_Host",       "Log_Message"};

// The LogRowsModel column each column is copied and exported as.
constexpr std::array<int, Model::kColumnCount> kCellColumns = {
    LogRowsModel::ReceivedColumn, LogRowsModel::RouterColumn, LogRowsModel::CategoryColumn,
    LogRowsModel::SeverityColumn, LogRowsModel::TimeColumn,   LogRowsModel::HostColumn,
    LogRowsModel::MessageColumn};

// In the order of the category numbers: the position in this table becomes the category box's data
// and so the category searched for.
constexpr std::array<const char*, kLogCategoryCount> kCategoryKeys = {
    "FireWall_Page", "VPN_Page", "User_Access_Page", "Call_Log_Page", "WAN_Log_Page"};

// In the order of HistoryPage::Range, since the box's index is compared with that enum.
constexpr std::array<const char*, 4> kRangeKeys = {"HP_LastHour", "HP_LastDay", "HP_LastWeek",
                                                   "HP_Span"};
// Indexed by the time box's choice; FromTo has no entry and must be handled before the lookup. The
// week is multiplied as int: 604,800,000 fits, but 25 days would be 2,160,000,000 and overflow, so
// a longer span needs a 64-bit factor.
constexpr std::array<int64_t, 3> kRangeMs = {3'600'000, 86'400'000, 7 * 86'400'000};

// The category box's data for every category; -1 is a line filed in none.
constexpr int kAllCategories = -2;
// Used as an index of the severity box. That works because SetTexts adds the severities 0 to 7 in
// order, which makes index and severity the same number; as "at most 7" it leaves none of the
// eight out.
constexpr int kDebug = 7;
// An address and a short host name.
constexpr int kRouterBoxCharacters = 12;

// Gives 0 for a column that is not optional.
int OptionalBit(int column) {
    if (column == Model::SeverityColumn) return HistoryPage::SeverityShown;
    if (column == Model::ReceivedColumn) return HistoryPage::ReceivedShown;
    return 0;
}

// Gives the widget back with its own type, so that it can be made, named and stored in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QDateTimeEdit* TimeEdit(const char* name) {
    auto* edit = Named(new QDateTimeEdit, name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

// The language table is kept by reference and must outlive the page. The model is set on the list
// before the columns are hidden or given widths, because the header has no sections until then.
HistoryPage::HistoryPage(const LanguageTable& table, std::string path, QWidget* parent)
    : QWidget(parent), language(table), databasePath(std::move(path)), list(this), exporter(*this) {
    model.SetDatabasePath(databasePath);
    exporter.SetLanguageTable(&language);
    list.setObjectName(QStringLiteral("historyList"));
    list.setModel(&model);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // ColumnWidths may give a column very little or nothing when room runs out; a minimum size in
    // the header would override that.
    list.horizontalHeader()->setMinimumSectionSize(0);
    // ShownColumns goes by column number, so a section the user could move would be copied in
    // another place than it is seen.
    list.horizontalHeader()->setSectionsMovable(false);
    list.SetWidthRule([this](int width) { return ColumnWidths(width); },
                      ReportListView::WidthOf::Rows);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(BuildControls());
    // The list is a member although the layout makes it a child too: its destructor runs before
    // QWidget deletes the children and takes it off that list, so it is not deleted twice.
    layout->addWidget(&list);
    BuildMenus();
    SetTexts();
    SetOptionalColumns(0);
    connect(&model, &HistoryTableModel::CountsChanged, this, &HistoryPage::ShowCount);
    connect(&model, &HistoryTableModel::PageShown, this, &HistoryPage::SelectAroundLine);
    connect(&routersJob, &BackgroundJobNotice::Finished, this, &HistoryPage::ShowRouters);
}

// Makes every control, without entries or button texts, and lays them out. The labels do take
// their text here, so the language table must be ready.
QLayout* HistoryPage::BuildControls() {
    routerBox = Named(new QComboBox, "historyRouter");
    categoryBox = Named(new QComboBox, "historyCategory");
    severityBox = Named(new QComboBox, "historySeverity");
    rangeBox = Named(new QComboBox, "historyRange");
    fromEdit = TimeEdit("historyFrom");
    toEdit = TimeEdit("historyTo");
    textBox = Named(new QLineEdit, "historyText");
    regexBox = Named(new QLineEdit, "historyRegex");
    searchButton = Named(new QPushButton, "historySearch");
    aroundButton = Named(new QPushButton, "historyShowAround");
    countLine = Named(new QLabel, "historyCount");
    countLine->setTextFormat(Qt::PlainText);
    // Host names come from the network: however long, they do not widen the window.
    routerBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    routerBox->setMinimumContentsLength(kRouterBoxCharacters);

    const auto labelled = [this](QWidget* field, const char* key) {
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(field);
        SetFieldLabel(*label, LanguageText(language, key));
        // The parts a field is made of that take the focus themselves are named as it is:
        // a combo box's list, a time field's text.
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            combo->view()->setAccessibleName(field->accessibleName());
        }
        // A time field holds its text in an inner line edit. For a plain text box this finds
        // nothing, since a widget is not among its own children.
        for (auto* text : field->findChildren<QLineEdit*>()) {
            text->setAccessibleName(field->accessibleName());
        }
        return label;
    };
    // Each label over its field, three to a row, so that the page is no wider than the
    // window's other pages.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    const std::array<std::array<std::pair<QWidget*, const char*>, 3>, 2> rows = {{
        {{{routerBox, "HP_Router"}, {categoryBox, "HP_Category"}, {severityBox, "HP_Severity"}}},
        {{{rangeBox, "HP_Range"}, {fromEdit, "HP_From"}, {toEdit, "HP_To"}}},
    }};
    // Each row of fields takes two grid rows: row 0 has labels in 0 and fields in 1, row 1 has
    // them in 2 and 3. The search line and the count follow in 4 and 5; a third row of fields
    // would have to push them down.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        for (int column = 0; column < 3; ++column) {
            const auto& [field, key] = rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
            grid->addWidget(labelled(field, key), 2 * row, column);
            grid->addWidget(field, 2 * row + 1, column);
        }
        // The row number serves as a column number here: the two passes stretch columns 0 and 1,
        // and the line after the loop stretches column 2, so the three share the width evenly.
        grid->setColumnStretch(row, 1);
    }
    grid->setColumnStretch(2, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(labelled(textBox, "HP_Text"));
    search->addWidget(textBox, 2);
    search->addWidget(regexBox, 1);
    search->addWidget(searchButton);
    search->addWidget(aroundButton);
    grid->addLayout(search, 4, 0, 1, 3);
    // The count and the reasons a search finds nothing are cut rather than widen the page.
    countLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(countLine, 5, 0, 1, 3);

    connect(searchButton, &QPushButton::clicked, this, &HistoryPage::Search);
    // Without a current row SelectedRow gives -1; ShowAround does nothing for a row the model has
    // no line for.
    connect(aroundButton, &QPushButton::clicked, this, [this] { ShowAround(SelectedRow()); });
    connect(textBox, &QLineEdit::returnPressed, this, &HistoryPage::Search);
    connect(regexBox, &QLineEdit::returnPressed, this, &HistoryPage::Search);
    // Filling the box in SetTexts already sends this signal, so both time fields must exist by
    // now.
    connect(rangeBox, &QComboBox::currentIndexChanged, this, &HistoryPage::UpdateRangeEnabling);
    return grid;
}

void HistoryPage::BuildMenus() {
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &HistoryPage::ShowRowMenu);
    list.horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list.horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &HistoryPage::ShowColumnMenu);
    auto* copy = new QShortcut(QKeySequence::Copy, &list);
    // Only while the list itself has the focus: in the text boxes the same keys go on copying
    // their text.
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, [this] { CopySelectedRows(false); });
}

// Adds entries to the boxes without clearing them, so it is to run once only; a second call would
// list every choice twice.
void HistoryPage::SetTexts() {
    std::array<QString, Model::kColumnCount> titles;
    for (size_t c = 0; c < titles.size(); ++c) titles[c] = LanguageText(language, kTitleKeys[c]);
    model.SetHeaders(titles);
    std::array<QString, 8> severities;
    for (int s = 0; s < 8; ++s)
        severities[static_cast<size_t>(s)] = LanguageText(language, SeverityStyle::NameKey(s));
    model.SetSeverityNames(severities);
    std::vector<QString> categories;
    for (const char* key : kCategoryKeys) categories.push_back(LanguageText(language, key));
    model.SetCategoryNames(categories);

    // The data, not the text, is what a search reads: the router's address, empty for all of them.
    // ShowRouters adds the same entry again after it clears the box.
    routerBox->addItem(LanguageText(language, "HP_AllRouters"), QString());
    categoryBox->addItem(LanguageText(language, "HP_AllCategories"), kAllCategories);
    for (int c = 0; c < kLogCategoryCount; ++c)
        categoryBox->addItem(categories[static_cast<size_t>(c)], c);
    // Unlike kAllCategories this is a real criterion: it reaches the search as category -1.
    categoryBox->addItem(LanguageText(language, "HP_NoCategory"), -1);
    for (int s = 0; s < 8; ++s) severityBox->addItem(severities[static_cast<size_t>(s)], s);
    severityBox->setCurrentIndex(kDebug);
    for (const char* key : kRangeKeys) rangeBox->addItem(LanguageText(language, key));
    rangeBox->setCurrentIndex(LastDay);
    // The fields start with the same day as the default choice, so that switching to from-to
    // begins with a sensible span.
    const QDateTime now = QDateTime::currentDateTime();
    fromEdit->setDateTime(now.addDays(-1));
    toEdit->setDateTime(now);
    UpdateRangeEnabling();
    const QString regex = LanguageText(language, "HP_Regex");
    regexBox->setPlaceholderText(regex);
    regexBox->setAccessibleName(regex);
    regexBox->setToolTip(regex);
    searchButton->setText(LanguageText(language, "HP_Search"));
    aroundButton->setText(LanguageText(language, "HP_ShowAround"));
    list.setAccessibleName(LanguageText(language, "HP_Tab"));
}

void HistoryPage::UpdateRangeEnabling() {
    const bool fromTo = rangeBox->currentIndex() == FromTo;
    fromEdit->setEnabled(fromTo);
    toEdit->setEnabled(fromTo);
}

// The routers are asked for at each show, the search runs only if none has yet. ShowAround counts
// as one, so a page first opened through it keeps that result instead of listing the last day.
void HistoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RefreshRouters();
    // The first look at the tab lists what the controls say at first: the last day.
    if (!searched) Search();
}

// Reads the controls into a criteria whose time span includes fromMs and excludes toMs. With "last
// hour" and a nowMs of 10,000,000 it runs from 6,400,000 up to, but not including, 10,000,001. As
// a side effect a bad expression sets `problem`, which is not cleared here: Search does that
// beforehand.
std::optional<HistoryCriteria> HistoryPage::CriteriaOfControls(int64_t nowMs) {
    HistoryCriteria criteria;
    const QString router = routerBox->currentData().toString();
    if (!router.isEmpty()) criteria.router = router.toStdString();
    const int category = categoryBox->currentData().toInt();
    // Left unset, the category does not narrow the search.
    if (category != kAllCategories) criteria.category = category;
    criteria.severityAtMost = severityBox->currentData().toInt();
    if (rangeBox->currentIndex() == FromTo) {
        criteria.fromMs = fromEdit->dateTime().toMSecsSinceEpoch();
        // Both ends are shown to the millisecond, and both are meant.
        criteria.toMs = toEdit->dateTime().toMSecsSinceEpoch() + 1;
    } else {
        criteria.fromMs = nowMs - kRangeMs[static_cast<size_t>(rangeBox->currentIndex())];
        // Lines that come while the matches are read and counted are not among them, so
        // that a page read again holds what it held.
        criteria.toMs = nowMs + 1;
    }
    // In the rows' code page, as the live filter reads it. A character the code page lacks is
    // in no line: its UTF-8 bytes find none either.
    criteria.text = ToCp1252(textBox->text()).value_or(textBox->text().toStdString());
    if (!regexBox->text().isEmpty()) {
        QString why;
        criteria.regex = MakeTextMatcher(regexBox->text(), true, &why);
        if (!criteria.regex) {
            problem = LanguageText(language, "HP_BadRegex").arg(why);
            return std::nullopt;
        }
    }
    return criteria;
}

// A pending Show around choice is dropped, as it belongs to the search before. When the expression
// is bad the model is not asked at all: its earlier rows stay listed and the count line shows the
// problem instead.
void HistoryPage::Search() {
    searched = true;
    aroundId.reset();
    problem.clear();
    std::optional<HistoryCriteria> criteria =
        CriteriaOfControls(QDateTime::currentMSecsSinceEpoch());
    if (criteria) model.Search(std::move(*criteria));
    ShowCount();
}

// The first reason that applies wins: a search that could not run, then the model's error, then
// the count, then "counting" once something was searched. Before the first search the line stays
// empty. A count of 0 is a count and is shown as such.
void HistoryPage::ShowCount() {
    QString text;
    if (!problem.isEmpty()) {
        text = problem;
    } else if (!model.Error().isEmpty()) {
        // Without a database, history that is off is the reason worth telling.
        text = keeping ? LanguageText(language, "HP_Unreadable").arg(model.Error())
                       : LanguageText(language, "HP_Off");
    } else if (model.Count()) {
        text = LanguageText(language, "HP_Count").arg(*model.Count());
    } else if (searched) {
        text = LanguageText(language, "HP_Counting");
    }
    if (countLine->text() != text) countLine->setText(text);
}

// Changes only the wording used for a model error, so the line is worked out again at once.
void HistoryPage::SetKeeping(bool on) {
    keeping = on;
    ShowCount();
}

// A row whose line the model cannot give is ignored.
void HistoryPage::ShowAround(int row) {
    const HistoryLine* line = model.Line(row);
    if (!line) return;
    ShowAround(line->router, line->receivedMs, line->id);
}

// Sets the controls themselves and then searches as a user would, so they tell what is listed.
// Category, severity and both texts are opened wide, or a filter left from before could hide the
// neighbours. For a line received at 1,000,000 the fields say 940,000 and 1,060,000, and the line
// at 1,060,000 is still included.
void HistoryPage::ShowAround(const std::string& router, int64_t receivedMs,
                             std::optional<int64_t> id) {
    // Copied first: the search lets go of the rows.
    const std::string chosen = router;
    ChooseRouter(chosen);
    categoryBox->setCurrentIndex(0);
    severityBox->setCurrentIndex(kDebug);
    rangeBox->setCurrentIndex(FromTo);
    fromEdit->setDateTime(QDateTime::fromMSecsSinceEpoch(receivedMs - kAroundMs));
    toEdit->setDateTime(QDateTime::fromMSecsSinceEpoch(receivedMs + kAroundMs));
    textBox->clear();
    regexBox->clear();
    Search();
    // Must come after Search, which clears it; the PageShown signals from here on look for the
    // line.
    aroundId = id;
}

// Runs at each page the model shows. The scan ends at the first row without a line and keeps
// aroundId, so the next page tries again.
void HistoryPage::SelectAroundLine() {
    if (!aroundId) return;
    // The line is looked for among the rows read so far; it is chosen once, when it comes.
    for (int row = 0; row < model.rowCount(); ++row) {
        const HistoryLine* line = model.Line(row);
        if (!line) break;
        if (line->id != *aroundId) continue;
        // Cleared before the list moves: a PageShown that the scrolling brings about, or a later
        // page, must not pull the selection back to this line.
        aroundId.reset();
        // The message column is never hidden by SetOptionalColumns, so there is a visible cell to
        // scroll to.
        const QModelIndex found = model.index(row, Model::MessageColumn);
        list.setCurrentIndex(found);
        list.scrollTo(found, QAbstractItemView::PositionAtCenter);
        return;
    }
}

// A router the box does not list is added by its address alone. This lets ShowAround choose one
// before the listing has come, and lets ShowRouters restore a choice that the new listing lacks.
void HistoryPage::ChooseRouter(const std::string& address) {
    const QString data = QString::fromStdString(address);
    if (routerBox->findData(data) < 0) routerBox->addItem(data, data);
    routerBox->setCurrentIndex(routerBox->findData(data));
}

// One listing runs at a time. A request during a run is only remembered, however many come, and
// ShowRouters starts one more run for them.
void HistoryPage::RefreshRouters() {
    if (routersJob.IsRunning()) {
        routersAgain = true;
        return;
    }
    // The job gets a copy of the path and uses nothing of the page from its thread. A database
    // that cannot be opened gives an empty list, not an error.
    routersJob.Start([path = databasePath](std::stop_token stop) {
        RouterNames routers;
        HistoryReader reader;
        if (!reader.Open(path)) return routers;
        for (const std::string& router : reader.Routers()) {
            if (stop.stop_requested()) break;
            // The host name its newest line carries.
            HistoryCriteria criteria;
            // With only the router set and a limit of one line, the reader's newest-first order
            // gives the newest line. None is found if the lines went in the meantime; the router
            // is then listed without a host.
            criteria.router = router;
            const std::vector<HistoryLine> newest = reader.Page(criteria, std::nullopt, 1, stop);
            routers.emplace_back(router, newest.empty() ? std::string() : newest.front().host);
        }
        return routers;
    });
}

void HistoryPage::ShowRouters() {
    // Taken even when a further run is due, in which case it is thrown away as possibly old.
    const std::optional<RouterNames> routers = routersJob.TakeResult();
    if (std::exchange(routersAgain, false)) {
        RefreshRouters();
        return;
    }
    if (!routers) return;
    // Remembered because clearing the box loses the choice; without it a listing that ends while
    // the user sets up a search would switch it back to all routers.
    const QString chosen = routerBox->currentData().toString();
    routerBox->clear();
    routerBox->addItem(LanguageText(language, "HP_AllRouters"), QString());
    for (const auto& [address, host] : *routers) {
        const QString data = QString::fromStdString(address);
        // Both places are filled in one call on purpose: with two calls in a row, a host name
        // containing "%1" would itself be filled in.
        routerBox->addItem(host.empty() ? data : QString("%1 (%2)").arg(data, FromCp1252(host)),
                           data);
    }
    if (!chosen.isEmpty()) ChooseRouter(chosen.toStdString());
    emit RoutersListed();
}

// ---- Columns, copy and export ------------------------------------------------------------

void HistoryPage::SetOptionalColumns(int shown) {
    // Other bits are dropped, so optionalColumns holds just what this page can show.
    optionalColumns = shown & (SeverityShown | ReceivedShown);
    for (int column : {Model::SeverityColumn, Model::ReceivedColumn}) {
        list.horizontalHeader()->setSectionHidden(column,
                                                  (optionalColumns & OptionalBit(column)) == 0);
    }
    // The columns that remain share the width anew, since ColumnWidths skips hidden ones.
    list.ApplyWidthRule();
}

// The signal is sent from here and not from SetOptionalColumns, so setting the columns from code
// does not report a user's choice. It carries the value after masking.
void HistoryPage::ShowColumnMenu(const QPoint& at) {
    ShowOptionalColumnMenu(
        *this, model,
        {{Model::SeverityColumn, SeverityShown}, {Model::ReceivedColumn, ReceivedShown}},
        optionalColumns, list.horizontalHeader()->viewport()->mapToGlobal(at), [this](int shown) {
            SetOptionalColumns(shown);
            emit OptionalColumnsChanged(optionalColumns);
        });
}

// Copying and exporting are offered only while the exporter is idle.
void HistoryPage::ShowRowMenu(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    const bool idle = !exporter.Busy();
    const bool selected = list.selectionModel()->hasSelection();
    QAction* copy =
        menu.addAction(LanguageText(language, "FB_CopyRows"), [this] { CopySelectedRows(false); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(idle && selected);
    menu.addAction(LanguageText(language, "FB_CopyMessage"), [this] { CopySelectedRows(true); })
        ->setEnabled(idle && selected);
    menu.addAction(LanguageText(language, "FB_ExportRows"), [this] { ExportShownRows(); })
        ->setEnabled(idle && model.rowCount() > 0);
    menu.addSeparator();
    // -1 below the last row. The row is fixed before the menu opens, and ShowAround looks its line
    // up again when chosen, since the event loop runs while the menu is open.
    const int row = list.indexAt(at).row();
    menu.addAction(LanguageText(language, "HP_ShowAround"), [this, row] { ShowAround(row); })
        ->setEnabled(model.Line(row) != nullptr);
    menu.exec(list.viewport()->mapToGlobal(at));
}

// The current row, not the selection: with several rows selected, Show around still needs a single
// one.
int HistoryPage::SelectedRow() const {
    const QModelIndex current = list.currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::vector<LogRowsModel::RowRange> HistoryPage::SelectedRanges() const {
    return LogRowsModel::RangesOf(list.selectionModel()->selection());
}

std::vector<int> HistoryPage::ShownColumns() const {
    std::vector<int> columns;
    for (int column = 0; column < Model::kColumnCount; ++column) {
        if (!list.horizontalHeader()->isSectionHidden(column)) columns.push_back(column);
    }
    return columns;
}

// Translates the model's columns to those of LogRowsModel and gives RowCells its own lists of
// names, in the order of the severity and category numbers that index them.
RowCells HistoryPage::CellsOf(const std::vector<int>& columns) const {
    std::vector<int> cells;
    for (int column : columns) cells.push_back(kCellColumns[static_cast<size_t>(column)]);
    std::array<std::string, 8> severities;
    for (int s = 0; s < 8; ++s)
        severities[static_cast<size_t>(s)] = language.GetText(SeverityStyle::NameKey(s));
    std::vector<std::string> categories;
    for (const char* key : kCategoryKeys) categories.push_back(language.GetText(key));
    return RowCells(std::move(cells), std::move(severities), std::move(categories));
}

// Keeps the order of `columns`; ExportShownRows passes the same list to CellsOf, so each title
// stands over its cells.
std::vector<std::string> HistoryPage::ColumnTitles(const std::vector<int>& columns) const {
    std::vector<std::string> titles;
    for (int column : columns)
        titles.push_back(language.GetText(kTitleKeys[static_cast<size_t>(column)]));
    return titles;
}

void HistoryPage::CopySelectedRows(bool messageOnly) {
    const std::vector<LogRowsModel::RowRange> ranges = SelectedRanges();
    // Checked here as well as in the menu, because the shortcut comes here directly.
    if (ranges.empty() || exporter.Busy()) return;
    exporter.Copy(model.Snapshot(ranges),
                  CellsOf(messageOnly ? std::vector<int>{Model::MessageColumn} : ShownColumns()));
}

void HistoryPage::ExportShownRows() {
    if (exporter.Busy()) return;
    bool csv = false;
    const QString path = exporter.ChooseFile(&csv);
    if (path.isEmpty()) return;
    // Columns and row count are read after the file dialog has closed, so the export follows the
    // list as it is then. The range is half open: 300 rows give 0 to 299.
    const std::vector<int> columns = ShownColumns();
    exporter.Export(model.Snapshot({{0, model.rowCount()}}), CellsOf(columns),
                    ColumnTitles(columns), path, csv);
}

// Each shown column gets the width of its texts, but no more than a third and nothing that would
// cut into the message's third. At 900, texts of 150, 350 and 200 get 150, 300 and 150; a further
// column gets 0 and the message 300. The message must stay the last column for the loop to cover
// the others.
QList<int> HistoryPage::ColumnWidths(int width) const {
    // The message keeps a third of the width at least, as on the log pages.
    const int most = width / 3;
    QList<int> widths(Model::kColumnCount, 0);
    int left = width;
    for (int column = 0; column < Model::MessageColumn; ++column) {
        if (list.horizontalHeader()->isSectionHidden(column)) continue;
        widths[column] = std::min({list.WidthOfTexts(column), most, std::max(left - most, 0)});
        left -= widths[column];
    }
    widths[Model::MessageColumn] = std::max(left, 0);
    return widths;
}
