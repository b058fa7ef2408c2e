#pragma once

#include <string>

// Shows an "Internal Error: ..." report to the user and returns when it was acknowledged.
class IErrorReporter {
  public:
    virtual ~IErrorReporter() = default;
    virtual void ReportInternalError(const std::string& text) = 0;
};
