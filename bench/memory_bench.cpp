// The monitor's resident memory under the heaviest load its senders can make: the real main
// window, offscreen, fed over loopback by 255 routers named in relay prefixes from a trusted
// 127.0.0.1.
//
//  a) every router fills each of its five lists with 1000 lines of LINE_BYTES bytes (the
//     default limit), sent no faster than the window reads them, so that nothing is lost;
//  b) then a burst of a million such datagrams arrives while the window's thread is blocked
//     for two seconds, and is filed.
//
// After each it prints the resident memory (VmRSS) and its peak so far (VmHWM), and checks
// both against the log lists' memory budget plus 100 MiB for everything else. After a) it
// also sets the peak beside the lines' own bytes: the lists should cost at most a quarter
// more than the bytes they hold, and the rest of the monitor 60 MiB.
//
//   memory_bench [BUDGET_MB [LINE_BYTES]]   BUDGET_MB becomes the settings' MemoryBudgetMB;
//                                           without it, or 0, the default budget applies.
//                                           LINE_BYTES: 40 to 1500, by default 1500
//
// It binds a free port on all addresses and sends to 127.0.0.1 only; run it inside
// /work/shared/tools/netns-run to keep even that private.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "MonitorTestSupport.h"
#include "ProcessStatus.h"
#include "core/platform/IErrorReporter.h"
#include "core/syslog/SyslogDatagram.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRouters = CRouterStore::kRouterSlots;
constexpr size_t kLinesPerList = 1000;
constexpr size_t kAllLines = kLinesPerList * kRouters * kLogCategoryCount;
// One priority per list, in category order.
constexpr std::array<int, kLogCategoryCount> kPriorities = {134, 141, 150, 158, 166};
constexpr size_t kBurstDatagrams = 1'000'000;
constexpr auto kBlockedFor = std::chrono::seconds(2);
constexpr double kAllowanceMiB = 100;
// What the whole filled monitor may take: the lines' own bytes and a quarter more for their
// lists, and this much for the rest.
constexpr double kLineBytesFactor = 1.25;
constexpr double kRestMiB = 60;
// The line's head, "<166>Jan  1 10:00:00 R: line ", and a few bytes of text.
constexpr size_t kShortestLine = 40;
// Datagrams sent but not yet read while the lists fill: a small part of the socket's buffer.
constexpr uint64_t kInFlight = 1024;
// Sent per turn of the event loop, so that the window's own work keeps its turn.
constexpr int kSendsPerTurn = 256;
// No datagram read for this long: the window has read all it will get.
constexpr auto kQuietFor = std::chrono::seconds(1);
// How often the end of the burst's filing is looked for.
constexpr int kWatchMs = 20;

