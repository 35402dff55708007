// Benchmark baseline: the SQLite work of one metered tool call, straight on
// SQLite's C API with no Python and no bridge: the policy read on its own
// connection, then the reservation on another (open, the two pragmas, the
// schema check, BEGIN IMMEDIATE, the bonus and day reads, the update,
// commit, close). Usage: quota_raw_loop DB_PATH CALLS; prints calls/second.
#include "statements.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sql = harbex::quota::sql;

// ROW and DONE are the normal results of a step, so they pass along with OK. Any other code prints
// the connection's message and ends the process with status 1.
static void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Steps through the rows and drops them. The loop also ends on an error, which is not lost:
// sqlite3_finalize returns the code of the failed step, and check sees it there.
static void run(sqlite3* db, const char* text) {
    sqlite3_stmt* st = nullptr;
    check(db, sqlite3_prepare_v2(db, text, -1, &st, nullptr));
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    check(db, sqlite3_finalize(st));
}

// Returns the first column of the first row, or -1 when there is no row. A NULL column reads as 0,
// so it can be told apart from a missing row.
static long long scalar(sqlite3* db, const char* text, const char* a = nullptr, const char* b = nullptr,
                        const char* c = nullptr) {
    sqlite3_stmt* st = nullptr;
    check(db, sqlite3_prepare_v2(db, text, -1, &st, nullptr));
    const char* args[] = {a, b, c};
    // Binding stops at the first null argument, so a, b and c must be filled from the left.
    // SQLITE_STATIC makes no copy; the texts have to stay alive until the finalize below.
    for (int i = 0; i < 3 && args[i]; ++i) sqlite3_bind_text(st, i + 1, args[i], -1, SQLITE_STATIC);
    long long v = -1;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    check(db, sqlite3_finalize(st));
    return v;
}

static sqlite3* connect(const std::string& path) {
    struct stat info;
    std::string dir = path.substr(0, path.find_last_of('/'));
    if (::stat(dir.c_str(), &info) != 0) std::exit(1);
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    sqlite3_busy_timeout(db, 5000);
    run(db, sql::busy_wait);
    run(db, sql::journal_mode);
    // The schema check of every connection on a prepared database.
    run(db, sql::create_policy);
    scalar(db, sql::policy_count);
    run(db, sql::create_migrations);
    scalar(db, sql::migration_lookup, "20260909_veda_trial_tools");
    run(db, sql::create_daily);
    run(db, sql::column_list);
    run(db, sql::create_bonus);
    return db;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string path = argv[1];
    long calls = std::atol(argv[2]);
    const char* service = "trovik";
    const char* email = "bench@example.com";
    const char* identity_hash = "0f5a3c1b8c2d6a4e9b7f1e3d5c7a9b0d2f4e6a8c0b1d3f5e7a9c1b3d5f7e9a0b";
    const char* day = "20260101";
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i) {
        sqlite3* db = connect(path);
        scalar(db, sql::policy_read, "trovik_run");
        sqlite3_close_v2(db);

        db = connect(path);
        // IMMEDIATE takes the write lock before the reads, so no other connection can change the
        // count between daily_read and the update that writes count + 1.
        run(db, sql::begin_immediate);
        scalar(db, sql::bonus_read, service, email);
        long long have = scalar(db, sql::daily_read, service, day, identity_hash);
        sqlite3_stmt* st = nullptr;
        // No row yet for this service, day and identity: insert one and go on from 0, so the
        // update below writes 1. With a row that holds 41, the insert is skipped and the update
        // writes 42.
        if (have < 0) {
            check(db, sqlite3_prepare_v2(db, sql::daily_insert, -1, &st, nullptr));
            const char* v[] = {service, day, identity_hash, "email", email};
            // SQLite numbers parameters from 1, hence k + 1; the integer and the two time texts
            // follow as 6 to 8.
            for (int k = 0; k < 5; ++k) sqlite3_bind_text(st, k + 1, v[k], -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 6, 1000000000);
            sqlite3_bind_text(st, 7, "2026-01-02T00:00:00+08:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 8, "2026-01-01T09:30:00.123456+08:00", -1, SQLITE_STATIC);
            check(db, sqlite3_step(st));
            check(db, sqlite3_finalize(st));
            have = 0;
        }
        check(db, sqlite3_prepare_v2(db, sql::daily_update, -1, &st, nullptr));
        sqlite3_bind_text(st, 1, email, -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, have + 1);
        sqlite3_bind_int64(st, 3, 0);
        sqlite3_bind_int64(st, 4, 1000000000);
        sqlite3_bind_text(st, 5, "2026-01-02T00:00:00+08:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "2026-01-01T09:30:00.123456+08:00", -1, SQLITE_STATIC);
        // Parameters 7 to 9 are the same service, day and hash that daily_read was given.
        sqlite3_bind_text(st, 7, service, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, day, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, identity_hash, -1, SQLITE_STATIC);
        check(db, sqlite3_step(st));
        check(db, sqlite3_finalize(st));
        run(db, sql::commit);
        sqlite3_close_v2(db);
    }
    // The time covers opening and closing both connections of each call as well as the statements.
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", calls / secs);
    return 0;
}
