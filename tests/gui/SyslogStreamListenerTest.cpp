/*
 * Runs a real syslog stream listener on free local ports and checks what it files from plain TCP
 * and TLS clients living in the same process. Bytes travel from a client socket through the
 * listener's thread into a hand-over, which the test thread empties into a list of owned lines to
 * compare with the expected ones. A case opens the listener first, connects and sends, then polls
 * until lines or counters arrive, because the two threads run side by side. Certificates are made
 * once before the cases and shared by the TLS ones, while listener, hand-over and counters are
 * built anew for each run of a case.
 */
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ThrowAwayCertificates.h"
#include "core/net/Ipv6Address.h"
#include "core/syslog/DatagramHandover.h"
#include "gui/stream/StreamListenerThread.h"

// Lets the kind travel through a QVariant, which addColumn and QFETCH need for the column of TLS
// problems.
Q_DECLARE_METATYPE(StreamListenProblemKind)

namespace {

// Owns its bytes and sender text, so it stays valid after the batch it came from went back to the
// hand-over.
struct TakenLine {
    std::string bytes;
    LineTransport transport;
    std::string sender;
    quint16 port;
};

// The listener on its thread, feeding a hand-over that the test empties in place of the GUI.
class Listening {
  public:
    // The limits default to 65536 datagrams and 64 MiB; the crowding case passes a far smaller
    // first limit so that it is reached quickly.
    explicit Listening(StreamTimeouts timeouts = {}, size_t maxDatagrams = size_t{1} << 16)
        : handover(maxDatagrams, size_t{64} << 20), timeouts(timeouts) {}

    // Whether `count` lines came, taking whatever waits.
    bool Has(size_t count) {
        // One batch serves the whole loop: Take fills it and Recycle gives it back, so whatever is
        // wanted from it must be copied out by Keep before that.
        DatagramBatch batch;
        while (handover.Take(batch)) {
            for (size_t i = 0; i < batch.Count(); ++i) Keep(batch, batch.At(i));
            handover.Recycle(std::move(batch));
        }
        // More lines than asked for also count as success, so a case that must rule out extra
        // lines compares Bytes() or the size of `lines` afterwards.
        return lines.size() >= count;
    }

    std::vector<std::string> Bytes() const {
        std::vector<std::string> bytes;
        for (const TakenLine& line : lines) bytes.push_back(line.bytes);
        return bytes;
    }

    DatagramHandover handover;
    // Atomic because the listener's callback may raise it while the test thread reads it.
    std::atomic<int> wakes{0};
    const StreamTimeouts timeouts;
    // Declared after the hand-over, the counter and the timeouts because it is built from them.
    // Members are destroyed in reverse order, so the listener also goes before the things it
    // refers to.
    StreamListenerThread listener{handover, [this] { wakes.fetch_add(1); }, timeouts};
    std::vector<TakenLine> lines;

  private:
    void Keep(const DatagramBatch& batch, const DatagramBatch::Datagram& d) {
        // The flag on the datagram tells which of the two address forms holds the sender; both
        // become text, so a case can compare with the address it connected from.
        const std::string sender =
            d.ipv6 ? FormatIpv6(batch.Ipv6SenderOf(d)) : DottedIpv4(d.senderIpv4);
        lines.push_back({std::string(batch.BytesOf(d)), d.transport, sender, d.senderPort});
    }
};

// A port that was free a moment ago.
quint16 FreePort() {
    // Port 0 makes the system choose. The probe's destructor releases the port on return, which
    // lets the listener under test bind it next.
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

StreamListenConfig TcpOn(quint16 port) {
    StreamListenConfig config;
    config.tcpPort = port;
    return config;
}

// Builds a frame that starts with its length in bytes, so "<13>half" becomes "8 <13>half". A line
// feed inside the line is part of that count and does not end the frame.
std::string Counted(const std::string& line) {
    return std::to_string(line.size()) + " " + line;
}

// A client connected from `from` (any loopback address) to `to`.
std::unique_ptr<QTcpSocket> Connect(quint16 port, const QString& to = "127.0.0.1",
                                    const QString& from = {}) {
    auto socket = std::make_unique<QTcpSocket>();
    // Binding before connecting fixes the source address the listener will see; port 0 leaves the
    // source port to the system.
    if (!from.isEmpty()) socket->bind(QHostAddress(from), 0);
    socket->connectToHost(QHostAddress(to), port);
    socket->waitForConnected(5000);
    return socket;
}

// write() only queues, so this blocks until Qt's buffer is empty, giving up when 5 seconds pass
// without progress. True means the bytes were passed on, not that the listener has read them;
// callers poll for that.
bool Send(QTcpSocket& socket, const std::string& bytes) {
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(5000)) return false;
    }
    return true;
}

