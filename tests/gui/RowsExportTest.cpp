#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <semaphore>
#include <string>
#include <vector>

#include "LogRowEntry.h"
#include "UnnamedControls.h"
#include "core/find/RowExport.h"
#include "core/store/LogFileFormat.h"
#include "core/text/LanguageTable.h"
#include "gui/export/RowsExporter.h"
#include "gui/export/RowsTextJob.h"
#include "gui/pages/CLogPage.h"
#include "gui/viewer/CViewDlg.h"

namespace {

constexpr int kLargeTabRows = 300000;

// Messages that a spreadsheet would take for formulas, and others that CSV must quote.
const char* const kMessages[] = {"=HYPERLINK(\"x\")", "+1", "-2", "@SUM(A1)", "a, \"b\"", "plain"};

// A recording of `lines` firewall lines, all shown by the viewer.
std::string RecordedLines(int lines) {
    std::string bytes;
    SyslogEntry entry;
    entry.host = "gw01";
    for (int i = 0; i < lines; ++i) {
        entry.facility = 16;
        entry.severity = 5 + i % 2;
        entry.time = "Jan  2 03:04:" + std::to_string(10 + i % 50);
        entry.text = std::string(kMessages[i % 6]) + " " + std::to_string(i);
        AppendLogLine(bytes, entry);
    }
    return bytes;
}

// Runs a copy or export of the page and waits for it to end; the ticks of a 1 ms timer
// meanwhile, turns of the event loop, in `turns`.
bool RunToEnd(CLogPage& page, const std::function<void()>& start, int* turns = nullptr) {
    QSignalSpy ended(&page.Exporter(), &RowsExporter::Ended);
    QTimer tick;
    tick.setInterval(1);
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    start();
    tick.start();
    const bool done = ended.count() > 0 || ended.wait(60000);
    if (turns) *turns = ticks;
    return done;
}

// The cells of a page's shown row as the page lists them: time, host, severity when shown,
// message.
std::vector<std::string> ListedCells(CLogPage& page, int row, const LanguageTable& language) {
    const LogRowsModel::RowFields fields = page.Rows().Fields(row);
    std::vector<std::string> cells = {std::string(fields.time), std::string(fields.host)};
    if (page.OptionalColumns() & CLogPage::SeverityShown) {
        cells.push_back(fields.severity < 0
                            ? std::string()
                            : language.GetText("FD_Sev" + std::to_string(fields.severity)));
    }
    cells.push_back(std::string(fields.text));
    return cells;
}

// What the export wrote when it went row by row on the GUI thread: every shown row's cells,
// as text or CSV under the titles.
QByteArray RowByRowExport(CLogPage& page, bool csv, const LanguageTable& language) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < page.Rows().rowCount(); ++row) {
        rows.push_back(ListedCells(page, row, language));
    }
    if (!csv) return QByteArray::fromStdString(CopyText(rows));
    std::vector<std::string> titles = {"Time", "Host"};
    if (page.OptionalColumns() & CLogPage::SeverityShown) titles.push_back("Severity");
    titles.push_back("Message");
    return QByteArray::fromStdString(CsvText(titles, rows));
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

}  // namespace

// Copying and exporting a list's rows runs beside the event loop, over the rows as they were
// shown when asked for.
class RowsExportTest : public QObject {
    Q_OBJECT

  private:
    LanguageTable english = LanguageTable::FromEnglishFile();
    QTemporaryDir dir;
    std::unique_ptr<CViewDlg> viewer;

    CLogPage& AllTab() { return viewer->Page(ViewerTabId::AllEntries()); }

    void ExportTo(const QString& path, bool csv) {
        AllTab().SetExportChooser([path, csv](QWidget*, bool* chosenCsv) {
            *chosenCsv = csv;
            return path;
        });
    }

  private slots:
    void initTestCase() {
        const QString log = dir.filePath("large.log");
        std::ofstream(log.toStdString(), std::ios::binary) << RecordedLines(kLargeTabRows);
        viewer = std::make_unique<CViewDlg>(english);
        viewer->show();
        QSignalSpy loaded(viewer.get(), &CViewDlg::LoadEnded);
        viewer->LoadPath(log);
        QVERIFY(loaded.wait(60000));
        QCOMPARE(AllTab().Rows().rowCount(), kLargeTabRows);
    }

    void cleanupTestCase() { viewer.reset(); }

