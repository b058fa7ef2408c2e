// The Trends tab drawing a day of 5-second status reports at 900x500, offscreen.
// `trends_bench --screenshot FILE` saves the page as drawn to FILE (a PNG) instead.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QPixmap>
#include <QTime>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "core/text/LanguageTable.h"
#include "core/trends/StatusHistory.h"
#include "core/types/RouterStatus.h"
#include "gui/trends/TrendsPage.h"

namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int64_t kReportMs = 5000;
constexpr int64_t kHourMs = 60LL * 60 * 1000;

std::string Text(double value, int decimals) {
    return QString::number(value, 'f', decimals).toStdString();
}

double HourOfDay(int64_t timeMs) {
    const QTime time = QDateTime::fromMSecsSinceEpoch(timeMs).time();
    return static_cast<double>(time.msecsSinceStartOfDay()) / kHourMs;
}

// How busy the line is at an hour of the day, 0 to 1: quiet at night, some use in office
// hours, busiest in the evening.
double Busyness(double hour) {
    auto bump = [hour](double peak, double width) {
        const double distance = std::remainder(hour - peak, 24.0);
        return std::exp(-distance * distance / (2 * width * width));
    };
    return 0.08 + 0.35 * bump(11, 2.5) + 0.9 * bump(20.5, 2);
}

// A day of reports every 5 s ending at `endMs`, as a working router sends them: traffic that
// follows the day with bursts, a line margin that drifts, two restarts (the counters start
// again after a quarter of an hour without reports), a nightly backup over the LAN.
StatusHistory DayOfReports(int64_t endMs, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> chance(0, 1);
    const int64_t startMs = endMs - kDayMs + kReportMs;
    const int64_t restarts[] = {startMs + 7 * kHourMs, startMs + 16 * kHourMs};
    constexpr int64_t kDownMs = 15 * 60 * 1000;
    StatusHistory history;
    RouterStatus status;
    status.adsl.present = 1;
    double lanTx = 5e6, lanRx = 9e6, snr = 12.0, burst = 0;
    for (int64_t t = startMs; t <= endMs; t += kReportMs) {
        bool restarted = false;
        for (int64_t restart : restarts) {
            if (t >= restart && t < restart + kDownMs) restarted = true;
        }
        if (restarted) {  // the router is down: nothing comes, the counters start again
            lanTx = lanRx = 0;
            continue;
        }
        const double hour = HourOfDay(t);
        const double busy = Busyness(hour);
        // Downloads now and then, fading over a few minutes.
        burst = chance(random) < 0.0008 ? 1 + 2 * chance(random) : burst * 0.99;
        const double rx = std::max(0.0, 900 * busy * (1 + burst) + 25 * noise(random));
        const double tx = std::max(0.0, 140 * busy * (1 + 0.3 * burst) + 8 * noise(random));
        const double backup = hour >= 2 && hour < 2.6 ? 1800 + 80 * noise(random) : 0;
        lanRx += 5 * (1.05 * tx + 40 * busy + backup + std::abs(10 * noise(random)));
        lanTx += 5 * (1.1 * rx + 60 * busy + std::abs(10 * noise(random)));
        snr = std::clamp(snr + 0.03 * noise(random) + 0.01 * (12 - snr), 8.0, 16.0);
        status.wan.rxRate = Text(rx, 0);
        status.wan.txRate = Text(tx, 0);
        status.lan.rxPackets = Text(lanRx, 0);
        status.lan.txPackets = Text(lanTx, 0);
        // Neighbours' lines disturb more in the evening.
        status.adsl.snrMargin = Text(snr - 2.5 * busy, 1);
        status.adsl.loopAtten = Text(31.5 + 0.2 * busy, 1);
        history.Add(t, status);
    }
    return history;
}

// A page the size the window gives it, shown offscreen.
struct ShownPage {
    LanguageTable english = LanguageTable::FromEnglishFile();
    TrendsPage page{english};
    ShownPage() {
        page.resize(900, 500);
        page.show();
        QApplication::processEvents();
    }
};

// A full redraw: another router's day chosen, the lines split and thinned, the series
// replaced, then the page painted into a pixmap.
void BM_RedrawDay(benchmark::State& state) {
    const int64_t end = QDateTime::currentMSecsSinceEpoch();
    const StatusHistory days[] = {DayOfReports(end, 1), DayOfReports(end, 2)};
    ShownPage shown;
    int next = 0;
    for (auto _ : state) {
        shown.page.SetHistory(&days[next]);
        next = 1 - next;
        if (state.range(0)) {
            QApplication::processEvents();
            benchmark::DoNotOptimize(shown.page.grab());
        }
    }
    state.counters["points"] = static_cast<double>(days[0].Count());
    state.counters["redraws"] = shown.page.RedrawCount();
}
BENCHMARK(BM_RedrawDay)->ArgName("painted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int SaveScreenshot(const char* path) {
    const StatusHistory day = DayOfReports(QDateTime::currentMSecsSinceEpoch(), 3);
    ShownPage shown;
    shown.page.SetHistory(&day);
    QApplication::processEvents();  // the charts lay out their legends
    return shown.page.grab().save(path, "PNG") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawn offscreen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) return SaveScreenshot(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
