/*
 * Provides the fixture and fakes that the store tests share. Receive appends an entry to the
 * store's incoming queue and processes it on the same thread, so its effects can be checked as
 * soon as it returns. The fakes record what the store shows, posts and reports, and tests read
 * those records directly.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "RowsLogView.h"
#include "core/platform/IErrorReporter.h"
#include "core/platform/INotifier.h"
#include "core/store/CRouterStore.h"

// A log view that keeps its rows and fails the test on a delete of a row it does not have.
class FakeLogView : public RowsLogView {
  public:
    // The base class counts deletes of missing rows, so it must run before the check.
    void DeleteRow(int index) override {
        RowsLogView::DeleteRow(index);
        ASSERT_EQ(missingRowDeletes, 0) << index;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Row& row : rows) texts.push_back(row.text);
        return texts;
    }
};

class FakeNotifier : public INotifier {
  public:
    void Post(UserMessage message) override { posted.push_back(message); }
    int CountOf(UserMessage message) const {
        int n = 0;
        for (UserMessage m : posted) n += m == message;
        return n;
    }
    std::vector<UserMessage> posted;
};

class FakeErrorReporter : public IErrorReporter {
  public:
    void ReportInternalError(const std::string& text) override { reports.push_back(text); }
    std::vector<std::string> reports;
};

// A store wired to fakes, fed by entries pushed into its incoming queue.
class StoreTest : public testing::Test {
  protected:
    StoreTest() {
        // High enough that ordinary tests push nothing out; a test of the limit sets its own.
        store.SetMaxMessages(1000);
        store.SetMainWindow(&notifier);
        store.SetErrorReporter(&errors);
        // The views go in by LogCategory value, the same index View uses to find them.
        store.SetLogViews({&views[0], &views[1], &views[2], &views[3], &views[4]});
    }

    static SyslogEntry Entry(const std::string& address, int priority, const std::string& text,
                             int relayed = 0) {
        SyslogEntry entry;
        entry.facility = priority >> 3;
        entry.severity = priority & 7;
        entry.time = "Jan  1 10:00:00";
        entry.host = "R";
        entry.text = text;
        entry.address = address;
        entry.port = 514;
        entry.relayed = relayed;
        return entry;
    }

    void Receive(const SyslogEntry& entry) {
        store.Incoming().Append(entry);
        store.ProcessQueue();
    }

    void Receive(const std::string& address, int priority, const std::string& text,
                 int relayed = 0) {
        Receive(Entry(address, priority, text, relayed));
    }

    FakeLogView& View(LogCategory c) { return views[static_cast<int>(c)]; }

    // The store holds pointers to these fakes, so it is declared after them: it is built last and
    // destroyed first, while they still exist.
    std::array<FakeLogView, kLogCategoryCount> views;
    FakeNotifier notifier;
    FakeErrorReporter errors;
    CRouterStore store;
};
