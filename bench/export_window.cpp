// The 700 000 rows of a viewer's All tab copied and exported while the main window files a
// router's lines, all in one process offscreen as a user meets it. FILE (written with
// `viewer_window_bench write FILE` when it does not exist) is loaded into a viewer beside a
// main window that a thread sends 2 000 syslog lines a second; then, RUNS times each, the tab
// is exported as text and as CSV and copied to the clipboard. Prints one line per run: the
// rows, the time from the request until the copy or export ended, the longest the event loop
// went unanswered meanwhile (a 1 ms timer's longest gap), the lines the main window filed
// meanwhile and the longest it filed none.
//
//   export_window_bench FILE [RUNS]
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "MonitorTestSupport.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/export/RowsExporter.h"
#include "gui/pages/CLogPage.h"
#include "gui/viewer/CViewDlg.h"
#include "viewer_bench_log.h"

namespace {

constexpr int kLinesPerSecond = 2000;

double Milliseconds(qint64 nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e6;
}

size_t Filed(CMainDlg& window) {
    return window.Store().RouterCount() ? window.Store().Router(0).firewallLog.size() : 0;
}

// Sends syslog lines at a steady rate from a thread of its own, so that a window that stops
// answering does not slow the sender.
class Router {
  public:
    explicit Router(quint16 port)
        : thread([this, port] {
              QUdpSocket socket;
              for (auto next = std::chrono::steady_clock::now(); sending;
                   next += std::chrono::milliseconds(10)) {
                  for (int i = 0; i < kLinesPerSecond / 100; ++i) {
                      socket.writeDatagram(
                          "<134>Jan  2 03:04:05 gw line " + QByteArray::number(sent++),
                          QHostAddress::LocalHost, port);
                  }
                  std::this_thread::sleep_until(next);
              }
          }) {}
    ~Router() {
        sending = false;
        thread.join();
    }

  private:
    std::atomic<bool> sending = true;
    std::atomic<int> sent = 0;
    std::thread thread;
};

struct RunFigures {
    qint64 tookNs = 0;
    qint64 longestPauseNs = 0;
    size_t filed = 0;
    qint64 longestFilingGapNs = 0;
};

// Runs `start` and the event loop until the page's copy or export has ended.
RunFigures Measure(CMainDlg& window, CLogPage& page, const std::function<void()>& start) {
    RunFigures figures;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 lastFiling = 0;
    size_t filedBefore = Filed(window);
    size_t filedLast = filedBefore;
    const auto look = [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.longestPauseNs = std::max(figures.longestPauseNs, now - lastTick);
        lastTick = now;
        const size_t filed = Filed(window);
        if (filed != filedLast) {
            figures.longestFilingGapNs = std::max(figures.longestFilingGapNs, now - lastFiling);
            lastFiling = now;
            filedLast = filed;
        }
    };
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, look);
    bool ended = false;
    const QMetaObject::Connection end =
        QObject::connect(&page.Exporter(), &RowsExporter::Ended, [&] { ended = true; });
    clock.start();
    ticks.start();
    start();
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(end);
    look();
    figures.tookNs = clock.nsecsElapsed();
    figures.longestFilingGapNs = std::max(figures.longestFilingGapNs, figures.tookNs - lastFiling);
    figures.filed = filedLast - filedBefore;
    return figures;
}

void Wait(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!QFileInfo::exists(path) && !WriteViewerBenchLog(argv[1])) return 1;

    QTemporaryDir work;
    const quint16 port = FreePort();
    if (!UseConfigHome(work) ||
        !WriteMonitorSettings(work, {{"Port", port}, {"Messages", 10000000}})) {
        std::fprintf(stderr, "cannot write the settings\n");
        return 1;
    }
    const LanguageTable language = LanguageTable::FromEnglishFile();
    CMainDlg window(language, {QHostAddress(QHostAddress::LocalHost), FreePort()});
    window.show();
    CViewDlg viewer(language);
    viewer.resize(1000, 700);
    viewer.show();
    std::optional<bool> loaded;
    QObject::connect(&viewer, &CViewDlg::LoadEnded, [&](bool ok) { loaded = ok; });
    viewer.LoadPath(path);
    while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!*loaded) return 1;
    CLogPage& all = viewer.Page(ViewerTabId::AllEntries());

    Router router(port);
    Wait(1000);
    if (Filed(window) == 0) {
        std::fprintf(stderr, "the main window files nothing\n");
        return 1;
    }
    std::printf("%-5s %8s %10s %17s %12s %22s\n", "form", "rows", "took_ms", "longest_pause_ms",
                "lines_filed", "longest_filing_gap_ms");
    const auto print = [&](const char* form, const RunFigures& figures) {
        std::printf("%-5s %8d %10.1f %17.1f %12zu %22.1f\n", form, all.Rows().rowCount(),
                    Milliseconds(figures.tookNs), Milliseconds(figures.longestPauseNs),
                    figures.filed, Milliseconds(figures.longestFilingGapNs));
        std::fflush(stdout);
    };
    for (int run = 0; run < runs; ++run) {
        for (const bool csv : {false, true}) {
            const QString target = work.filePath(csv ? "export.csv" : "export.txt");
            all.SetExportChooser([target, csv](QWidget*, bool* chosenCsv) {
                *chosenCsv = csv;
                return target;
            });
            print(csv ? "csv" : "text", Measure(window, all, [&] { all.ExportShownRows(); }));
            Wait(200);
        }
        all.List().selectAll();
        print("copy", Measure(window, all, [&] { all.CopySelectedRows(false); }));
        all.List().clearSelection();
        QApplication::clipboard()->clear();
        Wait(200);
    }
    return 0;
}
