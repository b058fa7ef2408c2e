#include "app/SingleInstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString LockDirectory(const QString& directory) {
    if (!directory.isEmpty()) return directory;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& directory)
    : lock(std::make_unique<QLockFile>(LockDirectory(directory) + "/" + name + ".lock")) {
    // A running copy holds its lock however long it runs; only a dead owner makes it stale.
    lock->setStaleLockTime(0);
}

bool SingleInstanceGuard::Acquire() {
    return lock->tryLock(0);
}