double MiB(size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

std::string RouterAddress(int router) {
    return "10.0." + std::to_string(router / 250) + "." + std::to_string(router % 250 + 1);
}

// One line of `lineBytes` for each list, router by router in category order: a datagram
// behind the prefix naming its router.
std::vector<std::string> ListDatagrams(size_t lineBytes) {
    std::vector<std::string> datagrams;
    for (int router = 0; router < kRouters; ++router) {
        const std::string prefix = "[RIP=" + RouterAddress(router) + " RPORT=514]";
        for (int priority : kPriorities) {
            std::string line = "<" + std::to_string(priority) + ">Jan  1 10:00:00 R: line ";
            line.resize(lineBytes, static_cast<char>('a' + router % 26));
            datagrams.push_back(prefix + line);
        }
    }
    return datagrams;
}

class ConsoleReporter : public IErrorReporter {
  public:
    void ReportInternalError(const std::string& text) override {
        std::fprintf(stderr, "internal error: %s\n", text.c_str());
    }
};

// A UDP socket that sends to one loopback port.
class LoopbackSender {
  public:
    explicit LoopbackSender(quint16 port) : fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }
    ~LoopbackSender() { close(fd); }

    void Send(const std::string& datagram) { send(fd, datagram.data(), datagram.size(), 0); }

    // `count` datagrams from `datagrams` in turn, as fast as the kernel takes them.
    void SendBurst(const std::vector<std::string>& datagrams, size_t count) {
        constexpr size_t kBatch = 64;
        std::array<mmsghdr, kBatch> messages{};
        std::array<iovec, kBatch> vectors{};
        for (size_t sent = 0; sent < count;) {
            const size_t batch = std::min(kBatch, count - sent);
            for (size_t i = 0; i < batch; ++i) {
                const std::string& datagram = datagrams[(sent + i) % datagrams.size()];
                vectors[i] = {const_cast<char*>(datagram.data()), datagram.size()};
                messages[i].msg_hdr.msg_iov = &vectors[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int done = sendmmsg(fd, messages.data(), static_cast<unsigned>(batch), 0);
            if (done <= 0) return;
            sent += static_cast<size_t>(done);
        }
    }

  private:
    int fd;
};

struct Figures {
    double residentMiB;
    double peakMiB;
};

Figures Measure() {
    return {StatusMiB("VmRSS"), StatusMiB("VmHWM")};
}

class MemoryRun {
  public:
    MemoryRun(CMainDlg& window, quint16 port, size_t lineBytes)
        : window(window),
          socket(window.SyslogSocket()),
          sender(port),
          port(port),
          datagrams(ListDatagrams(lineBytes)) {}

    // Sends until every list holds its limit, or, once the budget removes lines early, until
    // every line has been sent once; the event loop runs meanwhile.
    void FillEveryList() {
        const CRouterStore& store = window.Store();
        for (size_t round = 0;
             round == 0 || (HeldLines() < kAllLines && store.EarlyRemovedEntries() == 0); ++round) {
            PlanMissingLines();
            std::printf("filling, round %zu: %zu lines to send\n", round + 1, plan.size());
            RunUntil(0, [this] { return SendPaced(); });
        }
    }

    // Blocks the window's thread while a sender thread sends the burst, then waits until
    // everything read has been filed.
    void BurstWhileBlocked() {
        std::atomic<bool> sent = false;
        std::thread burst;
        QTimer::singleShot(0, [&] {
            burst = std::thread([&] {
                const Clock::time_point start = Clock::now();
                LoopbackSender own(port);
                own.SendBurst(datagrams, kBurstDatagrams);
                burstSeconds = std::chrono::duration<double>(Clock::now() - start).count();
                sent = true;
            });
            std::this_thread::sleep_for(kBlockedFor);
            // Quiet counts from here: the window has not had a turn to read yet.
            lastReadAt = Clock::now();
        });
        RunUntil(kWatchMs, [&] { return sent && Quiet(); });
        burst.join();
    }

    double BurstSeconds() const { return burstSeconds; }

    size_t HeldLines() const {
        size_t lines = 0;
        for (int slot = 0; slot < window.Store().RouterCount(); ++slot) {
            for (LogCategory c : kFileOrder) lines += window.Store().Router(slot).List(c).size();
        }
        return lines;
    }

  private:
    // The lines each list still lacks, in turns over the lists so that all fill together.
    void PlanMissingLines() {
        std::vector<size_t> missing(datagrams.size(), kLinesPerList);
        const CRouterStore& store = window.Store();
        for (int router = 0; router < kRouters; ++router) {
            int slot = -1;
            if (store.FindRouter(RouterAddress(router), slot)) continue;  // not heard yet
            for (int c = 0; c < kLogCategoryCount; ++c) {
                missing[router * kLogCategoryCount + c] -=
                    store.Router(slot).List(static_cast<LogCategory>(c)).size();
            }
        }
        plan.clear();
        for (size_t turn = 0; turn < kLinesPerList; ++turn) {
            for (size_t list = 0; list < datagrams.size(); ++list) {
                if (missing[list] > turn) plan.push_back(list);
            }
        }
        next = 0;
    }

    // Sends a turn's worth of the plan while few datagrams are in flight; true once all is
    // sent and read.
    bool SendPaced() {
        for (int n = 0; n < kSendsPerTurn && next < plan.size(); ++n) {
            if (InFlight() >= kInFlight) {
                if (!Quiet()) break;
                // What has not arrived after a quiet second never will; the next round
                // sends what the lists still lack.
                lostInFlight += InFlight();
            }
            sender.Send(datagrams[plan[next++]]);
            ++sentDatagrams;
        }
        return next == plan.size() && Quiet();
    }

    uint64_t InFlight() const {
        return sentDatagrams - socket.ReceivedDatagrams() - socket.DroppedDatagrams() -
               lostInFlight;
    }

    // Nothing read for a while and nothing waiting to be filed.
    bool Quiet() {
        const uint64_t read = socket.ReceivedDatagrams() + socket.DroppedDatagrams();
        if (read != lastRead) {
            lastRead = read;
            lastReadAt = Clock::now();
            return false;
        }
        return Clock::now() - lastReadAt >= kQuietFor && !window.Store().Incoming().QueueNotEmpty();
    }

    // Runs the event loop, asking `done` every `intervalMs`.
    template <typename Done>
    void RunUntil(int intervalMs, Done done) {
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (done()) QCoreApplication::quit();
        });
        turn.start(intervalMs);
        QApplication::exec();
    }

    CMainDlg& window;
    CSyslogSocket& socket;
    LoopbackSender sender;
    quint16 port;
    const std::vector<std::string> datagrams;
    std::vector<size_t> plan;
    size_t next = 0;
    uint64_t sentDatagrams = 0;
    uint64_t lostInFlight = 0;
    uint64_t lastRead = 0;
    Clock::time_point lastReadAt = Clock::now();
    double burstSeconds = 0;
};

