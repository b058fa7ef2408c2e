// A log file loaded into a freshly started viewer window, as a user meets it. Prints, on one
// line: the time from the start of the load until its rows are in the five tabs' models
// (load_ms) and the processor time all threads spent meanwhile (load_cpu_ms), the time until
// the visible tab has been laid out and drawn (shown_ms), the longest the window's event loop
// went unanswered meanwhile (longest_pause_ms) and in the 1.5 s after (idle_pause_ms), and the
// process's memory before the load and at its peak by then. Then it shows each other tab in
// turn, as a user looking through them does, and prints the longest pause that took
// (tabs_pause_ms) and the peak after it (tabs_peak_MiB). bench/viewer.sh runs it in fresh
// processes beside `grep -c ''`.
//
// With `follow`, FILE is loaded and followed while a thread appends to it as a recording
// does, 10 000 lines a second in a write every 10 ms, for SECONDS. Prints how long the
// oldest line of each insert at the top of the tab of all entries took from its write until
// it was in the model (median and longest), the lines written and shown, and how much the
// process's memory and address space grew meanwhile.
//
//   viewer_window_bench write FILE [MILLIONS] writes the benchmark's log file of a million
//                                             lines, or of that many millions
//   viewer_window_bench load FILE             loads FILE and prints the figures
//   viewer_window_bench follow FILE SECONDS   follows FILE while it grows
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProcessStatus.h"
#include "core/store/LogFileFormat.h"
#include "core/text/LanguageTable.h"
#include "gui/pages/CLogPage.h"
#include "gui/rows/LogRowsModel.h"
#include "gui/viewer/CViewDlg.h"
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

// The longest time the event loop went unanswered: a timer meant to tick every millisecond
// notes the gaps between its ticks, and Take() the gap up to now as well.
class PauseWatch {
  public:
    PauseWatch() {
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [this] { Note(); });
    }
    void Start() {
        clock.start();
        ticks.start();
    }
    qint64 Now() const { return clock.nsecsElapsed(); }
    // The longest pause since the last Take(), in milliseconds.
    double Take() {
        Note();
        return Milliseconds(std::exchange(longest, 0));
    }

  private:
    void Note() {
        longest = std::max(longest, clock.nsecsElapsed() - lastTick);
        lastTick = clock.nsecsElapsed();
    }

    QElapsedTimer clock;
    QTimer ticks;
    qint64 lastTick = 0;
    qint64 longest = 0;
};

// How long the window is left alone after the load, past the first look for a changed file.
constexpr int kIdleAfterLoadMs = 1500;

// Shows each tab behind the visible one in turn, as a user going through them does, each
// drawn at once; then `done`. The longest pause meanwhile goes to `longest`.
void ShowEachOtherTab(CViewDlg& viewer, PauseWatch& watch, double& longest,
                      const std::function<void()>& done, int tab = 1) {
    auto* tabs = viewer.findChild<QTabWidget*>(QStringLiteral("logTabs"));
    if (tab == tabs->count()) {
        longest = std::max(longest, watch.Take());
        return done();
    }
    QTimer::singleShot(0, [&viewer, &watch, &longest, done, tabs, tab] {
        tabs->setCurrentIndex(tab);
        viewer.repaint();
        longest = std::max(longest, watch.Take());
        ShowEachOtherTab(viewer, watch, longest, done, tab + 1);
    });
}

