#pragma once

#include <cstdint>
#include <string_view>

class SqliteDatabase;
struct sqlite3_stmt;

// One prepared statement. Values from outside only ever reach SQL as bound parameters.
class SqliteStatement {
  public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // SQLite's result code.
    int Prepare(const SqliteDatabase& database, std::string_view sql);
    bool IsPrepared() const { return statement != nullptr; }

    // Parameters count from 1. A text is UTF-8 or the bytes of a line as received: SQLite
    // keeps a text's bytes as they are, a zero byte or a stray byte of code page 1252 too,
    // and compares them byte by byte. Bound bytes are not copied: they must last until the
    // statement has been stepped and bound anew or reset.
    void Bind(int parameter, int64_t value);
    void BindText(int parameter, std::string_view text);
    void BindNull(int parameter);
    // A pointer for an extension to take (sqlite3_bind_pointer), of the type it names.
    void BindPointer(int parameter, void* pointer, const char* type);

    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step();
    // Ready to run again, its bindings kept.
    void Reset();
    // Steps once and resets: for statements that change rows. SQLITE_OK or an error.
    int Run();

    // Columns count from 0; a view holds until the next Step or Reset.
    int64_t Int(int column) const;
    bool IsNull(int column) const;
    std::string_view Bytes(int column) const;

  private:
    sqlite3_stmt* statement = nullptr;
};
