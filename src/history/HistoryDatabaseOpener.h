#pragma once

#include <memory>
#include <string>

#include "history/SqliteDatabase.h"

// Opens the history database for the writer.
struct OpenedHistory {
    std::unique_ptr<SqliteDatabase> database;  // null when it could not be opened
    std::string reason;                        // why not, UTF-8
    std::string setAsidePath;                  // where an unusable file went
};

// Makes the folder (the user's alone) and the file (0600) when missing; a file that is not a
// database, is damaged or holds another layout is set aside and a fresh one made. The
// connection is in WAL mode with a fixed page cache.
OpenedHistory OpenHistoryDatabase(const std::string& path, int64_t nowMs);
