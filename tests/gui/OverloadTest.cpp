#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "MonitorTestSupport.h"
#include "PrivateNetwork.h"
#include "core/syslog/SenderShedding.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"

namespace {

constexpr char kRouterAddress[] = "127.0.0.5";
constexpr int kFloodSenders = 400;
constexpr int kFloodThreads = 2;
// The window takes events for this long between stalls of kStallMs, so that it can take
// only a small part of the flood: what a busy monitor could.
constexpr int kTurnMs = 30;
constexpr auto kStall = std::chrono::milliseconds(150);
// Shed datagrams after which the flood has surely been far above what the window took, and
// more than the hand-over holds of datagrams this long (its 256 MiB are about 200 000 of
// them): kept, the flood's filed senders would have overflowed it.
constexpr uint64_t kShedEnough = 400000;
// Flood datagrams that may be on their way to the receive thread at once: far more than the
// stalled window takes, but never more than the kernel's buffer holds of them, so that even a
// receive thread slowed down by a sanitizer reads the whole flood.
constexpr int64_t kFloodInFlight = 1000;
constexpr size_t kShortestFlood = 1000;
constexpr size_t kLongestFlood = 1400;
// The flood runs until kShedEnough were shed; a slow machine (two cores shared with other
// tests under a sanitizer) takes minutes for it, a fast one a few seconds.
constexpr int kMostStalls = 1200;

sockaddr_in Ipv4(uint32_t address, quint16 port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr = htonl(address);
    return socketAddress;
}

uint32_t Dotted(const char* address) {
    in_addr parsed{};
    inet_pton(AF_INET, address, &parsed);
    return ntohl(parsed.s_addr);
}

// Flooder k sends from 127.1.x.y, an address of its own.
uint32_t FlooderAddress(int k) {
    return (127u << 24) | (1u << 16) | (uint32_t(k / 250) << 8) | uint32_t(k % 250 + 1);
}

int BoundSocket(uint32_t address, quint16 port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in local = Ipv4(address, port);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0) {
        return fd;
    }
    if (fd >= 0) close(fd);
    return -1;
}

// The relay's far end: counts what arrives, and of the router's relayed lines how many came
// in order, each once.
class RelaySink {
  public:
    explicit RelaySink(quint16 port) : fd(BoundSocket(Dotted("127.0.0.1"), port)) {
        int bytes = 32 * 1024 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
        reader = std::thread([this] { Read(); });
    }
    ~RelaySink() {
        running = false;
        reader.join();
        close(fd);
    }
    bool Bound() const { return fd >= 0; }

    std::atomic<uint64_t> received = 0;
    std::atomic<uint64_t> routerInOrder = 0;
    std::atomic<uint64_t> routerOther = 0;

  private:
    void Read() {
        const std::string prefix = std::string("[RIP=") + kRouterAddress + " ";
        std::array<char, 2048> buffer;
        long long last = -1;
        while (running) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) continue;
            const ssize_t length = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (length < 0) continue;
            ++received;
            const std::string datagram(buffer.data(), size_t(length));
            if (datagram.rfind(prefix, 0) != 0) continue;
            const long long n = std::atoll(datagram.c_str() + datagram.rfind(' ') + 1);
            if (n > last) {
                ++routerInOrder;
                last = n;
            } else {
                ++routerOther;
            }
        }
    }

    int fd;
    std::atomic<bool> running = true;
    std::thread reader;
};

}  // namespace

// A flood of random datagrams from hundreds of forged senders, far more than the monitor
// takes, beside one router it has known for a while: the router's lines are filed and
// relayed, in order, and everything else the monitor read is either taken or counted.
class OverloadTest : public QObject {
    Q_OBJECT

  private slots:
    // Random bytes, most of which the parser takes as lines, and valid lines: both fill the
    // router table with forged senders within milliseconds.
    void aKnownRouterKeepsItsLinesThroughAFlood_data() {
        QTest::addColumn<bool>("validLines");
        QTest::newRow("random bytes") << false;
        QTest::newRow("syslog lines") << true;
    }

    void aKnownRouterKeepsItsLinesThroughAFlood() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QFETCH(bool, validLines);
        QTemporaryDir config;
        QVERIFY(UseConfigHome(config));
        const quint16 syslogPort = FreePort();
        const quint16 relayPort = FreePort();
        RelaySink sink(relayPort);
        QVERIFY(sink.Bound());
        QVERIFY(WriteMonitorSettings(
            config,
            {{"Port", syslogPort}, {"Messages", 1000000}, {"Relay", 1}, {"RelayPort", relayPort}},
            {{"RelayIP", "127.0.0.1"}}));
        const LanguageTable language = LanguageTable::FromEnglishFile();
        CMainDlg window(language, {QHostAddress(QHostAddress::LocalHost), FreePort()});
        RecordingReporter reporter;
        window.SetErrorReporter(&reporter);
        CSyslogSocket& socket = window.SyslogSocket();
        QCOMPARE(socket.LastOpenResult(), CSyslogSocket::OpenResult::Opened);

        StartRouter(syslogPort);
        QTRY_COMPARE(window.Store().RouterCount(), 1);
        QTest::qWait(SenderShedding::kTenureMs + 500);

