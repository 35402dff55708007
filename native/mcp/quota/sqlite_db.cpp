/*
 * Opens SQLite connections and runs prepared statements on them, turning failures into C++
 * exceptions: SqlError with SQLite's code, OsError with an errno for folders. Database::open makes
 * the missing folders and returns the owner of the connection. A Statement borrows that connection
 * by plain pointer, so it must not outlive its Database. It is bound, stepped and read column by
 * column, and needs a reset before it is bound again. Parameters count from 1, columns from 0.
 */
#include "sqlite_db.hpp"

#include "statements.hpp"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace harbex::quota {

// Call it straight after the failing call: the connection keeps only the message of its latest
// one, and another call in between may replace it.
void throw_sql(sqlite3* db, int rc) {
    // The connection's own message, as the database library reports it (it
    // names the table or column); SQLite's text for the code without one.
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqlError(rc, msg ? msg : "unknown error");
}

// Compiles only the first statement in the text; the rest is ignored. If it throws, the destructor
// does not run, but nothing leaks because SQLite leaves stmt_ null on failure.
Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) throw_sql(db, rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(int index, std::int64_t v) {
    int rc = sqlite3_bind_int64(stmt_, index, v);
    if (rc != SQLITE_OK) throw_sql(db_, rc);
}

void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the step. The
    // length is passed along, so no closing NUL is needed.
    int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) throw_sql(db_, rc);
}

void Statement::bind(int index, const Value& v) {
    int rc = SQLITE_OK;
    switch (v.kind) {
    case Value::Kind::null: rc = sqlite3_bind_null(stmt_, index); break;
    case Value::Kind::integer: rc = sqlite3_bind_int64(stmt_, index, v.i); break;
    case Value::Kind::real: rc = sqlite3_bind_double(stmt_, index, v.r); break;
    case Value::Kind::text:
        rc = sqlite3_bind_text64(stmt_, index, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case Value::Kind::blob: rc = sqlite3_bind_blob64(stmt_, index, v.s.data(), v.s.size(), SQLITE_TRANSIENT); break;
    }
    if (rc != SQLITE_OK) throw_sql(db_, rc);
}

// True means a row is ready to read, false that the statement has finished. Other codes throw, a
// busy database included, and set_wal relies on that for its retry.
bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw_sql(db_, rc);
}

// sqlite3_reset alone keeps the old bindings; clearing them makes an unbound parameter NULL
// instead of a leftover from the last run. The result of the reset is ignored, since it only
// repeats an error that step has already thrown.
void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columns() const { return sqlite3_column_count(stmt_); }

std::string Statement::column_name(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
}

Value Statement::column(int i) const {
    Value v;
    // The type is asked first because SQLite's column readers may convert the value, after which
    // the reported type is undefined.
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        v.kind = Value::Kind::integer;
        v.i = sqlite3_column_int64(stmt_, i);
        break;
    case SQLITE_FLOAT:
        v.kind = Value::Kind::real;
        v.r = sqlite3_column_double(stmt_, i);
        break;
    case SQLITE_TEXT: {
        v.kind = Value::Kind::text;
        // Text before length: sqlite3_column_bytes then counts the UTF-8 bytes, so "é" gives 2,
        // and embedded NULs survive.
        const unsigned char* t = sqlite3_column_text(stmt_, i);
        v.s.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
        break;
    }
    case SQLITE_BLOB: {
        v.kind = Value::Kind::blob;
        const void* b = sqlite3_column_blob(stmt_, i);
        int n = sqlite3_column_bytes(stmt_, i);
        // SQLite returns a null pointer for a blob of length zero; the value then stays an empty
        // blob.
        if (b) v.s.assign(static_cast<const char*>(b), static_cast<size_t>(n));
        break;
    }
    default: break;
    }
    return v;
}

// Converts without complaint: NULL reads as 0 and the text "12abc" as 12. Where that matters, ask
// column_is_integer first.
std::int64_t Statement::column_int(int i) const { return sqlite3_column_int64(stmt_, i); }

bool Statement::column_is_integer(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_INTEGER; }

namespace {

bool is_dir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "data/q.db" gives "data", "q.db" gives "." and "/q.db" gives "/".
std::string parent_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p with the errors pathlib's mkdir(parents=True, exist_ok=True)
// reports: the first folder that cannot be made, with its errno.
void make_dirs(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0777) == 0) return;
    int err = errno;
    if (err == ENOENT) {
        std::string up = parent_of(dir);
        // "/" and "." are their own parents, so the recursion has to stop here or it would never
        // end.
        if (up == dir) throw OsError(err, dir);
        make_dirs(up);
        if (::mkdir(dir.c_str(), 0777) == 0) return;
        err = errno;
    }
    // Another process may have made the folder in the meantime, which is fine. A plain file of
    // that name is still an error.
    if (err == EEXIST && is_dir(dir)) return;
    throw OsError(err, dir);
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::string& path, int busy_ms) {
    std::string dir = parent_of(path);
    if (!is_dir(dir)) make_dirs(dir);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a connection even when opening fails, and it must be closed. The
    // message belongs to that connection, so it is copied before the close.
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw SqlError(rc, msg);
    }
    std::unique_ptr<Database> out(new Database(db));
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, busy_ms);
    return out;
}

Database::~Database() { sqlite3_close_v2(db_); }

void Database::exec(const char* sql) {
    Statement s(db_, sql);
    while (s.step()) {
    }
}

// SQLite does not call its busy handler in every locking conflict, so the switch of journal mode
// is retried here as well. Errors other than busy or locked pass straight through.
void Database::set_wal(int busy_ms) {
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::milliseconds(busy_ms);
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        try {
            exec(sql::journal_mode);
            return;
        } catch (const SqlError& e) {
            // The low byte is the primary code, so extended codes match too: 517 & 0xff is 5,
            // SQLITE_BUSY.
            if ((e.code & 0xff) != SQLITE_BUSY && (e.code & 0xff) != SQLITE_LOCKED) throw;
            // Gives up once the next pause would pass the deadline and throws the last error.
            if (clock::now() + pause > deadline) throw;
        }
        std::this_thread::sleep_for(pause);
        // The pause doubles from 0.5 ms through 1, 2, 4, 8 and 16 to 32 ms and stays there, since
        // 32 is no longer below 20.
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
}

void Database::rollback_quietly() noexcept {
    // SQLite ends the transaction itself after some errors, and a ROLLBACK would then fail. The
    // result below is ignored so that the error being handled stays the one reported.
    if (!in_transaction()) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace harbex::quota
