#pragma once

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

#include "gui/export/RowsExporter.h"
#include "gui/find/FindBar.h"
#include "gui/find/HoldStill.h"
#include "gui/pages/ReportListView.h"
#include "gui/rows/LogTableModel.h"

class LanguageTable;
class MatchDelegate;
class QShowEvent;

// One tab of log lines: a report list of time, host and message, newest at the top, with
// the optional Severity and Received columns. The page only shows rows; its owner fills them
// through View(), or gives it other rows to show (a viewer's files) through SetRowsModel().
//
// Over the list: a bar that finds and filters (Ctrl+F; F3 and Shift+F3 go to the next and the
// previous match), a Pause toggle, and, while the list holds still, a button that says how
// many new lines wait. Rows are coloured by severity; selected rows are copied with Ctrl+C or
// the list's menu, which also exports the shown rows as text or CSV.
//
// The columns fill the list's width and follow it: time, host and the optional columns as
// wide as their titles and the texts in sight, the message the rest. They are measured again
// when the list is resized and when rows come into an empty list, never while rows stream
// in, so the columns do not jump under the reader's eyes.
class CLogPage : public QWidget {
    Q_OBJECT
  public:
    // Optional columns, as bits of OptionalColumns().
    enum OptionalColumn { SeverityShown = 1, ReceivedShown = 2 };
    using ExportChooser = RowsExporter::ExportChooser;

    explicit CLogPage(QWidget* parent = nullptr);

    // Not owned; must outlive the page's initialisation.
    void SetLanguageTable(const LanguageTable* table);

    // Titles the columns from the language table and sizes them to the titles. Runs by itself
    // on the page's first show when the owner has not called it.
    void InitPage();

    ILogView& View() { return model; }
    LogTableModel& Model() { return model; }
    // Shows these rows in place of the page's own; not owned, must outlive the page.
    void SetRowsModel(LogRowsModel* rowsModel);
    LogRowsModel& Rows() { return *rows; }
    ReportListView& List() { return list; }
    FindBar& Finder() { return findBar; }
    QPushButton& NewLinesButton() { return newLines; }
    QToolButton& PauseButton() { return pause; }
    bool Held() const { return hold.Held(); }

    int OptionalColumns() const { return optionalColumns; }
    void SetOptionalColumns(int shown);
    // Whether the rows know when they arrived; rows from a file do not, and their page does
    // not offer the Received column.
    void SetArrivalKnown(bool known) { arrivalKnown = known; }

    void OpenFindBar();
    // Selects the next (or previous) row that holds the pattern; false when none does.
    bool FindNext(bool down);

    // Copies the selected rows to the clipboard, one line each, the shown columns (or the
    // message alone) joined by tabs. Like Export, it runs beside the event loop: the clipboard
    // gets the text when Exporter() tells Ended().
    void CopySelectedRows(bool messageOnly);
    // Replaces the system's save dialog behind Export.
    void SetExportChooser(ExportChooser chooser) { exporter.SetExportChooser(std::move(chooser)); }
    // Asks for a file and exports the shown rows to it, as text or CSV.
    void ExportShownRows();
    RowsExporter& Exporter() { return exporter; }

  signals:
    // The user showed or hid an optional column from the header's menu.
    void OptionalColumnsChanged(int shown);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLayout* BuildTopRow();
    void BuildShortcuts();
    void BuildMenus();
    void SetTexts();
    void ApplyFilter();
    void ShowCounts();
    void ShowColumnMenu(const QPoint& at);
    void ShowRowMenu(const QPoint& at);
    // The cells of `columns` in copied and exported rows.
    RowCells CellsOf(std::vector<int> columns) const;
    // The selected rows, as ascending ranges apart.
    std::vector<LogRowsModel::RowRange> SelectedRanges() const;
    std::vector<int> ShownColumns() const;
    std::vector<std::string> ColumnTitles() const;
    QList<int> ColumnWidths(int width) const;

    const LanguageTable* language = nullptr;
    bool initialised = false;
    bool arrivalKnown = true;
    int optionalColumns = 0;
    // The model outlives the list that uses it.
    LogTableModel model;
    LogRowsModel* rows = &model;
    FindBar findBar;
    QPushButton newLines;
    QToolButton pause;
    QLabel pausedNotice;
    ReportListView list;
    MatchDelegate* delegate;
    HoldStill hold;
    RowsExporter exporter;
};