    // A live page's copy holds the rows selected when it was asked for, though lines come and
    // the oldest go while it copies.
    void aLivePageCopiesTheRowsAsTheyWere() {
        CLogPage page;
        page.SetLanguageTable(&english);
        constexpr int kRows = 100000;
        for (int i = 0; i < kRows; ++i) {
            page.View().InsertTop(LogRowEntry("t", "h", "line " + std::to_string(i)));
        }
        page.Model().Flush();
        page.List().selectAll();
        std::vector<std::vector<std::string>> expected;
        for (int i = kRows - 1; i >= 0; --i) expected.push_back({"line " + std::to_string(i)});

        QApplication::clipboard()->clear();
        QVERIFY(RunToEnd(page, [&] {
            page.CopySelectedRows(true);
            for (int i = 0; i < 10; ++i) {
                page.View().InsertTop(LogRowEntry("t", "h", "new"));
                page.View().DeleteRow(page.View().Count() - 1);
            }
            page.Model().Flush();
        }));
        QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(CopyText(expected)));
    }

    // The export of a large tab leaves the event loop turning, and writes the bytes that the
    // rows give one by one: as text, and as CSV with the severity, formulas guarded.
    void aLargeTabExportsTheBytesOfItsRowsWhileTheLoopTurns() {
        for (const bool csv : {false, true}) {
            AllTab().SetOptionalColumns(csv ? CLogPage::SeverityShown : 0);
            const QString path = dir.filePath(csv ? "all.csv" : "all.txt");
            ExportTo(path, csv);
            int turns = 0;
            QVERIFY(RunToEnd(
                AllTab(), [&] { AllTab().ExportShownRows(); }, &turns));
            QVERIFY2(turns > 10, qPrintable(QString::number(turns)));
            const QByteArray written = FileBytes(path);
            QCOMPARE(written, RowByRowExport(AllTab(), csv, english));
            if (csv) {
                QVERIFY(written.startsWith("Time,Host,Severity,Message\r\n"));
                QVERIFY(written.contains(",Info,'+1 "));
                QVERIFY(written.contains(",Notice,\"'=HYPERLINK(\"\"x\"\") "));
            }
        }
        AllTab().SetOptionalColumns(0);
    }

    // Cancelled, by the progress window a long export shows or as soon as it started, an
    // export leaves neither the file nor a temporary beside it.
    void aCancelledExportLeavesNoFile() {
        QTemporaryDir target;
        const QString path = target.filePath("cancelled.txt");
        ExportTo(path, false);
        const auto leftInTarget = [&] {
            return QDir(target.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        };
        {
            // The export's worker is held at its start, so that it lasts until cancelled.
            std::counting_semaphore<> hold(0);
            RowsTextJob::SetWorkerGate([&hold] { hold.acquire(); });
            // Let go however the test ends, or the worker would wait for ever.
            const auto release = qScopeGuard([&] {
                hold.release();
                RowsTextJob::SetWorkerGate({});
            });
            QSignalSpy ended(&AllTab().Exporter(), &RowsExporter::Ended);
            AllTab().ExportShownRows();
            QTRY_VERIFY(AllTab().Exporter().Progress() &&
                        AllTab().Exporter().Progress()->isVisible());
            QProgressDialog& progress = *AllTab().Exporter().Progress();
            QVERIFY(!progress.isModal());
            QCOMPARE(UnnamedControls(progress), QStringList());
            QPushButton* cancel = progress.findChild<QPushButton*>();
            QVERIFY(cancel);
            cancel->click();
            hold.release();
            QVERIFY(ended.wait(30000));
            QVERIFY(!AllTab().Exporter().Progress());
        }
        QCOMPARE(leftInTarget(), QStringList());

        QVERIFY(RunToEnd(AllTab(), [&] {
            AllTab().ExportShownRows();
            AllTab().Exporter().Cancel();
        }));
        QCOMPARE(leftInTarget(), QStringList());
    }

    // Selected rows apart from each other copy as the lines they show, in their order.
    void selectedRowsOfATabCopy() {
        QItemSelectionModel& selection = *AllTab().List().selectionModel();
        selection.clearSelection();
        for (const int row : {kLargeTabRows - 1, 7, 1, 2}) {
            selection.select(AllTab().Rows().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        std::vector<std::vector<std::string>> expected;
        for (const int row : {1, 2, 7, kLargeTabRows - 1}) {
            expected.push_back(ListedCells(AllTab(), row, english));
        }
        QApplication::clipboard()->clear();
        QVERIFY(RunToEnd(AllTab(), [&] { AllTab().CopySelectedRows(false); }));
        QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(CopyText(expected)));
        selection.clearSelection();
    }
};

QTEST_MAIN(RowsExportTest)
#include "RowsExportTest.moc"
