#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Makes sure one copy of the monitor runs per user: the first copy holds a lock file named
// after the guard in the runtime directory for as long as it lives. A lock left behind by a
// copy that crashed is taken over.
class SingleInstanceGuard {
  public:
    // `directory` empty means the user's runtime directory.
    explicit SingleInstanceGuard(const QString& name, const QString& directory = {});

    // True when this copy is the only one and now holds the lock.
    bool Acquire();

  private:
    std::unique_ptr<QLockFile> lock;
};
