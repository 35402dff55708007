// The store's work on one connection, free of Python: schema preparation,
// seeding, the one-time migration, the counting frame and the policy and
// bonus statements. Runs with the GIL released; a value that only Python
// can convert takes the GIL for that moment (PyFailure carries its error).
#pragma once

#include "quota.hpp"
#include "sqlite_db.hpp"

#include <optional>
#include <vector>

namespace harbex::quota {

inline constexpr int busy_ms = 5000;
// A count or limit outside SQLite's 64-bit INTEGER, in the words of
// Python's sqlite3 (std::overflow_error carries it; OverflowError in Python).
inline constexpr const char* too_large = "Python int too large to convert to SQLite INTEGER";

// A Python error met while the GIL was briefly held: the exception
// instance, a strong reference that the catcher (holding the GIL) takes.
struct PyFailure : std::exception {
    PyObject* exc;
    explicit PyFailure(PyObject* e) : exc(e) {}
    const char* what() const noexcept override { return "python error"; }
};

// What the counting statements need of a QuotaPolicy.
struct PolicyData {
    Value service;            // bound as the database library binds the value
    std::int64_t daily_limit;
};

struct Identity {
    std::string type, key, hash;
    std::string bonus_email;  // key trimmed and lower-cased, for "email" identities
};

enum class Count { reserve, refund_failure, refund_cached_call, snapshot };

struct CountResult {
    bool allowed = true;
    std::int64_t limit = 0, calls = 0, failures = 0;
};

// Open, the two pragmas, the schema step: the store's _connect.
std::unique_ptr<Database> connect_db(const std::string& path);
void ensure_schema(Database& db);
void insert_default_policies(Database& db);
void apply_veda_policy_migration(Database& db);
std::int64_t effective_daily_limit(Database& db, const PolicyData& policy, const Identity& id);
std::pair<std::int64_t, std::int64_t> read_or_create_record(Database& db, const PolicyData& policy, const Identity& id,
                                                            const Stamps& now);
void update_record(Database& db, const PolicyData& policy, const std::string& identity_key,
                   const std::string& identity_hash, std::int64_t calls, std::int64_t failures,
                   std::int64_t effective_limit, const Stamps& now);
// One whole counting operation on its own connection, in one immediate
// transaction (rolled back on any failure).
CountResult count_call(const std::string& path, const PolicyData& policy, const Identity& id, const Stamps& now,
                       Count op);
// The policy row's five columns, or nothing.
std::optional<std::vector<Value>> read_policy(const std::string& path, const std::string& tool_name);
void upsert_bonus(Database& db, const std::string& service, const std::string& email, std::int64_t bonus,
                  const std::string& stamp);

// int(value) as Python reads a stored value; INTEGER needs no GIL.
std::int64_t int_of(const Value& v);
// The value as Python's sqlite3 gives it (int, float, str, bytes, None);
// needs the GIL. Text that is not UTF-8 raises UnicodeDecodeError.
py::object to_python(const Value& v);
// A Python value to bind (str, int, float, bytes, None); TypeError else.
Value from_python(py::handle v);

}  // namespace harbex::quota
