#include "app/SingleInstanceGuard.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// A running copy accepts at once; one that hangs must not hold the new copy up for long.
constexpr int kConnectTimeoutMs = 1000;

QString LockDirectory(const QString& directory) {
    if (!directory.isEmpty()) return directory;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& directory)
    : lock(std::make_unique<QLockFile>(LockDirectory(directory) + "/" + name + ".lock")),
      socketPath(LockDirectory(directory) + "/" + name + ".socket") {
    // A running copy holds its lock however long it runs; only a dead owner makes it stale.
    lock->setStaleLockTime(0);
}

bool SingleInstanceGuard::Acquire() {
    if (!lock->tryLock(0)) return false;
    Listen();
    return true;
}

void SingleInstanceGuard::Listen() {
    // Only the lock's holder may remove a socket file: one left there by a copy that crashed
    // would make listening fail.
    QLocalServer::removeServer(socketPath);
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server.get(), &QLocalServer::newConnection, this,
            &SingleInstanceGuard::AnswerLaterCopies);
    // Without the socket this copy still runs alone; later copies just cannot show it.
    server->listen(socketPath);
}

void SingleInstanceGuard::AnswerLaterCopies() {
    // Whatever a client sends is never read: being connected says all, and a client that
    // stays silent holds nothing up.
    bool asked = false;
    while (QLocalSocket* client = server->nextPendingConnection()) {
        client->abort();
        client->deleteLater();
        asked = true;
    }
    if (asked) emit ShowRequested();
}

bool SingleInstanceGuard::NotifyRunningCopy() const {
    QLocalSocket client;
    client.connectToServer(socketPath, QIODevice::WriteOnly);
    if (!client.waitForConnected(kConnectTimeoutMs)) return false;
    client.abort();
    return true;
}