bool WriteSettings(const QTemporaryDir& home, quint16 port, int budget) {
    // 0 leaves the default budget.
    return UseConfigHome(home) &&
           WriteMonitorSettings(home,
                                {{"Port", port},
                                 {"Messages", static_cast<int>(kLinesPerList)},
                                 {"MemoryBudgetMB", budget}},
                                {{"TrustedRelays", "127.0.0.1"}});
}

void Print(const char* when, const Figures& figures, const CRouterStore& store) {
    std::printf(
        "%s: VmRSS %.0f MiB, VmHWM %.0f MiB; lists %.0f MiB by estimate, %llu lines "
        "removed early\n",
        when, figures.residentMiB, figures.peakMiB, MiB(store.LogBytes()),
        static_cast<unsigned long long>(store.EarlyRemovedEntries()));
    // What the allocator hands out, what it keeps free between, and what it maps on its own.
    const struct mallinfo2 heap = mallinfo2();
    std::printf("   allocated %.0f MiB, free in the heap %.0f MiB, mapped apart %.0f MiB\n",
                MiB(heap.uordblks), MiB(heap.fordblks), MiB(heap.hblkhd));
}

// Whether the filled monitor's peak is within the lines' own bytes, a quarter more, and the
// rest's allowance.
bool WithinLineBytes(const Figures& filled, size_t lineBytes) {
    const double linesMiB = MiB(kAllLines * lineBytes);
    const double goalMiB = kLineBytesFactor * linesMiB + kRestMiB;
    const bool within = filled.peakMiB <= goalMiB;
    std::printf("   lines' own bytes %.0f MiB; %s %.2f x them plus %.0f MiB, %.0f MiB\n", linesMiB,
                within ? "within" : "OVER", kLineBytesFactor, kRestMiB, goalMiB);
    return within;
}

}  // namespace

int main(int argc, char** argv) {
    const int budgetMB = argc > 1 ? static_cast<int>(std::strtoul(argv[1], nullptr, 10)) : 0;
    const size_t lineBytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : kMaxSyslogLine;
    if (argc > 3 || lineBytes < kShortestLine || lineBytes > kMaxSyslogLine) {
        std::fprintf(stderr, "usage: %s [BUDGET_MB [LINE_BYTES]]  (LINE_BYTES %zu to %zu)\n",
                     argv[0], kShortestLine, kMaxSyslogLine);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir home;
    const quint16 port = FreePort();
    if (!WriteSettings(home, port, budgetMB)) return 1;
    const LanguageTable language = LanguageTable::FromEnglishFile();
    // Check and discovery requests go to a loopback port nobody listens on.
    const CMainDlg::RouterDestination routers{QHostAddress(QHostAddress::LocalHost), FreePort()};
    CMainDlg window(language, routers);
    ConsoleReporter reporter;
    window.SetErrorReporter(&reporter);
    window.show();
    QCoreApplication::processEvents();

    const CRouterStore& store = window.Store();
    const double limitMiB = MiB(store.MemoryBudget()) + kAllowanceMiB;
    std::printf("memory budget of the log lists: %.0f MiB%s; limit checked: %.0f MiB\n",
                MiB(store.MemoryBudget()), budgetMB ? "" : " (a quarter of physical memory)",
                limitMiB);
    Print("started", Measure(), store);

    MemoryRun run(window, port, lineBytes);
    const Clock::time_point fillStart = Clock::now();
    run.FillEveryList();
    const Figures filled = Measure();
    const std::string filledWhat =
        "a) 255 routers x 5 lists x 1000 lines of " + std::to_string(lineBytes) + " bytes";
    Print(filledWhat.c_str(), filled, store);
    std::printf("   lines held: %zu of %zu\n", run.HeldLines(), kAllLines);
    const bool compact = WithinLineBytes(filled, lineBytes);
    std::printf("   filled in %.1f s\n",
                std::chrono::duration<double>(Clock::now() - fillStart).count());

    const CSyslogSocket& socket = window.SyslogSocket();
    const uint64_t readBefore = socket.ReceivedDatagrams();
    const uint64_t lostBefore = socket.DroppedDatagrams();
    const uint64_t kernelBefore = KernelDrops(port);
    run.BurstWhileBlocked();
    const Figures burst = Measure();
    Print("b) after a burst of 1000000 datagrams, filed", burst, store);
    std::printf("   sent in %.1f s; read %llu, lost in the hand-over %llu, in the kernel %llu\n",
                run.BurstSeconds(),
                static_cast<unsigned long long>(socket.ReceivedDatagrams() - readBefore),
                static_cast<unsigned long long>(socket.DroppedDatagrams() - lostBefore),
                static_cast<unsigned long long>(KernelDrops(port) - kernelBefore));

    // The peak covers the resident memory at both moments.
    const bool within = burst.peakMiB <= limitMiB;
    std::printf("%s the budget plus %.0f MiB\n", within ? "within" : "OVER", kAllowanceMiB);
    return within && compact ? 0 : 1;
}
