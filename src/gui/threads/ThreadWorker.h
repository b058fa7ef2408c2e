#pragma once

#include <QObject>
#include <functional>
#include <mutex>

// An object that lives on a thread of its own, to which another thread hands work and waits
// for it. The work crosses under a lock of ours, and the call by its name, not as a functor
// inside Qt's queue: Qt's own locks are invisible to ThreadSanitizer, which would take the
// hand-over of anything of ours through them for a race.
class ThreadWorker : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Called from another thread: runs `work` on this object's thread and returns once it ran.
    void RunAndWait(const std::function<void()>& work);

  private:
    Q_INVOKABLE void RunPending();

    std::mutex pendingMutex_;
    const std::function<void()>* pending_ = nullptr;
};
