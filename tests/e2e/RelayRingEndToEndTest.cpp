#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>

#include "MonitorTestSupport.h"
#include "PrivateNetwork.h"
#include "UdpPortBound.h"

// Three real monitors on 127.0.0.1, .2 and .3 of one private network, each relaying to the
// next and trusting the one before it (on loopback every monitor sends from 127.0.0.1). Each
// forwards every line it accepts to a socket of the test, which so learns what each filed.

namespace {

constexpr quint16 kSyslogPorts[3] = {5141, 5142, 5143};
const char* const kAddresses[3] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};

// The lines one monitor forwarded, counted by the number at their end.
class ForwardedLines {
  public:
    ForwardedLines() {
        bound = socket.bind(QHostAddress::LocalHost, 0);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 << 20);
    }

    bool Bound() const { return bound; }
    quint16 Port() const { return socket.localPort(); }

    // Reads what arrives within `ms`.
    void ReadFor(int ms) {
        static const QRegularExpression tail(R"( #(\d+)$)");
        QDeadlineTimer deadline(ms);
        while (socket.hasPendingDatagrams() || socket.waitForReadyRead(deadline.remainingTime())) {
            QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(datagram.data(), datagram.size());
            const QRegularExpressionMatch match = tail.match(QString::fromLatin1(datagram));
            ++copies[match.hasMatch() ? match.captured(1).toInt() : -1];
            ++total;
        }
    }

    QHash<int, int> copies;
    int total = 0;

  private:
    QUdpSocket socket;
    bool bound = false;
};

// One monitor with its own settings, runtime and state folders.
class RelayingMonitor {
  public:
    // Relays to `next` (an index into the addresses and ports), or nowhere when it is -1.
    RelayingMonitor(int self, int next) : port(kSyslogPorts[self]) {
        const QString home = folder.path();
        for (const char* sub : {"/config/Halvane", "/state", "/runtime"}) QDir().mkpath(home + sub);
        QFile::setPermissions(home + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile reg(home + "/config/Halvane/SysLog.reg");
        written = forwarded.Bound() && reg.open(QIODevice::WriteOnly) &&
                  reg.write(SettingsFile({{"Port", port},
                                          {"Relay", next >= 0 ? 1 : 0},
                                          {"RelayPort", next >= 0 ? kSyslogPorts[next] : 0},
                                          {"Forward", 1},
                                          {"ForwardPort", forwarded.Port()}},
                                         {{"RelayIP", next >= 0 ? kAddresses[next] : ""},
                                          {"TrustedRelays", "127.0.0.1"},
                                          {"ForwardHost", "127.0.0.1"},
                                          {"ForwardTransport", "udp"},
                                          {"ForwardFormat", "rfc5424"}})) > 0;
    }

    ~RelayingMonitor() {
        process.kill();
        process.waitForFinished();
    }

    bool Start() {
        if (!written) return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", folder.path() + "/config");
        environment.insert("XDG_RUNTIME_DIR", folder.path() + "/runtime");
        environment.insert("XDG_STATE_HOME", folder.path() + "/state");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QUOLMAR_MONITOR, {});
        return process.waitForStarted(10000);
    }

    const quint16 port;
    ForwardedLines forwarded;

  private:
    QTemporaryDir folder;
    bool written = false;
    QProcess process;
};

// Starts the three monitors; the last relays to the first when `ring` is set.
bool StartThree(std::unique_ptr<RelayingMonitor> (&monitors)[3], bool ring) {
    const int next[3] = {1, 2, ring ? 0 : -1};
    for (int i = 0; i < 3; ++i) {
        monitors[i] = std::make_unique<RelayingMonitor>(i, next[i]);
        if (!monitors[i]->Start()) return false;
    }
    for (const auto& monitor : monitors) {
        if (!QTest::qWaitFor([&] { return UdpPortBound(monitor->port); }, 10000)) return false;
    }
    return true;
}

// A router that sends each of `lines` numbered lines `repeats` times over, identical each
// time, to the first monitor; a short pause now and then keeps the socket's queue short.
void SendRepeatedLines(int lines, int repeats) {
    QUdpSocket router;
    for (int n = 0; n < lines; ++n) {
        const QByteArray line = "<134>Jan  2 03:04:05 rtr ppp: line #" + QByteArray::number(n);
        for (int r = 0; r < repeats; ++r) {
            router.writeDatagram(line, QHostAddress::LocalHost, kSyslogPorts[0]);
        }
        if (n % 20 == 19) QTest::qWait(5);
    }
}

// Whether every one of `lines` numbered lines was forwarded `repeats` times, and nothing else.
QString Miscounted(const ForwardedLines& forwarded, int lines, int repeats) {
    if (forwarded.total != lines * repeats) {
        return QString("%1 lines forwarded, not %2").arg(forwarded.total).arg(lines * repeats);
    }
    for (int n = 0; n < lines; ++n) {
        if (forwarded.copies.value(n) != repeats) {
            return QString("line #%1 forwarded %2 times").arg(n).arg(forwarded.copies.value(n));
        }
    }
    return {};
}

}  // namespace

class RelayRingEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void aRingFilesEachLineOnceInEveryMonitorAndFallsQuiet() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        std::unique_ptr<RelayingMonitor> monitors[3];
        QVERIFY(StartThree(monitors, true));
        constexpr int kLines = 20, kRepeats = 2;
        SendRepeatedLines(kLines, kRepeats);
        // Within a second each line has gone round and the storm, if any, is on; a second
        // more shows whether it goes on.
        QTest::qWait(1000);
        for (const auto& monitor : monitors) monitor->forwarded.ReadFor(1000);
        for (int i = 0; i < 3; ++i) {
            const QString fault = Miscounted(monitors[i]->forwarded, kLines, kRepeats);
            QVERIFY2(fault.isEmpty(), qPrintable(QString(kAddresses[i]) + ": " + fault));
        }
    }

    void aChainPassesEveryLineAndEveryRepeatToTheLast() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        std::unique_ptr<RelayingMonitor> monitors[3];
        QVERIFY(StartThree(monitors, false));
        constexpr int kLines = 200, kRepeats = 3;
        SendRepeatedLines(kLines, kRepeats);
        for (int i = 0; i < 3; ++i) {
            ForwardedLines& forwarded = monitors[i]->forwarded;
            const auto all = [&] {
                forwarded.ReadFor(10);
                return forwarded.total >= kLines * kRepeats;
            };
            QVERIFY(QTest::qWaitFor(all, 10000));
            forwarded.ReadFor(300);
            const QString fault = Miscounted(forwarded, kLines, kRepeats);
            QVERIFY2(fault.isEmpty(), qPrintable(QString(kAddresses[i]) + ": " + fault));
        }
    }
};

QTEST_MAIN(RelayRingEndToEndTest)
#include "RelayRingEndToEndTest.moc"
