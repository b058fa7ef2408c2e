#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "MonitorTestSupport.h"
#include "PrivateNetwork.h"
#include "RsyslogServer.h"
#include "UdpPortBound.h"

// The real monitor forwarding what the router simulator sends to a real central syslog
// server. What the monitor accepted is known exactly from its relay, which copies every
// accepted line to a socket of the test: each forwarded message is checked against it.

namespace {

constexpr quint16 kSyslogPort = 5140;

// A line the monitor accepted, as its relay told it.
struct Accepted {
    QString address;  // the router's, 127.0.0.x
    int pri = 0;
    QString host;  // the line's host word
    QString text;  // the rest of the line, ending in " #<sequence>"
};

// The sequence number the simulator puts at the end of every line, or -1.
int SequenceOf(const QString& text) {
    static const QRegularExpression tail(R"( #(\d+)$)");
    const QRegularExpressionMatch match = tail.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The relay's copies of the accepted lines, by sequence number.
class RelayCopies {
  public:
    RelayCopies() {
        bound = socket.bind(QHostAddress::LocalHost, 0);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 << 20);
    }

    bool Bound() const { return bound; }
    quint16 Port() const { return socket.localPort(); }

    // Reads until `count` lines are known; false when the relay goes quiet first.
    bool WaitFor(int count) {
        static const QRegularExpression line(
            R"(^\[RIP=(127\.0\.0\.\d+) RPORT=\d+\]<(\d+)>\w+ +\d+ [\d:]+ (\S+) (.*)$)");
        while (lines.size() < count) {
            if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(10000)) return false;
            QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(datagram.data(), datagram.size());
            const QRegularExpressionMatch match = line.match(QString::fromLatin1(datagram));
            if (!match.hasMatch()) continue;
            lines.insert(SequenceOf(match.captured(4)),
                         {match.captured(1), match.captured(2).toInt(), match.captured(3),
                          match.captured(4)});
        }
        return true;
    }

    QHash<int, Accepted> lines;

  private:
    QUdpSocket socket;
    bool bound = false;
};

// The monitor with forwarding on, its settings, runtime and state folders in `home`.
class ForwardingMonitor {
  public:
    ForwardingMonitor(const QTemporaryDir& home, quint16 relayPort, quint16 forwardPort,
                      const QByteArray& transport, const QByteArray& format,
                      const RsyslogServer::Certificates& certificates)
        : home(home) {
        QDir().mkpath(home.path() + "/config/Halvane");
        QDir().mkpath(home.path() + "/state");
        QDir().mkpath(home.path() + "/runtime");
        QFile::setPermissions(home.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray ca = certificates.caFile.toUtf8();
        const QByteArray cert = certificates.clientCertFile.toUtf8();
        const QByteArray key = certificates.clientKeyFile.toUtf8();
        QFile reg(home.path() + "/config/Halvane/SysLog.reg");
        written = reg.open(QIODevice::WriteOnly) &&
                  reg.write(SettingsFile({{"Port", kSyslogPort},
                                          {"Messages", 100},
                                          {"Relay", 1},
                                          {"RelayPort", relayPort},
                                          {"Forward", 1},
                                          {"ForwardPort", forwardPort}},
                                         {{"RelayIP", "127.0.0.1"},
                                          {"ForwardHost", "127.0.0.1"},
                                          {"ForwardTransport", transport.constData()},
                                          {"ForwardFormat", format.constData()},
                                          {"ForwardCaFile", ca.constData()},
                                          {"ForwardCertFile", cert.constData()},
                                          {"ForwardKeyFile", key.constData()}})) > 0;
    }

    ~ForwardingMonitor() {
        process.kill();
        process.waitForFinished();
    }

    bool SettingsWritten() const { return written; }

    void Start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
        environment.insert("XDG_STATE_HOME", home.path() + "/state");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QUOLMAR_MONITOR, {});
    }

    // Ends it as a logging-out desktop does, with lines possibly still on their way.
    bool Terminate() {
        process.terminate();
        return process.waitForFinished(10000);
    }

    // Whether the spool holds anything, in any file below its folder.
    bool SpoolHoldsData() const {
        QDirIterator files(home.path() + "/state/Halvane/forward-spool", QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            if (files.nextFileInfo().size() > 0) return true;
        }
        return false;
    }

    QProcess process;

  private:
    const QTemporaryDir& home;
    bool written = false;
};

