#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>

#include "RsyslogServer.h"
#include "ThrowAwayCertificates.h"

#include "core/forward/RetryWait.h"
#include "core/text/LanguageTable.h"
#include "gui/forward/ForwardSender.h"
#include "gui/forward/SyslogForwarder.h"

// The forwarding thread against small central servers on loopback: what arrives, in which
// order, and what waits while the server is away.

namespace {

// A central server reading octet-counted messages over TCP.
class StreamServer : public QObject {
  public:
    StreamServer() {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* client = server.nextPendingConnection()) {
                clients.push_back(client);
                ++connections;
                QObject::connect(client, &QTcpSocket::readyRead, this,
                                 [this, client] { Read(client); });
            }
        });
    }

    bool Listen(quint16 port = 0) { return server.listen(QHostAddress::LocalHost, port); }
    // A window of a few KiB for the connections to come, so that little is taken unread.
    bool NarrowWindow() {
        const int bytes = 4096;
        return setsockopt(int(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes,
                          sizeof bytes) == 0;
    }
    quint16 Port() const { return server.serverPort(); }

    // Reads what has come and closes every connection and the listening socket.
    void GoAway() {
        // The listening socket closes first, so a forwarder that reconnects at once finds nobody.
        // Each client is read before closing, or bytes that had already arrived would be missing
        // from the messages.
        server.close();
        for (QTcpSocket* client : clients) {
            Read(client);
            client->close();
            client->deleteLater();
        }
        clients.clear();
    }

    QList<QByteArray> messages;
    int connections = 0;
    // Once this many messages came, the connection is broken off as a killed server's would
    // be: what the kernel took but nobody read goes with it.
    qsizetype breakAfter = 0;

  private:
    void Read(QTcpSocket* client) {
        QByteArray& buffer = pending[client];
        buffer += client->readAll();
        for (;;) {
            const qsizetype blank = buffer.indexOf(' ');
            if (blank < 0) return;
            const qsizetype length = buffer.left(blank).toLongLong();
            if (buffer.size() < blank + 1 + length) return;
            messages << buffer.mid(blank + 1, length);
            buffer.remove(0, blank + 1 + length);
            if (messages.size() == breakAfter) return BreakOff(client);
        }
    }

    void BreakOff(QTcpSocket* client) {
        pending.remove(client);
        std::erase(clients, client);
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }

    QTcpServer server;
    std::vector<QTcpSocket*> clients;
    QHash<QTcpSocket*, QByteArray> pending;
};

ForwardConfig Config(ForwardTransport transport, quint16 port) {
    ForwardConfig config;
    config.enabled = true;
    config.host = "127.0.0.1";
    config.port = port;
    config.transport = transport;
    return config;
}

// Lines numbered from `first`, from two routers in turn.
void AddLines(SyslogForwarder& forwarder, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        const QByteArray line = "<" + QByteArray::number(8 * (i % 24) + i % 8) +
                                ">Dec 15 10:00:00 gw ppp: line #" + QByteArray::number(i);
        forwarder.Add(std::string_view(line.constData(), line.size()),
                      i % 2 ? "192.168.1.1" : "10.0.0.254", 1765792800000 + i);
        // Hands the lines over in batches of up to 50. For 0 to 2999 the last flush in the loop
        // comes at 2950, and the one after the loop covers 2951 to 2999.
        if (i % 50 == 0) forwarder.Flush();
    }
    forwarder.Flush();
}

// The numbers at the end of the messages, in the order they came.
// The next `count` datagrams `central` receives, fewer when they stop coming for 10 s.
QList<QByteArray> Datagrams(QUdpSocket& central, int count) {
    QList<QByteArray> messages;
    while (messages.size() < count &&
           (central.hasPendingDatagrams() || central.waitForReadyRead(10000))) {
        QByteArray datagram(int(central.pendingDatagramSize()), '\0');
        central.readDatagram(datagram.data(), datagram.size());
        messages << datagram;
    }
    return messages;
}

// The numbers at the end of the messages, in the order they came.
QList<int> Numbers(const QList<QByteArray>& messages) {
    QList<int> numbers;
    for (const QByteArray& message : messages) {
        // Everything after the last '#' is the number, whatever header the chosen format put in
        // front: "ppp: line #42" gives 42.
        numbers << message.mid(message.lastIndexOf('#') + 1).toInt();
    }
    return numbers;
}

