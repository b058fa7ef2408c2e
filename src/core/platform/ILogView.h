#pragma once

#include <string>

// The rows of one log page as the store sees them: newest row at index 0.
class ILogView {
  public:
    virtual ~ILogView() = default;
    virtual void InsertTop(const std::string& time, const std::string& host,
                           const std::string& text) = 0;
    virtual int Count() const = 0;
    virtual void DeleteRow(int index) = 0;
    virtual void DeleteAll() = 0;
    virtual void Enable(bool enabled) = 0;
};
