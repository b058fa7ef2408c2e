#include "core/store/CRouterStore.h"

#include <algorithm>
#include <vector>

#include "core/files/AtomicFileWriter.h"
#include "core/files/PathKind.h"
#include "core/memory/MemoryBudget.h"
#include "core/platform/IErrorReporter.h"
#include "core/platform/IFiledLineSink.h"
#include "core/platform/ILogView.h"
#include "core/platform/INotifier.h"
#include "core/platform/ISyslogSocket.h"
#include "core/store/Classification.h"
#include "core/store/LogFileFormat.h"
#include "core/store/StatusParser.h"

namespace {

// Stand-ins until the main window wires the real ones, so the store never checks for null.
class NullNotifier : public INotifier {
  public:
    void Post(UserMessage) override {}
};

class NullErrorReporter : public IErrorReporter {
  public:
    void ReportInternalError(const std::string&) override {}
};

class NullLogView : public ILogView {
  public:
    void InsertTop(const SyslogEntryView&) override {}
    int Count() const override { return 0; }
    void DeleteRow(int) override {}
    void DeleteAll() override {}
    void Enable(bool) override {}
};

class NullFiledLineSink : public IFiledLineSink {
  public:
    void Filed(const SyslogEntryView&, int) override {}
};

NullNotifier nullNotifier;
NullFiledLineSink nullFiledLines;
NullErrorReporter nullErrorReporter;
NullLogView nullLogView;

// The order in which ChangeMaxMessages trims the views.
constexpr std::array<LogCategory, kLogCategoryCount> kTrimOrder = {
    LogCategory::Call, LogCategory::Firewall, LogCategory::Vpn, LogCategory::UserAccess,
    LogCategory::Wan};

// A snapshot's lines are gathered into pieces of about this size, so that many thousand
// lines take few system calls.
constexpr size_t kWritePiece = size_t{64} << 10;

}  // namespace

CRouterStore::CRouterStore()
    : displayedStatus(RouterStatus::Placeholder()),
      mainWindow(&nullNotifier),
      errorReporter(&nullErrorReporter),
      filedLines(&nullFiledLines),
      budget(DefaultMemoryBudget()),
      recordings(routers, mainWindow) {
    logViews.fill(&nullLogView);
}

void CRouterStore::SetMainWindow(INotifier* window) {
    mainWindow = window ? window : &nullNotifier;
    recordings.SetMainWindow(mainWindow);
}

void CRouterStore::SetErrorReporter(IErrorReporter* reporter) {
    errorReporter = reporter ? reporter : &nullErrorReporter;
}

bool CRouterStore::OpenSyslogSocket(int port) {
    if (!syslogSocket) return false;
    syslogSocket->SetOwnerWindow(mainWindow);
    return syslogSocket->Open(port);
}

int CRouterStore::ReopenSyslogSocket(int port) {
    if (!syslogSocket) return 0;
    syslogSocket->Close();
    return syslogSocket->Open(port) ? 1 : 0;
}

void CRouterStore::SetLogViews(const std::array<ILogView*, kLogCategoryCount>& views) {
    for (int c = 0; c < kLogCategoryCount; ++c) logViews[c] = views[c] ? views[c] : &nullLogView;
}

void CRouterStore::SetFiledLineSink(IFiledLineSink* sink) {
    filedLines = sink ? sink : &nullFiledLines;
}

// ---- Router table -------------------------------------------------------------------------

bool CRouterStore::FindRouter(std::string_view ip, int& slot) const {
    const auto found = slotOfAddress.find(ip);
    if (found != slotOfAddress.end()) {
        slot = found->second;
        return false;
    }
    // Slots are taken in ascending order and never given back.
    slot = routerCount < kRouterSlots ? routerCount : -1;
    return true;  // a new router: true even when the table is full and it gets no slot
}

RouterRecord* CRouterStore::FindRecord(std::string_view ip) {
    const auto found = slotOfAddress.find(ip);
    return found == slotOfAddress.end() ? nullptr : &routers[found->second];
}

const RouterRecord* CRouterStore::FindRecord(std::string_view ip) const {
    return const_cast<CRouterStore*>(this)->FindRecord(ip);
}

const StatusHistory* CRouterStore::HistoryOf(const std::string& ip) const {
    const RouterRecord* router = FindRecord(ip);
    return router ? &router->history : nullptr;
}

