#pragma once

#include <deque>
#include <string>

#include "core/platform/ILogView.h"

// A log view that keeps its rows, newest first, as a page's list does. A delete of a row it
// does not have changes nothing and is counted, for the test or fuzz target to fail on.
class RowsLogView : public ILogView {
  public:
    struct Row {
        std::string time, host, text;
    };
    void InsertTop(const SyslogEntryView& entry) override {
        rows.push_front(
            {std::string(entry.time), std::string(entry.host), std::string(entry.text)});
    }
    int Count() const override { return static_cast<int>(rows.size()); }
    void DeleteRow(int index) override {
        if (index < 0 || index >= Count()) {
            ++missingRowDeletes;
            return;
        }
        rows.erase(rows.begin() + index);
    }
    void DeleteAll() override { rows.clear(); }
    void Enable(bool on) override { enabled = on; }

    std::deque<Row> rows;
    bool enabled = true;
    int missingRowDeletes = 0;
};
