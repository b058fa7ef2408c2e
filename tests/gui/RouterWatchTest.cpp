#include <QDateTime>
#include <QTest>

#include "MonitorWindowFixture.h"
#include "SyslogHeaderTime.h"
#include "gui/app/CMainDlg.h"
#include "gui/tray/CSystemTray.h"

namespace {

const QByteArray kStatus =
    "<174>Jan  1 10:00:00 R: LAN_Status:[Tx=100 Rx=200 ] WAN_Status:[BBandMode=PPPoE "
    "GW_IP=10.0.0.1 BBandIp=10.0.0.2 TxPkt=5 TxRate=1 RxPkt=6 RxRate=2 ] "
    "Model:[Style=52 ModelName=R 1000]";

}  // namespace

// How the window watches its routers: a router that falls silent and comes back is told
// once each way, marked in the router box meanwhile; the chosen router's line says when it
// was last heard and how far its clock is off.
class RouterWatchTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(SetUpMonitor()); }

    void init() {
        port = FreePort();
        QVERIFY(WriteSettings({}, {{"TrustedRelays", "127.0.0.1"}}));
        Open();
        notices.clear();
        now = QDateTime::currentMSecsSinceEpoch();
        window->Watcher().SetClock([this] { return now; });
        window->Watcher().SetNotifier(
            [this](const DesktopNotice& notice) { notices << notice.body; });
    }

    void cleanup() { window.reset(); }

    void silenceAndRecoveryAreEachToldOnce() {
        // Reports within a second of each other count as one: these give a rhythm of a
        // little over a second.
        for (int i = 0; i < 3; ++i) {
            if (i > 0) QTest::qWait(1100);
            Send("10.0.0.1", kStatus);
        }
        QTRY_VERIFY(Activity("10.0.0.1") && Activity("10.0.0.1")->Counters().statusReports == 3);
        QVERIFY(Activity("10.0.0.1")->UsualStatusIntervalMs().has_value());
        window->Watcher().Check();
        QVERIFY(notices.isEmpty());

        // Three times the rhythm is much less than a minute: the floor of a minute holds.
        now = QDateTime::currentMSecsSinceEpoch() + 59'000;
        window->Watcher().Check();
        QVERIFY(notices.isEmpty());
        now += 3'000;
        window->Watcher().Check();
        window->Watcher().Check();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains("R (10.0.0.1) has gone silent"), qPrintable(notices[0]));
        QVERIFY(window->RouterBox().itemText(0).contains("(silent since "));
        QCOMPARE(window->Tray().toolTip(), QString("Quolmar Syslog (silent routers: 1)"));

        now = QDateTime::currentMSecsSinceEpoch();
        Send("10.0.0.1", "<134>t h back");
        QTRY_COMPARE(Activity("10.0.0.1")->Counters().lines[0], uint64_t(1));
        window->Watcher().Check();
        window->Watcher().Check();
        QCOMPARE(notices.size(), 2);
        QVERIFY2(notices[1].contains("R (10.0.0.1) is sending again"), qPrintable(notices[1]));
        QVERIFY(!window->RouterBox().itemText(0).contains("silent"));
        QCOMPARE(window->Tray().toolTip(), QString("Quolmar Syslog"));
    }

    // Sent straight from the router (a relayed line's time is not compared: when the first
    // monitor received it is not known).
    void theChosenRoutersLineTellsItsClockAndCounts() {
        SendDirect("<134>" + SyslogHeaderTime(-13 * 60) + " h fw line");
        QTRY_VERIFY(Activity("127.0.0.1") && Activity("127.0.0.1")->LastHeardMs() > 0);
        window->Watcher().Check();
        const QString line = window->Watcher().Line().text();
        QVERIFY2(line.contains("Last heard: "), qPrintable(line));
        QVERIFY2(line.contains("Router clock: 13 min behind"), qPrintable(line));
        QVERIFY2(line.contains("Lines: 1 (firewall 1,"), qPrintable(line));
        QVERIFY(window->RouterBox().itemData(0, Qt::ToolTipRole).toString().contains("Lines: 1"));

        // A clock a minute off is right enough to say nothing about. (A router's header is
        // read at most once a second.)
        QTest::qWait(1100);
        SendDirect("<134>" + SyslogHeaderTime(-60) + " h fw line");
        QTRY_COMPARE(Activity("127.0.0.1")->Counters().lines[0], uint64_t(2));
        window->Watcher().Check();
        QVERIFY(!window->Watcher().Line().text().contains("Router clock"));
    }

  private:
    const RouterActivity* Activity(const std::string& address) {
        return window->Store().ActivityOf(address);
    }

    QStringList notices;
    int64_t now = 0;
};

QTEST_MAIN(RouterWatchTest)
#include "RouterWatchTest.moc"