// The longest wait before the next try that the status shows while `forwarder` watches for
// `ms` milliseconds.
int LongestRetryWait(const SyslogForwarder& forwarder, int ms) {
    int longest = 0;
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < ms) {
        const ForwardStatus status = forwarder.Status();
        if (status.state == ForwardStatus::State::Retrying) {
            longest = std::max(longest, status.retryInSeconds);
        }
        QTest::qWait(20);
    }
    return longest;
}

QList<int> Range(int first, int count) {
    QList<int> numbers;
    for (int i = first; i < first + count; ++i) numbers << i;
    return numbers;
}

}  // namespace

class SyslogForwarderTest : public QObject {
    Q_OBJECT

  private slots:
    void streamCarriesEveryLineOnceInOrderWithItsRouterAndPriority() {
        StreamServer central;
        QVERIFY(central.Listen());
        QTemporaryDir state;
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Tcp, central.Port()), Spool(state));
        AddLines(forwarder, 0, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(central.messages.size(), 3000, 20000);
        QCOMPARE(Numbers(central.messages), Range(0, 3000));
        // Line 1 came from 192.168.1.1 with PRI 8 * 1 + 1.
        QVERIFY2(central.messages[1].startsWith("<9>1 ") &&
                     central.messages[1].contains(" 192.168.1.1 gw - - - ppp: line #1"),
                 central.messages[1].constData());
        QTRY_COMPARE_WITH_TIMEOUT(forwarder.Status().waiting, uint64_t(0), 20000);
        QCOMPARE(forwarder.Status().state, ForwardStatus::State::Sending);
        QCOMPARE(central.connections, 1);
    }

    void linesWaitWhileTheServerIsAwayAndFollowOnceWhenItIsBack() {
        StreamServer central;
        QVERIFY(central.Listen());
        const quint16 port = central.Port();
        QTemporaryDir state;
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Tcp, port), Spool(state));
        AddLines(forwarder, 0, 500);
        QTRY_COMPARE_WITH_TIMEOUT(central.messages.size(), 500, 20000);

        central.GoAway();
        QTRY_COMPARE_WITH_TIMEOUT(forwarder.Status().state, ForwardStatus::State::Retrying, 10000);
        AddLines(forwarder, 500, 700);
        QTRY_COMPARE_WITH_TIMEOUT(forwarder.Status().waiting, uint64_t(700), 10000);
        const ForwardStatus away = forwarder.Status();
        QVERIFY(away.retryInSeconds >= 0 && away.retryInSeconds <= RetryWait::kLongestSeconds);
        QVERIFY(!away.reason.empty());

        QVERIFY(central.Listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(central.messages.size(), 1200, 40000);
        QTest::qWait(200);
        QCOMPARE(Numbers(central.messages), Range(0, 1200));
        QTRY_COMPARE(forwarder.Status().waiting, uint64_t(0));
    }

    // A connection broken in the middle of a write: the next one starts after the last
    // message the server's side acknowledged, so every line comes once and in order (the few
    // the server's kernel took but the server never read are lost, as with any plain TCP
    // syslog). It used to start again at the write's beginning.
    void aBrokenConnectionGoesOnAfterWhatTheServerAcknowledged() {
        StreamServer central;
        central.breakAfter = 7000;  // inside the second write of about 256 KiB
        QVERIFY(central.Listen());
        QVERIFY(central.NarrowWindow());
        QTemporaryDir state;
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Tcp, central.Port()), Spool(state));
        AddLines(forwarder, 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(forwarder.Status().waiting, uint64_t(0), 90000);
        // Delivered means acknowledged by the server's system: its program may read them later.
        QTRY_VERIFY_WITH_TIMEOUT(
            !central.messages.isEmpty() && Numbers(central.messages).constLast() == 19999, 10000);
        QTest::qWait(200);
        QCOMPARE(central.connections, 2);
        const QList<int> numbers = Numbers(central.messages);
        for (qsizetype i = 1; i < numbers.size(); ++i) {
            QVERIFY2(numbers[i] > numbers[i - 1],
                     qPrintable(QString("#%1 came after #%2").arg(numbers[i]).arg(numbers[i - 1])));
        }
        QVERIFY2(numbers.size() > 19000, qPrintable(QString::number(numbers.size())));
    }

    // Every second away while lines wait costs a second of the spool's room: the server is
    // tried again every second then, and a longer wait from idle times is cut short.
    void whileLinesWaitTheServerIsTriedEverySecond() {
        StreamServer central;
        QVERIFY(central.Listen());
        const quint16 port = central.Port();
        central.GoAway();
        QTemporaryDir state;
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Tcp, port), Spool(state));
        // Idle, the waits double: the third failure waits 4 s.
        QTRY_VERIFY_WITH_TIMEOUT(forwarder.Status().state == ForwardStatus::State::Retrying &&
                                     forwarder.Status().retryInSeconds >= 3,
                                 20000);

        AddLines(forwarder, 0, 300);
        QTRY_COMPARE_WITH_TIMEOUT(forwarder.Status().waiting, uint64_t(300), 10000);
        QCOMPARE(LongestRetryWait(forwarder, 4000), RetryWait::kWhileLinesWaitSeconds);

        QVERIFY(central.Listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(central.messages.size(), 300, 20000);
        QCOMPARE(Numbers(central.messages), Range(0, 300));
        QTRY_COMPARE(forwarder.Status().state, ForwardStatus::State::Sending);
    }

    // The same with the real server stopped as a service manager stops it: back within a
    // second's try of its start, and the lines that waited follow in order.
    void rsyslogStoppedWhileLinesWaitIsTriedEverySecond() {
        if (RsyslogServer::Executable().isEmpty()) {
            QSKIP("rsyslogd is not installed (scripts/install-deps.sh installs it)");
        }
        RsyslogServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        QTemporaryDir state;
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Tcp, server.TcpPort()), Spool(state));
        AddLines(forwarder, 0, 200);
        QVERIFY2(server.WaitForLines(200, 20000), qPrintable(server.Output()));

        server.Stop();
        AddLines(forwarder, 200, 300);
        QTRY_COMPARE_WITH_TIMEOUT(forwarder.Status().state, ForwardStatus::State::Retrying, 10000);
        QCOMPARE(LongestRetryWait(forwarder, 5000), RetryWait::kWhileLinesWaitSeconds);
        QVERIFY(forwarder.Status().waiting > 0);

        QVERIFY2(server.Start(), qPrintable(server.Error()));
        QVERIFY2(server.WaitForLines(500, 20000), qPrintable(server.Output()));
        QList<int> numbers;
        for (const RsyslogServer::Row& row : server.Lines()) {
            numbers << row.msg.mid(row.msg.lastIndexOf('#') + 1).toInt();
        }
        QCOMPARE(numbers, Range(0, 500));
        QCOMPARE(forwarder.Status().state, ForwardStatus::State::Sending);
    }

    void whatWaitsInTheSpoolIsSentAfterARestart() {
        StreamServer central;
        QVERIFY(central.Listen());
        // Listening once and going away yields a port that the server can use later but where
        // nobody answers now.
        const quint16 port = central.Port();
        central.GoAway();
        QTemporaryDir state;
        {
            // The end of this block destroys the forwarder, as ending the program would; only the
            // spool directory carries the 400 lines on to the next one.
            SyslogForwarder forwarder(language);
            forwarder.Configure(Config(ForwardTransport::Tcp, port), Spool(state));
            AddLines(forwarder, 0, 400);
            QTRY_COMPARE_WITH_TIMEOUT(forwarder.Status().waiting, uint64_t(400), 10000);
        }
        QVERIFY(central.Listen(port));
        SyslogForwarder again(language);
        again.Configure(Config(ForwardTransport::Tcp, port), Spool(state));
        AddLines(again, 400, 100);
        QTRY_COMPARE_WITH_TIMEOUT(central.messages.size(), 500, 40000);
        QTest::qWait(200);
        QCOMPARE(Numbers(central.messages), Range(0, 500));
    }

    void datagramsCarryOneMessageEach() {
        QUdpSocket central;
        QVERIFY(central.bind(QHostAddress::LocalHost, 0));
        central.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 << 20);
        QTemporaryDir state;
        SyslogForwarder forwarder(language);
        ForwardConfig config = Config(ForwardTransport::Udp, central.localPort());
        config.format = ForwardFormat::Rfc3164;
        forwarder.Configure(config, Spool(state));
        AddLines(forwarder, 0, 1000);
        const QList<QByteArray> messages = Datagrams(central, 1000);
        QCOMPARE(Numbers(messages), Range(0, 1000));
        QVERIFY2(
            messages[1].startsWith("<9>Dec ") && messages[1].endsWith(" 192.168.1.1 ppp: line #1"),
            messages[1].constData());
    }

    void aSpoolThatCannotBeMadeKeepsForwardingOffAndSaysWhy() {
        QTemporaryDir state;
        // A plain file where the spool path needs a directory, so creating the spool below it must
        // fail.
        QFile blocker(state.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Tcp, 9),
                            blocker.fileName().toStdString() + "/spool");
        // Read without waiting: the refusal has to be known by the time Configure() returns.
        const ForwardStatus status = forwarder.Status();
        QCOMPARE(status.state, ForwardStatus::State::Refused);
        QVERIFY2(QString::fromStdString(status.reason).contains(blocker.fileName()),
                 status.reason.c_str());
    }

    // Each line used to be dropped "from the full spool" while a FIFO held the first
    // segment's name.
    void aFifoNamedLikeASegmentIsNamedAndLinesStillGo() {
        QUdpSocket central;
        QVERIFY(central.bind(QHostAddress::LocalHost, 0));
        QTemporaryDir state;
        QVERIFY(QDir().mkpath(QString::fromStdString(Spool(state))));
        QVERIFY(mkfifo((Spool(state) + "/0000000000000000.spool").c_str(), 0600) == 0);
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Udp, central.localPort()), Spool(state));
        AddLines(forwarder, 0, 10);
        const QList<QByteArray> messages = Datagrams(central, 10);
        QCOMPARE(Numbers(messages), Range(0, 10));
        const ForwardStatus status = forwarder.Status();
        QCOMPARE(status.notRegularFiles, std::vector<std::string>{"0000000000000000.spool"});
        QCOMPARE(status.dropped + status.unwritten, uint64_t(0));
    }

    void aDamagedSpoolIsSetAsideAndSaysWhatWasLost() {
        QTemporaryDir state;
        {
            SyslogForwarder forwarder(language);
            forwarder.Configure(Config(ForwardTransport::Tcp, 9), Spool(state));
            AddLines(forwarder, 0, 30);
            QTRY_COMPARE(forwarder.Status().waiting, uint64_t(30));
        }
        std::ofstream(Spool(state) + "/position", std::ios::trunc) << "0 18446744073709551615\n";
        SyslogForwarder forwarder(language);
        forwarder.Configure(Config(ForwardTransport::Tcp, 9), Spool(state));
        const ForwardStatus status = forwarder.Status();
        QVERIFY2(status.spoolSetAsideAs.starts_with(Spool(state) + ".damaged-"),
                 status.spoolSetAsideAs.c_str());
        QCOMPARE(status.lostToDamage, uint64_t(30));
        QCOMPARE(status.waiting, uint64_t(0));
    }

    void aKeyOthersMayReadIsNamedAndStillUsed() {
        QTemporaryDir folder;
        ThrowAwayCertificates made(folder.path());
        QVERIFY(made.Make("site", "ec"));
        QVERIFY(chmod(made.Key("site").toLocal8Bit().constData(), 0644) == 0);
        ForwardConfig config = Config(ForwardTransport::Tls, 9);
        config.certFile = made.Certificate("site").toStdString();
        config.keyFile = made.Key("site").toStdString();
        QTemporaryDir state;
        SyslogForwarder forwarder(language);
        forwarder.Configure(config, Spool(state));
        QTRY_VERIFY(forwarder.Status().state != ForwardStatus::State::Off);
        const ForwardStatus status = forwarder.Status();
        QVERIFY(status.state != ForwardStatus::State::Refused);
        QCOMPARE(status.openKeyFile, config.keyFile);
    }

  private:
    // The same directory gives the same path, which is how a second forwarder finds the first
    // one's spool. The tests declare the directory before the forwarder, so it is removed only
    // after the forwarder has gone.
    static std::string Spool(const QTemporaryDir& state) {
        return (state.path() + "/spool").toStdString();
    }

    const LanguageTable language = LanguageTable::FromEnglishFile();
};

QTEST_MAIN(SyslogForwarderTest)
#include "SyslogForwarderTest.moc"
