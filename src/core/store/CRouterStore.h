#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/FileFailure.h"
#include "core/store/FileResult.h"
#include "core/store/ListMemoryBudget.h"
#include "core/store/RouterRecord.h"
#include "core/store/RouterRecordings.h"
#include "core/store/WrittenLines.h"
#include "core/syslog/IncomingQueue.h"
#include "core/types/LogCategory.h"
#include "core/types/RouterStatus.h"
#include "core/types/SyslogEntryView.h"
#include "core/watch/RouterActivity.h"

class AtomicFileWriter;
class IErrorReporter;
class IFiledLineSink;
class ILogView;
class IMessagePump;
class INotifier;
class ISyslogSocket;

// Everything the monitor knows about the routers it has heard from: a table of 255 router
// slots with their log lists, status and recording state, plus the copy of the displayed
// router's status for the panel. It drains the syslog socket's queue into the table and
// tells the main window about changes by posted notifications. Its recordings are kept by
// RouterRecordings, and the memory of its log lists by ListMemoryBudget, so that many routers
// sending long lines cannot take the machine's memory; the store forwards to both.
//
// Invariant, "a drain yields between entries": ProcessQueue files one entry at a time, and
// between two entries its message pump runs the window's timers, posted notices and socket
// reads (never user input). Any of these calls may therefore arrive mid-drain, always between
// two entries and never inside one: the socket's appends to Incoming(); TickRecordTimers and
// IsRecording (the record timer); TakeNewRouterIp, FindRouter, Router, SelectRouter,
// TakeRecordFailure, TakeTimeLimitEnd, DisplayedStatus and HistoryOf (the notices);
// CheckSilence, ActivityOf and IsRelayed (the watcher and the check exchange); StartRecording
// (a measuring run's timer). The window holds its own commands back until the drain ends, but
// SaveLogs, StartRecording, StopRecording and ClearLogs stay right inside one: each first
// writes the lines the drain recorded so far. ProcessQueue itself is never re-entered.
class CRouterStore {
  public:
    static constexpr int kRouterSlots = 255;
    // How long ProcessQueue waits for the first entry.
    static constexpr int kTakeTimeoutMs = 50;
    // Longest one drain runs before it hands the thread back. The pump lets the socket top
    // the queue up while the store drains, so under a load the store cannot keep up with a
    // drain would never end, and user input waits for its end.
    static constexpr std::chrono::milliseconds kDrainSlice{100};

    // Results of SaveLogs, StartRecording and of writing a recording's lines.
    static constexpr int kWritten = 0;
    static constexpr int kNoSuchRouter = 1;
    static constexpr int kCannotOpen = 2;
    static constexpr int kWriteFailed = 3;
    // A folder, FIFO or device: opening it could block the window or write where no file is.
    static constexpr int kNotARegularFile = 4;

    CRouterStore();
    CRouterStore(const CRouterStore&) = delete;
    CRouterStore& operator=(const CRouterStore&) = delete;

    // Wiring, in the order the main window calls it at start-up.
    void SetMaxMessages(int n) { maxMessages = n; }
    void SetMainWindow(INotifier* window);
    void SetErrorReporter(IErrorReporter* reporter);
    void SetSyslogSocket(ISyslogSocket* socket) { syslogSocket = socket; }
    void SetMessagePump(IMessagePump* pump) { incoming.SetPump(pump); }
    bool OpenSyslogSocket(int port);
    int ReopenSyslogSocket(int port);
    void SetLogViews(const std::array<ILogView*, kLogCategoryCount>& views);
    // Told every line as it is filed; null for none.
    void SetFiledLineSink(IFiledLineSink* sink);

    // The queue the syslog socket fills.
    IncomingQueue& Incoming() { return incoming; }

    // Router table.
    // True for an address the table does not hold: `slot` is then the slot it would take, or
    // -1 while the table is full; false and its slot for a known router.
    bool FindRouter(std::string_view ip, int& slot) const;
    // Files queued entries until the queue is empty or kDrainSlice has passed; the caller
    // drains again while QueueNotEmpty() holds, so nothing is left behind. The lines it
    // recorded are in their files when it returns.
    void ProcessQueue();
    void SelectRouter(const std::string& ip);
    // 1 for an address the table does not hold.
    int IsRelayed(const std::string& ip) const;

    // Classification and the log views. AddLogEntry is where a log line is filed, its
    // category known: its list copies its bytes.
    void Classify(RouterRecord& router, const SyslogEntryView& entry);
    void AddLogEntry(LogCategory c, RouterRecord& router, const SyslogEntryView& entry);
    void RefillLogViews(const RouterRecord& router);
    void ClearLogs(const std::string& ip);
    void ChangeMaxMessages(int n);

    // The memory the log lists of all routers may hold together, by EntryFootprint. Past it
    // the oldest entries of the largest lists go early; a lowered budget applies at once.
    void SetMemoryBudget(size_t bytes);
    size_t MemoryBudget() const { return budget.Budget(); }
    // The memory the log lists hold now, by EntryFootprint.
    size_t LogBytes() const { return budget.Bytes(); }
    // Entries removed before their list's limit to stay within the memory budget.
    uint64_t EarlyRemovedEntries() const { return budget.EarlyRemoved(); }

