#pragma once

#include <QWidget>

#include "pages/ReportListView.h"
#include "widgets/LogTableModel.h"

class LanguageTable;
class QShowEvent;

// One tab of log lines: a report list of time, host and message, newest at the top. The page
// only shows rows; its owner fills them through View().
//
// The columns fill the list's width and follow it: time and host as wide as their titles and
// the texts in sight (a third of the width each at most), the message the rest. They are
// measured again when the list is resized and when rows come into an empty list, never while
// rows stream in, so the columns do not jump under the reader's eyes.
class CLogPage : public QWidget {
    Q_OBJECT
  public:
    explicit CLogPage(QWidget* parent = nullptr);

    // Not owned; must outlive the page's initialisation.
    void SetLanguageTable(const LanguageTable* table) { language = table; }

    // Titles the columns from the language table and sizes them to the titles. Runs by itself
    // on the page's first show when the owner has not called it.
    void InitPage();

    ILogView& View() { return model; }
    LogTableModel& Model() { return model; }
    QTreeView& List() { return list; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetColumnTitles();
    QList<int> ColumnWidths(int width) const;

    const LanguageTable* language = nullptr;
    bool initialised = false;
    // The model outlives the list that uses it.
    LogTableModel model;
    ReportListView list;
};
