// The router store under a sequence of what the network and the user do to it: datagrams
// from up to kSenders addresses (more than the table's 255 slots), read as the socket reads
// them, trusted relays among them, queued and drained; the user picking a router, changing
// the list limit, clearing and saving the displayed router's lists; the memory budget
// changed. The harness plays the main window: it takes every router the store announces, in
// order, and selects the first, also between two entries of a drain, as the real window's
// event loop does.
//
// After every operation: no internal error was reported; the table holds the first 255
// routers heard from, in the order heard, and the entries of the others are counted as
// dropped; a list holds no more entries than the limit in force when it last took one (a
// lowered limit applies at a list's next entry); the memory estimate is the sum of the
// entries' footprints and within the budget; each view shows the newest entries of the
// displayed router's list: all of them, unless the limit was changed since it was selected
// or the list is past a lowered limit; and no more than the limit unless it shows them all. A saved
// file holds exactly one line per entry of the saved lists, in their order, with the entries'
// texts.
//
// Input: two bytes, the first list limit (the first % 14, less 2) and the first memory budget
// (see Budget), then operations: a byte whose low 3 bits choose the operation and whose high
// bits are its flags, then its arguments:
//   0 one datagram: a sender byte, a length byte, the datagram. Flags: 1, the sender is the
//     sender byte + 256; 2, the sender is a trusted relay; 4..16, 256 times this adds to the
//     length (so that the size rule is reached)
//   1 one datagram from many senders: a first sender byte, a count byte (+ 256 with flag 1),
//     a length byte, the datagram; flag 2 as above
//   2 drain the queue, as the window does when told entries are waiting
//   3 select a router: a byte picks one of the routers announced so far
//   4 change the list limit: to the flags % 16, less 2
//   5 clear the displayed router's lists
//   6 save the displayed router's lists
//   7 change the memory budget: a byte (see Budget)
// At the end the queue is drained.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FuzzInput.h"
#include "FuzzRequire.h"
#include "RowsLogView.h"
#include "core/memory/MemoryBudget.h"
#include "core/net/Ipv4Address.h"
#include "core/platform/IErrorReporter.h"
#include "core/platform/IMessagePump.h"
#include "core/platform/INotifier.h"
#include "core/store/CRouterStore.h"
#include "core/store/Classification.h"
#include "core/store/EntryFootprint.h"
#include "core/syslog/SyslogDatagram.h"
#include "core/types/LogCategory.h"
#include "core/viewer/LogFields.h"
#include "core/viewer/LogLineCutting.h"

namespace {

constexpr int kSenders = 300;
constexpr int kSenderPort = 514;
constexpr size_t kMaxOperations = 128;
constexpr size_t kMaxDatagrams = 512;

// 0 is the default budget, a share of the machine's memory; otherwise 128 bytes a step, so
// that a few entries already fill it.
size_t Budget(uint8_t byte) {
    return byte == 0 ? DefaultMemoryBudget() : size_t{byte} * 128;
}

std::string SenderAddress(int sender) {
    return FormatIpv4({10, 1, static_cast<uint8_t>(sender >> 8), static_cast<uint8_t>(sender)});
}

// A folder of its own for the saved file, made once per run of the fuzzer; memory-backed
// where the machine has one, so that saving costs no disk.
const std::string& SavePath() {
    static const std::string path = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string folder = (base / "store_sequence.XXXXXX").string();
        FUZZ_REQUIRE(mkdtemp(folder.data()) != nullptr);
        return folder + "/saved.log";
    }();
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The main window as the store sees it: notices are handled when the pump runs or after
// each operation, as the window's event loop handles them.
class FuzzWindow : public INotifier, public IMessagePump, public IErrorReporter {
  public:
    explicit FuzzWindow(CRouterStore& store) : store_(store) {
        store.SetMainWindow(this);
        store.SetErrorReporter(this);
        store.SetMessagePump(this);
        std::array<ILogView*, kLogCategoryCount> views;
        for (int c = 0; c < kLogCategoryCount; ++c) views[c] = &views_[c];
        store.SetLogViews(views);
    }

    void Post(UserMessage message) override { posted_.push_back(message); }
    void ReportInternalError(const std::string&) override { FUZZ_REQUIRE(false); }
    void DispatchPending() override { HandleNotices(); }
    // A drain starts only with entries waiting, so it never has to wait for one.
    void WaitForEvents(int) override { FUZZ_REQUIRE(false); }

    void HandleNotices() {
        while (!posted_.empty()) {
            const UserMessage message = posted_.front();
            posted_.pop_front();
            if (message == WM_ROUTER_ADDED) OnRouterAdded();
        }
    }

    void Select(const std::string& ip) {
        store_.SelectRouter(ip);
        showsWholeLists_ = true;
    }

    void ChangeMaxMessages(int n) {
        store_.ChangeMaxMessages(n);
        showsWholeLists_ = false;
    }

