#pragma once

#include <string>

// Moves a database that cannot be used out of the way, beside it under a new name (its
// name, ".set-aside-" and the UTC time, a number added when that is taken), with its
// write-ahead log; its shared-memory index is removed. The new path, or empty with errno
// set when the file could not be moved.
std::string SetDatabaseAside(const std::string& path, int64_t nowMs);