    // Status reports.
    void ParseStatusMessage(RouterRecord& router, const SyslogEntryView& entry);
    const StatusHistory* HistoryOf(const std::string& ip) const;  // null for unknown
    // Gives a known router the trends of its reports from before this run; the reports of
    // this run give way to them, all but the newest, which is added again. False for an
    // unknown router.
    bool RestoreHistory(const std::string& ip, StatusHistory earlier);

    // Saving and recording. These and ClearLogs can run inside a drain, between two
    // entries: each first writes the lines the drain recorded so far, so that they land in
    // their files before what the call changes.
    // A failed save leaves the file as it was; a save that succeeds counts its lines.
    FileResult SaveLogs(const std::string& ip, const std::string& path);
    // Records only once the snapshot is written; otherwise the router does not record and
    // the result says why. `minutes` < 1 means no time limit; the limit counts from `now`.
    FileResult StartRecording(const std::string& ip, const std::string& path, int minutes,
                              RecordClock::time_point now);
    void StopRecording(const std::string& ip);
    int IsRecording(const std::string& ip);
    // Ends the time-limited recordings whose end `now` has reached; each is kept for the
    // window with the lines it recorded.
    void TickRecordTimers(RecordClock::time_point now);
    bool WriteLogList(const LogList& list, AtomicFileWriter& file);

    // Recordings that stopped because their file could not be written, oldest first, for the
    // main window to tell the user when it handles WM_RECORD_STATE.
    bool TakeRecordFailure(FileFailure& failure);
    // Recordings that their time limit ended, oldest first, for the main window to tell the
    // user when it handles WM_RECORD_STATE.
    bool TakeTimeLimitEnd(WrittenLines& ended);

    // Addresses of routers added since the main window last looked, oldest first; several
    // routers can be added before it handles the first WM_ROUTER_ADDED.
    bool TakeNewRouterIp(std::string& ip);

    const RouterStatus& DisplayedStatus() const { return displayedStatus; }
    int DisplayedRelayed() const { return displayedRelayed; }
    const std::string& SelectedIp() const { return selectedIp; }
    int RouterCount() const { return routerCount; }
    int MaxMessages() const { return maxMessages; }
    const RouterRecord& Router(int slot) const { return routers[slot]; }
    // Entries dropped because the table was full when their router first spoke.
    uint64_t DroppedEntries() const { return droppedEntries; }

    // Routers falling silent and coming back.
    struct SilenceChange {
        std::string address;
        RouterActivity::Change change;
        int64_t lastHeardMs;
    };
    // Looks at every router; the changes since the last call, each once.
    std::vector<SilenceChange> CheckSilence(int64_t nowMs);
    // How many usual status intervals without a word make a router silent; below 1 counts
    // as 1.
    void SetSilenceFactor(int factor);
    const RouterActivity* ActivityOf(const std::string& ip) const;  // null for unknown
    bool HasHeardFrom(const std::string& ip) const;                 // any syslog since start

  private:
    // Looks an address up without making a string of it.
    struct AddressHash {
        using is_transparent = void;
        size_t operator()(std::string_view address) const {
            return std::hash<std::string_view>{}(address);
        }
    };

    void ProcessEntry(const SyslogEntryView& entry);
    void AddRouter(int slot, const SyslogEntryView& entry);
    static void NoteActivity(RouterActivity& activity, const SyslogEntryView& entry);
    void DrainQueue();
    RouterRecord* FindRecord(std::string_view ip);
    const RouterRecord* FindRecord(std::string_view ip) const;
    ILogView& View(LogCategory c) const { return *logViews[static_cast<int>(c)]; }
    size_t Limit() const;
    static void TrimView(ILogView& view, size_t rows);
    void KeepWithinBudget();
    std::vector<ListMemoryBudget::ListSize> ListSizes() const;
    size_t RemoveOldestEntry(RouterRecord& router, LogCategory c);
    void EnableViews(bool enabled);
    void Report(const char* text);

    RouterStatus displayedStatus;
    int32_t displayedRelayed = 0;
    std::deque<std::string> newRouterIps;
    std::array<ILogView*, kLogCategoryCount> logViews;
    int32_t routerCount = 0;
    std::string selectedIp;
    int32_t maxMessages = 0;
    std::array<RouterRecord, kRouterSlots> routers;
    std::unordered_map<std::string, int, AddressHash, std::equal_to<>> slotOfAddress;
    INotifier* mainWindow;
    IErrorReporter* errorReporter;
    ISyslogSocket* syslogSocket = nullptr;
    IFiledLineSink* filedLines;
    IncomingQueue incoming;
    uint64_t droppedEntries = 0;
    ListMemoryBudget budget;
    int silenceFactor = RouterActivity::kDefaultSilenceFactor;
    // After the table and the main window, which it is built from.
    RouterRecordings recordings;
};
