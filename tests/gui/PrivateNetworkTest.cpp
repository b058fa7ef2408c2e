#include <QDir>
#include <QNetworkInterface>
#include <QProcess>
#include <QTest>
#include <QTreeView>

#include "FakeRouter.h"
#include "app/CCheckSocket.h"
#include "pages/CLocalInfoPage.h"
#include "pages/CPortPage.h"
#include "text/LanguageTable.h"

// The sockets as the monitor runs them, sending to 255.255.255.255 and the routers' port,
// with a router listening on this machine. That is safe only inside a private network
// namespace, where broadcasts come back to local listeners and go nowhere else: so each test
// runs itself again under netns-run, and does the real work only there.

namespace {

bool InsidePrivateNetwork() {
    return qEnvironmentVariable("NETNS_RUN_INSIDE") == "1";
}

// The interfaces netns-run makes; anything else means we are on a real network.
bool OnlyPrivateInterfaces() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!QStringList({"lo", "v0", "v1"}).contains(interface.name())) return false;
    }
    return true;
}

QString NetnsRunTool() {
    if (qEnvironmentVariableIsSet("QUOLMAR_NETNS_RUN")) {
        return qEnvironmentVariable("QUOLMAR_NETNS_RUN");
    }
    // The project's own, in tools/.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../tools/netns-run");
}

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

    // Runs this test function again inside a private network; skips when none can be made.
    void RunInsidePrivateNetwork() {
        const QString tool = NetnsRunTool();
        if (!QFileInfo(tool).isExecutable()) QSKIP("netns-run is not available");
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.start(tool, {QCoreApplication::applicationFilePath(),
                           QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (!output.contains("Start testing")) {
            QSKIP(qPrintable("no private network could be made: " + output));
        }
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output));
    }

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
        QVERIFY(!socket.LastResponder().empty());
        QCOMPARE(socket.LastResponderPort(), int(kRouterPort));

        // The router now asked on its own address.
        QVERIFY(socket.SendCheckRequest(socket.LastResponder()));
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
        const QAbstractItemModel& routers = *page.findChild<QTreeView*>()->model();
        QTRY_COMPARE(routers.rowCount(), 1);
        QCOMPARE(routers.index(0, 0).data().toString(), QString("198.18.0.2"));
        QCOMPARE(routers.index(0, 2).data().toString(), QString("02-00-5E-10-00-01"));

        // The net state page of the same network lists the router's port.
        CPortPage ports;
        ports.SetLanguageTable(english);
        ports.InitPage();
        QTreeView* udp = nullptr;
        for (QTreeView* list : ports.findChildren<QTreeView*>()) {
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
