#include "app/QtMessagePump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

// Dispatching after every entry would cost more than filing it; a few milliseconds apart
// is still far below what a user notices.
constexpr qint64 kDispatchSpacingMs = 4;

}  // namespace

QtMessagePump::QtMessagePump() {
    sinceDispatch.start();
}

void QtMessagePump::DispatchPending() {
    if (sinceDispatch.elapsed() < kDispatchSpacingMs) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceDispatch.restart();
}

void QtMessagePump::WaitForEvents(int timeoutMs) {
    // The timer guarantees a wake-up when nothing else arrives, so the wait never spins.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    QThread::currentThread()->eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents);
    sinceDispatch.restart();
}