    void Clear() {
        for (RowsLogView& view : views_) view.DeleteAll();
        if (!routers_.empty()) store_.ClearLogs(store_.SelectedIp());
    }

    const std::vector<std::string>& Routers() const { return routers_; }
    const RowsLogView& View(LogCategory c) const { return views_[static_cast<int>(c)]; }
    bool ShowsWholeLists() const { return showsWholeLists_; }

  private:
    void OnRouterAdded() {
        std::string ip;
        FUZZ_REQUIRE(store_.TakeNewRouterIp(ip));
        routers_.push_back(ip);
        if (routers_.size() == 1) Select(ip);
    }

    CRouterStore& store_;
    std::deque<UserMessage> posted_;
    std::array<RowsLogView, kLogCategoryCount> views_;
    std::vector<std::string> routers_;
    bool showsWholeLists_ = true;
};

// What the store should hold, followed entry by entry as they are filed.
struct Expected {
    std::unordered_map<std::string, int> slotOf;
    std::vector<std::string> routers;
    uint64_t dropped = 0;
    // Per slot and category, the limit in force when the list last took an entry.
    std::array<std::array<size_t, kLogCategoryCount>, CRouterStore::kRouterSlots> bound{};
};

class Sequence {
  public:
    Sequence(int maxMessages, size_t budget) : window_(store_) {
        store_.SetMaxMessages(maxMessages);
        store_.SetMemoryBudget(budget);
    }

    void Run(FuzzInput& input) {
        for (size_t n = 0; n < kMaxOperations && !input.Done(); ++n) {
            Step(input);
            window_.HandleNotices();
            Check();
        }
        Drain();
        Check();
    }

  private:
    void Step(FuzzInput& input) {
        const uint8_t op = input.Byte();
        const int flags = op >> 3;
        switch (op & 7) {
            case 0:
                ReceiveOne(input, flags);
                break;
            case 1:
                ReceiveFromMany(input, flags);
                break;
            case 2:
                Drain();
                break;
            case 3:
                SelectOne(input.Byte());
                break;
            case 4:
                window_.ChangeMaxMessages(flags % 16 - 2);
                break;
            case 5:
                Clear();
                break;
            case 6:
                Save();
                break;
            case 7:
                store_.SetMemoryBudget(Budget(input.Byte()));
                break;
        }
    }

    void ReceiveOne(FuzzInput& input, int flags) {
        const int sender = input.Byte() + ((flags & 1) ? 256 : 0);
        const size_t length = input.Byte() + size_t{256} * (flags >> 2);
        Receive(input.Bytes(length), sender % kSenders, (flags & 2) != 0);
    }

    void ReceiveFromMany(FuzzInput& input, int flags) {
        const int first = input.Byte();
        const int count = input.Byte() + ((flags & 1) ? 256 : 0);
        const std::string_view datagram = input.Bytes(input.Byte());
        for (int i = 0; i < count; ++i) {
            Receive(datagram, (first + i) % kSenders, (flags & 2) != 0);
        }
    }

    void SelectOne(uint8_t pick) {
        const std::vector<std::string>& routers = window_.Routers();
        if (!routers.empty()) window_.Select(routers[pick % routers.size()]);
    }

    size_t Limit() const {
        return store_.MaxMessages() < 0 ? 0 : static_cast<size_t>(store_.MaxMessages());
    }

    void Receive(std::string_view datagram, int sender, bool trusted) {
        if (received_ == kMaxDatagrams) return;
        ++received_;
        auto accepted = ReadSyslogDatagram(datagram, SenderAddress(sender), kSenderPort, trusted);
        if (!accepted) return;
        queued_.push_back(accepted->entry);
        store_.Incoming().Append(std::move(accepted->entry));
    }

    void Drain() {
        while (store_.Incoming().QueueNotEmpty()) {
            store_.ProcessQueue();
            window_.HandleNotices();
        }
        for (const SyslogEntry& entry : queued_) ExpectFiled(entry);
        queued_.clear();
    }

    void ExpectFiled(const SyslogEntry& entry) {
        auto found = expected_.slotOf.find(entry.address);
        if (found == expected_.slotOf.end()) {
            if (expected_.routers.size() == CRouterStore::kRouterSlots) {
                ++expected_.dropped;
                return;
            }
            found = expected_.slotOf.emplace(entry.address, expected_.routers.size()).first;
            expected_.routers.push_back(entry.address);
        }
        if (DestinationOf(entry.facility, entry.severity) == Destination::Log) {
            const int c = static_cast<int>(CategoryOfFacility(entry.facility));
            expected_.bound[found->second][c] = Limit();
        }
    }

