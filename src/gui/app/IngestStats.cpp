#include "gui/app/IngestStats.h"

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QWindow>

#include "gui/app/CMainDlg.h"
#include "gui/pages/CLogPage.h"

namespace {

constexpr int kTickMs = 16;
constexpr int kWriteMs = 200;
constexpr int kSettleMs = 1000;

}  // namespace

IngestStats::IngestStats(CMainDlg& mainWindow, QString file, QString folder, const QString& filter)
    : QObject(&mainWindow),
      window(mainWindow),
      path(std::move(file)),
      recordFolder(std::move(folder)) {
    tick.setTimerType(Qt::PreciseTimer);
    connect(&tick, &QTimer::timeout, this, &IngestStats::Tick);
    connect(&writer, &QTimer::timeout, this, &IngestStats::Write);
    writer.start(kWriteMs);
    if (!recordFolder.isEmpty()) {
        RecordNewRouters();
        window.Store().SetMainWindow(this);
    }
    if (!filter.isEmpty()) {
        for (int c = 0; c < kLogCategoryCount; ++c) {
            CLogPage& page = window.LogPage(static_cast<LogCategory>(c));
            page.OpenFindBar();
            page.Finder().Field().setText(filter);
        }
    }
    // Lateness counts from when the window is up, not while it is being built and shown.
    QTimer::singleShot(kSettleMs, this, [this] {
        sinceTick.start();
        tick.start(kTickMs);
    });
}

void IngestStats::Tick() {
    latestLateMs = std::max(latestLateMs, sinceTick.restart() - kTickMs);
}

void IngestStats::Post(UserMessage message) {
    if (message == WM_ROUTER_ADDED) RecordNewRouters();
    static_cast<INotifier&>(window).Post(message);
}

void IngestStats::RecordNewRouters() {
    CRouterStore& store = window.Store();
    for (; recordedRouters < store.RouterCount(); ++recordedRouters) {
        const std::string& address = store.Router(recordedRouters).ipAddress;
        store.StartRecording(
            address, (recordFolder + "/" + QString::fromStdString(address) + ".log").toStdString(),
            0, RecordClock::now());
    }
}

// The lines filed of the router heard first, all its lists together.
uint64_t IngestStats::FiledOfFirstRouter() const {
    const CRouterStore& store = window.Store();
    if (store.RouterCount() == 0) return 0;
    uint64_t filed = 0;
    for (int c = 0; c < kLogCategoryCount; ++c) {
        filed += store.Router(0).List(static_cast<LogCategory>(c)).size();
    }
    return filed;
}

// Whether the window system shows the window: on Wayland, once the compositor has mapped it.
bool IngestStats::WindowExposed() const {
    return window.windowHandle() && window.windowHandle()->isExposed();
}

// Every log line the store has filed, whether or not its list still holds it.
uint64_t IngestStats::FiledLogLines() const {
    const CRouterStore& store = window.Store();
    uint64_t filed = 0;
    for (int slot = 0; slot < store.RouterCount(); ++slot) {
        for (const uint64_t lines : store.Router(slot).activity.Counters().lines) filed += lines;
    }
    return filed;
}

void IngestStats::Write() {
    CSyslogSocket& socket = window.SyslogSocket();
    // Written aside and renamed, without the flush to disk a QSaveFile would wait for: the
    // GUI thread must not stall on the disk while it is being measured.
    QFile file(path + ".new");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const ForwardStatus forwarding = window.Forwarder().Status();
    file.write(QString("received %1\naccepted %2\nhandover_dropped %3\ntable_dropped %4\n"
                       "timer_late_max_ms %5\nread %6\nshed %7\nnot_relayed %8\n"
                       "first_router_filed %9\nsystem_dropped %10\nforward_sending %11\n"
                       "forward_waiting %12\nforward_dropped %13\nwindow_exposed %14\n"
                       "platform %15\nfiled %16\nstream_refused %17\nstream_cut %18\n")
                   .arg(socket.ReceivedDatagrams())
                   .arg(socket.AcceptedDatagrams())
                   .arg(socket.DroppedDatagrams())
                   .arg(window.Store().DroppedEntries())
                   .arg(latestLateMs)
                   .arg(socket.ReadDatagrams())
                   .arg(socket.ShedDatagrams())
                   .arg(socket.UnrelayedLines())
                   .arg(FiledOfFirstRouter())
                   .arg(socket.SystemDroppedDatagrams())
                   .arg(forwarding.state == ForwardStatus::State::Sending ? 1 : 0)
                   .arg(forwarding.waiting)
                   .arg(forwarding.dropped)
                   .arg(WindowExposed() ? 1 : 0)
                   .arg(QGuiApplication::platformName())
                   .arg(FiledLogLines())
                   .arg(window.StreamListeners().Counts().refused)
                   .arg(window.StreamListeners().Counts().cutFrames)
                   .toLatin1());
    file.close();
    QFile::remove(path);
    QFile::rename(path + ".new", path);
}
