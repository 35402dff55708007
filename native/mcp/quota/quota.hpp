// harbex.mcp.quota: what the module's files share. The Python objects the
// module makes at import live in one table; each file adds its part of the
// module's names through its export_* function.
#pragma once

#include "rt/all.hpp"
#include "rt/async.hpp"
#include "rt/pyclass.hpp"

#include <cstdint>
#include <string>

namespace harbex::quota {

struct Handles {
    py::module_ module;
    py::object QuotaPolicy, QuotaTicket, QuotaAccessContext, QuotaDecision;
    py::object QuotaUnavailableError;
    py::object QuotaIdentityResolver, SQLiteQuotaStore, QuotaLimiter;
    py::object beijing_tz;
    py::object mirabond_tools;  // frozenset
    rt::ContextVar* access_ctx = nullptr;
};
Handles& handles();

// ---- records and configuration (records.cpp)
void export_records(py::module_& m);
py::object make_policy(py::handle tool_name, py::handle service, py::handle daily_limit, py::handle timezone);
py::object default_quota_policies();
bool quota_enabled();
py::object default_sqlite_path();
// QuotaUnavailableError(message) raised from cause (none: no cause).
[[noreturn]] void raise_unavailable(const std::string& message, py::handle cause = py::none());
[[noreturn]] void raise_unavailable(py::handle message, py::handle cause);
bool is_unavailable(const py::error_already_set& e);

// ---- Beijing day (beijing.cpp)
void export_beijing(py::module_& m);
// The three texts that one store operation writes, for a Unix time.
struct Stamps {
    std::string day_key;     // %Y%m%d of the Beijing date
    std::string reset_at;    // next Beijing midnight, ISO 8601, +08:00
    std::string updated_at;  // the moment in Beijing time, ISO 8601
};
Stamps stamps_at(double unix_seconds);
py::object reset_at_iso(py::handle moment);
py::object utc_now();

// ---- snapshots and error responses (snapshots.cpp)
void export_snapshots(py::module_& m);
py::dict snapshot(py::handle service, std::int64_t limit, std::int64_t calls, std::int64_t failures,
                  const std::string& reset_at);
py::dict empty_snapshot(py::handle policy);
py::dict empty_snapshot_for_tool(py::handle tool_name);
py::dict unlimited_snapshot(py::handle service);
py::dict error_response(py::handle code, py::handle message, py::handle snapshot);

// ---- identity (identity.cpp)
void export_identity(py::module_& m);
struct IdentityParts {
    std::string type, key, hash;
};
IdentityParts identity_parts(py::handle identity);
using harbex::rt::sha256_hex;
py::str hash_api_key(py::handle api_key);
// `from module import name`: ImportError when the name is missing.
py::object from_import(const char* module, const char* name);
// Python's str.strip() then str.lower().
py::str normalise_email(py::handle text);

// ---- the SQLite store (store.cpp, store_schema.cpp)
void export_store(py::module_& m);

// ---- the limiter (limiter.cpp)
void export_limiter(py::module_& m);

}  // namespace harbex::quota
