#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/export/RowsExporter.h"
#include "gui/history/HistoryTableModel.h"
#include "gui/pages/ReportListView.h"
#include "gui/threads/BackgroundJob.h"

class LanguageTable;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The History tab: searches the lines kept on disk by router (all, or one with its host
// name), category, "severity at least", time (the last hour, day or week, or from-to) and
// text, with a regular expression as a further filter; newest first. The matches come a page
// at a time (HistoryTableModel) and are counted beside it. "Show around" lists the same
// router's lines from a minute before a row to a minute after it. Rows are copied and
// exported as on the log pages, off the window's thread.
class HistoryPage : public QWidget {
    Q_OBJECT
  public:
    // The time choices, in the order of the time box.
    enum Range { LastHour, LastDay, LastWeek, FromTo };
    // Optional columns, the bits of the log pages' choice.
    enum OptionalColumn { SeverityShown = 1, ReceivedShown = 2 };
    static constexpr int64_t kAroundMs = 60'000;

    HistoryPage(const LanguageTable& language, std::string databasePath, QWidget* parent = nullptr);

    HistoryTableModel& Model() { return model; }
    ReportListView& List() { return list; }
    RowsExporter& Exporter() { return exporter; }
    void SetExportChooser(RowsExporter::ExportChooser chooser) {
        exporter.SetExportChooser(std::move(chooser));
    }

    // Searches by what the controls say now.
    void Search();
    // The criteria the controls say, at `nowMs`; nothing when the expression cannot be used
    // (the line under the controls says why).
    std::optional<HistoryCriteria> CriteriaOfControls(int64_t nowMs);
    // Lists the router's lines of a minute either side of `row`'s, with the controls saying
    // so; the row is chosen once it shows.
    void ShowAround(int row);
    // The same for a router's line received at `receivedMs`, chosen once it shows if it is
    // the line with `id`.
    void ShowAround(const std::string& router, int64_t receivedMs,
                    std::optional<int64_t> id = std::nullopt);
    void SetHighlighter(LogRowsModel::Highlighter highlighter) {
        model.SetHighlighter(std::move(highlighter));
    }
    // Whether lines are being kept now: a search without a database then says why.
    void SetKeeping(bool on);
    // Asks the database which routers it holds, for the router box.
    void RefreshRouters();

    void CopySelectedRows(bool messageOnly);
    void ExportShownRows();

    int OptionalColumns() const { return optionalColumns; }
    void SetOptionalColumns(int shown);

  signals:
    // The user showed or hid an optional column from the header's menu.
    void OptionalColumnsChanged(int shown);
    // The router box holds the routers the database named.
    void RoutersListed();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    using RouterNames = std::vector<std::pair<std::string, std::string>>;

    QLayout* BuildControls();
    void BuildMenus();
    void SetTexts();
    void UpdateRangeEnabling();
    void ShowCount();
    void ShowRouters();
    void ChooseRouter(const std::string& address);
    void SelectAroundLine();
    void ShowColumnMenu(const QPoint& at);
    void ShowRowMenu(const QPoint& at);
    int SelectedRow() const;
    std::vector<LogRowsModel::RowRange> SelectedRanges() const;
    std::vector<int> ShownColumns() const;
    RowCells CellsOf(const std::vector<int>& columns) const;
    std::vector<std::string> ColumnTitles(const std::vector<int>& columns) const;
    QList<int> ColumnWidths(int width) const;

    const LanguageTable& language;
    std::string databasePath;
    HistoryTableModel model;
    QComboBox* routerBox;
    QComboBox* categoryBox;
    QComboBox* severityBox;
    QComboBox* rangeBox;
    QDateTimeEdit* fromEdit;
    QDateTimeEdit* toEdit;
    QLineEdit* textBox;
    QLineEdit* regexBox;
    QPushButton* searchButton;
    QPushButton* aroundButton;
    QLabel* countLine;
    ReportListView list;
    RowsExporter exporter;
    QString problem;  // why the last search could not run
    int optionalColumns = 0;
    bool searched = false;
    bool keeping = true;
    bool routersAgain = false;        // asked for while a listing ran: what it read may be old
    std::optional<int64_t> aroundId;  // the line Show around chooses once it shows
    BackgroundJob<RouterNames> routersJob;
};