// Needs the openssl program on the path. If it cannot start, runs past a minute, crashes or exits
// with an error, the result is false and the setup stops there.
bool RunOpenssl(const QStringList& arguments) {
    QProcess openssl;
    openssl.start("openssl", arguments);
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

}  // namespace

// Qt Test runs the private slots as cases, calling initTestCase once before them and repeating a
// case for the rows of its _data slot. The counters start at zero in each run since it makes its
// own Listening, which is why cases can compare them with exact numbers.
class SyslogStreamListenerTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // "server" is what the listener shows, "authority" signs the client's certificate, and
        // "stranger" serves both as a certificate the authority did not sign and as a key that
        // does not fit the server's.
        QVERIFY(folder.isValid());
        QVERIFY(made.Make("server", "ec"));
        QVERIFY(made.Make("authority", "ec"));
        QVERIFY(made.Make("stranger", "ec"));
        // A sender's certificate that the authority signed.
        const QString request = folder.path() + "/client.csr";
        // Makes the key and the signing request in one step. The key stays unencrypted (-nodes)
        // because ConnectTls loads it without a passphrase, and it is an EC key because ConnectTls
        // reads it as one.
        QVERIFY(RunOpenssl({"req", "-new", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=client",
                            "-keyout", made.Key("client"), "-out", request}));
        // Writes the certificate where made.Certificate("client") points, so ConnectTls can find
        // it by name like those that Make produced.
        QVERIFY(RunOpenssl({"x509", "-req", "-in", request, "-CA", made.Certificate("authority"),
                            "-CAkey", made.Key("authority"), "-CAcreateserial", "-days", "2",
                            "-out", made.Certificate("client")}));
    }

    void filesLinesAndCountedFramesMixedHoweverTheyArrive_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("IPv4") << "127.0.0.1";
        QTest::newRow("IPv6") << "::1";
    }

    // Each frame is told apart on its own, the stream sent a byte at a time; a sender over
    // IPv6 keeps its address, and an IPv4 one on the dual-stack socket stays IPv4.
    void filesLinesAndCountedFramesMixedHoweverTheyArrive() {
        QFETCH(QString, address);
        // A machine without IPv6 loopback skips that row instead of failing it; the temporary
        // server is gone again before the listener opens.
        if (!QTcpServer().listen(QHostAddress(address), 0)) QSKIP("no such loopback here");
        Listening l;
        const quint16 port = FreePort();
        QCOMPARE(l.listener.Open(TcpOn(port)).tcp, ListenResult::Opened);
        auto client = Connect(port, address);
        QVERIFY(client->state() == QAbstractSocket::ConnectedState);
        // Turns off the gathering of small writes, so that the single bytes below have a good
        // chance of reaching the listener in separate reads.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The counted frames come out as "19 <13>counted\nwith LF" and "16 <13>counted last". The
        // first has a line feed inside, and the last has nothing after it, so it must be filed on
        // its count alone.
        const std::string stream = "<13>first line\n" + Counted("<13>counted\nwith LF") +
                                   "<13>second line\r\n" + Counted("<13>counted last");
        for (char byte : stream) {
            QVERIFY(Send(*client, std::string(1, byte)));
            QTest::qWait(1);
        }
        QTRY_VERIFY(l.Has(4));
        // The line feed inside the counted frame is kept, while the LF or CR LF that ends a plain
        // line is stripped.
        const std::vector<std::string> expected{"<13>first line", "<13>counted\nwith LF",
                                                "<13>second line", "<13>counted last"};
        QCOMPARE(l.Bytes(), expected);
        for (const TakenLine& line : l.lines) {
            QCOMPARE(line.transport, LineTransport::Tcp);
            QCOMPARE(line.sender, address.toStdString());
            QCOMPARE(line.port, client->localPort());
        }
        QVERIFY(l.wakes.load() > 0);
    }

    void cutsAMegabyteFrameAndFilesOnAfterIt_data() {
        QTest::addColumn<bool>("counted");
        QTest::newRow("ended by LF") << false;
        QTest::newRow("counted") << true;
    }

    void cutsAMegabyteFrameAndFilesOnAfterIt() {
        QFETCH(bool, counted);
        Listening l;
        const quint16 port = FreePort();
        l.listener.Open(TcpOn(port));
        auto client = Connect(port);
        // 4 + 1048576 bytes, far beyond the 8192 that are kept.
        const std::string huge = "<13>" + std::string(1 << 20, 'x');
        QVERIFY(Send(*client, (counted ? Counted(huge) : huge + "\n") + "<13>after\n"));
        QTRY_VERIFY(l.Has(2));
        // What stays is "<13>" and 8188 letters. The rest of the frame has to be skipped up to its
        // real end: taken for a new line it would show up between these two.
        const std::vector<std::string> expected{huge.substr(0, 8192), "<13>after"};
        QCOMPARE(l.Bytes(), expected);
        QCOMPARE(l.listener.Counts().cutFrames, uint64_t(1));
    }

    void aSenderLeavingMidFrame_data() {
        QTest::addColumn<QByteArray>("unfinished");
        QTest::addColumn<bool>("filed");
        QTest::addColumn<uint64_t>("broken");
        // The frame announces 40 bytes, but 8 arrive before the sender leaves, so nothing of it is
        // filed and one broken frame is counted.
        QTest::newRow("counted frame cut short")
            << QByteArray("40 <13>half") << false << uint64_t{1};
        QTest::newRow("line without its LF") << QByteArray("<13>unended") << true << uint64_t{0};
    }

    // The end of the stream ends a line; a counted frame short of its length is broken.
    void aSenderLeavingMidFrame() {
        QFETCH(QByteArray, unfinished);
        QFETCH(bool, filed);
        QFETCH(uint64_t, broken);
        Listening l;
        const quint16 port = FreePort();
        l.listener.Open(TcpOn(port));
        auto client = Connect(port);
        QVERIFY(Send(*client, "<13>whole\n" + unfinished.toStdString()));
        QTRY_VERIFY(l.Has(1));
        client->disconnectFromHost();
        // The count falling to zero shows that the listener has noticed the sender leave, so the
        // unfinished frame's fate can be checked.
        QTRY_COMPARE(l.listener.Counts().connections, uint64_t(0));
        // True already from the first line, but Has also empties the hand-over, which brings in a
        // line filed when the stream ended.
        QTRY_VERIFY(l.Has(1));
        std::vector<std::string> expected{"<13>whole"};
        if (filed) expected.push_back(unfinished.toStdString());
        QCOMPARE(l.Bytes(), expected);
        QCOMPARE(l.listener.Counts().brokenFrames, broken);
    }

    void admitsSixteenFromOneAddressAndTheMostInAll_data() {
        QTest::addColumn<int>("most");
        QTest::addColumn<QStringList>("sources");  // the last one is refused
        // With room for 256 in all, the seventeenth is turned away by the limit for one address.
        // The other row uses four addresses with room for three, so there the total is what
        // refuses.
        QStringList seventeen(17, "127.0.0.1");
        QTest::newRow("sixteen from one address") << 256 << seventeen;
        QTest::newRow("the most in all")
            << 3 << QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"};
    }

    void admitsSixteenFromOneAddressAndTheMostInAll() {
        QFETCH(int, most);
        QFETCH(QStringList, sources);
        Listening l;
        const quint16 port = FreePort();
        StreamListenConfig config = TcpOn(port);
        config.maxConnections = static_cast<size_t>(most);
        l.listener.Open(config);
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (const QString& source : sources) {
            clients.push_back(Connect(port, "127.0.0.1", source));
            // Each is admitted or refused before the next comes.
            QTRY_COMPARE(l.listener.Counts().connections + l.listener.Counts().refused,
                         uint64_t(clients.size()));
        }
        QCOMPARE(l.listener.Counts().refused, uint64_t(1));
        QTRY_COMPARE(clients.back()->state(), QAbstractSocket::UnconnectedState);
        // Another address still gets in where one address used its sixteen.
        if (sources.count("127.0.0.1") > 16) {
            clients.push_back(Connect(port, "127.0.0.1", "127.0.0.2"));
            QTRY_COMPARE(l.listener.Counts().connections, uint64_t(17));
        }
        // The ones kept are read.
        for (auto& client : clients) {
            if (client->state() == QAbstractSocket::ConnectedState) Send(*client, "<13>kept\n");
        }
        // One client was refused, so one line fewer than clients is due: 17 of 18 in the first
        // row, 3 of 4 in the second.
        QTRY_VERIFY(l.Has(clients.size() - 1));
        QCOMPARE(l.lines.size(), clients.size() - 1);
    }

    // A connection that brings no whole line for the idle time is closed, however it
    // trickles bytes; one that brings lines stays.
    void closesAConnectionThatBringsNoLine() {
        Listening l({.idleMs = 1500});
        const quint16 port = FreePort();
        l.listener.Open(TcpOn(port));
        auto steady = Connect(port);
        auto trickling = Connect(port);
        auto silent = Connect(port);
        QTRY_COMPARE(l.listener.Counts().connections, uint64_t(3));
        // 15 rounds of 200 ms take at least 3 seconds, twice the idle time, while the steady
        // client sends a line well within each 1.5 seconds.
        for (int tick = 0; tick < 15; ++tick) {
            QVERIFY(Send(*steady, "<13>tick " + std::to_string(tick) + "\n"));
            // Without a line feed these bytes never make a whole line, so they must not put off
            // the idle close. Sending stops once the listener has closed the connection.
            if (trickling->state() == QAbstractSocket::ConnectedState) Send(*trickling, "<");
            QTest::qWait(200);
        }
        QCOMPARE(trickling->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(silent->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(steady->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(l.listener.Counts().idleCloses, uint64_t(2));
        QTRY_VERIFY(l.Has(15));
        // Now that the steady client is quiet too, its own idle time runs out, which makes the
        // third idle close.
        QTRY_COMPARE(steady->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(l.listener.Counts().idleCloses, uint64_t(3));
        QCOMPARE(l.listener.Counts().connections, uint64_t(0));
    }

    void withoutACaNoCertificateIsAskedFor() {
        Listening l;
        const quint16 port = FreePort();
        const StreamListenConfig config = TlsOn(port);
        const StreamOpenResult opened = l.listener.Open(config);
        QCOMPARE(opened.tls, ListenResult::Opened);
        // No TCP port was configured, so that result stays empty, which is different from a
        // failure.
        QVERIFY(!opened.tcp);
        auto client = ConnectTls(port, "");
        // ConnectTls returns before the handshake is done; the polling runs the event loop that
        // carries it through.
        QTRY_VERIFY(client->isEncrypted());
        QVERIFY(Send(*client, Counted("<13>over TLS") + "<13>and a line\n"));
        QTRY_VERIFY(l.Has(2));
        const std::vector<std::string> expected{"<13>over TLS", "<13>and a line"};
        QCOMPARE(l.Bytes(), expected);
        QCOMPARE(l.lines[0].transport, LineTransport::Tls);
        QCOMPARE(l.lines[0].sender, std::string("127.0.0.1"));
        // The client accepts any certificate, so a successful handshake alone would not prove that
        // the listener shows the one from its configured file.
        QCOMPARE(client->peerCertificate(),
                 QSslCertificate::fromPath(made.Certificate("server"))[0]);
    }

    void withACaOnlyACertificateItSignedGetsIn_data() {
        QTest::addColumn<QString>("identity");  // the client's certificate, if any
        QTest::addColumn<bool>("admitted");
        QTest::newRow("none") << "" << false;
        QTest::newRow("signed by the CA") << "client" << true;
        QTest::newRow("self-signed") << "stranger" << false;
    }

    void withACaOnlyACertificateItSignedGetsIn() {
        QFETCH(QString, identity);
        QFETCH(bool, admitted);
        Listening l;
        const quint16 port = FreePort();
        StreamListenConfig config = TlsOn(port);
        // Naming a CA file is the one difference from the case above, and it makes the listener
        // demand a certificate from the client.
        config.caFile = made.Certificate("authority").toStdString();
        QCOMPARE(l.listener.Open(config).tls, ListenResult::Opened);
        auto client = ConnectTls(port, identity);
        // Over TLS 1.3 the sender may take its side as done before the listener refuses.
        client->write("<13>secret\n");
        if (admitted) {
            QTRY_VERIFY(l.Has(1));
            QCOMPARE(l.Bytes(), std::vector<std::string>{"<13>secret"});
            QCOMPARE(l.listener.Counts().handshakeFailures, uint64_t(0));
        } else {
            // The refusal is waited for first, so that the check for no filed line comes after the
            // listener has decided.
            QTRY_COMPARE(l.listener.Counts().handshakeFailures, uint64_t(1));
            QTRY_COMPARE(client->state(), QAbstractSocket::UnconnectedState);
            QVERIFY(!l.Has(1));
        }
    }

    // A sender that never finishes its handshake, a byte at a time, costs only its own place
    // until the handshake's time is up: others are read meanwhile, and Close does not wait.
    void dropsAHandshakeThatDoesNotFinish() {
        Listening l({.handshakeMs = 1000});
        const quint16 tlsPort = FreePort();
        const quint16 tcpPort = FreePort();
        StreamListenConfig config = TlsOn(tlsPort);
        config.tcpPort = tcpPort;
        l.listener.Open(config);
        auto slow = Connect(tlsPort);
        auto other = Connect(tcpPort);
        // The first bytes of a TLS record, never more.
        const std::string hello = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03";
        // The pauses add up to 800 ms, below the handshake's 1000 ms, and a line from the other
        // client has to arrive in each round while the handshake is still open.
        for (int tick = 0; tick < 8; ++tick) {
            Send(*slow, hello.substr(tick % hello.size(), 1));
            QVERIFY(Send(*other, "<13>meanwhile " + std::to_string(tick) + "\n"));
            QTRY_VERIFY(l.Has(static_cast<size_t>(tick) + 1));
            QTest::qWait(100);
        }
        QTRY_COMPARE(slow->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(l.listener.Counts().handshakeFailures, uint64_t(1));
        // A new slow sender is there when the listener closes.
        auto slower = Connect(tlsPort);
        Send(*slower, hello.substr(0, 1));
        // The new slow client and the plain TCP one; the first slow client has already been
        // dropped.
        QTRY_COMPARE(l.listener.Counts().connections, uint64_t(2));
        l.listener.Close();
        // Compared without polling: the connections must be gone by the time Close returns. The
        // clients learn of it through their own event loop, so their states are polled.
        QCOMPARE(l.listener.Counts().connections, uint64_t(0));
        QTRY_COMPARE(slower->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(other->state(), QAbstractSocket::UnconnectedState);
    }

    void tellsWhichTlsFileCannotServe_data() {
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("valueName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<StreamListenProblemKind>("kind");
        using Kind = StreamListenProblemKind;
        const QString cert = made.Certificate("server");
        const QString key = made.Key("server");
        const QString otherKey = made.Key("stranger");
        const QString missing = folder.path() + "/missing.crt";
        // The rows name the setting and the value that the report must carry. When one of the pair
        // is absent, the report names the setting that lacks its file, not the one that was given.
        QTest::newRow("neither certificate nor key") << ""
                                                     << ""
                                                     << ""
                                                     << "TlsCertFile"
                                                     << "" << Kind::NoCertificate;
        QTest::newRow("a key alone") << "" << key << ""
                                     << "TlsCertFile"
                                     << "" << Kind::CertificateAlone;
        QTest::newRow("a certificate alone") << cert << ""
                                             << ""
                                             << "TlsKeyFile"
                                             << "" << Kind::CertificateAlone;
        QTest::newRow("certificate missing") << missing << key << ""
                                             << "TlsCertFile" << missing << Kind::FileUnreadable;
        QTest::newRow("key of another certificate") << cert << otherKey << ""
                                                    << "TlsKeyFile" << otherKey << Kind::NoKey;
        // The key file exists and can be read but holds no certificate, so the complaint is about
        // its content and not about reading it.
        QTest::newRow("a CA file without certificates")
            << cert << key << key << "TlsCaFile" << key << Kind::NoCertificate;
    }

    // The files are read when the listener opens; TCP listens all the same.
    void tellsWhichTlsFileCannotServe() {
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, ca);
        QFETCH(QString, valueName);
        QFETCH(QString, value);
        QFETCH(StreamListenProblemKind, kind);
        Listening l;
        StreamListenConfig config = TcpOn(FreePort());
        config.tlsPort = FreePort();
        config.certFile = cert.toStdString();
        config.keyFile = key.toStdString();
        config.caFile = ca.toStdString();
        const StreamOpenResult opened = l.listener.Open(config);
        QCOMPARE(opened.tcp, ListenResult::Opened);
        QCOMPARE(opened.tls, ListenResult::Failed);
        // Checked before the comparison below dereferences it.
        QVERIFY(opened.tlsProblem);
        const StreamListenProblem expected{valueName.toStdString(), value.toStdString(), kind};
        QCOMPARE(*opened.tlsProblem, expected);
    }

    void tellsWhyAPortCannotBeOpened() {
        // Keeps its port taken until the case ends, so the listener finds it in use.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::Any, 0));
        struct Case {
            quint16 port;
            std::optional<ListenResult> result;
        };
        // Port 0 means no TCP was asked for, so the expected result is empty instead of an error.
        std::vector<Case> cases{{holder.serverPort(), ListenResult::PortInUse}, {0, std::nullopt}};
        // A low port, where this user may not listen on one.
        if (QTcpServer probe; !probe.listen(QHostAddress::Any, 1)) {
            cases.push_back({1, ListenResult::PermissionDenied});
        }
        Listening l;
        for (const Case& c : cases) QCOMPARE(l.listener.Open(TcpOn(c.port)).tcp, c.result);
    }

    // While the GUI thread is behind, the listener stops reading and TCP holds the sender
    // back: every line comes, in order, none lost.
    void waitsWhileTheHandoverIsCrowded() {
        constexpr size_t kHandoverLines = 4096;
        // Nearly five times what the hand-over may hold, so the listener cannot pass all the lines
        // on before the test begins to take them.
        constexpr size_t kLines = 20000;
        Listening l({}, kHandoverLines);
        const quint16 port = FreePort();
        l.listener.Open(TcpOn(port));
        auto client = Connect(port);
        std::string stream;
        for (size_t i = 0; i < kLines; ++i) {
            stream += "<13>line " + std::to_string(i) + " of a long stream of lines\n";
        }
        // Queued without Send, which would block for progress while nothing empties the hand-over;
        // the event loop run by the polling below writes it out.
        client->write(stream.data(), static_cast<qint64>(stream.size()));
        QTRY_VERIFY(l.handover.Level() == DatagramHandover::Fill::Crowded);
        QTest::qWait(200);
        // Nothing has been taken yet, so after the extra 200 ms the count must still be short of
        // 20000, which shows that reading has paused.
        QVERIFY(l.listener.Counts().lines < kLines);
        // Has empties the hand-over at each poll, which lets the listener read on until the whole
        // stream has come through.
        QTRY_VERIFY_WITH_TIMEOUT(l.Has(kLines), 30000);
        for (size_t i = 0; i < kLines; ++i) {
            QCOMPARE(l.lines[i].bytes,
                     "<13>line " + std::to_string(i) + " of a long stream of lines");
        }
        QCOMPARE(l.handover.Overflowed(), uint64_t(0));
        QCOMPARE(l.listener.Counts().lostLines, uint64_t(0));
    }

  private:
    // Leaves the TCP port and the CA file at their defaults; cases that need them set them on the
    // returned copy.
    StreamListenConfig TlsOn(quint16 port) const {
        StreamListenConfig config;
        config.tlsPort = port;
        config.certFile = made.Certificate("server").toStdString();
        config.keyFile = made.Key("server").toStdString();
        return config;
    }

    // A TLS client that takes any server certificate, showing `identity`'s when named.
    std::unique_ptr<QSslSocket> ConnectTls(quint16 port, const QString& identity) const {
        // Returns with the connection just begun, so callers poll for its outcome or write at
        // once, in which case Qt holds the bytes until the handshake is done.
        auto socket = std::make_unique<QSslSocket>();
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        if (!identity.isEmpty()) {
            socket->setLocalCertificate(made.Certificate(identity));
            socket->setPrivateKey(made.Key(identity), QSsl::Ec);
        }
        socket->connectToHostEncrypted("127.0.0.1", port);
        return socket;
    }

    // Declared before the certificates because they are built from its path. The folder and the
    // keys in it are removed when the test object is destroyed.
    QTemporaryDir folder;
    ThrowAwayCertificates made{folder.path()};
};

// Supplies main() with the application object whose event loop the client sockets and the polling
// macros rely on.
QTEST_MAIN(SyslogStreamListenerTest)
#include "SyslogStreamListenerTest.moc"
