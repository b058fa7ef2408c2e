#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUdpSocket>

#include <algorithm>
#include <memory>
#include <vector>

#include "MonitorTestSupport.h"
#include "PrivateNetwork.h"
#include "RsyslogServer.h"
#include "UdpPortBound.h"

// The real monitor taking syslog from the standard tools of a LAN, each its own way: logger
// over UDP, TCP (counted or not) and IPv6, rsyslog forwarding over TCP and TLS, syslog-ng's
// network() and syslog() drivers; then from hostile stream senders. What the monitor filed is
// read back from its history with the sqlite3 tool.

namespace {

constexpr quint16 kSyslogPort = 5146;
constexpr quint16 kTlsPort = 6514;
// The monitor's zone: two hours east of UTC, written so that no zone database is needed.
constexpr const char* kMonitorZone = "XYZ-2";
constexpr int kMonitorOffsetSeconds = 2 * 3600;
// Where scripts/install-deps.sh unpacks syslog-ng.
constexpr const char* kSyslogNgRoot = "/opt/quolmar-peers/syslog-ng";

// One line as the monitor filed it.
struct Filed {
    QString router;
    int pri = -1;
    QString time;
    QString host;
    QString text;
};

QString Sqlite(const QString& database, const QString& sql) {
    QProcess tool;
    tool.start("sqlite3", {"-separator", "\t", database, sql});
    if (!tool.waitForFinished(60000)) return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The time column's form of each second from `fromMs` to `toMs`, in the monitor's zone.
QSet<QString> StampsBetween(qint64 fromMs, qint64 toMs) {
    QSet<QString> stamps;
    for (qint64 s = fromMs / 1000 - 1; s <= toMs / 1000 + 1; ++s) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(s, QTimeZone(kMonitorOffsetSeconds));
        stamps.insert(QLocale::c().toString(at, "MMM") + ' ' +
                      QString::number(at.date().day()).rightJustified(2, ' ') + ' ' +
                      at.toString("HH:mm:ss"));
    }
    return stamps;
}

// The monitor with UDP, TCP and TLS on, its history in its own folder.
class PeerMonitor {
  public:
    explicit PeerMonitor(bool clientCertificates) {
        QDir().mkpath(home.path() + "/config/Halvane");
        QDir().mkpath(home.path() + "/runtime");
        QFile::setPermissions(home.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        made = certificates.Make(home.path(), error);
        // The texts are viewed, not copied, until the file is written.
        const QByteArray cert = certificates.serverCertFile.toUtf8();
        const QByteArray key = certificates.serverKeyFile.toUtf8();
        const QByteArray ca = certificates.caFile.toUtf8();
        SettingTexts texts = {{"TlsCertFile", cert.constData()}, {"TlsKeyFile", key.constData()}};
        if (clientCertificates) texts.push_back({"TlsCaFile", ca.constData()});
        QFile reg(home.path() + "/config/Halvane/SysLog.reg");
        made = made && reg.open(QIODevice::WriteOnly) &&
               reg.write(SettingsFile(
                   {{"Port", kSyslogPort}, {"TcpPort", kSyslogPort}, {"TlsPort", kTlsPort}},
                   texts)) > 0;
    }

    ~PeerMonitor() {
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
    }

    bool Start() {
        if (!made) return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TZ", kMonitorZone);
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_STATE_HOME", home.path() + "/state");
        environment.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
        environment.insert("QUOLMAR_STATS_FILE", home.path() + "/stats");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QUOLMAR_MONITOR, {});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000) {
            if (UdpPortBound(kSyslogPort) && Accepts(kSyslogPort) && Accepts(kTlsPort)) return true;
            QTest::qWait(100);
        }
        error = QString("the monitor did not listen on UDP, TCP and TLS (UDP %1, TCP %2, TLS %3)")
                    .arg(UdpPortBound(kSyslogPort))
                    .arg(Accepts(kSyslogPort))
                    .arg(Accepts(kTlsPort));
        return false;
    }

