#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MonitorTestSupport.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"

namespace {

constexpr int kSenders = 4;
// Each sender rests a millisecond after this many datagrams, so that the flood shares the
// processor with the window instead of only filling the kernel's buffers.
constexpr int kDatagramsPerRest = 40;
constexpr int kPortChanges = 6;
constexpr int kMsBetweenChanges = 250;

// Sender k sends from 127.0.3.(k + 1), so each is a router of its own.
std::string SenderAddress(int sender) {
    return "127.0.3." + std::to_string(sender + 1);
}

sockaddr_in Ipv4(const std::string& address, quint16 port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
    return socketAddress;
}

// The line of sender k's n-th datagram; what the monitor files of it is "k n".
std::string FloodLine(int sender, uint64_t n) {
    return "<134>t h " + std::to_string(sender) + " " + std::to_string(n);
}

}  // namespace

// The main window under a loopback flood from several threads while its syslog socket is
// closed and reopened on other ports, destroyed in the middle of it, and followed by a new
// window on the same port. The sanitizer builds run it too: the receive thread and its
// hand-over must never reach a window or batch that is gone.
class ReceiveStressTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(UseConfigHome(config)); }

    void cleanup() {
        StopFlood();
        window.reset();
    }

    void aWindowDestroyedInAFloodLeavesThePortToTheNext() {
        const std::array<quint16, 2> ports = {FreePort(), FreePort()};
        QVERIFY(ports[0] != ports[1]);
        QVERIFY(StartWindow(ports[0]));
        StartFlood(ports[0]);

        for (int change = 1; change <= kPortChanges; ++change) {
            QTest::qWait(kMsBetweenChanges);
            const quint16 next = ports[change % 2];
            QCOMPARE(window->Store().ReopenSyslogSocket(next), 1);
            target = next;
        }
        QTRY_VERIFY(FiledAndLost().first > 0);
        const Counts nothingYet{};
        const auto [filedFirst, lostFirst] = FiledAndLost();
        QVERIFY(filedFirst + lostFirst <= SentSince(nothingYet));
        QCOMPARE(FirstLineNotSentOnce(nothingYet), std::string());
        window.reset();

        // Whatever was sent before the new window binds the port cannot reach it: the old
        // window's socket, batches and queue went with it.
        const Counts before = Completed();
        // The flood goes on at the closed port while events queued for the old window come due.
        QTest::qWait(300);
        QVERIFY(StartWindow(target));
        QTRY_VERIFY_WITH_TIMEOUT(FiledAndLost().first > 0, 10000);
        StopFlood();
        const auto [filedSecond, lostSecond] = FiledAndLost();
        QVERIFY(filedSecond + lostSecond <= SentSince(before));
        QCOMPARE(FirstLineNotSentOnce(before), std::string());
        QCOMPARE(window->SyslogSocket().Port(), int(target));
        QVERIFY(reporter.reports.empty());
    }

  private:
    // False when the window could not listen on `port`.
    bool StartWindow(quint16 port) {
        if (!WriteMonitorSettings(config, {{"Port", port}, {"Messages", 100000}})) return false;
        window = std::make_unique<CMainDlg>(
            language,
            CMainDlg::RouterDestination{QHostAddress(QHostAddress::LocalHost), FreePort()});
        window->SetErrorReporter(&reporter);
        return window->SyslogSocket().LastOpenResult() == CSyslogSocket::OpenResult::Opened;
    }

    void StartFlood(quint16 port) {
        target = port;
        flooding = true;
        for (int k = 0; k < kSenders; ++k) senders.emplace_back([this, k] { Flood(k); });
    }

    void StopFlood() {
        flooding = false;
        for (std::thread& sender : senders) sender.join();
        senders.clear();
    }

    // Runs on a thread of its own: sends to whichever port the window listens on now. A
    // line is counted as begun before it is sent and as completed once sent.
    void Flood(int sender) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in from = Ipv4(SenderAddress(sender), 0);
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
            if (fd >= 0) close(fd);
            return;
        }
        for (uint64_t n = 0; flooding;) {
            for (int i = 0; i < kDatagramsPerRest; ++i, ++n) {
                const std::string line = FloodLine(sender, n);
                const sockaddr_in to = Ipv4("127.0.0.1", target);
                begun[sender] = n + 1;
                sendto(fd, line.data(), line.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to);
                completed[sender] = n + 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        close(fd);
    }

    using Counts = std::array<uint64_t, kSenders>;

    Counts Completed() const {
        Counts counts{};
        for (int k = 0; k < kSenders; ++k) counts[k] = completed[k];
        return counts;
    }

    // Lines that may have been sent after `start` was taken.
    uint64_t SentSince(const Counts& start) const {
        uint64_t total = 0;
        for (int k = 0; k < kSenders; ++k) total += begun[k] - start[k];
        return total;
    }

    // What the window's store holds now, and what the window counts as lost on the way.
    std::pair<uint64_t, uint64_t> FiledAndLost() const {
        const CRouterStore& store = window->Store();
        uint64_t filed = 0;
        for (int slot = 0; slot < store.RouterCount(); ++slot) {
            for (int c = 0; c < kLogCategoryCount; ++c) {
                filed += store.Router(slot).List(static_cast<LogCategory>(c)).size();
            }
        }
        const CSyslogSocket& socket = window->SyslogSocket();
        const uint64_t lost = socket.DroppedDatagrams() + socket.OversizedDatagrams() +
                              store.DroppedEntries() + store.EarlyRemovedEntries();
        return {filed, lost};
    }

    // The first filed line that did not come from its own sender after `start`, or was
    // filed twice, as a batch reused or freed while still being read would show; empty if none.
    std::string FirstLineNotSentOnce(const Counts& start) const {
        const CRouterStore& store = window->Store();
        std::set<std::string> seen;
        for (int slot = 0; slot < store.RouterCount(); ++slot) {
            const RouterRecord& router = store.Router(slot);
            for (int c = 0; c < kLogCategoryCount; ++c) {
                for (const SyslogEntryView entry : router.List(static_cast<LogCategory>(c))) {
                    const std::string text(entry.text);
                    int k = -1;
                    unsigned long long n = 0;
                    const bool read = sscanf(text.c_str(), "%d %llu", &k, &n) == 2;
                    const bool fromSender = read && k >= 0 && k < kSenders &&
                                            router.ipAddress == SenderAddress(k) && n >= start[k] &&
                                            n < begun[k];
                    if (!fromSender || !seen.insert(text).second) {
                        return router.ipAddress + ": " + text;
                    }
                }
            }
        }
        return {};
    }

    QTemporaryDir config;
    LanguageTable language = LanguageTable::FromEnglishFile();
    RecordingReporter reporter;
    std::unique_ptr<CMainDlg> window;
    std::vector<std::thread> senders;
    std::atomic<bool> flooding = false;
    std::atomic<quint16> target = 0;
    std::array<std::atomic<uint64_t>, kSenders> begun{};
    std::array<std::atomic<uint64_t>, kSenders> completed{};
};

QTEST_MAIN(ReceiveStressTest)
#include "ReceiveStressTest.moc"
