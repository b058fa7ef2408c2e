#pragma once

#include <string>
#include <string_view>

struct sqlite3;

// One SQLite connection, closed with the object.
class SqliteDatabase {
  public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens with SQLite's SQLITE_OPEN_* `flags`, for one thread at a time; the result code.
    int Open(const std::string& path, int flags);
    void Close();
    bool IsOpen() const { return handle != nullptr; }
    sqlite3* Handle() const { return handle; }

    // Runs statements that take no parameters; SQLite's result code.
    int Execute(std::string_view sql);
    // The first column of the first row of a statement without parameters; `fallback` when
    // there is none, `rc` (when given) set to SQLite's result code.
    int64_t Number(std::string_view sql, int64_t fallback = 0, int* rc = nullptr);
    // Ends an open transaction without keeping it; nothing when none is open.
    void RollBack();
    // SQLite's words for the last failure, with the system's when it told one.
    std::string Reason() const;

  private:
    sqlite3* handle = nullptr;
};