    // The lines filed whose text contains `mark`, once `count` of them are in the history.
    std::vector<Filed> LinesWith(const QString& mark, int count) {
        std::vector<Filed> lines;
        QElapsedTimer waited;
        waited.start();
        do {
            lines.clear();
            const QString out = Sqlite(Database(),
                                       "SELECT router, facility * 8 + severity, time, host, text "
                                       "FROM received_lines WHERE instr(text, '" +
                                           mark + "') > 0 ORDER BY id;");
            for (const QString& row : out.split('\n', Qt::SkipEmptyParts)) {
                const QStringList f = row.split('\t');
                if (f.size() == 5) lines.push_back({f[0], f[1].toInt(), f[2], f[3], f[4]});
            }
            if (static_cast<int>(lines.size()) >= count) break;
            QTest::qWait(250);
        } while (waited.elapsed() < 15000);
        return lines;
    }

    // A figure of the monitor's diagnostics file.
    qint64 Stat(const QByteArray& key) const {
        QFile file(home.path() + "/stats");
        if (!file.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith(key + ' ')) return line.mid(key.size() + 1).toLongLong();
        }
        return -1;
    }

    QString Folder() const { return home.path(); }
    QString Database() const { return home.path() + "/state/Halvane/history.sqlite3"; }

    RsyslogServer::Certificates certificates;
    QString error;
    QProcess process;

  private:
    static bool Accepts(quint16 port) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }

    QTemporaryDir home;
    bool made = false;
};

// Runs a program to its end; false with its output in `output` when it failed.
bool Run(const QString& program, const QStringList& arguments, QString& output) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    const bool ran = child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit &&
                     child.exitCode() == 0;
    output = program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(child.readAll());
    return ran;
}

// A peer started in the background with a configuration of its own, fed over UDP on
// 127.0.0.1 from the test; stopped with SIGTERM, which makes it send what it holds.
class Peer {
  public:
    ~Peer() { Stop(); }

    bool Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment, quint16 inputPort) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForStarted(10000)) return false;
        QElapsedTimer waited;
        waited.start();
        while (!UdpPortBound(inputPort)) {
            if (process.state() == QProcess::NotRunning || waited.elapsed() > 15000) return false;
            QTest::qWait(100);
        }
        return true;
    }

    void Stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
    }

    QString Output() { return QString::fromLocal8Bit(process.readAll()); }

  private:
    QProcess process;
};

void SendUdp(quint16 port, const QByteArray& line) {
    QUdpSocket socket;
    socket.writeDatagram(line, QHostAddress::LocalHost, port);
}

// A TCP connection made without Qt, for the thousands of them the hostile senders hold.
int ConnectFrom(const char* source, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    return fd;
}

void SendFromRouter(QUdpSocket& router, int number) {
    router.writeDatagram("<134>Jan  1 10:00:00 rtr fw: known router " + QByteArray::number(number),
                         QHostAddress::LocalHost, kSyslogPort);
}

bool WriteAll(QTcpSocket& socket, const QByteArray& bytes) {
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(10000)) return false;
    }
    return true;
}

}  // namespace

class PeersEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    // logger's own layout (RFC 5424 with its structured data) over each way it sends.
    void loggerLinesComeInEveryWay() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        PeerMonitor monitor(false);
        QVERIFY2(monitor.Start(), qPrintable(monitor.error));
        const QString host = QHostInfo::localHostName();
        struct Way {
            QStringList options;
            const char* router;
        };
        const Way ways[] = {{{"-n", "127.0.0.1", "-d"}, "127.0.0.1"},
                            {{"-n", "127.0.0.1", "-T"}, "127.0.0.1"},
                            {{"-n", "127.0.0.1", "-T", "--octet-count"}, "127.0.0.1"},
                            {{"-n", "::1", "-d"}, "::1"},
                            {{"-n", "::1", "-T", "--octet-count"}, "::1"}};
        const qint64 fromMs = QDateTime::currentMSecsSinceEpoch();
        for (size_t i = 0; i < std::size(ways); ++i) {
            QString output;
            QVERIFY2(Run("logger",
                         ways[i].options + QStringList{"-P", QString::number(kSyslogPort), "-t",
                                                       "peer", "-p", "local3.warn",
                                                       "logger way " + QString::number(i)},
                         output),
                     qPrintable(output));
        }
        const QSet<QString> stamps = StampsBetween(fromMs, QDateTime::currentMSecsSinceEpoch());
        // Each way has its own path through the monitor: they may arrive in any order.
        const std::vector<Filed> lines = monitor.LinesWith("logger way ", int(std::size(ways)));
        QCOMPARE(lines.size(), std::size(ways));
        QSet<int> seen;
        for (const Filed& line : lines) {
            const int i = line.text.section(' ', -1).toInt();
            QVERIFY2(i >= 0 && i < int(std::size(ways)) && !seen.contains(i),
                     qPrintable(line.text));
            seen.insert(i);
            QCOMPARE(line.router, QString(ways[i].router));
            QCOMPARE(line.pri, 19 * 8 + 4);
            QVERIFY2(stamps.contains(line.time), qPrintable(line.time));
            QCOMPARE(line.host, host);
            QCOMPARE(line.text, "peer: [timeQuality tzKnown=\"1\" isSynced=\"0\"] logger way " +
                                    QString::number(i));
        }
    }

    // rsyslog forwarding what it takes: LF-ended in the older layout, counted in the newer
    // one, and over TLS to a monitor that asks for its certificate.
    void rsyslogForwardsOverTcpAndTls() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        const QString rsyslogd = RsyslogServer::Executable();
        QVERIFY2(!rsyslogd.isEmpty(), "rsyslogd is missing (scripts/install-deps.sh installs it)");
        PeerMonitor monitor(true);
        QVERIFY2(monitor.Start(), qPrintable(monitor.error));
        const RsyslogServer::Certificates& c = monitor.certificates;
        const QString folder = monitor.Folder() + "/rsyslog";
        QVERIFY(QDir().mkpath(folder));
        const QString config =
            QString(R"(global(workDirectory="%1" DefaultNetstreamDriverCAFile="%2"
       DefaultNetstreamDriverCertFile="%3" DefaultNetstreamDriverKeyFile="%4")
module(load="imudp")
input(type="imudp" address="127.0.0.1" port="5201" ruleset="plain")
input(type="imudp" address="127.0.0.1" port="5202" ruleset="counted")
input(type="imudp" address="127.0.0.1" port="5203" ruleset="tls")
ruleset(name="plain") { action(type="omfwd" target="127.0.0.1" port="%5" protocol="tcp"
                               template="RSYSLOG_TraditionalForwardFormat") }
ruleset(name="counted") { action(type="omfwd" target="127.0.0.1" port="%5" protocol="tcp"
                                 TCP_Framing="octet-counted"
                                 template="RSYSLOG_SyslogProtocol23Format") }
ruleset(name="tls") { action(type="omfwd" target="127.0.0.1" port="%6" protocol="tcp"
                             StreamDriver="gtls" StreamDriverMode="1"
                             StreamDriverAuthMode="x509/name"
                             StreamDriverPermittedPeers="localhost") }
