/*
 * Checks the RsyslogServer harness by itself: hand-written syslog messages go out over UDP, TCP or
 * TLS, and the rows the server files are compared with the rows expected. A test starts its own
 * server, sends to the port that server reports, and waits for the filed lines before reading
 * them, because filing lags behind sending. Messages on a stream get their length prefix from
 * OctetCounted, and rows are compared as the text Describe makes of them. Tests are skipped where
 * rsyslogd is not found.
 */
#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include "RsyslogServer.h"

// The central server the forwarding tests run against, fed with messages written by hand, so
// that a fault of the harness is not taken for one of the monitor.

namespace {

using Row = RsyslogServer::Row;

// One line per row, host|pri|appName|msg, so a failed comparison prints both lists in full.
QString Describe(const QList<Row>& rows) {
    QStringList lines;
    for (const Row& row : rows) {
        // appName and msg go in through one arg call, so a "%4" within the app name is not taken
        // for a place marker.
        lines << QString("%1|%2|%3|%4").arg(row.host).arg(row.pri).arg(row.appName, row.msg);
    }
    return lines.join('\n');
}

QByteArray OctetCounted(const QByteArray& message) {
    return QByteArray::number(message.size()) + ' ' + message;
}

QSslConfiguration TrustingTestCa(const RsyslogServer::Certificates& certificates,
                                 bool withClientCertificate) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the system's authorities, so only a server certificate issued by the test CA
    // passes.
    configuration.setCaCertificates(QSslCertificate::fromPath(certificates.caFile));
    if (withClientCertificate) {
        // The index needs a readable file with at least one certificate, as fromPath gives an
        // empty list otherwise.
        configuration.setLocalCertificate(
            QSslCertificate::fromPath(certificates.clientCertFile)[0]);
        QFile key(certificates.clientKeyFile);
        key.open(QIODevice::ReadOnly);
        // The algorithm named here must match the kind of key in the file, or Qt makes a null key.
        configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    }
    return configuration;
}

}  // namespace

// Lets these types serve as test data columns; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<RsyslogServer::Row>)
Q_DECLARE_METATYPE(RsyslogServer::ClientAuth)

class RsyslogServerTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every test, so a skip here keeps the test body from starting a server.
    void init() {
        if (RsyslogServer::Executable().isEmpty()) {
            QSKIP("rsyslogd is not installed (scripts/install-deps.sh installs it)");
        }
    }

    void messagesArriveWithTheirFields_data() {
        QTest::addColumn<bool>("overTcp");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Row>>("expected");
        QTest::newRow("RFC 5424 over UDP")
            << false
            << QByteArray(
                   "<165>1 2026-12-15T22:41:58.123+01:00 192.168.1.1 rtr0 - - - "
                   "FW: drop TCP #7")
            << QList<Row>{{"192.168.1.1", 165, "rtr0", "FW: drop TCP #7"}};
        QTest::newRow("RFC 3164 over UDP: the blank after the tag is not MSG's")
            << false << QByteArray("<134>Dec  5 22:41:58 10.1.2.3 kernel: eth0 link up")
            << QList<Row>{{"10.1.2.3", 134, "kernel", "eth0 link up"}};
        // Nothing but the length prefixes divides the two messages, so a wrong count would spoil
        // the second.
        QTest::newRow("two octet-counted messages in one TCP write")
            << true
            << OctetCounted("<13>1 2026-12-15T22:41:58.000+00:00 127.0.0.2 a - - - first one") +
                   OctetCounted("<191>1 2026-12-15T22:41:58.001+00:00 127.0.0.3 b - - - second")
            << QList<Row>{{"127.0.0.2", 13, "a", "first one"}, {"127.0.0.3", 191, "b", "second"}};
    }

    void messagesArriveWithTheirFields() {
        QFETCH(bool, overTcp);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Row>, expected);
        RsyslogServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        QUdpSocket udp;
        QTcpSocket tcp;
        if (overTcp) {
            tcp.connectToHost(QHostAddress::LocalHost, server.TcpPort());
            QVERIFY(tcp.waitForConnected(5000));
            QCOMPARE(tcp.write(bytes), bytes.size());
            // No event loop runs here, so the buffered bytes leave only during this wait.
            QVERIFY(tcp.waitForBytesWritten(5000));
        } else {
            QCOMPARE(udp.writeDatagram(bytes, QHostAddress::LocalHost, server.UdpPort()),
                     bytes.size());
        }
        QVERIFY2(server.WaitForLines(int(expected.size()), 10000), qPrintable(server.Output()));
        QCOMPARE(Describe(server.Lines()), Describe(expected));
    }

    void tlsTakesOnlyClientsTheServerAccepts_data() {
        QTest::addColumn<RsyslogServer::ClientAuth>("clientAuth");
        QTest::addColumn<bool>("clientCertificate");
        QTest::addColumn<bool>("filed");
        QTest::newRow("anonymous client") << RsyslogServer::ClientAuth::Anonymous << false << true;
        QTest::newRow("certificate asked and given")
            << RsyslogServer::ClientAuth::Certificate << true << true;
        QTest::newRow("certificate asked, none given")
            << RsyslogServer::ClientAuth::Certificate << false << false;
    }

    void tlsTakesOnlyClientsTheServerAccepts() {
        QFETCH(RsyslogServer::ClientAuth, clientAuth);
        QFETCH(bool, clientCertificate);
        QFETCH(bool, filed);
        QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
        RsyslogServer server(clientAuth);
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        QSslSocket socket;
        socket.setSslConfiguration(TrustingTestCa(server.Certs(), clientCertificate));
        // The server's certificate names 127.0.0.1, so the usual name check applies.
        socket.connectToHostEncrypted("127.0.0.1", server.TlsPort());
        // Holds in the refused row too: under TLS 1.3 a client can finish its handshake before the
        // server has judged its certificate. The refusal then shows as a closed connection.
        QVERIFY2(socket.waitForEncrypted(10000), qPrintable(socket.errorString()));
        socket.write(
            OctetCounted("<14>1 2026-12-15T22:41:58.000+00:00 127.0.0.9 tls - - - sealed"));
        socket.flush();
        if (filed) {
            QVERIFY2(server.WaitForLines(1, 10000), qPrintable(server.Output()));
            QCOMPARE(Describe(server.Lines()), "127.0.0.9|14|tls|sealed");
        } else {
            // The state is asked first because waitForDisconnected returns false on a socket that
            // is already unconnected.
            QVERIFY(socket.state() == QAbstractSocket::UnconnectedState ||
                    socket.waitForDisconnected(10000));
            // Whatever the refused client sent would be filed before this later message.
            QUdpSocket().writeDatagram("<13>1 - 127.0.0.1 marker - - - after",
                                       QHostAddress::LocalHost, server.UdpPort());
            QVERIFY2(server.WaitForLines(1, 10000), qPrintable(server.Output()));
            // Exactly the marker: a filed "sealed" would stand here as well or instead.
            QCOMPARE(Describe(server.Lines()), "127.0.0.1|13|marker|after");
        }
    }

    // What forwarding must live through: the server goes away mid-stream and comes back on the
    // same port, keeping what it filed before.
    void restartInTheMiddleOfATcpStream() {
        RsyslogServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        const quint16 port = server.TcpPort();
        QTcpSocket before;
        before.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(before.waitForConnected(5000));
        before.write(OctetCounted("<13>1 - 127.0.0.2 a - - - before the stop"));
        // Waits until the first message is filed, as one still under way could be lost in the
        // stop.
        QVERIFY(server.WaitForLines(1, 10000));

        server.Stop();
        QVERIFY(!server.Running());
        QVERIFY(before.state() == QAbstractSocket::UnconnectedState ||
                before.waitForDisconnected(5000));
        QTcpSocket whileDown;
        whileDown.connectToHost(QHostAddress::LocalHost, port);
        // A connection that fails shows that nothing listens on the port while the server is down.
        QVERIFY(!whileDown.waitForConnected(2000));

        QVERIFY2(server.Start(), qPrintable(server.Error()));
        QCOMPARE(server.TcpPort(), port);
        QTcpSocket after;
        after.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(after.waitForConnected(5000));
        after.write(OctetCounted("<13>1 - 127.0.0.2 a - - - after the start"));
        // Two lines, because the one filed before the stop still counts.
        QVERIFY2(server.WaitForLines(2, 10000), qPrintable(server.Output()));
        QCOMPARE(Describe(server.Lines()),
                 "127.0.0.2|13|a|before the stop\n127.0.0.2|13|a|after the start");
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RsyslogServerTest)
#include "RsyslogServerTest.moc"
