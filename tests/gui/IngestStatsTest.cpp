#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "MonitorTestSupport.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/app/IngestStats.h"

namespace {

constexpr int kListLimit = 100;
constexpr int kLines = 2000;
// Sent in shares the receive buffer holds at its smallest, with the window's turn between.
constexpr int kLinesAtOnce = 100;

uint64_t FiledFirewallLines(CMainDlg& window) {
    const CRouterStore& store = window.Store();
    return store.RouterCount() ? store.Router(0).activity.Counters().lines[0] : 0;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The load figures' measuring hooks, as the ingest benchmark uses them.
class IngestStatsTest : public QObject {
    Q_OBJECT

  private slots:
    // Recording every router must hold each of its lines from the first: a recording that
    // started later would hold only what its lists still had, far fewer lines than came.
    void recordsEveryRouterFromItsFirstLine() {
        QTemporaryDir config;
        QTemporaryDir records;
        const quint16 port = FreePort();
        QVERIFY(UseConfigHome(config));
        QVERIFY(WriteMonitorSettings(config, {{"Port", port}, {"Messages", kListLimit}}));
        const LanguageTable language = LanguageTable::FromEnglishFile();
        CMainDlg window(language, {QHostAddress(QHostAddress::LocalHost), FreePort()});
        new IngestStats(window, config.filePath("stats"), records.path());

        QUdpSocket router;
        QVERIFY(router.bind(QHostAddress("127.0.0.7"), 0));
        for (int sent = 0; sent < kLines;) {
            for (const int end = sent + kLinesAtOnce; sent < end; ++sent) {
                router.writeDatagram("<134>Jan  2 03:04:05 gw FW: line " + QByteArray::number(sent),
                                     QHostAddress::LocalHost, port);
            }
            QTest::qWait(5);
        }
        QTRY_COMPARE_WITH_TIMEOUT(FiledFirewallLines(window), uint64_t{kLines}, 20000);

        const QByteArray recorded = ReadAll(records.filePath("127.0.0.7.log"));
        QCOMPARE(recorded.count("\r\n"), kLines);
        QVERIFY(
            recorded.startsWith("\x1e"
                                "134\x1f\x1e"
                                "Jan  2 03:04:05\x1f\x1e"
                                "gw\x1f\x1e"
                                "FW: line 0\x1f"));
        // The figures count every line filed, not what the lists hold.
        QTRY_VERIFY(ReadAll(config.filePath("stats")).contains("\nfiled 2000\n"));
    }
};

QTEST_MAIN(IngestStatsTest)
#include "IngestStatsTest.moc"
