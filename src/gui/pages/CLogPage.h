#pragma once

#include <QTreeView>
#include <QWidget>

#include "widgets/GridLineDelegate.h"
#include "widgets/LogTableModel.h"

class LanguageTable;
class QShowEvent;

// One tab of log lines: a report list of time, host and message, newest at the top. The page
// only shows rows; its owner fills them through View().
class CLogPage : public QWidget {
    Q_OBJECT
  public:
    explicit CLogPage(QWidget* parent = nullptr);

    // Not owned; must outlive the page's initialisation.
    void SetLanguageTable(const LanguageTable* table) { language = table; }

    // Titles the columns from the language table and sizes them to the list's present width:
    // time 20 %, host 10 %, message 100 %, so the list scrolls sideways. Runs by itself on the
    // page's first show when the owner has not called it.
    void InitPage();

    ILogView& View() { return model; }
    LogTableModel& Model() { return model; }
    QTreeView& List() { return list; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetColumnTitles();
    void SetColumnWidths();

    const LanguageTable* language = nullptr;
    bool initialised = false;
    // The model and delegate outlive the list that uses them.
    LogTableModel model;
    GridLineDelegate gridLines;
    QTreeView list;
};