bool CRouterStore::RestoreHistory(const std::string& ip, StatusHistory earlier) {
    RouterRecord* router = FindRecord(ip);
    if (!router) return false;
    router->history = std::move(earlier);
    if (const int64_t newest = router->activity.LastStatusMs(); newest != 0) {
        router->history.Add(newest, router->status);
    }
    return true;
}

void CRouterStore::ProcessQueue() {
    DrainQueue();
    // The window gets the thread back with every recorded line in its file, whichever way
    // the drain ended.
    recordings.WriteAll();
}

void CRouterStore::DrainQueue() {
    // Reading the clock costs more than filing an entry; a look every few hundred entries
    // keeps the slice to within a fraction of a millisecond.
    constexpr unsigned kEntriesPerClockLook = 256;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + kDrainSlice;
    SyslogEntryView entry;
    unsigned taken = 0;
    do {
        if (!incoming.TakeEntry(entry, kTakeTimeoutMs)) return;
        ProcessEntry(entry);
        if (++taken % kEntriesPerClockLook == 0 && Clock::now() >= end) return;
    } while (incoming.QueueNotEmpty());
}

void CRouterStore::ProcessEntry(const SyslogEntryView& entry) {
    int slot = -1;
    if (FindRouter(entry.address, slot)) {
        AddRouter(slot, entry);
        return;
    }
    RouterRecord& router = routers[slot];
    // A router whose first lines carried no host name is labelled by the first that does.
    if (router.hostName.empty() && !entry.host.empty()) {
        router.hostName.assign(entry.host);
        mainWindow->Post(WM_ROUTER_NAMED);
    }
    NoteActivity(router.activity, entry);
    recordings.Record(router, entry);
    Classify(router, entry);
    if (router.ipAddress == selectedIp && entry.relayed != displayedRelayed) {
        displayedRelayed = entry.relayed;
        mainWindow->Post(WM_RECORD_STATE);
    }
}

void CRouterStore::AddRouter(int slot, const SyslogEntryView& entry) {
    if (slot < 0) {
        // The table is full: the entry has nowhere to go.
        ++droppedEntries;
        return;
    }
    if (entry.address.empty()) {
        Report("Internal Error: Add a NULL IP to list");
        return;
    }
    // The router is in the table before its first entry is filed, so that the memory budget
    // weighs that entry's list like any other.
    RouterRecord& router = routers[slot];
    router.ipAddress.assign(entry.address);
    router.hostName.assign(entry.host);
    slotOfAddress.emplace(router.ipAddress, slot);
    newRouterIps.push_back(router.ipAddress);
    ++routerCount;
    NoteActivity(router.activity, entry);
    Classify(router, entry);
    mainWindow->Post(WM_ROUTER_ADDED);
}

// Every entry tells when its router was last heard, and a log line counts on its page; status
// reports are noted where they are parsed.
void CRouterStore::NoteActivity(RouterActivity& activity, const SyslogEntryView& entry) {
    switch (DestinationOf(entry.facility, entry.severity)) {
        case Destination::Log:
            activity.OnLogLine(CategoryOfFacility(entry.facility), entry.receivedMs);
            break;
        case Destination::None:
            activity.OnOtherLine(entry.receivedMs);
            break;
        case Destination::Status:
            break;
    }
    // A relayed line's router may keep another time zone than this machine, and the relay's
    // hand-over adds its delay: either would read as the router's clock being off.
    if (entry.relayed == 0) activity.OnHeaderTime(entry.time, entry.stamp, entry.receivedMs);
}

bool CRouterStore::TakeNewRouterIp(std::string& ip) {
    if (newRouterIps.empty()) return false;
    ip = std::move(newRouterIps.front());
    newRouterIps.pop_front();
    return true;
}

void CRouterStore::SelectRouter(const std::string& ip) {
    selectedIp = ip;
    const RouterRecord* router = FindRecord(ip);
    if (!router) {
        Report("Internal Error: Failed to search data in list");
        return;
    }
    EnableViews(false);
    displayedStatus = router->status;
    displayedRelayed = router->relayed;
    RefillLogViews(*router);
    EnableViews(true);
    mainWindow->Post(WM_STATUS_CHANGED);
}

int CRouterStore::IsRelayed(const std::string& ip) const {
    const RouterRecord* router = FindRecord(ip);
    // Unknown counts as relayed: check requests go only to routers heard from directly.
    return router ? router->relayed : 1;
}

void CRouterStore::EnableViews(bool enabled) {
    for (LogCategory c : kFileOrder) View(c).Enable(enabled);
}

void CRouterStore::Report(const char* text) {
    errorReporter->ReportInternalError(text);
}

// ---- Classification -----------------------------------------------------------------------

