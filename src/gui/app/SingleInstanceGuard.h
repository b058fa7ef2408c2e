#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "core/files/PrivateFolder.h"

// Makes sure one copy of the monitor runs per user: the first copy holds a lock file named
// after the guard in the runtime directory for as long as it lives. A lock left behind by a
// copy that crashed is taken over.
//
// Beside the lock the first copy listens on a local socket of the same name, which only its
// user may reach; a later copy connects to it to have the running one shown. Nothing is
// passed: the connection is the whole request.
//
// The folder, the lock and the socket must be the user's own and the folder closed to others:
// a lock another user planted would otherwise pass for a running copy and end every start
// silently, and a planted socket would take the requests meant for this user's window.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
  public:
    enum class Claim {
        // This copy is the only one and now holds the lock; it listens for later copies.
        Acquired,
        // A copy of this user's runs already.
        RunningCopy,
        // The folder, the lock or the socket cannot be trusted or used; Refusal() says why.
        Refused,
    };

    // `directory` empty means the user's runtime directory.
    explicit SingleInstanceGuard(const QString& name, const QString& directory = {});

    Claim Acquire();

    // After Acquire refused: the folder or file that stood in the way, and why.
    const PrivacyCheck& Refusal() const { return refusal; }

    // For a copy that did not get the lock: asks the running copy to show itself. Returns
    // whether the running copy was reached; it does not wait for it to answer. Only a socket
    // of this user's own is connected to.
    bool NotifyRunningCopy() const;

  signals:
    // A later copy was started.
    void ShowRequested();

  private:
    void Listen();
    void AnswerLaterCopies();
    void RefuseTheLock();

    std::string folder;
    std::string lockName;
    std::string socketName;
    std::unique_ptr<QLockFile> lock;
    QString socketPath;
    PrivacyCheck refusal;
    // Closed before the lock is let go: closing removes the socket file, which by then could
    // be the next first copy's.
    std::unique_ptr<QLocalServer> server;
};