int Load(CViewDlg& viewer, const char* path) {
    // Everything the window needs before a load, drawn once.
    QCoreApplication::processEvents();
    viewer.repaint();
    const double residentBefore = StatusMiB("VmRSS");

    PauseWatch watch;
    qint64 loaded = 0;
    double loadProcessor = 0;
    qint64 shown = 0;
    double loadPause = 0;
    double idlePause = 0;
    double peak = 0;
    double tabsPause = 0;
    bool succeeded = false;
    QObject::connect(&viewer, &CViewDlg::LoadEnded, [&](bool ok) {
        succeeded = ok;
        loaded = watch.Now();
        loadProcessor = ProcessorMilliseconds() - loadProcessor;
        QTimer::singleShot(0, [&] {
            viewer.repaint();
            shown = watch.Now();
            loadPause = watch.Take();
            QTimer::singleShot(kIdleAfterLoadMs, [&] {
                idlePause = watch.Take();
                peak = StatusMiB("VmHWM");
                ShowEachOtherTab(viewer, watch, tabsPause, [] { QCoreApplication::quit(); });
            });
        });
    });
    loadProcessor = ProcessorMilliseconds();
    watch.Start();
    viewer.LoadPath(QString::fromLocal8Bit(path));
    QApplication::exec();
    if (!succeeded) return 1;

    int rows = 0;
    for (int tab = 0; tab < kLogCategoryCount; ++tab)
        rows += viewer.Page(static_cast<LogCategory>(tab)).List().model()->rowCount();
    std::printf(
        "load_ms=%.1f load_cpu_ms=%.1f shown_ms=%.1f longest_pause_ms=%.1f idle_pause_ms=%.1f "
        "rows=%d file_MiB=%.1f resident_before_MiB=%.1f peak_MiB=%.1f tabs_pause_ms=%.1f "
        "tabs_peak_MiB=%.1f\n",
        Milliseconds(loaded), loadProcessor, Milliseconds(shown), loadPause, idlePause, rows,
        static_cast<double>(std::filesystem::file_size(path)) / (1 << 20), residentBefore, peak,
        tabsPause, StatusMiB("VmHWM"));
    return 0;
}

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Appends lines as a recording does until `stop`, each line's message its write time; the
// number of lines written.
int AppendLikeARecording(const std::string& path, const std::atomic<bool>& stop) {
    constexpr int kLinesPerWrite = 100;
    constexpr auto kWriteEvery = std::chrono::milliseconds(10);
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 6;
    entry.host = "gw01";
    entry.time = "Jan  2 03:04:05";
    int written = 0;
    for (auto next = std::chrono::steady_clock::now(); !stop; next += kWriteEvery) {
        std::this_thread::sleep_until(next);
        std::string bytes;
        for (int i = 0; i < kLinesPerWrite; ++i) {
            entry.text = "written at " + std::to_string(SteadyNanoseconds());
            AppendLogLine(bytes, entry);
        }
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
        written += kLinesPerWrite;
    }
    return written;
}

int Follow(CViewDlg& viewer, const char* path, int seconds) {
    bool loaded = false;
    QObject::connect(&viewer, &CViewDlg::LoadEnded, [&](bool ok) {
        loaded = ok;
        QCoreApplication::quit();
    });
    viewer.LoadPath(QString::fromLocal8Bit(path));
    QApplication::exec();
    if (!loaded) return 1;

    LogRowsModel& all = viewer.Page(ViewerTabId::AllEntries()).Rows();
    const int rowsBefore = all.rowCount();
    std::vector<double> latencies;
    QObject::connect(&all, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int, int last) {
                         const std::string text = std::string(all.Fields(last).text);
                         const size_t at = text.find("written at ");
                         if (at == std::string::npos) return;
                         const int64_t written = std::stoll(text.substr(at + 11));
                         latencies.push_back(Milliseconds(SteadyNanoseconds() - written));
                     });
    const double residentBefore = StatusMiB("VmRSS");
    const double addressSpaceBefore = StatusMiB("VmSize");
    std::atomic<bool> stop = false;
    int written = 0;
    std::thread writer([&] { written = AppendLikeARecording(path, stop); });
    viewer.findChild<QPushButton*>(QStringLiteral("followButton"))->click();
    QTimer::singleShot(seconds * 1000, [&] { stop = true; });
    // The last lines written are given a second to show.
    QTimer::singleShot(seconds * 1000 + 1000, [] { QCoreApplication::quit(); });
    QApplication::exec();
    writer.join();

    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) return 1;
    std::printf(
        "follow_median_ms=%.1f follow_longest_ms=%.1f inserts=%zu lines_written=%d "
        "lines_shown=%d resident_growth_MiB=%.1f address_space_growth_MiB=%.1f\n",
        latencies[latencies.size() / 2], latencies.back(), latencies.size(), written,
        all.rowCount() - rowsBefore, StatusMiB("VmRSS") - residentBefore,
        StatusMiB("VmSize") - addressSpaceBefore);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "write") == 0)
        return WriteViewerBenchLog(argv[2], argc == 4 ? std::atoi(argv[3]) : 1) ? 0 : 1;
    const bool load = argc == 3 && std::strcmp(argv[1], "load") == 0;
    const bool follow = argc == 4 && std::strcmp(argv[1], "follow") == 0;
    if (!load && !follow) {
        std::fprintf(stderr, "usage: %s write FILE [MILLIONS], load FILE, or follow FILE SECONDS\n",
                     argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const LanguageTable table = LanguageTable::FromEnglishFile();
    CViewDlg viewer(table);
    viewer.resize(1000, 700);
    viewer.show();
    return load ? Load(viewer, argv[2]) : Follow(viewer, argv[2], std::atoi(argv[3]));
}
