#include <QComboBox>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "AnswerFlood.h"
#include "FakeRouter.h"
#include "MonitorTestSupport.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/pages/CLocalInfoPage.h"
#include "gui/pages/CLogPage.h"
#include "gui/pages/ReportListView.h"

namespace {

const QByteArray kCheckAnswer = Bytes({0xDD, 0x84, 0x00, 0x05, 0x00});
const QByteArray kCheckRequest = Bytes({0xDD, 0x83, 0x00, 0x05, 0x00});

QHostAddress Loopback(int third, int fourth) {
    return QHostAddress(QString("127.0.%1.%2").arg(third).arg(fourth));
}

// Notes whether a datagram waiting at `router` is `wanted`; reads them all without
// blocking, so that the monitor's event loop keeps running between looks.
bool Received(FakeRouter& router, const QByteArray& wanted, bool& seen) {
    while (const auto datagram = router.Receive(0)) seen = seen || datagram->bytes == wanted;
    return seen;
}

}  // namespace

// Many routers on one LAN, and hosts that send what routers send: the main window's check
// exchange and discovery list, on loopback addresses.
class ManyRoutersTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(UseConfigHome(config)); }

    void init() {
        syslogPort = FreePort();
        routerPort = FreePort();
        QVERIFY(WriteMonitorSettings(config, {{"Port", syslogPort}, {"Messages", 100000}}));
    }

    void cleanup() { window.reset(); }

    // Routers answering one broadcast back to back each become a responder and each get a
    // request of their own on the next request tick.
    void everyRouterThatAnsweredTogetherIsAsked() {
        std::vector<std::unique_ptr<FakeRouter>> routers;
        for (int r = 2; r <= 4; ++r) {
            routers.push_back(std::make_unique<FakeRouter>(Loopback(0, r), routerPort));
            QVERIFY(routers.back()->Bound());
        }
        Start(Loopback(0, 2));
        window->SetErrorReporter(&reporter);
        // The discovery request comes to the same port; the answers go to the check broadcast.
        auto broadcast = routers[0]->Receive();
        while (broadcast && broadcast->bytes != Bytes({0xDD, 0x84, 0x00, 0x05, 0x00})) {
            broadcast = routers[0]->Receive();
        }
        QVERIFY(broadcast);
        for (auto& router : routers) router->AnswerTo(*broadcast, kCheckAnswer);
        for (auto& router : routers) router->SendTo(syslogPort, "<134>t h line");

        QTRY_COMPARE(window->RouterBox().count(), 3);
        QTRY_COMPARE(window->Check().Schedule().Responders(),
                     (std::vector<std::string>{"127.0.0.4", "127.0.0.3", "127.0.0.2"}));
        for (auto& router : routers) {
            bool asked = false;
            QTRY_VERIFY_WITH_TIMEOUT(Received(*router, kCheckRequest, asked), 12000);
        }
        QVERIFY(reporter.reports.empty());
    }

    // A flood of check and discovery answers from many addresses, as any LAN host could
    // send them: no box, lists within their bounds, and a router's syslog still filed.
    void aFloodOfAnswersLeavesTheMonitorWorking() {
        Start(QHostAddress(QHostAddress::LocalHost));  // the real boxes, to count them
        const quint16 checkPort = window->Check().Socket().localPort();
        const quint16 discoveryPort =
            window->findChild<CLocalInfoPage*>()->DiscoverySocket().localPort();

        std::atomic<bool> flooding = true;
        std::thread flood([&] {
            // Paced a little, so that the kernel's buffers do not drop most of it.
            SendAnswerFlood(checkPort, discoveryPort, 20000, 5000, 200);
            flooding = false;
        });

        QUdpSocket router;
        QVERIFY(router.bind(QHostAddress::LocalHost, 0));
        int sent = 0;
        int mostBoxes = 0;
        while (flooding) {
            router.writeDatagram("<134>t h " + QByteArray::number(sent++), QHostAddress::LocalHost,
                                 syslogPort);
            QTest::qWait(5);
            mostBoxes = std::max(mostBoxes, VisibleMessageBoxes());
        }
        flood.join();

        const QAbstractItemModel* firewall = window->LogPage(LogCategory::Firewall).List().model();
        QTRY_COMPARE(firewall->rowCount(), sent);
        QCOMPARE(firewall->index(0, 2).data().toString(), QString::number(sent - 1));
        QVERIFY(mostBoxes <= 1);
        QVERIFY(window->Check().Schedule().Responders().size() <= CheckSchedule::kMaxResponders);
        QVERIFY(window->Check().Schedule().Responders().size() > 1);

        const QAbstractItemModel* discovered =
            window->findChild<CLocalInfoPage*>()->findChild<ReportListView*>()->model();
        QVERIFY(discovered->rowCount() > 0);
        QVERIFY(discovered->rowCount() <= int(RouterDiscovery::kMaxRows));
        QSet<QString> addresses;
        for (int row = 0; row < discovered->rowCount(); ++row) {
            addresses.insert(discovered->index(row, 0).data().toString());
        }
        QCOMPARE(addresses.size(), discovered->rowCount());
    }

  private:
    void Start(const QHostAddress& routers) {
        window =
            std::make_unique<CMainDlg>(language, CMainDlg::RouterDestination{routers, routerPort});
    }

    QTemporaryDir config;
    LanguageTable language = LanguageTable::FromEnglishFile();
    RecordingReporter reporter;
    std::unique_ptr<CMainDlg> window;
    quint16 syslogPort = 0;
    quint16 routerPort = 0;
};

QTEST_MAIN(ManyRoutersTest)
#include "ManyRoutersTest.moc"
