/*
 * Sends datagrams over loopback to a syslog socket and checks what reaches the incoming queue,
 * what is relayed to a second socket and what the counters say. Each test gets a new socket on a
 * free port, while the queue, the notifier and the sender are shared and emptied or closed in
 * between. Lines are received apart from the test's own thread, so a test waits for the queue or a
 * counter before it takes entries out.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include "QueuedEntries.h"
#include "core/platform/INotifier.h"
#include "core/syslog/DatagramBatch.h"
#include "core/syslog/IncomingQueue.h"
#include "core/text/LanguageTable.h"
#include "gui/syslog/CSyslogSocket.h"

namespace {

class RecordingNotifier : public INotifier {
  public:
    void Post(UserMessage message) override { posted.push_back(message); }
    std::vector<UserMessage> posted;
};

// A port that was free a moment ago.
quint16 FreePort() {
    // Port 0 lets the system choose; the probe gives the port back when it goes out of scope, so
    // the socket under test can bind it.
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

}  // namespace

class SyslogSocketTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        socket = std::make_unique<CSyslogSocket>(queue);
        socket->SetOwnerWindow(&notifier);
        port = FreePort();
        QVERIFY(socket->Open(port));
        // Bound before anything is sent, so that tests can compare an entry's port with the
        // sender's.
        QVERIFY(sender.bind(QHostAddress::LocalHost, 0));
    }

    void cleanup() {
        // The socket goes before the queue is emptied, so that it adds nothing afterwards; a
        // leftover entry would be counted by the next test.
        socket.reset();
        TakeQueuedEntries(queue);
        notifier.posted.clear();
        sender.close();
    }

    void queuesEveryDatagramAndPosts() {
        // Several rounds: notifications must keep coming after each drain.
        for (int round = 0; round < 3; ++round) {
            Send("<13>Jan  2 03:04:05 gw01 ppp: link up " + QByteArray::number(round));
            QTRY_VERIFY(queue.QueueNotEmpty());
            const auto entries = TakeQueuedEntries(queue);
            QCOMPARE(entries.size(), size_t(1));
            // The priority, time and host are taken off: of "<13>Jan  2 03:04:05 gw01 ppp: link up
            // 0" the text "ppp: link up 0" stays.
            QCOMPARE(entries[0].text, "ppp: link up " + std::to_string(round));
            QCOMPARE(entries[0].address, std::string("127.0.0.1"));
            QCOMPARE(entries[0].port, int(sender.localPort()));
        }
        QVERIFY(!notifier.posted.empty());
        // Only the first message is compared, as the number of posts is not fixed here.
        QCOMPARE(notifier.posted.front(), WM_SYSLOG_QUEUED);
    }

    void dropsOversizedAndUnparsableDatagrams() {
        Send("<13>a b " + QByteArray(1493, 'x'));  // 1501 bytes
        Send("no priority here");
        // Sent last, so that the two datagrams to be refused are already ahead of it when it shows
        // up in the queue.
        Send("<13>a b " + QByteArray(1492, 'y'));  // 1500 bytes: the largest accepted
        QTRY_VERIFY(queue.QueueNotEmpty());
        QTest::qWait(50);
        const auto entries = TakeQueuedEntries(queue);
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].text.size(), size_t(1492));
    }

    void keepsABurstWhileTheGuiThreadIsBusy() {
        constexpr int kCount = 20000;
        for (int i = 0; i < kCount; ++i) Send("<134>t h " + QByteArray::number(i));
        QThread::msleep(300);  // the GUI thread is busy; the receive thread is not
        // With no store filing the entries, reading stops a short way ahead of it and the
        // rest of the burst waits unread.
        QTest::qWait(300);
        QVERIFY(queue.Size() > 0);
        QVERIFY(queue.Size() < size_t(kCount) / 2);
        std::vector<SyslogEntry> entries;
        // QTRY_COMPARE calls this again until the count fits, so entries are gathered over several
        // drains; each drain makes room for more of the burst to be read.
        const auto drainInto = [&] {
            for (SyslogEntry& entry : TakeQueuedEntries(queue)) entries.push_back(std::move(entry));
            return entries.size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(drainInto(), size_t(kCount), 10000);
        // The number in each text equals its index only if nothing was lost, doubled or reordered.
        for (int i = 0; i < kCount; ++i) QCOMPARE(entries[i].text, std::to_string(i));
        QCOMPARE(socket->DroppedDatagrams(), uint64_t(0));
    }

    void relaysWithThePrefixOfTheSender() {
        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress::LocalHost, 0));
        // The relay target is given once as an address and once as a name, which has to be looked
        // up first.
        for (const char* host : {"127.0.0.1", "localhost"}) {
            socket->SetRelay(true, host, listener.localPort());
            QTest::qWait(host[0] == 'l' ? 200 : 0);  // let the name lookup answer
            const QByteArray line = "<13>Jan  2 03:04:05 gw01 ppp: link up";
            // An untrusted sender's prefix is removed but replaced by the real sender.
            Send("[RIP=10.0.0.7 RPORT=514]" + line);
            QTRY_VERIFY(listener.hasPendingDatagrams());
            QByteArray relayed(int(listener.pendingDatagramSize()), '\0');
            listener.readDatagram(relayed.data(), relayed.size());
            QCOMPARE(relayed,
                     "[RIP=127.0.0.1 RPORT=" + QByteArray::number(sender.localPort()) + "]" + line);
            const auto entries = TakeQueuedEntries(queue);
            QCOMPARE(entries.size(), size_t(1));
            QCOMPARE(entries[0].address, std::string("127.0.0.1"));
            QCOMPARE(entries[0].relayed, 1);
        }
        socket->SetRelayEnabled(false);
        // The line is still queued with relaying off, and its arrival there marks the moment from
        // which the listener is checked.
        Send("<13>a b not relayed");
        QTRY_VERIFY(queue.QueueNotEmpty());
        QTest::qWait(50);
        QVERIFY(!listener.hasPendingDatagrams());
    }

    // A line to be relayed that cannot go anywhere is counted and named on the listening line.
    void countsLinesThatCouldNotBeRelayed() {
        const LanguageTable english = LanguageTable::FromEnglishFile();
        QCOMPARE(socket->OverloadText(english), std::string());
        uint64_t sent = 0;
        // Both lie outside 1 to 65535. The queue is not drained between them, so its size and the
        // unrelayed count go to 1 and then 2 together: a line that cannot be relayed is still
        // filed.
        for (const int badPort : {0, 70000}) {
            socket->SetRelay(true, "127.0.0.1", badPort);
            Send("<13>a b line");
            ++sent;
            QTRY_COMPARE(queue.Size(), size_t(sent));
            QCOMPARE(socket->UnrelayedLines(), sent);
        }
        QCOMPARE(socket->OverloadText(english), std::string("2 lines could not be relayed"));
    }

    void trustedRelayNamesTheRouter() {
        // With the sender trusted, the address and port in the prefix replace its own; without
        // this call the entry would name 127.0.0.1.
        socket->SetTrustedRelays({"127.0.0.1"});
        Send("[RIP=10.0.0.7 RPORT=514]<13>a b c");
        QTRY_VERIFY(queue.QueueNotEmpty());
        const auto entries = TakeQueuedEntries(queue);
        QCOMPARE(entries[0].address, std::string("10.0.0.7"));
        QCOMPARE(entries[0].port, 514);
    }

    // The same port takes IPv6 senders, each a router by its address's one text form, relayed
    // and trusted like any other.
    void ipv6SendersAreRoutersByTheirAddress() {
        QUdpSocket sender6;
        if (!sender6.bind(QHostAddress::LocalHostIPv6, 0)) QSKIP("no IPv6 on this machine");
        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress::LocalHost, 0));
        socket->SetRelay(true, "127.0.0.1", listener.localPort());
        socket->SetTrustedRelays({"::1"});
        const QByteArray line = "<13>Jan  2 03:04:05 gw01 ppp: link up";
        // Both datagrams come from the same trusted sender: the one without a prefix is filed
        // under ::1, the other under the router its prefix names.
        for (const QByteArray& datagram : {line, "[RIP=2001:db8::7 RPORT=514]" + line}) {
            sender6.writeDatagram(datagram, QHostAddress::LocalHostIPv6, port);
        }
        QTRY_COMPARE(queue.Size(), size_t(2));
        const auto entries = TakeQueuedEntries(queue);
        QCOMPARE(entries[0].address, std::string("::1"));
        QCOMPARE(entries[0].port, int(sender6.localPort()));
        QCOMPARE(entries[1].address, std::string("2001:db8::7"));
        QCOMPARE(entries[1].port, 514);
        QTRY_VERIFY(listener.hasPendingDatagrams());
        QByteArray relayed(int(listener.pendingDatagramSize()), '\0');
        listener.readDatagram(relayed.data(), relayed.size());
        QCOMPARE(relayed, "[RIP=::1 RPORT=" + QByteArray::number(sender6.localPort()) + "]" + line);
    }

    // A stream's lines may be as long as its framer lets them (a datagram's are cut at 1500
    // bytes): filed whole, but not relayed, as the next monitor would refuse the datagram.
    void streamLinesLongerThanADatagramAreFiledNotRelayed() {
        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress::LocalHost, 0));
        socket->SetRelay(true, "127.0.0.1", listener.localPort());
        const std::string text(4000, 'x');
        // The header takes 25 bytes, so the whole line has 4025, well over a datagram's 1500.
        const std::string line = "<13>Jan  2 03:04:05 gw01 " + text;
        DatagramBatch batch;
        QVERIFY(batch.Add(line, 0x7F000001, 40000, 5, LineTransport::Tcp));
        QVERIFY(batch.Add(line, 0x7F000001, 40001, 5, LineTransport::Udp));
        // The batch is handed over directly, without a network connection; the socket is woken
        // only when Push returns true.
        if (socket->Handover().Push(batch)) socket->WakeForBatches();
        QTRY_COMPARE(socket->ReceivedDatagrams(), uint64_t(2));
        const auto entries = TakeQueuedEntries(queue);
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].text, text);
        QCOMPARE(entries[0].port, 40000);
        // Both lines count as received, but the one marked Udp is refused as oversized, while the
        // one marked Tcp is filed and then counted as not relayed.
        QCOMPARE(socket->OversizedDatagrams(), uint64_t(1));
        QCOMPARE(socket->UnrelayedLines(), uint64_t(1));
    }

    void refusesBadPortsAndBusyPorts() {
        for (int bad : {0, -1, 65536, 70000}) {
            CSyslogSocket other(queue);
            QVERIFY(!other.Open(bad));
            QCOMPARE(other.LastOpenResult(), CSyslogSocket::OpenResult::InvalidPort);
        }
        // The socket from init still holds this port, so a second one must fail with a different
        // result than for a number out of range.
        CSyslogSocket second(queue);
        QVERIFY(!second.Open(port));
        QCOMPARE(second.LastOpenResult(), CSyslogSocket::OpenResult::PortInUse);
        // Reopening on another port moves the listener there.
        socket->Close();
        const quint16 next = FreePort();
        QVERIFY(socket->Open(next));
        // Send reads this member, so it has to follow the socket to its new port.
        port = next;
        Send("<13>a b moved");
        QTRY_VERIFY(queue.QueueNotEmpty());
    }

  private:
    void Send(const QByteArray& datagram) {
        sender.writeDatagram(datagram, QHostAddress::LocalHost, port);
    }

    // The queue and the notifier are declared before the socket that is given them, so they are
    // destroyed after it.
    IncomingQueue queue;
    RecordingNotifier notifier;
    std::unique_ptr<CSyslogSocket> socket;
    QUdpSocket sender;
    quint16 port = 0;
};

QTEST_MAIN(SyslogSocketTest)
#include "SyslogSocketTest.moc"
