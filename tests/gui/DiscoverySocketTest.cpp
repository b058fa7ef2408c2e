/*
 * Checks router discovery over loopback, with a fake router at one end and the real socket at the
 * other. Each test builds its own Discovery, begins a discovery, has the fake router send
 * datagrams to the socket's local port, and reads the outcome from the table model the socket
 * fills. Arrival depends on the event loop, so row counts are polled before cells are compared.
 */
#include <QTest>

#include "FakeRouter.h"
#include "gui/net/CDiscoverySocket.h"
#include "gui/rows/TextTableModel.h"

namespace {

// Texts come in column order, so with the headers set below [0] is the IP, [1] the mask and [2]
// the MAC.
QStringList RowTexts(const TextTableModel& list, int row) {
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column) {
        texts.append(list.index(row, column).data().toString());
    }
    return texts;
}

// A discovery socket aimed at a router on loopback, its answers going to `list`.
struct Discovery {
    FakeRouter router;
    TextTableModel list;
    // Declared last, so it is destroyed first, while the list it was given a pointer to still
    // exists.
    CDiscoverySocket socket;

    Discovery() {
        list.SetHeaders({"IP", "Mask", "MAC"});
        socket.SetRouterList(&list);
        socket.Open();
        socket.SetDestination(QHostAddress(QHostAddress::LocalHost), router.Port());
    }

    void Answer(const QByteArray& bytes) { router.SendTo(socket.localPort(), bytes); }
};

}  // namespace

class DiscoverySocketTest : public QObject {
    Q_OBJECT

  private slots:
    void requestIsElevenBytesFromTheSocketsPort() {
        Discovery discovery;
        QVERIFY(!discovery.socket.Discovering());
        QVERIFY(discovery.socket.BeginDiscovery());
        QVERIFY(discovery.socket.Discovering());
        const auto request = discovery.router.Receive();
        // Checked before the dereferences below; a failed QVERIFY returns from the test.
        QVERIFY(request);
        QCOMPARE(request->bytes,
                 Bytes({0xDD, 0x80, 0x0B, 0x00, 'Q', 'U', 'O', 'L', 'M', 'A', 'R'}));
        // The routers answer to this port.
        QCOMPARE(request->senderPort, discovery.socket.localPort());
    }

    void answersBeforeTheFirstRequestAreDropped() {
        Discovery discovery;
        discovery.Answer(ExampleAnswer());
        // A row that must not appear cannot be polled for: the count is 0 from the start. The wait
        // runs the event loop so the early answer has time to arrive.
        QTest::qWait(100);
        QCOMPARE(discovery.list.rowCount(), 0);

        discovery.socket.BeginDiscovery();
        discovery.Answer(ExampleAnswer());
        QTRY_COMPARE(discovery.list.rowCount(), 1);
    }

    void eachNewRouterGoesOnTopAndAnAnswerAgainUpdatesItsRow() {
        Discovery discovery;
        discovery.socket.BeginDiscovery();
        discovery.Answer(ExampleAnswer());
        discovery.Answer(
            DiscoveryAnswer({10, 0, 0, 254}, {255, 0, 0, 0}, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54}));
        // The first router answers again, with another mask.
        discovery.Answer(DiscoveryAnswer({192, 168, 1, 1}, {255, 255, 0, 0},
                                         {0x00, 0x11, 0x22, 0xAA, 0xBB, 0x0C}));
        discovery.Answer(DiscoveryAnswer({10, 0, 0, 9}, {255, 0, 0, 0}, {1, 2, 3, 4, 5, 6}));
        QTRY_COMPARE(discovery.list.rowCount(), 3);
        QCOMPARE(RowTexts(discovery.list, 0)[0], QString("10.0.0.9"));
        QCOMPARE(RowTexts(discovery.list, 1),
                 QStringList({"10.0.0.254", "255.0.0.0", "FE-DC-BA-98-76-54"}));
        QCOMPARE(RowTexts(discovery.list, 2),
                 QStringList({"192.168.1.1", "255.255.0.0", "00-11-22-AA-BB-0C"}));
    }

    void datagramsThatAreNoAnswerAddNoRow_data() {
        QTest::addColumn<QByteArray>("datagram");
        QByteArray otherOpcode = ExampleAnswer();
        // Only this byte differs from a valid answer, so nothing else can be the reason for
        // dropping it.
        otherOpcode[1] = char(0x84);
        QTest::newRow("another opcode") << otherOpcode;
        // Its MAC address would show bytes that never arrived.
        QTest::newRow("17 bytes") << ExampleAnswer().left(17);
        QTest::newRow("opcode only") << Bytes({0xDD, 0x80});
        QTest::newRow("empty") << QByteArray();
    }

    void datagramsThatAreNoAnswerAddNoRow() {
        QFETCH(QByteArray, datagram);
        Discovery discovery;
        discovery.socket.BeginDiscovery();
        discovery.Answer(datagram);
        // Datagrams are read in order: once this one is listed, the first was dropped.
        discovery.Answer(DiscoveryAnswer({10, 9, 9, 9}, {255, 255, 255, 255}, {1, 2, 3, 4, 5, 6}));
        QTRY_COMPARE(discovery.list.rowCount(), 1);
        QCOMPARE(RowTexts(discovery.list, 0)[0], QString("10.9.9.9"));
    }

    void aLongAnswerIsReadFromItsStart() {
        Discovery discovery;
        discovery.socket.BeginDiscovery();
        // The 1400 extra bytes are all 0xFF, so a MAC address taken from the end would show as
        // FF-FF-FF-FF-FF-FF.
        discovery.Answer(ExampleAnswer() + QByteArray(1400, char(0xFF)));
        QTRY_COMPARE(discovery.list.rowCount(), 1);
        QCOMPARE(RowTexts(discovery.list, 0)[2], QString("00-11-22-AA-BB-0C"));
    }
};

QTEST_MAIN(DiscoverySocketTest)
#include "DiscoverySocketTest.moc"
