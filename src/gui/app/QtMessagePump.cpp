#include "gui/app/QtMessagePump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

// Dispatching after every entry would cost more than filing it; a few milliseconds apart
// is still far below what a user notices.
constexpr qint64 kDispatchSpacingMs = 4;
// Even reading the clock after every entry costs a good part of filing one; calls come
// microseconds apart, so a look every few of them keeps dispatching as timely.
constexpr unsigned kCallsPerClockLook = 16;

// Painting, timers and the sockets go on while the store drains, but clicks and keys wait
// for the drain to end: a dialog they open would run its own event loop inside the drain,
// and nothing would be filed until it closed.
constexpr QEventLoop::ProcessEventsFlags kDuringDrain = QEventLoop::ExcludeUserInputEvents;

}  // namespace

QtMessagePump::QtMessagePump() {
    sinceDispatch.start();
}

void QtMessagePump::DispatchPending() {
    if (++callsSinceLook < kCallsPerClockLook) return;
    callsSinceLook = 0;
    if (sinceDispatch.elapsed() < kDispatchSpacingMs) return;
    QCoreApplication::processEvents(kDuringDrain);
    sinceDispatch.restart();
}

void QtMessagePump::WaitForEvents(int timeoutMs) {
    // The timer guarantees a wake-up when nothing else arrives, so the wait never spins.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    QThread::currentThread()->eventDispatcher()->processEvents(kDuringDrain |
                                                               QEventLoop::WaitForMoreEvents);
    sinceDispatch.restart();
}
