/*
 * Starts the monitor as a separate process and judges it from outside, by the datagrams it sends
 * and the way it exits. Each test first moves into a private network, then creates a temporary
 * home and a Monitor on it, and only then starts the process. Sockets that must catch the
 * monitor's datagrams are bound before that start. The home folder is declared before the monitors
 * that use it, so it outlives them.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "FakeRouter.h"
#include "MonitorTestSupport.h"
#include "PrivateNetwork.h"
#include "UdpPortBound.h"

// The real monitor as a user runs it, with a settings file of its own, fed by the router
// simulator. It broadcasts, so every test runs inside a private network.

namespace {

constexpr quint16 kSyslogPort = 5140;
constexpr quint16 kRouterPort = 56415;
// The length is given because the bytes include zeros, at the first of which a plain C string
// would end.
const QByteArray kCheckBroadcast("\xdd\x84\x00\x05\x00", 5);
const QByteArray kDiscoveryRequest("\xdd\x80\x0b\x00QUOLMAR", 11);

// One running monitor with its own settings and runtime folders.
class Monitor {
  public:
    // An existing settings file is left alone, so two monitors on one home share the settings the
    // first one wrote. A relayPort of 0 turns the relay off.
    Monitor(const QTemporaryDir& home, int relayPort) : home(home) {
        QDir().mkpath(home.path() + "/config/Halvane");
        QDir().mkpath(home.path() + "/runtime");
        // A runtime folder is expected to be open to its owner alone.
        QFile::setPermissions(home.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile reg(home.path() + "/config/Halvane/SysLog.reg");
        if (!reg.exists() && reg.open(QIODevice::WriteOnly)) {
            reg.write(SettingsFile({{"Port", kSyslogPort},
                                    {"Messages", 100},
                                    {"Relay", relayPort ? 1 : 0},
                                    {"RelayPort", relayPort}},
                                   {{"RelayIP", "127.0.0.1"}}));
        }
    }

    // Waiting after the kill makes sure the process is gone before its home folder is removed,
    // also when a failed check leaves the test early.
    ~Monitor() {
        process.kill();
        process.waitForFinished();
    }

    // Points settings, state and runtime folders into the test's home, so the user's own are not
    // touched. The offscreen platform lets it run without a display.
    void Start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_STATE_HOME", home.path() + "/state");
        environment.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QUOLMAR_MONITOR, {});
    }

    QProcess process;

  private:
    const QTemporaryDir& home;
};

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void relayCarriesEveryAcceptedDatagramOnly() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        QUdpSocket relayed;
        // Port 0 lets the system choose a free one, which must be known before the Monitor writes
        // it into its settings.
        QVERIFY(relayed.bind(QHostAddress::LocalHost, 0));
        // Nothing is read until the simulator has finished, so the relayed lines have to wait in
        // this socket's buffer.
        relayed.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 << 20);
        QTemporaryDir home;
        Monitor monitor(home, relayed.localPort());
        monitor.Start();
        // Lines sent before the port is bound would be lost and missing from the count.
        QTRY_VERIFY_WITH_TIMEOUT(UdpPortBound(kSyslogPort), 10000);

        constexpr int kLines = 3000;
        QProcess simulator;
        simulator.start(QUOLMAR_ROUTER_SIM,
                        {"--port", QString::number(kSyslogPort), "--routers", "5", "--count",
                         QString::number(kLines), "--rate", "3000", "--duration", "0",
                         "--status-interval", "0", "--quiet"});
        QVERIFY(simulator.waitForFinished(30000));
        QCOMPARE(simulator.exitCode(), 0);

        // Datagrams the monitor must refuse, then one it takes, which closes the stream.
        QUdpSocket other;
        // One without a priority, one empty and one of 1501 bytes (8 + 1493). If one were relayed,
        // it would not match the pattern below and fail the test.
        for (const QByteArray& rejected :
             {QByteArray("no priority here"), QByteArray(), "<13>a b " + QByteArray(1493, 'x')}) {
            other.writeDatagram(rejected, QHostAddress::LocalHost, kSyslogPort);
        }
        other.writeDatagram("<13>a b last", QHostAddress::LocalHost, kSyslogPort);

        QSet<int> sequences;
        // Captures the last part of the sender's address, the router's number and the line's
        // sequence number.
        const QRegularExpression line(
            R"(^\[RIP=127\.0\.0\.(\d+) RPORT=\d+\]<\d+>\w+ +\d+ [\d:]+ rtr(\d+) .* #(\d+)$)");
        for (;;) {
            // The queue is looked at first, because waitForReadyRead waits for new arrivals and
            // could time out with datagrams already there.
            QVERIFY2(relayed.hasPendingDatagrams() || relayed.waitForReadyRead(10000),
                     "the relay went quiet before the last line");
            QByteArray datagram(int(relayed.pendingDatagramSize()), '\0');
            relayed.readDatagram(datagram.data(), datagram.size());
            if (datagram.endsWith("<13>a b last")) {
                QVERIFY(datagram.startsWith(
                    "[RIP=127.0.0.1 RPORT=" + QByteArray::number(other.localPort()) + "]"));
                break;
            }
            const QRegularExpressionMatch match = line.match(QString::fromLatin1(datagram));
            QVERIFY2(match.hasMatch(), datagram.constData());
            // Router k sends from 127.0.0.(2 + k): the prefix names the line's own router.
            QCOMPARE(match.captured(1).toInt(), match.captured(2).toInt() + 2);
            sequences.insert(match.captured(3).toInt());
        }
        // 3000 different numbers with 2999 as the highest can only be 0 to 2999, so no line was
        // lost.
        QCOMPARE(sequences.size(), kLines);
        QCOMPARE(*std::max_element(sequences.begin(), sequences.end()), kLines - 1);
    }

    void checkAndDiscoveryGoOutWithTheirBytesAndPeriods() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        FakeRouter router(QHostAddress::AnyIPv4, kRouterPort);
        QVERIFY(router.Bound());
        QTemporaryDir home;
        Monitor monitor(home, 0);
        QElapsedTimer clock;
        clock.start();
        monitor.Start();

        bool discovered = false;
        QList<qint64> checks;  // arrival times of distinct broadcasts
        std::optional<FakeRouter::Datagram> lastCheck;
        // Discovery requests and checks may come in any order; the loop goes on until it has three
        // separate checks and one discovery request.
        while (checks.size() < 3 || !discovered) {
            std::optional<FakeRouter::Datagram> datagram = router.Receive(5000);
            QVERIFY2(datagram, "the monitor stopped sending");
            if (datagram->bytes == kDiscoveryRequest) discovered = true;
            if (datagram->bytes != kCheckBroadcast) continue;
            // A broadcast can arrive twice, through loopback and through the veth pair.
            if (checks.isEmpty() || clock.elapsed() - checks.last() > 300) {
                checks << clock.elapsed();
            }
            lastCheck = datagram;
        }
        // Once a second while no router is known...
        for (int i = 1; i < checks.size(); ++i) {
            // The bounds leave room around one second for a busy machine.
            QVERIFY2(checks[i] - checks[i - 1] > 700 && checks[i] - checks[i - 1] < 2000,
                     qPrintable(QString::number(checks[i] - checks[i - 1])));
        }
        // ...and once a minute after a router answers.
        router.AnswerTo(*lastCheck, kCheckBroadcast);
        // Checks sent before the answer took effect may still be on their way. They get 300 ms to
        // arrive and are then thrown away, so that only later ones count.
        QTest::qWait(300);
        while (router.Receive(0)) {
        }
        QElapsedTimer quiet;
        quiet.start();
        // Each wait gets what is left of 2.5 seconds, a window in which a check every second would
        // show up at least twice. Other datagrams may still come.
        while (auto datagram = router.Receive(2500 - int(quiet.elapsed()))) {
            QVERIFY2(datagram->bytes != kCheckBroadcast, "still broadcasting every second");
            if (quiet.elapsed() >= 2500) break;
        }
    }

    // Both monitors share one home, and the second starts only once the first holds the port. The
    // second must end by itself with code 0, and the first must keep running.
    void secondCopyEndsAtOnce() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        QTemporaryDir home;
        Monitor first(home, 0);
        first.Start();
        QTRY_VERIFY_WITH_TIMEOUT(UdpPortBound(kSyslogPort), 10000);
        Monitor second(home, 0);
        second.Start();
        QVERIFY(second.process.waitForFinished(5000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QCOMPARE(first.process.state(), QProcess::Running);
    }
};

// Supplies main, which runs the private slots as tests. The moc file is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
