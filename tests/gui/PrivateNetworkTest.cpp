#include <QDir>
#include <QNetworkInterface>
#include <QProcess>
#include <QTest>

#include "FakeRouter.h"
#include "PrivateNetwork.h"
#include "core/text/LanguageTable.h"
#include "gui/check/CCheckSocket.h"
#include "gui/pages/CLocalInfoPage.h"
#include "gui/pages/CPortPage.h"
#include "gui/pages/ReportListView.h"

// The sockets as the monitor runs them, sending to 255.255.255.255 and the routers' port,
// with a router listening on this machine: only inside a private network.

namespace {

// Broadcasts may arrive twice (looped back and through the veth pair), and the check and the
// discovery share the port: the next datagram with `opcode` in byte 1.
std::optional<FakeRouter::Datagram> ReceiveOpcode(FakeRouter& router, uint8_t opcode) {
    while (auto datagram = router.Receive()) {
        if (datagram->bytes.size() > 1 && uint8_t(datagram->bytes[1]) == opcode) return datagram;
    }
    return {};
}

}  // namespace

class PrivateNetworkTest : public QObject {
    Q_OBJECT

    const LanguageTable english = LanguageTable::FromEnglishFile();

  private slots:
    void checkBroadcastIsAnswered() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to broadcast outside a private network");
        FakeRouter router(QHostAddress::AnyIPv4, kRouterPort);
        QVERIFY(router.Bound());
        CCheckSocket socket;
        RecordingNotifier owner;
        socket.SetOwnerWindow(&owner);
        QVERIFY(socket.Open());

        QVERIFY(socket.SendCheckBroadcast());
        const auto request = ReceiveOpcode(router, 0x84);
        QVERIFY(request);
        QCOMPARE(request->bytes, Bytes({0xDD, 0x84, 0x00, 0x05, 0x00}));
        router.AnswerTo(*request, Bytes({0xDD, 0x84, 0x00, 0x05, 0x00}));
        QTRY_COMPARE(owner.posted.size(), size_t(1));
        const std::vector<std::string> responders = socket.TakeResponders();
        QCOMPARE(responders.size(), size_t(1));

        // The router now asked on its own address.
        QVERIFY(socket.SendCheckRequest(responders.front()));
        const auto single = ReceiveOpcode(router, 0x83);
        QVERIFY(single);
        QCOMPARE(single->bytes, Bytes({0xDD, 0x83, 0x00, 0x05, 0x00}));
    }

    void pageDiscoversTheRouterAtStart() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to broadcast outside a private network");
        FakeRouter router(QHostAddress::AnyIPv4, kRouterPort);
        QVERIFY(router.Bound());
        CLocalInfoPage page;
        page.SetLanguageTable(english);
        page.InitPage();

        const auto request = ReceiveOpcode(router, 0x80);
        QVERIFY(request);
        QCOMPARE(request->bytes,
                 Bytes({0xDD, 0x80, 0x0B, 0x00, 'Q', 'U', 'O', 'L', 'M', 'A', 'R'}));
        router.AnswerTo(*request, DiscoveryAnswer({198, 18, 0, 2}, {255, 255, 255, 0},
                                                  {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01}));
        const QAbstractItemModel& routers = *page.findChild<ReportListView*>()->model();
        QTRY_COMPARE(routers.rowCount(), 1);
        QCOMPARE(routers.index(0, 0).data().toString(), QString("198.18.0.2"));
        QCOMPARE(routers.index(0, 2).data().toString(), QString("02-00-5E-10-00-01"));

        // The net state page of the same network lists the router's port.
        CPortPage ports;
        ports.SetLanguageTable(english);
        ports.InitPage();
        ReportListView* udp = nullptr;
        for (ReportListView* list : ports.findChildren<ReportListView*>()) {
            if (list->accessibleName() == "Local UDP Port") udp = list;
        }
        QVERIFY(udp);
        bool listed = false;
        for (int row = 0; row < udp->model()->rowCount(); ++row) {
            listed = listed || udp->model()->index(row, 1).data().toString() == "56415";
        }
        QVERIFY(listed);
    }
};

QTEST_MAIN(PrivateNetworkTest)
#include "PrivateNetworkTest.moc"
