/*
 * Carries a prepared statement through its life: prepare, bind, step, read the columns, reset. Run
 * joins a step and a reset for statements whose rows are not read; a caller of Step reads the
 * columns before stepping again or resetting.
 */
#include "history/SqliteStatement.h"

#include <sqlite3.h>

#include "history/SqliteDatabase.h"

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement);
}

int SqliteStatement::Prepare(const SqliteDatabase& database, std::string_view sql) {
    // Finalising null does nothing, so this serves a first Prepare as well as a repeated one,
    // which loses the old bindings.
    sqlite3_finalize(statement);
    statement = nullptr;
    return sqlite3_prepare_v3(database.Handle(), sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
}

void SqliteStatement::Bind(int parameter, int64_t value) {
    sqlite3_bind_int64(statement, parameter, value);
}

void SqliteStatement::BindText(int parameter, std::string_view text) {
    // An empty text is still a value, never NULL.
    sqlite3_bind_text64(statement, parameter, text.empty() ? "" : text.data(), text.size(),
                        SQLITE_STATIC, SQLITE_UTF8);
}

void SqliteStatement::BindNull(int parameter) {
    sqlite3_bind_null(statement, parameter);
}

void SqliteStatement::BindPointer(int parameter, void* pointer, const char* type) {
    sqlite3_bind_pointer(statement, parameter, pointer, type, nullptr);
}

int SqliteStatement::Step() {
    return sqlite3_step(statement);
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement);
}

int SqliteStatement::Run() {
    const int rc = Step();
    // The step's code is taken first; the reset then ends the run, so that the statement does not
    // hold its transaction open.
    Reset();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement, column);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

std::string_view SqliteStatement::Bytes(int column) const {
    // The text is asked for before its size: the call may convert the value, and the size then
    // counts the converted bytes.
    const void* bytes = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    // NULL and an empty text both come back empty; IsNull tells them apart.
    if (bytes == nullptr || size <= 0) return {};
    return {static_cast<const char*>(bytes), static_cast<size_t>(size)};
}
