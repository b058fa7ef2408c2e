#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// Makes sure one copy of the monitor runs per user: the first copy holds a lock file named
// after the guard in the runtime directory for as long as it lives. A lock left behind by a
// copy that crashed is taken over.
//
// Beside the lock the first copy listens on a local socket of the same name, which only its
// user may reach; a later copy connects to it to have the running one shown. Nothing is
// passed: the connection is the whole request.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
  public:
    // `directory` empty means the user's runtime directory.
    explicit SingleInstanceGuard(const QString& name, const QString& directory = {});

    // True when this copy is the only one and now holds the lock; it then listens for later
    // copies.
    bool Acquire();

    // For a copy that did not get the lock: asks the running copy to show itself. Returns
    // whether the running copy was reached; it does not wait for it to answer.
    bool NotifyRunningCopy() const;

  signals:
    // A later copy was started.
    void ShowRequested();

  private:
    void Listen();
    void AnswerLaterCopies();

    std::unique_ptr<QLockFile> lock;
    QString socketPath;
    // Closed before the lock is let go: closing removes the socket file, which by then could
    // be the next first copy's.
    std::unique_ptr<QLocalServer> server;
};
