#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <vector>

#include "MonitorTestSupport.h"
#include "PrivateNetwork.h"
#include "UdpPortBound.h"

// The real monitor keeping its history while 10 000 lines a second come, killed with SIGKILL
// in the middle; the sqlite3 tool, an independent reader, then looks at what it kept.

namespace {

constexpr quint16 kSyslogPort = 5146;
constexpr int kLinesPerSecond = 10000;
constexpr qint64 kSendingMs = 4000;
// What a kill may cost: the lines received in the last second.
constexpr qint64 kMayLoseMs = 1000;

// Every facility the monitor files somewhere or nowhere: firewall, VPN, WAN, a status report
// and a line of no category.
const char* const kPriorities[] = {"<134>", "<141>", "<166>", "<174>", "<11>"};

class KeepingMonitor {
  public:
    explicit KeepingMonitor(const QString& home) : home(home) {
        QDir().mkpath(home + "/config/Halvane");
        QDir().mkpath(home + "/runtime");
        QFile::setPermissions(home + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile reg(home + "/config/Halvane/SysLog.reg");
        if (!reg.exists() && reg.open(QIODevice::WriteOnly)) {
            reg.write(SettingsFile({{"Port", kSyslogPort}, {"Messages", 100}}));
        }
    }

    ~KeepingMonitor() {
        process.kill();
        process.waitForFinished();
    }

    void Start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("XDG_STATE_HOME", home + "/state");
        environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QUOLMAR_MONITOR, {});
    }

    QString Database() const { return home + "/state/Halvane/history.sqlite3"; }

    QProcess process;

  private:
    const QString home;
};

// What sqlite3 prints for `sql` over the database; its errors fail the test's comparison.
QByteArray Sqlite(const QString& database, const QString& sql) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start("sqlite3", {database, sql});
    if (!tool.waitForFinished(60000)) return "sqlite3 did not finish";
    return tool.readAll();
}

// One line sent: its number is in its text.
struct Sent {
    int number;
    qint64 sentMs;
};

}  // namespace

class HistoryCrashEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void killedWhileLinesPourInItKeepsAllButTheLastSecondOnceEach() {
        if (!InsidePrivateNetwork()) return RunInsidePrivateNetwork();
        QVERIFY2(OnlyPrivateInterfaces(), "refusing to run the monitor on a real network");
        QVERIFY2(!QStandardPaths::findExecutable("sqlite3").isEmpty(), "sqlite3 is missing");
        QTemporaryDir home;
        KeepingMonitor monitor(home.path());
        monitor.Start();
        QTRY_VERIFY_WITH_TIMEOUT(UdpPortBound(kSyslogPort), 10000);

        // The sender keeps what it sent and when, on the clock the kill is taken on.
        QUdpSocket router;
        router.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4 << 20);
        std::vector<Sent> sent;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kSendingMs) {
            // Paced by the clock: as many lines as are due by now.
            while (static_cast<qint64>(sent.size()) < clock.elapsed() * kLinesPerSecond / 1000) {
                const int n = static_cast<int>(sent.size());
                const QByteArray line = QByteArray(kPriorities[n % 5]) +
                                        "Jan  1 10:00:00 rtr: line #" + QByteArray::number(n);
                if (router.writeDatagram(line, QHostAddress::LocalHost, kSyslogPort) < 0) break;
                sent.push_back({n, clock.elapsed()});
            }
        }
        // Killed while the lines still come.
        const qint64 killedMs = clock.elapsed();
        ::kill(static_cast<pid_t>(monitor.process.processId()), SIGKILL);
        QVERIFY(monitor.process.waitForFinished(10000));
        QCOMPARE(monitor.process.exitStatus(), QProcess::CrashExit);

        QCOMPARE(Sqlite(monitor.Database(), "PRAGMA integrity_check;"), QByteArray("ok\n"));
        QHash<int, int> kept;
        const QList<QByteArray> texts =
            Sqlite(monitor.Database(), "SELECT text FROM received_lines;").split('\n');
        for (const QByteArray& text : texts) {
            if (text.startsWith("line #")) ++kept[text.mid(6).toInt()];
        }
        int due = 0;
        for (const Sent& line : sent) {
            if (kept.value(line.number) > 1) {
                QFAIL(qPrintable(QString("line #%1 kept %2 times")
                                     .arg(line.number)
                                     .arg(kept.value(line.number))));
            }
            if (line.sentMs >= killedMs - kMayLoseMs) continue;
            ++due;
            QVERIFY2(kept.value(line.number) == 1,
                     qPrintable(QString("line #%1, sent %2 ms before the kill, was not kept")
                                    .arg(line.number)
                                    .arg(killedMs - line.sentMs)));
        }
        QVERIFY(due > kLinesPerSecond * 2);

        // The next start takes the database as it is: nothing set aside, the lines still there.
        monitor.Start();
        QTRY_VERIFY_WITH_TIMEOUT(UdpPortBound(kSyslogPort), 10000);
        QTest::qWait(500);
        const QStringList files = QDir(home.path() + "/state/Halvane").entryList(QDir::Files);
        for (const QString& file : files)
            QVERIFY2(file.startsWith("history.sqlite3"), qPrintable(file));
        monitor.process.terminate();
        QVERIFY(monitor.process.waitForFinished(10000));
        QCOMPARE(Sqlite(monitor.Database(),
                        "SELECT count(*) >= " + QString::number(due) + " FROM received_lines;"),
                 QByteArray("1\n"));
    }
};

QTEST_MAIN(HistoryCrashEndToEndTest)
#include "HistoryCrashEndToEndTest.moc"
