#include "gui/app/SingleInstanceGuard.h"

#include <QFile>
#include <QLocalSocket>
#include <cerrno>

#include "core/app/RuntimeFolder.h"

namespace {

// A running copy accepts at once; one that hangs must not hold the new copy up for long.
constexpr int kConnectTimeoutMs = 1000;

std::string LockFolder(const QString& directory) {
    if (!directory.isEmpty()) return QFile::encodeName(directory).toStdString();
    return ChooseRuntimeFolder(CurrentRuntimeEnvironment());
}

QString PathIn(const std::string& folder, const std::string& name) {
    return QFile::decodeName(folder.c_str()) + "/" + QFile::decodeName(name.c_str());
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& directory)
    : folder(LockFolder(directory)),
      lockName(QFile::encodeName(name + ".lock").toStdString()),
      socketName(QFile::encodeName(name + ".socket").toStdString()),
      lock(std::make_unique<QLockFile>(PathIn(folder, lockName))),
      socketPath(PathIn(folder, socketName)) {
    // A running copy holds its lock however long it runs; only a dead owner makes it stale.
    lock->setStaleLockTime(0);
}

SingleInstanceGuard::Claim SingleInstanceGuard::Acquire() {
    // Only this user can add to a folder that passed, so what is checked here stays so.
    refusal = CheckPrivateFolder(folder, {lockName, socketName});
    if (!refusal.Passed()) return Claim::Refused;
    if (lock->tryLock(0)) {
        Listen();
        return Claim::Acquired;
    }
    if (lock->error() == QLockFile::LockFailedError) return Claim::RunningCopy;
    RefuseTheLock();
    return Claim::Refused;
}

void SingleInstanceGuard::RefuseTheLock() {
    // Qt tells a refused permission apart from the rest, but no error number.
    const int error = lock->error() == QLockFile::PermissionError ? EACCES : 0;
    refusal = PrivacyCheck{PrivacyProblem::Unusable, folder + "/" + lockName, error};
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
    if (!CheckPrivateFolder(folder, {socketName}).Passed()) return false;
    QLocalSocket client;
    client.connectToServer(socketPath, QIODevice::WriteOnly);
    if (!client.waitForConnected(kConnectTimeoutMs)) return false;
    client.abort();
    return true;
}
