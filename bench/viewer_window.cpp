// A log file loaded into a freshly started viewer window, as a user meets it. Prints, on one
// line: the time from the start of the load until its rows are in the five tabs' models
// (load_ms) and the processor time all threads spent meanwhile (load_cpu_ms), the time until
// the visible tab has been laid out and drawn (shown_ms), the longest the window's event loop
// went unanswered meanwhile, and the process's memory before the load and at its peak.
// bench/viewer.sh runs it in fresh processes beside `grep -c ''`.
//
//   viewer_window_bench write FILE   writes the benchmark's log file of a million lines
//   viewer_window_bench load FILE    loads FILE and prints the figures
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProcessStatus.h"
#include "dialogs/CViewDlg.h"
#include "pages/CLogPage.h"
#include "text/LanguageTable.h"
#include "viewer_bench_log.h"

namespace {

double Milliseconds(qint64 nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e6;
}

// The processor time of all the process's threads so far.
double ProcessorMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

int Load(int argc, char** argv, const char* path) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const LanguageTable table = LanguageTable::FromEnglishFile();
    CViewDlg viewer(table);
    viewer.resize(1000, 700);
    viewer.show();
    // Everything the window needs before a load, drawn once.
    QCoreApplication::processEvents();
    viewer.repaint();
    const double residentBefore = StatusMiB("VmRSS");

    QElapsedTimer clock;
    qint64 loaded = 0;
    double loadProcessor = 0;
    qint64 shown = 0;
    qint64 lastTick = 0;
    qint64 longestPause = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, clock.nsecsElapsed() - lastTick);
        lastTick = clock.nsecsElapsed();
    });
    bool succeeded = false;
    QObject::connect(&viewer, &CViewDlg::LoadEnded, [&](bool ok) {
        succeeded = ok;
        loaded = clock.nsecsElapsed();
        loadProcessor = ProcessorMilliseconds() - loadProcessor;
        QTimer::singleShot(0, [&] {
            viewer.repaint();
            shown = clock.nsecsElapsed();
            longestPause = std::max(longestPause, shown - lastTick);
            QCoreApplication::quit();
        });
    });
    loadProcessor = ProcessorMilliseconds();
    clock.start();
    ticks.start();
    viewer.LoadPath(QString::fromLocal8Bit(path));
    QApplication::exec();
    if (!succeeded) return 1;

    int rows = 0;
    for (int tab = 0; tab < kLogCategoryCount; ++tab)
        rows += viewer.Page(static_cast<LogCategory>(tab)).List().model()->rowCount();
    std::printf(
        "load_ms=%.1f load_cpu_ms=%.1f shown_ms=%.1f longest_pause_ms=%.1f rows=%d "
        "file_MiB=%.1f resident_before_MiB=%.1f peak_MiB=%.1f\n",
        Milliseconds(loaded), loadProcessor, Milliseconds(shown), Milliseconds(longestPause), rows,
        static_cast<double>(std::filesystem::file_size(path)) / (1 << 20), residentBefore,
        StatusMiB("VmHWM"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0)
        return WriteViewerBenchLog(argv[2]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "load") == 0) return Load(argc, argv, argv[2]);
    std::fprintf(stderr, "usage: %s write|load FILE\n", argv[0]);
    return 2;
}
