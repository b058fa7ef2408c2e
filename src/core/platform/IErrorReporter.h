#pragma once

#include <string>

// Shows an "Internal Error: ..." report to the user. Returns at once, without waiting for the
// user: a report may come from anything the network drives, in the middle of filing.
class IErrorReporter {
  public:
    virtual ~IErrorReporter() = default;
    virtual void ReportInternalError(const std::string& text) = 0;
};
