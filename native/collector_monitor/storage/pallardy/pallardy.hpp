// harbex.collector_monitor.storage.pallardy: read-only, masked summaries of
// the seller-data accounts, today's MCP quota use and today's tool calls.
#pragma once

#include "rt/all.hpp"
#include "rt/pyclass.hpp"

#include <optional>
#include <string>

namespace harbex::pallardy {

namespace rt = harbex::rt;

// Declares what the source files of this module share: row limits, table names, and the functions
// that one file defines and another calls. The sources read rows with fetch_all, pass identities
// through the masks and file accounts under account_key. Functions taking a handle borrow the
// caller's object, and those returning a Python object give the caller its own reference.
inline constexpr long kMaxRows = 500;
inline constexpr long kMaxBoundUsers = 20;
inline constexpr long kMaxActiveTasks = 20;
// The SQL text in sources.cpp spells its table names out again, while the schema checks use these
// constants; a renamed table has to change in both places.
inline constexpr const char* kAccountTable = "mirabond_dedicated_accounts";
inline constexpr const char* kBindingTable = "mirabond_user_account_bindings";
inline constexpr const char* kTaskTable = "mirabond_task_queue";
inline constexpr const char* kEventTable = "mirabond_account_events";
inline constexpr const char* kQuarantineTable = "mirabond_account_quarantine";
inline constexpr const char* kQuotaTable = "mcp_quota_daily";
inline constexpr const char* kCallTable = "mcp_call_events";
// Must equal the import path of the built module, because the MySQL code imports it by this name
// to find its exception class.
inline constexpr const char* kModuleName = "harbex.collector_monitor.storage.pallardy";
inline constexpr const char* kLoggerName = kModuleName;

// masks.cpp
py::str mask_text(py::handle value);
py::str mask_email(py::handle value);
py::str mask_username(py::handle value);
py::str public_account_name(py::handle value);
py::str mask_quota_identity(py::handle identity_type, py::handle key, py::handle identity_hash);
py::str account_key(py::handle label, py::handle login);
void export_masks(py::module_& m);

// values.cpp
py::object bounded_limit(py::handle value);
py::str account_health(py::handle last_success, py::handle last_failure, py::handle quarantined);
bool is_later(py::handle candidate, py::handle current);
py::object optional_non_negative_int(py::handle value);
py::object mysql_utc_iso(py::handle value);
bool is_future(py::handle value, py::handle now);
py::object count_of(py::handle value);
py::object shanghai_tz();
py::object utc_tz();
py::str text_or_empty(py::handle value);
void export_values(py::module_& m);

// sources.cpp
py::object connect_read_only(py::handle path);
// For use while another error is already on its way: an ordinary exception from close() is
// dropped.
void close_quietly(py::handle conn);
// The contracts map a table name to the set of columns it must have; a mismatch raises ValueError.
void validate_schema(py::handle conn, py::handle contracts);
py::list fetch_all(py::handle conn, const char* sql, py::tuple params);
void export_sources(py::module_& m, py::object repository);

// summaries.cpp
py::dict feature_usage_unavailable(py::handle day);
void export_summaries(py::module_& m, py::object repository);

// mysql.cpp
py::object connect_mysql(py::handle settings);
void export_mysql(py::module_& m);

}  // namespace harbex::pallardy
