#pragma once

#include "platform/IErrorReporter.h"

class QWidget;

// Shows internal errors in a modal message box over the main window.
class MessageBoxReporter : public IErrorReporter {
  public:
    explicit MessageBoxReporter(QWidget* parent) : parent(parent) {}
    void ReportInternalError(const std::string& text) override;

  private:
    QWidget* parent;
};
