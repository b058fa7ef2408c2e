/*
 * Renames a database and its write-ahead log to a free name stamped with the UTC time, then
 * removes the shared-memory index. The database moves first: when that fails, the log and the
 * index are still in place.
 */
#include "history/SetAside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// lstat does not follow links, so a dangling link counts as a taken name too.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string UtcStamp(int64_t nowMs) {
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

std::string FreeName(const std::string& path, int64_t nowMs) {
    const std::string base = path + ".set-aside-" + UtcStamp(nowMs);
    std::string name = base;
    // The log's name must be free as well, since rename replaces an existing target without
    // asking.
    for (int number = 2; Exists(name) || Exists(name + "-wal"); ++number) {
        name = base + "-" + std::to_string(number);
    }
    return name;
}

}  // namespace

std::string SetDatabaseAside(const std::string& path, int64_t nowMs) {
    const std::string aside = FreeName(path, nowMs);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
    // The log belongs to the file it was written for; the index is made anew from it.
    if (Exists(path + "-wal")) std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    unlink((path + "-shm").c_str());
    return aside;
}