void CRouterStore::Classify(RouterRecord& router, const SyslogEntryView& entry) {
    router.relayed = entry.relayed;
    const Destination destination = DestinationOf(entry.facility, entry.severity);
    // Every filed line, whichever list takes it or none, before it moves into its list.
    filedLines->Filed(entry, destination == Destination::Log
                                 ? static_cast<int>(CategoryOfFacility(entry.facility))
                                 : IFiledLineSink::kNoCategory);
    switch (destination) {
        case Destination::Log:
            AddLogEntry(CategoryOfFacility(entry.facility), router, entry);
            break;
        case Destination::Status:
            ParseStatusMessage(router, entry);
            break;
        case Destination::None:
            break;
    }
}

size_t CRouterStore::Limit() const {
    // A negative limit, which the settings can hold, keeps nothing, like 0.
    return maxMessages < 0 ? 0 : static_cast<size_t>(maxMessages);
}

void CRouterStore::TrimView(ILogView& view, size_t rows) {
    for (int count = view.Count(); count > 0 && static_cast<size_t>(count) > rows; --count) {
        view.DeleteRow(count - 1);
    }
}

void CRouterStore::AddLogEntry(LogCategory c, RouterRecord& router, const SyslogEntryView& entry) {
    router.ipAddress.assign(entry.address);
    LogList& list = router.List(c);
    const size_t held = list.Bytes();
    if (selectedIp == entry.address) View(c).InsertTop(entry);
    if (!list.empty() && list.size() >= Limit()) router.activity.OnDroppedFull();
    list.PushFront(entry);
    while (list.size() > Limit()) list.PopBack();
    budget.Count(held, list.Bytes());
    TrimView(View(c), Limit());
    if (budget.Exceeded()) KeepWithinBudget();
}

void CRouterStore::SetMemoryBudget(size_t bytes) {
    budget.SetBudget(bytes);
    if (budget.Exceeded()) KeepWithinBudget();
}

void CRouterStore::KeepWithinBudget() {
    budget.KeepWithinBudget(ListSizes(), [this](int slot, LogCategory c) {
        return RemoveOldestEntry(routers[slot], c);
    });
}

std::vector<ListMemoryBudget::ListSize> CRouterStore::ListSizes() const {
    std::vector<ListMemoryBudget::ListSize> lists;
    for (int slot = 0; slot < routerCount; ++slot) {
        for (LogCategory c : kFileOrder) {
            if (const size_t bytes = routers[slot].ListBytes(c)) lists.push_back({bytes, slot, c});
        }
    }
    return lists;
}

size_t CRouterStore::RemoveOldestEntry(RouterRecord& router, LogCategory c) {
    LogList& list = router.List(c);
    const size_t held = list.Bytes();
    list.PopBack();
    budget.Count(held, list.Bytes());
    // The displayed router's page shows no line its list no longer holds.
    if (router.ipAddress == selectedIp) TrimView(View(c), list.size());
    return list.Bytes();
}

void CRouterStore::RefillLogViews(const RouterRecord& router) {
    for (LogCategory c : kFileOrder) {
        ILogView& view = View(c);
        view.DeleteAll();
        const LogList& list = router.List(c);
        for (size_t i = list.size(); i-- > 0;) view.InsertTop(list[i]);
    }
}

void CRouterStore::ClearLogs(const std::string& ip) {
    RouterRecord* router = FindRecord(ip);
    if (!router) {
        Report("Internal Error: Failed to clear items");
        return;
    }
    recordings.WriteFor(*router);
    for (LogCategory c : kFileOrder) {
        budget.Count(router->ListBytes(c), 0);
        router->List(c).clear();
    }
}

void CRouterStore::ChangeMaxMessages(int n) {
    maxMessages = n;
    // Each list keeps its entries until its next one arrives; AddLogEntry trims it then and
    // counts the memory given back.
    for (LogCategory c : kTrimOrder) TrimView(View(c), Limit());
}

// ---- Status reports -----------------------------------------------------------------------

void CRouterStore::ParseStatusMessage(RouterRecord& router, const SyslogEntryView& entry) {
    router.ipAddress.assign(entry.address);
    router.activity.OnStatusReport(entry.receivedMs);
    const StatusKind kind = ParseStatusText(entry.text, router.status);
    // An entry without a receive time (as some tests file them) has no place on a time axis.
    if (entry.receivedMs != 0) router.history.Add(entry.receivedMs, router.status);
    if (kind == StatusKind::Adsl) return;
    if (selectedIp.empty() || selectedIp == entry.address) {
        // The first router to report its status becomes the displayed one.
        if (selectedIp.empty()) selectedIp.assign(entry.address);
        displayedStatus = router.status;
        mainWindow->Post(WM_STATUS_CHANGED);
    }
}