        StartFlood(syslogPort, validLines, socket);
        // The flood's first senders are filed before the monitor falls behind: they are known
        // too, but only since the flood began.
        QTRY_COMPARE(window.Store().RouterCount(), CRouterStore::kRouterSlots);
        for (int stall = 0; stall < kMostStalls && socket.ShedDatagrams() < kShedEnough; ++stall) {
            std::this_thread::sleep_for(kStall);
            QTest::qWait(kTurnMs);
        }
        StopFlood();
        QTest::qWait(300);
        StopRouter();
        // Everything read has been taken or counted once the counts stop moving.
        const auto accounted = [&] {
            return socket.ReceivedDatagrams() + socket.ShedDatagrams() + socket.DroppedDatagrams() +
                   socket.OversizedDatagrams();
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            accounted() == socket.ReadDatagrams() && window.Store().Incoming().Size() == 0 &&
                sink.received + socket.UnrelayedLines() == socket.AcceptedDatagrams(),
            60000);

        const uint64_t sent = routerSent;
        const uint64_t filed = FiledOfRouter(window.Store());
        const uint64_t systemDropped = socket.SystemDroppedDatagrams();
        QVERIFY2(filed * 1000 >= sent * 999, qPrintable(QString("%1 of %2 filed, %3 dropped "
                                                                "by the system")
                                                            .arg(filed)
                                                            .arg(sent)
                                                            .arg(systemDropped)));
        QVERIFY2(sink.routerInOrder * 1000 >= sent * 999,
                 qPrintable(QString("%1 of %2 relayed").arg(sink.routerInOrder).arg(sent)));
        QCOMPARE(sink.routerOther.load(), uint64_t{0});
        QVERIFY2(
            socket.ShedDatagrams() >= kShedEnough,
            qPrintable(
                QString("the flood never outran the window: %1 shed").arg(socket.ShedDatagrams())));
        // What the router lost, if anything, is among the counts.
        QVERIFY(sent - filed <= socket.DroppedDatagrams() + systemDropped);
        const QString shed =
            QString("%1 datagrams from senders not known before the monitor fell behind were shed")
                .arg(socket.ShedDatagrams());
        QTRY_VERIFY(window.findChild<QLabel*>("listeningLine")->text().contains(shed));
        QVERIFY(reporter.reports.empty());
    }

  private:
    void StartRouter(quint16 port) {
        routerRunning = true;
        router = std::thread([this, port] {
            const int fd = BoundSocket(Dotted(kRouterAddress), 0);
            const sockaddr_in to = Ipv4(Dotted("127.0.0.1"), port);
            for (uint64_t n = 0; routerRunning; ++n) {
                const std::string line = "<134>t rtr " + std::to_string(n);
                sendto(fd, line.data(), line.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to);
                routerSent = n + 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            close(fd);
        });
    }

    void StopRouter() {
        routerRunning = false;
        router.join();
    }

    void StartFlood(quint16 port, bool validLines, const CSyslogSocket& monitor) {
        flooding = true;
        floodSent = monitor.ReadDatagrams();
        for (int t = 0; t < kFloodThreads; ++t) {
            flooders.emplace_back(
                [this, port, t, validLines, &monitor] { Flood(port, t, validLines, monitor); });
        }
    }

    void StopFlood() {
        flooding = false;
        for (std::thread& flooder : flooders) flooder.join();
        flooders.clear();
    }

    // Round robin from this thread's share of the senders: random bytes, or firewall lines, of
    // 1 000 to 1 400 bytes.
    void Flood(quint16 port, int thread, bool validLines, const CSyslogSocket& monitor) {
        std::vector<int> sockets;
        for (int k = thread; k < kFloodSenders; k += kFloodThreads) {
            const int fd = BoundSocket(FlooderAddress(k), 0);
            if (fd >= 0) sockets.push_back(fd);
        }
        const sockaddr_in to = Ipv4(Dotted("127.0.0.1"), port);
        std::mt19937 random(static_cast<unsigned>(thread + 1));
        std::array<char, kLongestFlood> bytes;
        for (size_t next = 0, n = 0; flooding && !sockets.empty();
             next = (next + 1) % sockets.size(), ++n) {
            const size_t length = kShortestFlood + random() % (kLongestFlood - kShortestFlood + 1);
            if (validLines) {
                std::string line = "<134>t flood " + std::to_string(n) + " ";
                line.resize(length, 'f');
                line.copy(bytes.data(), length);
            } else {
                for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(random());
            }
            // The router's datagrams are read too: they only give the flood a little more room.
            while (flooding && int64_t(floodSent - monitor.ReadDatagrams()) > kFloodInFlight) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            sendto(sockets[next], bytes.data(), length, 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
            ++floodSent;
        }
        for (int fd : sockets) close(fd);
    }

    static uint64_t FiledOfRouter(const CRouterStore& store) {
        int slot = 0;
        if (store.FindRouter(kRouterAddress, slot)) return 0;
        return store.Router(slot).List(LogCategory::Firewall).size();
    }

    std::thread router;
    std::atomic<bool> routerRunning = false;
    std::atomic<uint64_t> routerSent = 0;
    std::vector<std::thread> flooders;
    std::atomic<bool> flooding = false;
    // Counted from what the monitor had read when the flood began.
    std::atomic<uint64_t> floodSent = 0;
};

QTEST_MAIN(OverloadTest)
#include "OverloadTest.moc"
