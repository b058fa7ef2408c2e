// The whole monitor, offscreen, while LAN hosts flood its check and discovery sockets with
// answers, as any host on a LAN could: 20 000 check answers and 5 000 discovery answers from
// 250 addresses in one burst, while a router sends 1 000 syslog lines a second. Prints how
// late a 16 ms timer of the window ran (the longest and the 99th percentile, for a quiet
// second before the burst and from the burst's start until a second after it), how many
// message boxes were open at most, the discovery rows and responders it kept, and whether
// every syslog line was filed.
//
//   flood_window_bench [bursts]      each burst is measured on its own; default 3
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "AnswerFlood.h"
#include "MonitorTestSupport.h"
#include "ProcessStatus.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/pages/CLocalInfoPage.h"
#include "gui/pages/ReportListView.h"

namespace {

constexpr int kTimerMs = 16;
constexpr int kLinesPerSecond = 1000;
constexpr int kCheckAnswers = 20000;
constexpr int kDiscoveryAnswers = 5000;
constexpr uint64_t kFloodDatagrams = kCheckAnswers + kDiscoveryAnswers;

// How late each tick of a 16 ms timer came, while it runs.
class LatenessProbe {
  public:
    LatenessProbe() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (sinceTick.isValid())
                lateMs.push_back(double(sinceTick.nsecsElapsed()) / 1e6 - kTimerMs);
            sinceTick.start();
        });
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(kTimerMs);
    }

    void Restart() {
        lateMs.clear();
        sinceTick.invalidate();
    }

    double Worst() const {
        return lateMs.empty() ? 0 : *std::max_element(lateMs.begin(), lateMs.end());
    }
    double Percentile99() const {
        if (lateMs.empty()) return 0;
        std::vector<double> sorted = lateMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() * 99 / 100];
    }

  private:
    QTimer timer;
    QElapsedTimer sinceTick;
    std::vector<double> lateMs;
};

// Sends syslog lines at a steady rate from the GUI thread's own timer, so that a window
// that stops answering also stops them and no line is lost to the kernel's buffers.
struct Router {
    QUdpSocket socket;
    QTimer timer;
    int sent = 0;

    explicit Router(quint16 port) {
        QObject::connect(&timer, &QTimer::timeout, [this, port] {
            for (int i = 0; i < kLinesPerSecond / 100; ++i) {
                socket.writeDatagram("<134>t h " + QByteArray::number(sent++),
                                     QHostAddress::LocalHost, port);
            }
        });
        timer.start(10);
    }
};

size_t Filed(CMainDlg& window) {
    return window.Store().RouterCount() ? window.Store().Router(0).firewallLog.size() : 0;
}

void Wait(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int bursts = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir config;
    const quint16 syslogPort = FreePort();
    if (!UseConfigHome(config) ||
        !WriteMonitorSettings(config, {{"Port", syslogPort}, {"Messages", 1000000}})) {
        std::fprintf(stderr, "cannot write the settings\n");
        return 1;
    }
    const LanguageTable language = LanguageTable::FromEnglishFile();
    CMainDlg window(language, {QHostAddress(QHostAddress::LocalHost), FreePort()});
    window.show();
    const quint16 checkPort = window.Check().Socket().localPort();
    const quint16 discoveryPort =
        window.findChild<CLocalInfoPage*>()->DiscoverySocket().localPort();

    LatenessProbe probe;
    Router router(syslogPort);
    std::printf("%-6s %12s %12s %12s %12s %8s %8s %6s %6s %10s %8s\n", "burst", "quiet_max_ms",
                "quiet_p99_ms", "flood_max_ms", "flood_p99_ms", "read", "kern_drop", "boxes",
                "rows", "responders", "filed");
    for (int b = 1; b <= bursts; ++b) {
        probe.Restart();
        Wait(1000);
        const double quietWorst = probe.Worst();
        const double quiet99 = probe.Percentile99();

        probe.Restart();
        const uint64_t dropsBefore = KernelDrops(checkPort) + KernelDrops(discoveryPort);
        std::atomic<bool> flooding = true;
        std::thread flood([&] {
            SendAnswerFlood(checkPort, discoveryPort, kCheckAnswers, kDiscoveryAnswers);
            flooding = false;
        });
        int boxes = 0;
        while (flooding) {
            Wait(5);
            boxes = std::max(boxes, VisibleMessageBoxes());
        }
        flood.join();
        Wait(1000);
        const uint64_t dropped = KernelDrops(checkPort) + KernelDrops(discoveryPort) - dropsBefore;
        // Every line sent so far must be filed once the last few are in.
        router.timer.stop();
        Wait(200);
        const bool allFiled = Filed(window) == size_t(router.sent);
        router.timer.start();
        const int rows =
            window.findChild<CLocalInfoPage*>()->findChild<ReportListView*>()->model()->rowCount();
        std::printf("%-6d %12.1f %12.1f %12.1f %12.1f %8llu %8llu %6d %6d %10zu %8s\n", b,
                    quietWorst, quiet99, probe.Worst(), probe.Percentile99(),
                    static_cast<unsigned long long>(kFloodDatagrams - dropped),
                    static_cast<unsigned long long>(dropped), boxes, rows,
                    window.Check().Schedule().Responders().size(), allFiled ? "all" : "NOT ALL");
    }
    return 0;
}
