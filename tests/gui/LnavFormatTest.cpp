#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "LogRowEntry.h"
#include "core/store/LogFileFormat.h"

// The lnav format that ships in res/lnav, installed as the README says into a home of its own
// and run by the system's lnav, headless, over a file the monitor's own log writer made.

namespace {

SyslogEntry Entry(int facility, int severity, const std::string& time, const std::string& host,
                  const std::string& text) {
    return LogRowEntry(facility, severity, time, host, text);
}

}  // namespace

class LnavFormatTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString lnav;

    // What lnav prints for the commands, with the home as its own; empty when it failed.
    QString Lnav(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.remove("XDG_CONFIG_HOME");
        process.setProcessEnvironment(environment);
        process.start(lnav, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning() << process.readAllStandardError();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The rows of a query over `file`, as CSV lines after the heading.
    QStringList Query(const QString& sql, const QString& file) const {
        QStringList lines =
            Lnav({"-n", "-q", "-c", ";" + sql, "-c", ":write-csv-to -", file}).split('\n');
        lines.removeAll(QString());
        if (!lines.isEmpty()) lines.removeFirst();
        return lines;
    }

  private slots:
    void initTestCase() {
        lnav = QStandardPaths::findExecutable("lnav");
        if (lnav.isEmpty()) QSKIP("lnav is not installed (Debian package lnav)");
        QVERIFY(home.isValid());
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        install.setProcessEnvironment(environment);
        install.start(lnav, {"-i", QUOLMAR_LNAV_FORMAT});
        QVERIFY(install.waitForFinished(60000));
        QCOMPARE(install.exitCode(), 0);
    }

    void lnavReadsEveryLineWithItsLevel() {
        // Each severity once, from several facilities; days of one digit and of two; a
        // message whose control bytes the writer blanked.
        const SyslogEntry entries[] = {
            Entry(16, 0, "Jan  2 03:04:05", "fw", "emergency line"),
            Entry(17, 1, "Jan  2 03:04:06", "vpn", "alert line"),
            Entry(18, 2, "Jan  2 03:04:07", "ua", "critical line"),
            Entry(19, 3, "Jan  2 03:04:08", "call", "error line"),
            Entry(20, 4, "Jan 12 03:04:09", "wan", "warning line"),
            Entry(21, 5, "Jan 12 03:04:10", "status", "notice line"),
            Entry(1, 6, "Jan 12 03:04:11", "other", "info [line] with \x1f\x1e bytes"),
            Entry(23, 7, "Dec 31 23:59:59", "gw-office", "debug line"),
        };
        std::string bytes;
        for (const SyslogEntry& entry : entries) AppendLogLine(bytes, entry);
        const QString file = home.filePath("recording.log");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
        out.close();

        QCOMPARE(Query("SELECT log_level, host, priority, log_body FROM quolmar_syslog "
                       "ORDER BY log_line",
                       file),
                 QStringList({"fatal,fw,128,emergency line", "critical,vpn,137,alert line",
                              "critical,ua,146,critical line", "error,call,155,error line",
                              "warning,wan,164,warning line", "notice,status,173,notice line",
                              "info,other,14,info [line] with    bytes",
                              "debug,gw-office,191,debug line"}));
        QCOMPARE(Query("SELECT strftime('%m-%d %H:%M:%S', log_time) FROM quolmar_syslog "
                       "WHERE log_line IN (0, 7) ORDER BY log_line",
                       file),
                 QStringList({"01-02 03:04:05", "12-31 23:59:59"}));
        QCOMPARE(Query("SELECT log_level, count(*) FROM quolmar_syslog GROUP BY log_level "
                       "ORDER BY log_level",
                       file),
                 QStringList({"debug,1", "info,1", "notice,1", "warning,1", "error,1", "critical,2",
                              "fatal,1"}));
    }
};

QTEST_GUILESS_MAIN(LnavFormatTest)
#include "LnavFormatTest.moc"
