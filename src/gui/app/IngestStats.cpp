#include "app/IngestStats.h"

#include <QFile>
#include <QSaveFile>

#include "app/CMainDlg.h"

namespace {

constexpr int kTickMs = 16;
constexpr int kWriteMs = 200;

}  // namespace

IngestStats::IngestStats(CMainDlg& mainWindow, QString file, QString folder)
    : QObject(&mainWindow),
      window(mainWindow),
      path(std::move(file)),
      recordFolder(std::move(folder)) {
    tick.setTimerType(Qt::PreciseTimer);
    connect(&tick, &QTimer::timeout, this, &IngestStats::Tick);
    connect(&writer, &QTimer::timeout, this, &IngestStats::Write);
    sinceTick.start();
    tick.start(kTickMs);
    writer.start(kWriteMs);
}

void IngestStats::Tick() {
    latestLateMs = std::max(latestLateMs, sinceTick.restart() - kTickMs);
    if (!recordFolder.isEmpty()) RecordNewRouters();
}

void IngestStats::RecordNewRouters() {
    CRouterStore& store = window.Store();
    for (; recordedRouters < store.RouterCount(); ++recordedRouters) {
        const std::string& address = store.Router(recordedRouters).ipAddress;
        store.StartRecording(
            address, (recordFolder + "/" + QString::fromStdString(address) + ".log").toStdString(),
            0);
    }
}

void IngestStats::Write() {
    CSyslogSocket& socket = window.SyslogSocket();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QString("received %1\naccepted %2\nhandover_dropped %3\ntable_dropped %4\n"
                       "timer_late_max_ms %5\n")
                   .arg(socket.ReceivedDatagrams())
                   .arg(socket.AcceptedDatagrams())
                   .arg(socket.DroppedDatagrams())
                   .arg(window.Store().DroppedEntries())
                   .arg(latestLateMs)
                   .toLatin1());
    file.commit();
}
