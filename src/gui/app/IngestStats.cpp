#include "app/IngestStats.h"

#include <QFile>
#include <QSaveFile>

#include "app/CMainDlg.h"

namespace {

constexpr int kTickMs = 16;
constexpr int kWriteMs = 200;

}  // namespace

IngestStats::IngestStats(CMainDlg& mainWindow, QString file)
    : QObject(&mainWindow), window(mainWindow), path(std::move(file)) {
    tick.setTimerType(Qt::PreciseTimer);
    connect(&tick, &QTimer::timeout, this, &IngestStats::Tick);
    connect(&writer, &QTimer::timeout, this, &IngestStats::Write);
    sinceTick.start();
    tick.start(kTickMs);
    writer.start(kWriteMs);
}

void IngestStats::Tick() {
    latestLateMs = std::max(latestLateMs, sinceTick.restart() - kTickMs);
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
