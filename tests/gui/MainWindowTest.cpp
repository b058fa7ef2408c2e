#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include "MonitorWindowFixture.h"
#include "core/platform/IErrorReporter.h"
#include "gui/app/CMainDlg.h"
#include "gui/find/FindBar.h"
#include "gui/pages/CLogPage.h"
#include "gui/viewer/CViewDlg.h"

namespace {

// A status line rather than a log line: the LAN, WAN and model labels are filled from it. Tests
// derive variants by replacing the exact texts "BBandMode=PPPoE" and "Style=52", so a change to
// either here would turn those replacements into no-ops.
const QByteArray kStatusPppoe =
    "<174>Jan  1 10:00:00 R: LAN_Status:[Tx=100 Rx=200 ] WAN_Status:[BBandMode=PPPoE "
    "GW_IP=10.0.0.1 BBandIp=10.0.0.2 TxPkt=5 TxRate=1 RxPkt=6 RxRate=2 ] "
    "Model:[Style=52 ModelName=R 1000]";

}  // namespace

// The main window fed over loopback. The routers are named by relay prefixes from a trusted
// 127.0.0.1, so every datagram stays on 127.0.0.1.
class MainWindowTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(SetUpMonitor()); }

    void init() { port = FreePort(); }

    void cleanup() {
        window.reset();
        QFile::remove(SettingsPath());
    }

    void linesLandInTheirTabNewestFirstAndTrimmed() {
        Start(5);
        for (int i = 0; i < 7; ++i) Send("10.0.0.1", "<134>t h fw " + QByteArray::number(i));
        Send("10.0.0.1", "<166>t h wan line");
        Send("10.0.0.1", "<150>t h user line");
        // The user line is sent last, so once it shows, the lines sent before it have been read as
        // well.
        QTRY_COMPARE(Rows(LogCategory::UserAccess).size(), 1);
        // Each page tells its view of new rows at most ten times a second.
        QTRY_COMPARE(Rows(LogCategory::Firewall),
                     QStringList({"fw 6", "fw 5", "fw 4", "fw 3", "fw 2"}));
        QCOMPARE(Rows(LogCategory::Wan), QStringList({"wan line"}));
        QCOMPARE(Rows(LogCategory::Vpn), QStringList());
        // The first two words of a line become the first two columns, and the remaining text is
        // the message that Rows() reads.
        const QAbstractItemModel* model = Page(LogCategory::Firewall).List().model();
        QCOMPARE(model->index(0, 0).data().toString(), QString("t"));
        QCOMPARE(model->index(0, 1).data().toString(), QString("h"));
    }

    void routersArrivingTogetherAreListedInAddressOrder() {
        Start(100);
        Send("10.0.0.9", "<134>t h nine");
        Send("10.0.0.10", "<134>t h ten");
        Send("10.0.0.10", kStatusPppoe);
        QComboBox& box = window->RouterBox();
        QTRY_COMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), QString("10.0.0.9  h"));
        QCOMPARE(box.itemText(1), QString("10.0.0.10  h"));
        QCOMPARE(box.currentText(), QString("10.0.0.9  h"));
        QTRY_COMPARE(Rows(LogCategory::Firewall), QStringList({"nine"}));
        QCOMPARE(Value("modelLine"), QString());  // selected, no status yet

        box.setCurrentIndex(1);  // the user picks the other router
        // Compared without waiting, because choosing a router has to swap the rows at once.
        QCOMPARE(Rows(LogCategory::Firewall), QStringList({"ten"}));
        QTRY_COMPARE(Value("modelLine"), QString("R 1000"));
        QCOMPARE(Value("lanTxValue"), QString("100"));
        QCOMPARE(Value("wanGatewayValue"), QString("10.0.0.1"));
        QVERIFY(reporter.reports.empty());
    }

    // The mode is matched exactly, case included: "PPPoE" and "DHCP_client" have names of their
    // own, while "pppoe" and an empty mode fall through to "Fixed".
    void wanModeChoosesTheAddressLabels() {
        Start(100);
        const QList<QPair<QByteArray, QString>> modes = {
            {"PPPoE", "PPPoE"}, {"DHCP_client", "Dynamic"}, {"pppoe", "Fixed"}, {"", "Fixed"}};
        for (const auto& [mode, shown] : modes) {
            QByteArray status = kStatusPppoe;
            status.replace("BBandMode=PPPoE", "BBandMode=" + mode);
            Send("10.0.0.1", status);
            QTRY_COMPARE(Value("wanIpLabel"), "WAN IP (" + shown + ")");
            QCOMPARE(Value("wanGatewayLabel"), "Geteway IP (" + shown + ")");
        }
        // The ADSL group follows the Style value: it is enabled for the 52 of the statuses above
        // and must turn disabled when the same router reports 12.
        QVERIFY(window->findChild<QGroupBox*>("adslGroup")->isEnabled());
        QByteArray noAdsl = kStatusPppoe;
        noAdsl.replace("Style=52", "Style=12");
        Send("10.0.0.1", noAdsl);
        QTRY_VERIFY(!window->findChild<QGroupBox*>("adslGroup")->isEnabled());
    }

    // The mark depends on traffic, not on the settings: the relay is configured from the start,
    // yet the title stays plain until a relayed line arrives.
    void relayedRouterMarksTheTitle() {
        Start(100);
        QCOMPARE(window->windowTitle(), QString("Quolmar Syslog"));
        Send("10.0.0.1", "<134>t h relayed");
        QTRY_COMPARE(window->windowTitle(), QString("Quolmar Syslog  <Relayed>"));
    }

    void aBurstIsFiledOnceEachInOrder() {
        // The limit lies above the 10000 lines sent, so a missing row means a lost line and not a
        // trimmed one.
        Start(20000);
        constexpr int kCount = 10000;
        for (int i = 0; i < kCount; ++i) Send("10.0.0.1", "<134>t h " + QByteArray::number(i));
        QTRY_COMPARE_WITH_TIMEOUT(Rows(LogCategory::Firewall).size(), kCount, 20000);
        const QStringList rows = Rows(LogCategory::Firewall);
        // Newest first means row 0 holds "9999" and row 9999 holds "0". A duplicate, a gap or a
        // swap would shift at least one comparison.
        for (int i = 0; i < kCount; ++i) QCOMPARE(rows[i], QString::number(kCount - 1 - i));
        // The store is checked besides the view, so that the rows shown and the lines kept cannot
        // drift apart unnoticed.
        QCOMPARE(int(window->Store().Router(0).firewallLog.size()), kCount);
    }

    // TCP listens where UDP does until it has a port of its own; TLS waits quietly for its
    // certificate; a TCP port in use is named like the UDP one.
    void theStreamListenersAreOnTheListeningLine() {
        QVERIFY(WriteSettings({{"TcpPort", port}}));
        Open();
        const QString udp = "Listening on UDP port " + QString::number(port);
        QCOMPARE(window->ListeningLine().text(), udp + " \u00b7 TCP port " + QString::number(port));
        window.reset();
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::Any, port));
        Open();
        QCOMPARE(window->ListeningLine().text(),
                 udp + " \u00b7 Cannot listen on TCP port " + QString::number(port) +
                     ": the port is in use: choose another port in Setup, or end the program "
                     "that holds it");
    }

    void aBusyPortIsShown() {
        QUdpSocket squatter;
        // DontShareAddress on all IPv4 addresses makes the window's own bind to this port fail.
        // The socket must be bound before Start(), as the window opens its port while it is built.
        QVERIFY(squatter.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress));
        Start(100);
        QCOMPARE(window->ListeningLine().text(),
                 "Cannot listen on UDP port " + QString::number(port) +
                     ": the port is in use: choose another port in Setup, or end the program "
                     "that holds it");
        // It stands out from the other texts of the window.
        QVERIFY(window->ListeningLine().palette().color(QPalette::WindowText) !=
                window->palette().color(QPalette::WindowText));
        squatter.close();
        // The port is free again and a new window takes it. The colour must return to the ordinary
        // text colour, so the highlight belongs to the failure and not to the label.
        Start(100);
        QCOMPARE(window->ListeningLine().palette().color(QPalette::WindowText),
                 window->palette().color(QPalette::WindowText));
    }

    void unreadableSettingsAreNamedOnTheListeningLine() {
        const QString path = SettingsPath();
        QFile reg(path);
        QVERIFY(reg.open(QIODevice::WriteOnly));
        reg.write("not a registry file");
        reg.close();
        Open();
        QVERIFY2(window->ListeningLine().text().endsWith("Default settings in use: " + path +
                                                         " cannot be read (it is not a registry "
                                                         "file)"),
                 qPrintable(window->ListeningLine().text()));
    }

    // The relay then goes to the default port, and the user learns why.
    void aStoredPortOutsideTheUdpRangeIsNamedOnTheListeningLine() {
        QVERIFY(WriteSettings({{"RelayPort", 99999}}));
        Open();
        QCOMPARE(window->ListeningLine().text(),
                 "Listening on UDP port " + QString::number(port) +
                     " \u00b7 Port (RelayPort) 99999 in the settings file is not a port number "
                     "(1-65535); 514 is used");
    }

    void aWrongForwardingValueInTheFileKeepsForwardingOffAndSaysWhy() {
        QVERIFY(WriteSettings({{"Forward", 1}, {"ForwardPort", 70000}},
                              {{"ForwardHost", "logs.example.net"}, {"ForwardTransport", "tcp"}}));
        Open();
        QCOMPARE(window->ListeningLine().text(),
                 "Listening on UDP port " + QString::number(port) +
                     " \u00b7 Forwarding off: Port (ForwardPort) \"70000\" is not a port number "
                     "(1-65535).");
    }

    void listeningIsShown() {
        Start(100);
        QCOMPARE(window->ListeningLine().text(), "Listening on UDP port " + QString::number(port));
    }

    void routersBeyondTheTableAreCountedOnTheListeningLine() {
        Start(100);
        for (int r = 0; r < 257; ++r) {
            Send("10.1." + QByteArray::number(r / 200) + "." + QByteArray::number(r % 200),
                 "<134>t h x");
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            window->ListeningLine().text().endsWith("2 lines dropped: the table holds 255 routers"),
            5000);
        QCOMPARE(window->RouterBox().count(), 255);
        QVERIFY(reporter.reports.empty());
    }

    // A stray Enter or Escape would end every recording: only an explicit quit ends the run.
    void onlyAQuitEndsTheWindow() {
        Start(100);
        window->show();
        window->activateWindow();
        // Key shortcuts are matched for the active window, so keys sent earlier could go unnoticed
        // and the Escape and Enter checks would pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy finished(window.get(), &QDialog::finished);
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(window.get(), key);
            QVERIFY(window->isVisible());
        }
        QCOMPARE(finished.size(), 0);
        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!window->isVisible());
        // Ends the first window before the second is built. Start() alone would construct the new
        // one while the old one still exists, and both use the same port within a test.
        cleanup();

        Start(100);
        // The window has to be visible: QDialog turns a close into a finished signal by rejecting
        // a dialog that is shown.
        window->show();
        QSignalSpy closed(window.get(), &QDialog::finished);
        QVERIFY(window->close());
        QCOMPARE(closed.size(), 1);
    }

    // A line shows when the monitor received it, to the millisecond, and its severity by
    // name and colour; the columns chosen on one page show on all and are kept for the next
    // run.
    void linesShowTheirArrivalAndSeverity() {
        Start(100);
        window->show();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        Send("10.0.0.1", "<131>t h fw error");
        QTRY_COMPARE(Rows(LogCategory::Firewall).size(), 1);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        LogRowsModel& rows = Page(LogCategory::Firewall).Rows();
        const QDateTime received =
            QDateTime::fromString(rows.index(0, LogRowsModel::ReceivedColumn).data().toString(),
                                  "yyyy-MM-dd HH:mm:ss.zzz");
        QVERIFY(received.isValid());
        QVERIFY(received.toMSecsSinceEpoch() >= before && received.toMSecsSinceEpoch() <= after);
        QCOMPARE(rows.index(0, LogRowsModel::SeverityColumn).data().toString(), QString("Error"));
        QVERIFY(rows.index(0, LogRowsModel::MessageColumn).data(Qt::ForegroundRole).isValid());

        emit Page(LogCategory::Vpn)
            .OptionalColumnsChanged(CLogPage::SeverityShown | CLogPage::ReceivedShown);
        QCOMPARE(Page(LogCategory::Wan).OptionalColumns(),
                 CLogPage::SeverityShown | CLogPage::ReceivedShown);
        window.reset();
        QFile reg(SettingsPath());
        QVERIFY(reg.open(QIODevice::ReadOnly));
        QVERIFY(reg.readAll().contains("\"LogColumns\"=dword:00000003"));
        Open();
        QCOMPARE(Page(LogCategory::Firewall).OptionalColumns(),
                 CLogPage::SeverityShown | CLogPage::ReceivedShown);
        // A viewer shows them too, but for the arrival time, which its files do not hold.
        window->OpenViewer();
        std::unique_ptr<CViewDlg> viewer;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<CViewDlg*>(widget)) viewer.reset(found);
        }
        QVERIFY(viewer);
        QCOMPARE(viewer->Page(ViewerTabId::AllEntries()).OptionalColumns(),
                 int(CLogPage::SeverityShown));
    }

    // Ctrl+F and F3 reach the log page in sight, whichever it is; the filter stays when
    // another router is chosen.
    void findKeysReachThePageInSight() {
        Start(100);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Send("10.0.0.1", "<134>t h one drop");
        Send("10.0.0.2", "<134>t h two drop");
        // The second router gets a line without "drop", so its list shows a single row only if the
        // filter survived the change of router.
        Send("10.0.0.2", "<134>t h two allow");
        QTRY_COMPARE(window->RouterBox().count(), 2);
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Page(LogCategory::Firewall).Finder().isVisible());
        QVERIFY(Page(LogCategory::Vpn).Finder().isHidden());
        QTest::keyClicks(&Page(LogCategory::Firewall).Finder().Field(), "drop");
        QTRY_COMPARE(Rows(LogCategory::Firewall), QStringList({"one drop"}));
        window->RouterBox().setCurrentIndex(1);
        QTRY_COMPARE(Rows(LogCategory::Firewall), QStringList({"two drop"}));

        // With another tab in front, the same key must open that tab's find bar, not the one used
        // before.
        auto* tabs = window->findChild<QTabWidget*>("sheet");
        tabs->setCurrentWidget(&Page(LogCategory::Vpn));
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Page(LogCategory::Vpn).Finder().isVisible());
    }

  private:
    void Start(int maxMessages) {
        QVERIFY(WriteSettings({{"Messages", maxMessages}}, {{"TrustedRelays", "127.0.0.1"}}));
        Open();
    }

    CLogPage& Page(LogCategory category) { return window->LogPage(category); }

    // Message texts from top to bottom as the view shows them, so trimming, order and filter are
    // included. Column 2 is the message.
    QStringList Rows(LogCategory category) {
        const QAbstractItemModel* model = Page(category).List().model();
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r) texts << model->index(r, 2).data().toString();
        return texts;
    }

    // The name must be that of an existing label, since the result of the lookup is used directly.
    QString Value(const char* name) { return window->findChild<QLabel*>(name)->text(); }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
