#include <sys/socket.h>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "FakeRouter.h"
#include "gui/check/CCheckSocket.h"

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);
// A loopback address nobody listens on: where broadcasts go when a test must not see them.
const QHostAddress kNobody(QStringLiteral("127.0.0.3"));

const QByteArray kCheckAnswer = Bytes({0xDD, 0x84, 0x00, 0x05, 0x00});

}  // namespace

class CheckSocketTest : public QObject {
    Q_OBJECT

  private slots:
    void opensOnAFreePortAllowedToBroadcast() {
        CCheckSocket first, second;
        QVERIFY(first.Open());
        QVERIFY(second.Open());
        QVERIFY(first.localPort() != 0);
        QVERIFY(first.localPort() != second.localPort());
        int allowed = 0;
        socklen_t size = sizeof allowed;
        QCOMPARE(getsockopt(static_cast<int>(first.socketDescriptor()), SOL_SOCKET, SO_BROADCAST,
                            &allowed, &size),
                 0);
        QCOMPARE(allowed, 1);
    }

    void sendsFiveByteRequests_data() {
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray broadcast = Bytes({0xDD, 0x84, 0x00, 0x05, 0x00});
        const QByteArray request = Bytes({0xDD, 0x83, 0x00, 0x05, 0x00});
        QTest::newRow("broadcast") << true << QString() << broadcast;
        QTest::newRow("request to a dotted address") << false << "127.0.0.1" << request;
        QTest::newRow("request to a host name") << false << "localhost" << request;
    }

    void sendsFiveByteRequests() {
        QFETCH(bool, broadcast);
        QFETCH(QString, address);
        QFETCH(QByteArray, expected);
        FakeRouter router;
        CCheckSocket socket;
        QVERIFY(socket.Open());
        // A request goes to its router, not to the broadcast address.
        socket.SetDestination(broadcast ? kLoopback : kNobody, router.Port());
        QVERIFY(broadcast ? socket.SendCheckBroadcast()
                          : socket.SendCheckRequest(address.toStdString()));
        const auto received = router.Receive();
        QVERIFY(received);
        QCOMPARE(received->bytes, expected);
        QCOMPARE(received->senderPort, socket.localPort());
    }

    // Several routers answer one broadcast at once: each answer keeps its own sender, in the
    // order they answered, and one notice stands for all answers not yet taken. Datagrams
    // that are not answers name nobody.
    void answersArrivingTogetherAreAllKept() {
        std::vector<std::unique_ptr<FakeRouter>> routers;
        for (const char* address : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
            routers.push_back(std::make_unique<FakeRouter>(QHostAddress(QString(address))));
            QVERIFY(routers.back()->Bound());
        }
        CCheckSocket socket;
        RecordingNotifier owner;
        socket.SetOwnerWindow(&owner);
        QVERIFY(socket.Open());

        routers[2]->SendTo(socket.localPort(), kCheckAnswer);
        routers[0]->SendTo(socket.localPort(), kCheckAnswer);
        routers[3]->SendTo(socket.localPort(), Bytes({0x84}));  // too short to be an answer
        routers[3]->SendTo(socket.localPort(), Bytes({0x84, 0x83, 0x00, 0x05, 0x00}));
        routers[1]->SendTo(socket.localPort(), kCheckAnswer);
        routers[2]->SendTo(socket.localPort(), kCheckAnswer);  // answers twice
        QTRY_COMPARE(owner.posted.size(), size_t(1));
        QCOMPARE(owner.posted[0], WM_CHECK_RESPONSE);
        QCOMPARE(socket.TakeResponders(),
                 (std::vector<std::string>{"127.0.0.3", "127.0.0.1", "127.0.0.2"}));
        QCOMPARE(owner.posted.size(), size_t(1));
        QVERIFY(socket.TakeResponders().empty());

        // Taken: the next answer is news again.
        routers[3]->SendTo(socket.localPort(), kCheckAnswer);
        QTRY_COMPARE(owner.posted.size(), size_t(2));
        QCOMPARE(socket.TakeResponders(), std::vector<std::string>{"127.0.0.4"});
    }

    // A host that floods the socket with answers makes one notice and one responder.
    void aFloodOfAnswersMakesOneNotice() {
        FakeRouter router;
        CCheckSocket socket;
        RecordingNotifier owner;
        socket.SetOwnerWindow(&owner);
        QVERIFY(socket.Open());
        for (int i = 0; i < 2000; ++i) router.SendTo(socket.localPort(), kCheckAnswer);
        QTRY_COMPARE(owner.posted.size(), size_t(1));
        QTest::qWait(100);
        QCOMPARE(owner.posted.size(), size_t(1));
        QCOMPARE(socket.TakeResponders(), std::vector<std::string>{"127.0.0.1"});
    }
};

QTEST_MAIN(CheckSocketTest)
#include "CheckSocketTest.moc"