// ---- Silence and activity ----------------------------------------------------------------

std::vector<CRouterStore::SilenceChange> CRouterStore::CheckSilence(int64_t nowMs) {
    std::vector<SilenceChange> changes;
    for (int slot = 0; slot < routerCount; ++slot) {
        RouterRecord& router = routers[slot];
        const RouterActivity::Change change = router.activity.Check(nowMs, silenceFactor);
        if (change == RouterActivity::Change::None) continue;
        changes.push_back({router.ipAddress, change, router.activity.LastHeardMs()});
    }
    return changes;
}

void CRouterStore::SetSilenceFactor(int factor) {
    silenceFactor = factor;  // the watch reads a factor below 1 as 1
}

const RouterActivity* CRouterStore::ActivityOf(const std::string& ip) const {
    const RouterRecord* router = FindRecord(ip);
    return router ? &router->activity : nullptr;
}

// A router has a slot from its first line on, and keeps it.
bool CRouterStore::HasHeardFrom(const std::string& ip) const {
    return FindRecord(ip) != nullptr;
}

// ---- Saving and recording -----------------------------------------------------------------

bool CRouterStore::WriteLogList(const LogList& list, AtomicFileWriter& file) {
    std::string piece;
    for (size_t i = list.size(); i-- > 0;) {
        AppendLogLine(piece, list[i]);
        if (piece.size() >= kWritePiece) {
            if (!file.Write(piece)) return false;
            piece.clear();
        }
    }
    return file.Write(piece);
}

FileResult CRouterStore::SaveLogs(const std::string& ip, const std::string& path) {
    const RouterRecord* router = FindRecord(ip);
    if (!router) {
        Report("Internal Error: Failed to index IP for save data");
        return FileResult{kNoSuchRouter, 0};
    }
    // The save may replace a file that recordings append to, or start one: lines recorded
    // before it belong before it, not after its snapshot.
    recordings.WriteAll();
    // Writing goes to a temporary file renamed over the path, which never opens what the
    // path names; the check only gives a folder, FIFO or device a plain answer.
    if (KindOfPath(path) == PathKind::NotARegularFile) return FileResult{kNotARegularFile, 0};
    AtomicFileWriter file(path);
    if (!file.Open()) return FileResult{kCannotOpen, file.Error()};
    bool written = true;
    uint64_t lines = 0;
    for (LogCategory c : kFileOrder) {
        written = written && WriteLogList(router->List(c), file);
        lines += router->List(c).size();
    }
    written = written && file.Commit();
    return written ? FileResult{kWritten, 0, lines} : FileResult{kWriteFailed, file.Error()};
}

FileResult CRouterStore::StartRecording(const std::string& ip, const std::string& path, int minutes,
                                        RecordClock::time_point now) {
    RouterRecord* router = FindRecord(ip);
    if (!router) {
        Report("Internal Error: Failed to index IP for save data");
        return FileResult{kNoSuchRouter, 0};
    }
    // A recording whose snapshot cannot be written would fail at its first line anyway; the
    // user learns it now, while still at the dialog, and the router does not record.
    const FileResult snapshot = SaveLogs(router->ipAddress, path);
    if (!snapshot.Written()) return snapshot;
    recordings.Start(*router, path, minutes, now, snapshot.lines);
    mainWindow->Post(WM_RECORD_STATE);
    return snapshot;
}

void CRouterStore::StopRecording(const std::string& ip) {
    RouterRecord* router = FindRecord(ip);
    if (router) {
        recordings.Stop(*router);
    } else {
        Report("Internal Error: Can't find IP for stop1.");
    }
    mainWindow->Post(WM_RECORD_STATE);
}

int CRouterStore::IsRecording(const std::string& ip) {
    const RouterRecord* router = FindRecord(ip);
    if (!router) {
        Report("Internal Error: Can't find IP for stop2.");
        return 0;
    }
    return router->recording;
}

void CRouterStore::TickRecordTimers(RecordClock::time_point now) {
    recordings.EndTimedOut(now);
}

bool CRouterStore::TakeRecordFailure(FileFailure& failure) {
    return recordings.TakeFailure(failure);
}

bool CRouterStore::TakeTimeLimitEnd(WrittenLines& ended) {
    return recordings.TakeTimeLimitEnd(ended);
}
