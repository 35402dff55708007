// Every statement of the quota database, as its literal text. The store
// and the benchmark's raw SQLite loop share them, so both run the same SQL.
#pragma once

namespace harbex::quota::sql {

// One row per tool, keyed by tool_name. IF NOT EXISTS lets the statement run on a database that
// already has the table, but it leaves that table's columns as they are. SQLite treats INTEGER as
// a preference, so daily_limit can still hold text such as 'abc'.
inline constexpr const char* create_policy =
    "CREATE TABLE IF NOT EXISTS mcp_quota_policy ("
    " tool_name TEXT NOT NULL PRIMARY KEY,"
    " service TEXT NOT NULL,"
    " daily_limit INTEGER NOT NULL,"
    " enabled INTEGER NOT NULL DEFAULT 1,"
    " timezone TEXT NOT NULL DEFAULT 'Asia/Shanghai',"
    " created_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL)";
inline constexpr const char* create_migrations =
    "CREATE TABLE IF NOT EXISTS mcp_quota_migrations ("
    " migration_id TEXT NOT NULL PRIMARY KEY,"
    " applied_at TEXT NOT NULL)";
// The key is service, day and identity_hash together, so a new day starts a new row. identity_key
// is outside the key, which lets daily_update rewrite it.
inline constexpr const char* create_daily =
    "CREATE TABLE IF NOT EXISTS mcp_quota_daily ("
    " service TEXT NOT NULL,"
    " day TEXT NOT NULL,"
    " identity_hash TEXT NOT NULL,"
    " identity_type TEXT NOT NULL,"
    " identity_key TEXT NOT NULL DEFAULT '',"
    " calls INTEGER NOT NULL DEFAULT 0,"
    " failures INTEGER NOT NULL DEFAULT 0,"
    " limit_count INTEGER NOT NULL,"
    " reset_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL,"
    " PRIMARY KEY (service, day, identity_hash))";
// bonus_upsert names (service, email) as its conflict target, and SQLite accepts that only while a
// unique key on exactly these columns exists.
inline constexpr const char* create_bonus =
    "CREATE TABLE IF NOT EXISTS mcp_quota_bonus_daily ("
    " service TEXT NOT NULL,"
    " email TEXT NOT NULL,"
    " bonus_daily_limit INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL,"
    " PRIMARY KEY (service, email))";

inline constexpr const char* policy_count = "SELECT COUNT(*) AS cnt FROM mcp_quota_policy";
inline constexpr const char* column_list = "PRAGMA table_info(mcp_quota_daily)";
// ADD COLUMN has no IF NOT EXISTS and fails when the column is present; column_list shows whether
// it is. SQLite also refuses a NOT NULL addition without a non-null default.
inline constexpr const char* column_addition =
    "ALTER TABLE mcp_quota_daily ADD COLUMN identity_key TEXT NOT NULL DEFAULT ''";

inline constexpr const char* policy_read =
    "SELECT tool_name, service, daily_limit, enabled, timezone"
    " FROM mcp_quota_policy"
    " WHERE tool_name = ?";
inline constexpr const char* policy_seeding =
    "INSERT INTO mcp_quota_policy ("
    " tool_name, service, daily_limit, enabled, timezone, created_at, updated_at"
    " ) VALUES (?, ?, ?, ?, ?, ?, ?)";
// An existing row for the tool stays untouched. enabled is a literal 1, so timezone is parameter 4
// here but 5 in policy_seeding.
inline constexpr const char* policy_migration =
    "INSERT OR IGNORE INTO mcp_quota_policy ("
    " tool_name, service, daily_limit, enabled, timezone, created_at, updated_at"
    " ) VALUES (?, ?, ?, 1, ?, ?, ?)";
inline constexpr const char* migration_lookup =
    "SELECT migration_id FROM mcp_quota_migrations WHERE migration_id = ?";
inline constexpr const char* migration_record =
    "INSERT OR IGNORE INTO mcp_quota_migrations (migration_id, applied_at) VALUES (?, ?)";

inline constexpr const char* bonus_read =
    "SELECT bonus_daily_limit"
    " FROM mcp_quota_bonus_daily"
    " WHERE service = ? AND email = ?";
inline constexpr const char* daily_read =
    "SELECT calls, failures"
    " FROM mcp_quota_daily"
    " WHERE service = ? AND day = ? AND identity_hash = ?";
// Both counters start as literal zeros, so limit_count is parameter 6.
inline constexpr const char* daily_insert =
    "INSERT INTO mcp_quota_daily ("
    " service, day, identity_hash, identity_type, identity_key,"
    " calls, failures, limit_count, reset_at, updated_at"
    " ) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?)";
// Writes absolute counts, not increments, so the counts it is based on must be read under the same
// write lock or a concurrent update is lost. The key parameters come last, as 7 to 9.
inline constexpr const char* daily_update =
    "UPDATE mcp_quota_daily"
    " SET identity_key = ?, calls = ?, failures = ?, limit_count = ?, reset_at = ?, updated_at = ?"
    " WHERE service = ? AND day = ? AND identity_hash = ?";
// A second bonus replaces the first: 5 and then 3 leaves 3. created_at keeps its first value.
inline constexpr const char* bonus_upsert =
    "INSERT INTO mcp_quota_bonus_daily ("
    " service, email, bonus_daily_limit, created_at, updated_at"
    " ) VALUES (?, ?, ?, ?, ?)"
    " ON CONFLICT(service, email) DO UPDATE SET"
    " bonus_daily_limit = excluded.bonus_daily_limit,"
    " updated_at = excluded.updated_at";

// Takes the write lock at the start, so no other writer can get between a read and the update
// based on it.
inline constexpr const char* begin_immediate = "BEGIN IMMEDIATE";
inline constexpr const char* commit = "COMMIT";
inline constexpr const char* rollback = "ROLLBACK";
inline constexpr const char* busy_wait = "PRAGMA busy_timeout = 5000";
inline constexpr const char* journal_mode = "PRAGMA journal_mode = WAL";

}  // namespace harbex::quota::sql