if $inputname == "rsyslogd" then { action(type="omfile" file="%1/own.log") stop }
)")
                .arg(folder, c.caFile, c.clientCertFile, c.clientKeyFile)
                .arg(kSyslogPort)
                .arg(kTlsPort);
        QFile file(folder + "/rsyslog.conf");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) > 0);
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TZ", "UTC");
        Peer rsyslog;
        QVERIFY2(
            rsyslog.Start(rsyslogd, {"-n", "-f", folder + "/rsyslog.conf", "-i", folder + "/pid"},
                          environment, 5203),
            qPrintable(rsyslog.Output()));
        const char* const ways[] = {"plain", "counted", "tls"};
        for (int i = 0; i < 3; ++i) {
            SendUdp(quint16(5201 + i),
                    "<166>Jan  1 10:00:00 rtr wan: rsyslog way " + QByteArray(ways[i]));
        }
        const std::vector<Filed> lines = monitor.LinesWith("rsyslog way ", 3);
        QVERIFY2(lines.size() == 3, qPrintable(rsyslog.Output()));
        for (const Filed& line : lines) {
            const QString way = line.text.section(' ', -1);
            QCOMPARE(line.router, QString("127.0.0.1"));
            QCOMPARE(line.pri, 166);
            QCOMPARE(line.host, QString("rtr"));
            QCOMPARE(line.text, "wan: rsyslog way " + way);
            // The older layout is filed as sent; the newer one's stamp (UTC, rsyslog's zone)
            // is shown in the monitor's.
            QCOMPARE(line.time, QString(way == "counted" ? "Jan  1 12:00:00" : "Jan  1 10:00:00"));
        }
    }

    // syslog-ng's two drivers: network() in the older layout ended by LF, syslog() in the
    // newer one, counted.
    void syslogNgDriversFrameBothWays() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        const QString root = kSyslogNgRoot;
        QVERIFY2(QFile::exists(root + "/usr/sbin/syslog-ng"),
                 "syslog-ng is not unpacked (scripts/install-deps.sh does it)");
        PeerMonitor monitor(false);
        QVERIFY2(monitor.Start(), qPrintable(monitor.error));
        const QString folder = monitor.Folder() + "/syslog-ng";
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/syslog-ng.conf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString(R"(@version: 3.38
options { keep-hostname(yes); stats-freq(0); };
source network_in { network(ip(127.0.0.1) port(5211) transport(udp)); };
source syslog_in { network(ip(127.0.0.1) port(5212) transport(udp)); };
destination network_out { network("127.0.0.1" port(%1) transport(tcp) persist-name("network_out")); };
destination syslog_out { syslog("127.0.0.1" port(%1) transport(tcp) persist-name("syslog_out")); };
log { source(network_in); destination(network_out); };
log { source(syslog_in); destination(syslog_out); };
)")
                       .arg(kSyslogPort)
                       .toUtf8());
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TZ", "UTC");
        environment.insert("LD_LIBRARY_PATH", root + "/usr/lib/syslog-ng");
        Peer syslogNg;
        QVERIFY2(syslogNg.Start(root + "/usr/sbin/syslog-ng",
                                {"-F", "--no-caps", "-f", folder + "/syslog-ng.conf",
                                 "--module-path=" + root + "/usr/lib/syslog-ng/3.38", "-R",
                                 folder + "/persist", "-p", folder + "/pid", "-c", folder + "/ctl"},
                                environment, 5212),
                 qPrintable(syslogNg.Output()));
        SendUdp(5211, "<134>Jan  1 10:00:00 rtr fw: syslog-ng way network");
        SendUdp(5212, "<134>Jan  1 10:00:00 rtr fw: syslog-ng way syslog");
        const std::vector<Filed> lines = monitor.LinesWith("syslog-ng way ", 2);
        QVERIFY2(lines.size() == 2, qPrintable(syslogNg.Output()));
        for (const Filed& line : lines) {
            const bool newer = line.text.endsWith("syslog");
            QCOMPARE(line.router, QString("127.0.0.1"));
            QCOMPARE(line.pri, 134);
            QCOMPARE(line.host, QString("rtr"));
            QCOMPARE(line.text, "fw: syslog-ng way " + QString(newer ? "syslog" : "network"));
            QCOMPARE(line.time, QString(newer ? "Jan  1 12:00:00" : "Jan  1 10:00:00"));
        }
    }

    // Senders that hold connections, send too much, rubbish, a byte a second, or leave in
    // the middle of a frame: a known router's lines keep being filed and the window keeps
    // its pace, and what was refused or cut is counted.
    void hostileStreamsLeaveTheRoutersFiling() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        // As many of 10 000 as this process may hold, beside room for the rest of the test.
        const int idleConnections = static_cast<int>(
            std::min<rlim_t>(10000, files.rlim_cur > 1500 ? files.rlim_cur - 1000 : 500));
        PeerMonitor monitor(false);
        QVERIFY2(monitor.Start(), qPrintable(monitor.error));

        // A frame of 1 MB and a line after it on the same connection.
        QTcpSocket large;
        large.connectToHost(QHostAddress::LocalHost, kSyslogPort);
        QVERIFY(large.waitForConnected(5000));
        QVERIFY(WriteAll(large, "<13>Jan  1 10:00:00 big " + QByteArray(1 << 20, 'x') +
                                    "\n<13>Jan  1 10:00:00 big after the large frame\n"));
        // Rubbish.
        QTcpSocket rubbish;
        rubbish.connectToHost(QHostAddress::LocalHost, kSyslogPort);
        QVERIFY(rubbish.waitForConnected(5000));
        QByteArray noise(64 * 1024, '\0');
        QRandomGenerator random(31);
        for (char& byte : noise) byte = static_cast<char>(random.bounded(256));
        QVERIFY(WriteAll(rubbish, noise));
        // Gone in the middle of a counted frame.
        QTcpSocket leaving;
        leaving.connectToHost(QHostAddress::LocalHost, kSyslogPort);
        QVERIFY(leaving.waitForConnected(5000));
        QVERIFY(WriteAll(leaving, "200 <13>Jan  1 10:00:00 gone half"));
        leaving.abort();
        // A byte a second, while a router sends over UDP.
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, kSyslogPort);
        QVERIFY(slow.waitForConnected(5000));
        QUdpSocket router;
        QVERIFY(router.bind(QHostAddress("127.0.0.9"), 0));
        const QByteArray slowLine = "<13>Jan  1 10:00:00 slow one byte a second\n";
        constexpr int kRouterLines = 200;
        for (int i = 0; i < kRouterLines; ++i) {
            if (i % 40 == 0) WriteAll(slow, slowLine.mid(i / 40, 1));
            router.writeDatagram(
                "<134>Jan  1 10:00:00 rtr fw: known router " + QByteArray::number(i),
                QHostAddress::LocalHost, kSyslogPort);
            QTest::qWait(25);
        }

        // Then 10 000 idle connections from 625 addresses of the loopback network, which
        // take every place there is, while the router goes on.
        std::vector<int> idle;
        int routerLines = kRouterLines;
        for (int i = 0; i < idleConnections; ++i) {
            const QByteArray source = "127.1." + QByteArray::number(i / 16 / 250) + "." +
                                      QByteArray::number(i / 16 % 250 + 1);
            const int fd = ConnectFrom(source.constData(), kSyslogPort);
            if (fd >= 0) idle.push_back(fd);
            if (i % 50 == 0) SendFromRouter(router, routerLines++);
        }
        QVERIFY(int(idle.size()) > idleConnections * 9 / 10);
        for (int i = 0; i < 40; ++i) {
            SendFromRouter(router, routerLines++);
            QTest::qWait(25);
        }

        QCOMPARE(int(monitor.LinesWith("known router ", routerLines).size()), routerLines);
        const std::vector<Filed> after = monitor.LinesWith("after the large frame", 1);
        QCOMPARE(int(after.size()), 1);
        QCOMPARE(after[0].router, QString("127.0.0.1"));
        QCOMPARE(monitor.LinesWith("gone half", 0).size(), size_t(0));
        // The kernel holds a few connections back until the listener takes them.
        const int mustRefuse = (idleConnections - 256) * 9 / 10;
        QTRY_VERIFY2_WITH_TIMEOUT(monitor.Stat("stream_refused") >= mustRefuse,
                                  qPrintable(QString::number(monitor.Stat("stream_refused"))),
                                  60000);
        QVERIFY(monitor.Stat("stream_cut") >= 1);
        // Held for seconds, a window would show it here; the bound leaves room for a slow
        // machine.
        QVERIFY2(monitor.Stat("timer_late_max_ms") < 1000,
                 qPrintable(QString::number(monitor.Stat("timer_late_max_ms"))));
        for (int fd : idle) ::close(fd);
    }
};

QTEST_MAIN(PeersEndToEndTest)
#include "PeersEndToEndTest.moc"
