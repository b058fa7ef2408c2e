#pragma once

#include <QObject>

// The Qt side of a BackgroundJob: the signal that its job has finished, emitted on the
// thread of the job's owner. (A class template cannot declare signals of its own.)
class BackgroundJobNotice : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    void Finished();

  protected:
    // Called from the thread of job number `job`: Finished() follows on this object's thread,
    // unless another job has been started meanwhile.
    void TellFinished(quint64 job) {
        QMetaObject::invokeMethod(this, "EmitFinished", Qt::QueuedConnection, Q_ARG(quint64, job));
    }
    // Whether `job` is the job started last; it is done with then.
    virtual bool OnFinished(quint64 job) = 0;

  private:
    Q_INVOKABLE void EmitFinished(quint64 job) {
        if (OnFinished(job)) emit Finished();
    }
};
