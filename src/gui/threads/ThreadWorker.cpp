/*
 * Passes the caller's function by pointer to this object's thread and blocks until it has run.
 */
#include "gui/threads/ThreadWorker.h"

void ThreadWorker::RunAndWait(const std::function<void()>& work) {
    {
        std::lock_guard lock(pendingMutex_);
        pending_ = &work;
    }
    // The lock must be free here: RunPending takes it while this call blocks.
    QMetaObject::invokeMethod(this, "RunPending", Qt::BlockingQueuedConnection);
    std::lock_guard lock(pendingMutex_);
    pending_ = nullptr;
}

void ThreadWorker::RunPending() {
    std::lock_guard lock(pendingMutex_);
    (*pending_)();
}
