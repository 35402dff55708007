// The quota database through SQLite's C API. Nothing here touches Python,
// so the store runs it with the GIL released; failures are C++ exceptions
// that the store turns into Python errors once it holds the GIL again.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace harbex::quota {

// A failing SQLite call: its result code and message.
struct SqlError : std::runtime_error {
    int code;
    SqlError(int c, const std::string& message) : std::runtime_error(message), code(c) {}
};

// A failing file-system call while preparing the database's folder.
struct OsError : std::runtime_error {
    int err;
    std::string path;
    OsError(int e, std::string p) : std::runtime_error("os error"), err(e), path(std::move(p)) {}
};

// One column value as SQLite stored it.
struct Value {
    enum class Kind { null, integer, real, text, blob } kind = Kind::null;
    std::int64_t i = 0;
    double r = 0;
    std::string s;  // text (UTF-8) or blob bytes

    static Value of(std::int64_t v) {
        Value x;
        x.kind = Kind::integer;
        x.i = v;
        return x;
    }
    static Value of(std::string_view v) {
        Value x;
        x.kind = Kind::text;
        x.s = std::string(v);
        return x;
    }
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    void bind(int index, std::int64_t v);
    void bind(int index, std::string_view text);
    void bind(int index, const Value& v);
    // Steps once: true while a row is available.
    bool step();
    void reset();
    int columns() const;
    std::string column_name(int i) const;
    Value column(int i) const;
    std::int64_t column_int(int i) const;
    bool column_is_integer(int i) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    // Creates the folder of path with its missing parents, then opens (and
    // creates) the file, with SQLite's busy wait set to busy_ms.
    static std::unique_ptr<Database> open(const std::string& path, int busy_ms);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* raw() const { return db_; }
    // Runs one statement to its end, rows discarded.
    void exec(const char* sql);
    // "PRAGMA journal_mode = WAL": the switch can fail at once with
    // SQLITE_BUSY (no busy handler) while other connections open the same
    // new file, so it is retried within the busy wait.
    void set_wal(int busy_ms);
    bool in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }
    // Rolls back an open transaction, ignoring a failure: the caller is
    // already reporting one.
    void rollback_quietly() noexcept;

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

[[noreturn]] void throw_sql(sqlite3* db, int rc);

}  // namespace harbex::quota
