#pragma once

#include <QMessageBox>
#include <QPointer>

#include <map>
#include <string>

#include "core/platform/IErrorReporter.h"

class QWidget;

// Shows internal errors in a message box over the main window, one box at a time. A report
// can come from anything the network drives, so showing a box never waits in an event loop
// of its own (which would nest, one in another, until the stack ran out) and never opens a
// second box: reports that come while the box is open are counted, and the open box says
// how many there were and which.
class MessageBoxReporter : public IErrorReporter {
  public:
    explicit MessageBoxReporter(QWidget* parent) : parent(parent) {}
    void ReportInternalError(const std::string& text) override;

    // The box on screen, if any.
    QMessageBox* OpenBox() const { return box; }
    // Reports that came while the box was open.
    int MoreReports() const { return moreReports; }

  private:
    void Open(const std::string& text);
    void CountMore(const std::string& text);

    QWidget* parent;
    QPointer<QMessageBox> box;
    int moreReports = 0;
    std::map<std::string, int> moreTexts;  // few: the internal errors are a fixed set
};
