/*
 * Wraps one SQLite connection: opening it, running plain SQL, reading a single number, rolling
 * back and wording the last failure. Reason reads its words from the handle, so ask it before
 * another call on the connection replaces them.
 */
#include "history/SqliteDatabase.h"

#include <sqlite3.h>

#include "core/files/PathKind.h"
#include "history/SqliteStatement.h"

SqliteDatabase::~SqliteDatabase() {
    Close();
}

int SqliteDatabase::Open(const std::string& path, int flags) {
    Close();
    // SQLite usually hands out a handle even when opening fails; it is kept, so that Reason can
    // tell why and Close can free it.
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Extended codes tell an input/output error from a full disk.
    if (handle != nullptr) sqlite3_extended_result_codes(handle, 1);
    return rc;
}

void SqliteDatabase::Close() {
    // Statements are finalised by their owners first; close_v2 would wait for stragglers.
    if (handle != nullptr) sqlite3_close_v2(handle);
    handle = nullptr;
}

int SqliteDatabase::Execute(std::string_view sql) {
    // sqlite3_exec needs a terminated string, which a view does not promise.
    const std::string text(sql);
    return sqlite3_exec(handle, text.c_str(), nullptr, nullptr, nullptr);
}

int64_t SqliteDatabase::Number(std::string_view sql, int64_t fallback, int* rc) {
    SqliteStatement statement;
    int result = statement.Prepare(*this, sql);
    int64_t number = fallback;
    if (result == SQLITE_OK) {
        result = statement.Step();
        if (result == SQLITE_ROW) {
            number = statement.Int(0);
            result = SQLITE_OK;
        } else if (result == SQLITE_DONE) {
            result = SQLITE_OK;
        }
    }
    if (rc != nullptr) *rc = result;
    return number;
}

void SqliteDatabase::RollBack() {
    // Autocommit is off only inside a transaction. SQLite ends some failed ones itself, and a
    // ROLLBACK would then be an error.
    if (handle != nullptr && sqlite3_get_autocommit(handle) == 0) Execute("ROLLBACK");
}

std::string SqliteDatabase::Reason() const {
    if (handle == nullptr) return sqlite3_errstr(SQLITE_CANTOPEN);
    std::string reason = sqlite3_errmsg(handle);
    const int error = sqlite3_system_errno(handle);
    if (error != 0) reason += " (" + SystemErrorText(error) + ")";
    return reason;
}
