/*
 * Starts the whole main window on a temporary configuration, sends it router reports over loopback
 * UDP and reads the rates back from the Trends chart. initTestCase prepares the settings and
 * builds the window last, since the port and the trusted relay must be in place when it starts.
 * Send writes a report in the name of a router, and ShownTxRates returns what the WAN chart shows
 * for the router chosen in the box. Arrival takes time, so results are awaited with QTRY_COMPARE.
 */
#include <QFile>
#include <QLineSeries>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "MonitorTestSupport.h"
#include "app/CMainDlg.h"
#include "pages/CPortPage.h"
#include "text/LanguageTable.h"
#include "trends/TrendChartView.h"
#include "trends/TrendsPage.h"

namespace {

// A status report whose WAN transmit rate is `txRate`.
QByteArray StatusReport(int txRate) {
    // Only the transmit rate varies, so a value in the chart can be traced to the report that
    // carried it.
    return "<174>Jan  1 10:00:00 R: LAN_Status:[Tx=100 Rx=200 ] WAN_Status:[BBandMode=PPPoE "
           "GW_IP=10.0.0.1 BBandIp=10.0.0.2 TxPkt=5 TxRate=" +
           QByteArray::number(txRate) + " RxPkt=6 RxRate=2 ] Model:[Style=52 ModelName=R 1000]";
}

}  // namespace

// The Trends tab in the main window, fed over loopback through relay prefixes from a trusted
// 127.0.0.1.
class TrendsTabTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(UseConfigHome(config));
        // Port 0 lets the system choose a free port for sending.
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
        port = FreePort();
        QFile reg(config.path() + "/Halvane/SysLog.reg");
        QVERIFY(reg.open(QIODevice::WriteOnly));
        reg.write(SettingsFile({{"Port", port}}, {{"TrustedRelays", "127.0.0.1"}}));
        // Closing writes out what is buffered, so the file is complete before the window is built.
        reg.close();
        // A loopback address, so what is sent to this destination stays on the machine.
        const CMainDlg::RouterDestination routers{QHostAddress(QHostAddress::LocalHost),
                                                  FreePort()};
        window = std::make_unique<CMainDlg>(language, routers);
    }

    // Destroys the window while the language table and the configuration folder still exist.
    void cleanupTestCase() { window.reset(); }

    void theTabComesLastAndFollowsTheChosenRouter() {
        auto* sheet = window->findChild<QTabWidget*>("sheet");
        QCOMPARE(sheet->indexOf(&window->Trends()), sheet->count() - 1);
        QVERIFY(qobject_cast<CPortPage*>(sheet->widget(sheet->count() - 2)));
        QCOMPARE(sheet->tabText(sheet->count() - 1), QString("Trends"));
        // The tab has to be the current one, because the trends page draws only while it is shown.
        sheet->setCurrentWidget(&window->Trends());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        Send("10.0.0.1", StatusReport(11));
        Send("10.0.0.2", StatusReport(22));
        // Both routers must be listed before the choice is changed; index 1 is then the second
        // sender.
        QTRY_COMPARE(window->RouterBox().count(), 2);
        // Only 11 may appear, although the report with 22 has arrived too: the chart shows the
        // chosen router alone.
        QTRY_COMPARE(ShownTxRates(), QList<qreal>{11});
        window->RouterBox().setCurrentIndex(1);
        QTRY_COMPARE(ShownTxRates(), QList<qreal>{22});
        // A new report of the chosen router reaches the chart without being asked.
        QTest::qWait(1100);  // a report within a second only updates the newest point
        Send("10.0.0.2", StatusReport(33));
        // The second report adds a point after 22 instead of replacing it, because more than a
        // second has passed.
        QTRY_COMPARE_WITH_TIMEOUT(ShownTxRates(), (QList<qreal>{22, 33}), 3000);
    }

  private:
    // The prefix names the router, so a single socket can stand for several of them.
    void Send(const QByteArray& router, const QByteArray& line) {
        sender.writeDatagram("[RIP=" + router + " RPORT=514]" + line, QHostAddress::LocalHost,
                             port);
    }

    // Reads the first WAN line across its pieces, oldest piece first. QTRY_COMPARE calls it again
    // on each try, so it takes the chart's series afresh.
    QList<qreal> ShownTxRates() {
        QList<qreal> rates;
        for (QLineSeries* piece : window->Trends().ChartView(TrendsPage::WanChart).SeriesOf(0)) {
            for (const QPointF& p : piece->points()) rates << p.y();
        }
        return rates;
    }

    QTemporaryDir config;
    LanguageTable language = LanguageTable::FromEnglishFile();
    // Declared after the language table, so it would also be destroyed before the table if cleanup
    // were skipped.
    std::unique_ptr<CMainDlg> window;
    QUdpSocket sender;
    quint16 port = 0;
};

QTEST_MAIN(TrendsTabTest)
#include "TrendsTabTest.moc"
