#include <QLabel>
#include <QTest>
#include <QUdpSocket>

#include <optional>

#include "MonitorWindowFixture.h"
#include "gui/app/CMainDlg.h"

namespace {

// A monitor of its own on loopback: its own settings folder, its syslog port, and where it
// relays to.
struct Monitor : MonitorWindowFixture {
    bool Start(quint16 relayPort, const char* relayAddress = "127.0.0.1",
               const char* trustedRelays = "") {
        // The settings are read while the window is built, so each monitor gets its own.
        if (!SetUpMonitor() ||
            !WriteSettings({{"Relay", 1}, {"RelayPort", relayPort}},
                           {{"RelayIP", relayAddress}, {"TrustedRelays", trustedRelays}})) {
            return false;
        }
        return Open().SyslogSocket().RelayEnabled();
    }

    uint64_t Received() const { return window->SyslogSocket().ReceivedDatagrams(); }
    size_t FirewallLines() const { return window->Store().Router(0).firewallLog.size(); }
    QString Listening() const { return window->ListeningLine().text(); }
};

// Three monitors on 127.0.0.1, .2 and .3, each relaying to the next and trusting the one
// before it; the last relays to `lastRelaysTo`, or to the first when none is given.
struct ThreeMonitors {
    Monitor a, b, c;

    bool Start(std::optional<quint16> lastRelaysTo = {}) {
        // On loopback every monitor sends from 127.0.0.1, whichever address it sends to.
        return a.Start(b.port, "127.0.0.2", "127.0.0.1") &&
               b.Start(c.port, "127.0.0.3", "127.0.0.1") &&
               c.Start(lastRelaysTo.value_or(a.port), "127.0.0.1", "127.0.0.1");
    }
};

// A router's repeats of one line are events of their own, as is a second line.
const QList<QByteArray> kRepeatedLines = {"<134>t h WAN up", "<134>t h WAN up", "<134>t h other",
                                          "<134>t h WAN up"};

}  // namespace

// Relaying between monitors on loopback: nothing goes round in circles, and the longest line
// survives its relay prefix.
class RelayLoopTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(router.bind(QHostAddress::LocalHost, 0)); }

    void twoMonitorsRelayingToEachOtherPassALineOnce() {
        Monitor a, b;
        QVERIFY(a.Start(b.port));
        QVERIFY(b.Start(a.port));
        const QByteArray longest = "<134>t h " + QByteArray(1491, 'x');
        QCOMPARE(longest.size(), 1500);
        for (const QByteArray& line : {QByteArray("<134>t h short"), longest}) {
            router.writeDatagram(line, QHostAddress::LocalHost, a.port);
        }
        QTRY_COMPARE(b.FirewallLines(), size_t(2));
        // Long enough for a circling line to have come round many times.
        QTest::qWait(300);
        QCOMPARE(a.Received(), uint64_t(2));
        QCOMPARE(b.Received(), uint64_t(2));
        QCOMPARE(a.FirewallLines(), size_t(2));
        QCOMPARE(b.FirewallLines(), size_t(2));
        QCOMPARE(QString::fromStdString(
                     std::string(b.window->Store().Router(0).firewallLog.front().text)),
                 QString(1491, 'x'));
    }

    void aRingOfThreeFilesEachLineOnceInEveryMonitor() {
        ThreeMonitors ring;
        QVERIFY(ring.Start());
        for (const QByteArray& line : kRepeatedLines) {
            router.writeDatagram(line, QHostAddress::LocalHost, ring.a.port);
        }
        QTRY_COMPARE(ring.c.FirewallLines(), size_t(4));
        // Long enough for a circling line to have come round many times.
        QTest::qWait(500);
        for (const Monitor* monitor : {&ring.a, &ring.b, &ring.c}) {
            QCOMPARE(monitor->FirewallLines(), size_t(4));
        }
        // The first monitor took in each line and its copy that came back round, no more.
        QCOMPARE(ring.a.Received(), uint64_t(8));
        QCOMPARE(ring.b.Received(), uint64_t(4));
        QCOMPARE(ring.c.Received(), uint64_t(4));
        QTRY_VERIFY(ring.a.Listening().contains(
            " \u00b7 relay loop found through 127.0.0.1: 4 lines that came back round were "
            "dropped"));
        QVERIFY(!ring.b.Listening().contains("relay loop"));
    }

    void aChainOfThreePassesEveryLineAndEveryRepeat() {
        ThreeMonitors chain;
        QVERIFY(chain.Start(FreePort()));
        for (const QByteArray& line : kRepeatedLines) {
            router.writeDatagram(line, QHostAddress::LocalHost, chain.a.port);
        }
        QTRY_COMPARE(chain.c.FirewallLines(), size_t(4));
        QTest::qWait(300);
        for (const Monitor* monitor : {&chain.a, &chain.b, &chain.c}) {
            QCOMPARE(monitor->FirewallLines(), size_t(4));
            QVERIFY(!monitor->Listening().contains("relay loop"));
        }
        QCOMPARE(chain.c.Received(), uint64_t(4));
    }

    void aMonitorNeverRelaysToItself() {
        Monitor self;
        QVERIFY(self.Start(self.port));
        router.writeDatagram("<134>t h once", QHostAddress::LocalHost, self.port);
        QTRY_COMPARE(self.FirewallLines(), size_t(1));
        QTest::qWait(300);
        QCOMPARE(self.Received(), uint64_t(1));
    }

    void datagramsOverTheLimitAreCountedOnTheListeningLine() {
        Monitor monitor;
        QVERIFY(monitor.Start(FreePort()));
        const QByteArray line = "<134>t h " + QByteArray(1492, 'x');  // 1501 bytes
        router.writeDatagram(line, QHostAddress::LocalHost, monitor.port);
        router.writeDatagram(QByteArray(4000, '<'), QHostAddress::LocalHost, monitor.port);
        router.writeDatagram("<134>t h fits", QHostAddress::LocalHost, monitor.port);
        QTRY_COMPARE(monitor.FirewallLines(), size_t(1));
        QTRY_VERIFY(monitor.window->ListeningLine().text().endsWith(
            " \u00b7 2 datagrams over 1500 bytes dropped"));
    }

  private:
    QUdpSocket router;
};

QTEST_MAIN(RelayLoopTest)
#include "RelayLoopTest.moc"