// Starts the router simulator: `routers` routers sending `count` numbered lines in all.
void StartSimulator(QProcess& simulator, int routers, int count, int rate) {
    simulator.setProcessChannelMode(QProcess::ForwardedChannels);
    simulator.start(QUOLMAR_ROUTER_SIM,
                    {"--port", QString::number(kSyslogPort), "--routers", QString::number(routers),
                     "--count", QString::number(count), "--rate", QString::number(rate),
                     "--duration", "0", "--status-interval", "0", "--quiet"});
}

// What is wrong with `row` as the forwarded copy of `accepted`, or nothing.
QString Mismatch(const RsyslogServer::Row& row, const Accepted& accepted, bool rfc3164) {
    // RFC 3164 has no APP-NAME of its own: the server reads the text's "word:" as the tag.
    const QString text = rfc3164 ? row.appName + ": " + row.msg : row.msg;
    const bool appNameRight = rfc3164 || row.appName == accepted.host;
    if (row.host == accepted.address && row.pri == accepted.pri && text == accepted.text &&
        appNameRight) {
        return {};
    }
    return QString("forwarded %1|%2|%3|%4 for %5|%6|%7|%8")
        .arg(row.host)
        .arg(row.pri)
        .arg(row.appName, row.msg, accepted.address)
        .arg(accepted.pri)
        .arg(accepted.host, accepted.text);
}

// Every accepted line filed once, as accepted, each router's lines in their order; the
// first fault found, or nothing.
QString CheckFiled(const QList<RsyslogServer::Row>& rows, const QHash<int, Accepted>& accepted,
                   bool rfc3164) {
    QHash<int, int> copies;
    QHash<QString, int> lastOfRouter;
    for (const RsyslogServer::Row& row : rows) {
        const int sequence = SequenceOf(row.msg);
        if (!accepted.contains(sequence)) return "never accepted: " + row.msg;
        const QString mismatch = Mismatch(row, accepted[sequence], rfc3164);
        if (!mismatch.isEmpty()) return mismatch;
        if (++copies[sequence] > 1) return "filed twice: " + row.msg;
        if (lastOfRouter.value(row.host, -1) > sequence) return "out of order: " + row.msg;
        lastOfRouter[row.host] = sequence;
    }
    if (copies.size() != accepted.size()) {
        return QString("%1 of %2 accepted lines filed").arg(copies.size()).arg(accepted.size());
    }
    return {};
}

quint16 PortFor(const RsyslogServer& server, const QByteArray& transport) {
    if (transport == "udp") return server.UdpPort();
    return transport == "tls" ? server.TlsPort() : server.TcpPort();
}

}  // namespace

class ForwardingEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        if (RsyslogServer::Executable().isEmpty()) {
            QSKIP("rsyslogd is not installed (scripts/install-deps.sh installs it)");
        }
    }

    void rfc5424OverUdp() { DeliversEveryLine("udp", "rfc5424"); }
    void rfc5424OverTcp() { DeliversEveryLine("tcp", "rfc5424"); }
    void rfc5424OverTlsWithClientCertificate() { DeliversEveryLine("tls", "rfc5424"); }
    void rfc3164OverTcp() { DeliversEveryLine("tcp", "rfc3164"); }

    void serverAwayForTenSecondsMidStream() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        RsyslogServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        RelayCopies relay;
        QVERIFY(relay.Bound());
        QTemporaryDir home;
        ForwardingMonitor monitor(home, relay.Port(), server.TcpPort(), "tcp", "rfc5424",
                                  server.Certs());
        StartListening(monitor);
        if (QTest::currentTestFailed()) return;

        // 16 s of lines: the server goes away after a few and stays away for 10 s.
        constexpr int kLines = 4000;
        QProcess simulator;
        StartSimulator(simulator, 3, kLines, 250);
        QVERIFY2(server.WaitForLines(300, 20000), qPrintable(server.Output()));
        server.Stop();
        const int filedBeforeStop = int(server.Lines().size());
        QTest::qWait(10000);
        QVERIFY2(simulator.state() == QProcess::Running,
                 "the stream ended while the server was away");
        QVERIFY2(server.Start(), qPrintable(server.Error()));

        QVERIFY(simulator.waitForFinished(30000));
        QVERIFY(relay.WaitFor(kLines));
        ExpectEveryLineFiledOnce(server, relay, kLines, false,
                                 QString("%1 of them before the stop").arg(filedBeforeStop));
    }

    void linesWaitingInTheSpoolOutliveAMonitorRestart() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        RsyslogServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));  // to learn its ports
        server.Stop();
        RelayCopies relay;
        QVERIFY(relay.Bound());
        QTemporaryDir home;
        ForwardingMonitor monitor(home, relay.Port(), server.TcpPort(), "tcp", "rfc5424",
                                  server.Certs());
        StartListening(monitor);
        if (QTest::currentTestFailed()) return;

        constexpr int kLines = 600;
        QProcess simulator;
        StartSimulator(simulator, 3, kLines, 1000);
        QVERIFY(simulator.waitForFinished(30000));
        QVERIFY(relay.WaitFor(kLines));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.SpoolHoldsData(), 10000);
        QVERIFY2(monitor.Terminate(), "the monitor did not end on SIGTERM");

        QVERIFY2(server.Start(), qPrintable(server.Error()));
        monitor.Start();
        ExpectEveryLineFiledOnce(server, relay, kLines, false);
    }

  private:
    // Several routers' numbered lines through the monitor to the server, which asks a TLS
    // client for its certificate.
    void DeliversEveryLine(const QByteArray& transport, const QByteArray& format) {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        RsyslogServer server(RsyslogServer::ClientAuth::Certificate);
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        RelayCopies relay;
        QVERIFY(relay.Bound());
        QTemporaryDir home;
        ForwardingMonitor monitor(home, relay.Port(), PortFor(server, transport), transport, format,
                                  server.Certs());
        StartListening(monitor);
        if (QTest::currentTestFailed()) return;

        constexpr int kLines = 1500;
        QProcess simulator;
        StartSimulator(simulator, 5, kLines, 1500);
        QVERIFY(simulator.waitForFinished(30000));
        QCOMPARE(simulator.exitCode(), 0);
        QVERIFY2(relay.WaitFor(kLines), "the monitor did not accept every line");
        ExpectEveryLineFiledOnce(server, relay, kLines, format == "rfc3164");
    }

    static void StartListening(ForwardingMonitor& monitor) {
        QVERIFY(monitor.SettingsWritten());
        monitor.Start();
        QTRY_VERIFY_WITH_TIMEOUT(UdpPortBound(kSyslogPort), 10000);
    }

    // Every line the monitor accepted filed once, as accepted, in order per router.
    static void ExpectEveryLineFiledOnce(RsyslogServer& server, const RelayCopies& relay, int lines,
                                         bool rfc3164, const QString& context = {}) {
        QVERIFY2(server.WaitForLines(lines, 30000), qPrintable(QString("%1 filed %2\n%3")
                                                                   .arg(server.Lines().size())
                                                                   .arg(context, server.Output())));
        QTest::qWait(500);  // a copy sent twice would come now
        const QString fault = CheckFiled(server.Lines(), relay.lines, rfc3164);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(ForwardingEndToEndTest)
#include "ForwardingEndToEndTest.moc"