    // The window empties the pages and the store the displayed router's lists, which take
    // entries again only under the limit then in force.
    void Clear() {
        window_.Clear();
        const auto found = expected_.slotOf.find(store_.SelectedIp());
        if (found == expected_.slotOf.end()) return;
        expected_.bound[found->second].fill(0);
        for (LogCategory c : kFileOrder) {
            FUZZ_REQUIRE(store_.Router(found->second).List(c).empty());
        }
    }

    void Save() {
        int slot = -1;
        if (window_.Routers().empty() || store_.FindRouter(store_.SelectedIp(), slot)) return;
        FUZZ_REQUIRE(store_.SaveLogs(store_.SelectedIp(), SavePath()).Written());
        CheckSaved(ReadFile(SavePath()), store_.Router(slot));
    }

    // One line per entry, list by list in file order, each from its oldest entry.
    static void CheckSaved(std::string_view file, const RouterRecord& router) {
        size_t start = 0;
        for (LogCategory c : kFileOrder) {
            const LogList& list = router.List(c);
            for (size_t i = list.size(); i-- > 0;) {
                const SyslogEntryView entry = list[i];
                const size_t end = FindLineEnd(file, start);
                FUZZ_REQUIRE(end != std::string_view::npos);
                const std::optional<LogFields> fields =
                    SplitLogFields(file.substr(start, end - start));
                FUZZ_REQUIRE(fields.has_value());
                FUZZ_REQUIRE((*fields)[0] == std::to_string(entry.facility * 8 + entry.severity));
                FUZZ_REQUIRE((*fields)[3] == entry.text);
                start = end + 2;
            }
        }
        FUZZ_REQUIRE(start == file.size());
    }

    void Check() const {
        FUZZ_REQUIRE(store_.RouterCount() == static_cast<int>(expected_.routers.size()));
        FUZZ_REQUIRE(store_.DroppedEntries() == expected_.dropped);
        FUZZ_REQUIRE(window_.Routers() == expected_.routers);
        size_t logBytes = 0;
        for (int slot = 0; slot < store_.RouterCount(); ++slot) {
            logBytes += CheckRouter(slot);
        }
        FUZZ_REQUIRE(store_.LogBytes() == logBytes);
        FUZZ_REQUIRE(store_.LogBytes() <= store_.MemoryBudget());
        CheckViews();
    }

    // Returns the memory the router's lists hold.
    size_t CheckRouter(int slot) const {
        const RouterRecord& router = store_.Router(slot);
        int found = -1;
        FUZZ_REQUIRE(!store_.FindRouter(expected_.routers[slot], found) && found == slot);
        FUZZ_REQUIRE(router.ipAddress == expected_.routers[slot]);
        size_t routerBytes = 0;
        for (LogCategory c : kFileOrder) {
            const LogList& list = router.List(c);
            FUZZ_REQUIRE(list.size() <= expected_.bound[slot][static_cast<int>(c)]);
            size_t listBytes = 0;
            for (const SyslogEntryView entry : list) {
                FUZZ_REQUIRE(entry.address == router.ipAddress);
                FUZZ_REQUIRE(CategoryOfFacility(entry.facility) == c);
                listBytes += EntryFootprint(entry);
            }
            FUZZ_REQUIRE(router.ListBytes(c) == listBytes);
            routerBytes += listBytes;
        }
        return routerBytes;
    }

    void CheckViews() const {
        int slot = -1;
        const bool displayed = !store_.SelectedIp().empty() &&
                               !store_.FindRouter(store_.SelectedIp(), slot) && slot >= 0;
        for (LogCategory c : kFileOrder) {
            const RowsLogView& view = window_.View(c);
            FUZZ_REQUIRE(view.missingRowDeletes == 0);
            if (!displayed) {
                FUZZ_REQUIRE(view.rows.empty());
                continue;
            }
            const LogList& list = store_.Router(slot).List(c);
            FUZZ_REQUIRE(view.rows.size() <= list.size());
            // A list past a lowered limit keeps its entries until its next one, but an entry of
            // any router trims the page of its category to the limit.
            FUZZ_REQUIRE(!window_.ShowsWholeLists() || view.rows.size() == list.size() ||
                         (list.size() > Limit() && view.rows.size() == Limit()));
            FUZZ_REQUIRE(view.rows.size() <= Limit() || view.rows.size() == list.size());
            for (size_t i = 0; i < view.rows.size(); ++i) {
                const RowsLogView::Row& row = view.rows[i];
                FUZZ_REQUIRE(row.time == list[i].time && row.host == list[i].host &&
                             row.text == list[i].text);
            }
        }
    }

    CRouterStore store_;
    FuzzWindow window_;
    Expected expected_;
    std::vector<SyslogEntry> queued_;
    size_t received_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    FuzzInput input(data + 2, size - 2);
    // The store's table is large for a stack.
    std::make_unique<Sequence>(data[0] % 14 - 2, Budget(data[1]))->Run(input);
    return 0;
}
