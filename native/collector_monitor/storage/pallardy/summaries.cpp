// The three summaries: accounts, today's quota use and today's tool calls.
#include "pallardy.hpp"

#include <algorithm>
#include <vector>

namespace harbex::pallardy {

namespace {

// Reads account, quota and tool-call data and returns Python dicts that pair a source block with a
// list. The three summaries check the limit first, outside their try blocks, so a bad limit raises
// while a failed read comes back as a not-ready source with an empty list. init stores the clock,
// quota path, telemetry settings and connection factory as attributes of self, and the two daily
// summaries fetch them again on each call, so init must have run first. Both daily summaries take
// their day from local_now and share day_record, which gives success and failure the same keys.
// Rows become entries through the number, time and masking helpers, and export_summaries binds it
// all to the Python class.
py::dict source(bool ready, const char* code = nullptr, const char* message = nullptr) {
    py::dict s;
    s["ready"] = py::bool_(ready);
    if (ready) {
        s["error"] = py::none();
    } else {
        py::dict e;
        e["code"] = code;
        e["message"] = message;
        s["error"] = e;
    }
    return s;
}

// Decides which Python errors turn into a not-ready result: OSError, ValueError and sqlite3.Error.
// Others, such as TypeError or KeyboardInterrupt, are rethrown by the callers. ValueError is in
// this set, which is why a limit must be checked before the try block is entered.
bool is_source_error(const py::error_already_set& e) {
    return e.matches(PyExc_OSError) || e.matches(PyExc_ValueError) ||
           rt::exception_matches(e, rt::import_attr("sqlite3", "Error"));
}

// The fallback replaces each falsy value, not just None: an empty string or a 0 also gives the
// fallback.
py::object text_or(py::handle value, const char* fallback) {
    if (!rt::truthy(value)) return py::str(fallback);
    return rt::text_of(value);
}

// ---- accounts

py::dict accounts(py::object self, py::object limit) {
    py::object safe = bounded_limit(limit);
    py::dict bindings, execution;
    try {
        bindings = self.attr("_read_bindings")(py::arg("limit") = safe);
        // The second read is handed the keys found by the first, so the order of the two is fixed.
        // They share one try block: if either fails, nothing of the other is reported.
        py::list preferred;
        for (auto item : bindings) preferred.append(item.first);
        execution = self.attr("_read_execution_state")(py::arg("preferred_keys") = preferred, py::arg("limit") = safe);
    } catch (py::error_already_set& e) {
        if (!is_source_error(e)) throw;
        py::dict result;
        result["source"] = source(false, "account_source_unavailable", "Mirabond 账号监控数据源不可用");
        result["accounts"] = py::list();
        return result;
    }
    // Bound accounts come first, then those known only from execution state, so the cut below
    // drops the latter first. With limit 3, bindings A and B and execution B, C and D, the keys
    // are A, B, C and D; B is not repeated and D is cut.
    std::vector<py::object> keys;
    for (auto item : bindings) keys.push_back(py::reinterpret_borrow<py::object>(item.first));
    for (auto item : execution)
        if (!bindings.contains(item.first)) keys.push_back(py::reinterpret_borrow<py::object>(item.first));
    // bounded_limit has already proved the value to be a positive integer in range, so this cast
    // can't fail or wrap.
    size_t cap = safe.cast<size_t>();
    if (keys.size() > cap) keys.resize(cap);

    // Holds a summary with its two sort keys, worked out once as UTF-32 text, so that the
    // comparison runs on code points without calling into Python.
    struct Entry {
        rt::u32 folded, identity;
        py::dict summary;
    };
    std::vector<Entry> entries;
    for (const py::object& key : keys) {
        // A key seen in just one of the reads gets an empty dict for the other, so the lookups
        // below need no separate case for it.
        py::object binding = rt::get(bindings, key, py::dict());
        py::object state = rt::get(execution, key, py::dict());
        py::object last_success = rt::get(state, "last_success");
        py::object last_failure = rt::get(state, "last_failure");
        // Tests for the True object itself. A stored 1 or a non-empty string does not count as
        // quarantined.
        bool quarantined = rt::get(state, "quarantined", py::bool_(false)).is(py::bool_(true));
        py::str health = account_health(last_success, last_failure, py::bool_(quarantined));

        // The binding's name wins over the one in the state, and the placeholder comes last. The
        // test is for truth, so an empty name falls through just like a missing one; username
        // follows the same path.
        py::object name = rt::get(binding, "name");
        if (!rt::truthy(name)) name = rt::get(state, "name");
        if (!rt::truthy(name)) name = py::str("未命名账号");
        py::object username = rt::get(binding, "username");
        if (!rt::truthy(username)) username = rt::get(state, "username");
        if (!rt::truthy(username)) username = py::str("—");
        py::object count = rt::get(state, "active_task_count");

        // Takes the first 12 characters of the key; a shorter key stays whole. Two accounts may
        // share a prefix, so this value can't serve as a unique key.
        py::str identity = py::str(rt::text_of(key))[py::slice(0, 12, 1)];
        py::dict s;
        s["identity"] = identity;
        s["name"] = public_account_name(rt::text_of(name));
        s["username"] = username;
        s["bound_users"] = rt::list_copy(rt::get(binding, "bound_users", py::list()));
        s["health"] = health;
        // A missing count and a zero count both come out as the integer 0, so readers get a number
        // and not None.
        s["active_task_count"] = rt::truthy(count) ? count : py::object(py::int_(0));
        s["active_tasks"] = rt::list_copy(rt::get(state, "active_tasks", py::list()));
        s["last_success"] = last_success;
        s["last_failure"] = last_failure;
        // The sort key comes from the name as published, after public_account_name, so the order
        // matches what the reader sees. Case folding puts "alpha" before "Beta"; by plain code
        // points "B" (66) would come before "a" (97).
        entries.push_back({rt::to_u32(rt::casefold(s["name"])), rt::to_u32(identity), s});
    }
    // Equal names are ordered by key prefix. If that ties too, the stable sort keeps the order in
    // which the keys were joined.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.identity < b.identity;
    });
    py::list list;
    for (auto& e : entries) list.append(e.summary);
    py::dict result;
    result["source"] = source(true);
    result["accounts"] = list;
    return result;
}

// ---- today's quota use

const char* kQuotaSql =
    "SELECT service, identity_hash, identity_type, identity_key,\n"
    "calls, failures, limit_count, reset_at\n"
    "FROM mcp_quota_daily\n"
    "WHERE day = ?\n"
    "ORDER BY calls DESC, failures DESC, service ASC\n"
    "LIMIT ?";

// Sets the day boundary for both daily summaries. With a clock at 17:30 UTC on 1 May the result is
// 01:30 on 2 May, so the day is 2 May. Python's astimezone takes a datetime without a zone as the
// host's local time, so a clock passed to init should return an aware one.
py::object local_now(py::object self) {
    return self.attr("clock")().attr("astimezone")(shanghai_tz());
}

py::dict day_record(py::handle day, py::dict src, py::list usage) {
    py::dict r;
    r["day"] = day;
    r["timezone"] = "Asia/Shanghai";
    r["source"] = src;
    r["usage"] = usage;
    return r;
}

py::dict quota_unavailable(py::handle day);
py::list quota_usage(py::list rows);

// Works in two stages with different error rules: first the read, where source errors count, then
// the conversion of rows, where bad values count. Both end in quota_unavailable, so the caller
// sees one kind of failure.
py::dict usage_today(py::object self, py::object limit) {
    py::object safe = bounded_limit(limit);
    // The text form, such as 20240502, is compared for equality with the day column, so the format
    // must match what is stored there.
    py::str day = local_now(self).attr("strftime")("%Y%m%d");
    py::list rows;
    try {
        py::object conn = connect_read_only(self.attr("quota_db_path"));
        try {
            // Lists the columns that kQuotaSql names, including day from its WHERE clause. A
            // column added to the query belongs here too, so that its absence is found by the
            // schema check and not by the query.
            py::dict contracts;
            py::set cols;
            for (const char* c : {"service", "day", "identity_hash", "identity_type", "identity_key", "calls",
                                  "failures", "limit_count", "reset_at"})
                cols.add(py::str(c));
            contracts[kQuotaTable] = cols;
            validate_schema(conn, contracts);
            rows = fetch_all(conn, kQuotaSql, py::make_tuple(day, safe));
        } catch (...) {
            // Runs for C++ exceptions as well as Python ones, so the connection is closed on each
            // way out. The bare throw then passes the same exception to the outer handler, which
            // decides what it means.
            close_quietly(conn);
            throw;
        }
        // Still inside the outer try block: a source error raised by close gives the unavailable
        // result even though the rows were read.
        conn.attr("close")();
    } catch (py::error_already_set& e) {
        if (!is_source_error(e)) throw;
        return quota_unavailable(day);
    }
    // A count the limiter would never write (text, a number too large for an
    // integer) means the table is not what it claims to be: the source is
    // unavailable, as for a missing column, rather than an error.
    try {
        return day_record(day, source(true), quota_usage(rows));
    } catch (py::error_already_set& e) {
        // A different set from is_source_error, as it covers what int() raises in count_of:
        // ValueError for text like "abc", TypeError for a type it can't convert and OverflowError
        // for an infinite float. One such row discards the whole list, so no partial usage is
        // returned.
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError) && !e.matches(PyExc_OverflowError)) throw;
        return quota_unavailable(day);
    }
}

py::dict quota_unavailable(py::handle day) {
    return day_record(day, source(false, "quota_source_unavailable", "MCP 当日额度数据源不可用"), py::list());
}

// Turns rows into entries in the order the query gave them. Errors from count_of are left to
// usage_today, so a new caller has to handle them as well.
py::list quota_usage(py::list rows) {
    py::list usage;
    for (py::handle row : rows) {
        py::object type = text_or(row["identity_type"], "unknown");
        py::object key = text_or(row["identity_key"], "");
        py::object hash = text_or(row["identity_hash"], "");
        py::object calls = count_of(row["calls"]);
        py::object failures = count_of(row["failures"]);
        py::object daily = count_of(row["limit_count"]);
        py::object remaining = daily - calls;
        // Use may exceed the limit, so the difference is held at zero: limit 100 with 130 calls
        // gives -30, reported as 0. A NULL limit is read as 0 and so also leaves 0.
        if (remaining < py::int_(0)) remaining = py::int_(0);
        py::dict entry;
        entry["service"] = rt::text_of(row["service"]);
        // The stored key and hash reach the entry just through this call; they are not copied into
        // fields of their own.
        entry["identity"] = mask_quota_identity(type, key, hash);
        entry["identity_type"] = type;
        entry["calls"] = calls;
        entry["failures"] = failures;
        // Failures are added to the total but don't reduce remaining. With 30 calls, 5 failures
        // and a limit of 100, total is 35 and remaining is 70.
        entry["total"] = calls + failures;
        entry["daily_limit"] = daily;
        entry["remaining"] = remaining;
        entry["reset_at"] = rt::text_of(row["reset_at"]);
        usage.append(entry);
    }
    return usage;
}

// ---- today's tool calls

const char* kCallSql =
    "SELECT user_email, service, operation, runtime_role,\n"
    "COUNT(*) AS calls,\n"
    "ROUND(AVG(duration_ms)) AS avg_duration_ms,\n"
    "MAX(duration_ms) AS max_duration_ms,\n"
    "MAX(occurred_at) AS last_called_at\n"
    "FROM mcp_call_events\n"
    "WHERE event_type = 'mcp_tool'\n"
    "AND runtime_role IN ('executor', 'gateway_proxy')\n"
    "AND occurred_at >= %s\n"
    "AND occurred_at < %s\n"
    "GROUP BY user_email, service, operation, runtime_role\n"
    "ORDER BY calls DESC, last_called_at DESC, service ASC, operation ASC\n"
    "LIMIT %s";

// Counts calls in a half-open window from one Beijing midnight to the next. Connection and query
// errors are noted in a flag instead of returned at once, so that the connection is closed before
// the result is chosen.
py::dict feature_usage_today(py::object self, py::object limit) {
    py::object safe = bounded_limit(limit);
    py::object now = local_now(self);
    py::object start = now.attr("replace")(py::arg("hour") = 0, py::arg("minute") = 0, py::arg("second") = 0,
                                           py::arg("microsecond") = 0);
    py::object end = start + py::module_::import("datetime").attr("timedelta")(py::arg("days") = 1);
    // The bounds are moved to UTC and then stripped of their zone, to be compared with occurred_at
    // as plain UTC times. For 2 May in Beijing they are 16:00 on 1 May and 16:00 on 2 May; a call
    // at exactly the later time belongs to 3 May. Dropping the zone before the conversion would
    // shift the window by eight hours.
    py::object utc_start = start.attr("astimezone")(utc_tz()).attr("replace")(py::arg("tzinfo") = py::none());
    py::object utc_end = end.attr("astimezone")(utc_tz()).attr("replace")(py::arg("tzinfo") = py::none());
    py::str day = start.attr("strftime")("%Y%m%d");

    py::object settings = self.attr("telemetry_mysql");
    // Returns before the connection factory is called, so unconfigured telemetry costs no
    // connection attempt.
    if (!rt::truthy(settings.attr("configured"))) return feature_usage_unavailable(day);

    // Stays None if the factory raises, which tells the cleanup below that there is nothing to
    // close.
    py::object conn = py::none();
    py::list rows;
    bool failed = false;
    try {
        conn = self.attr("mysql_connection_factory")(settings);
        py::object cursor = conn.attr("cursor")();
        // The cursor is driven by hand as Python's with statement would do it. __exit__ is looked
        // up before __enter__ runs, so an object without it fails before it has been entered.
        py::object exit = cursor.attr("__exit__");
        py::object cur = cursor.attr("__enter__")();
        try {
            // The tuple follows the order of the %s markers in kCallSql: start, end, limit.
            cur.attr("execute")(kCallSql, py::make_tuple(utc_start, utc_end, safe));
            // The rows are copied into a list while the cursor is still open, as they are used
            // after it and the connection are closed.
            rows = py::list(cur.attr("fetchall")());
        } catch (py::error_already_set& e) {
            // __exit__ expects None where a part of the exception is absent, so null handles are
            // replaced. A falsy answer means the exception is not suppressed, and it goes on to
            // the outer handler.
            py::object type = e.type(), value = rt::exception_value(e), trace = e.trace();
            if (!rt::truthy(exit(type ? type : py::none(), value ? value : py::none(), trace ? trace : py::none())))
                throw;
        }
        exit(py::none(), py::none(), py::none());
    } catch (py::error_already_set& e) {
        // KeyboardInterrupt and SystemExit don't derive from Exception, so they are passed on and
        // not reported as a source failure.
        if (!e.matches(PyExc_Exception)) throw;
        failed = true;
    }
    if (!conn.is_none()) {
        try {
            conn.attr("close")();
        } catch (py::error_already_set& e) {
            // An ordinary error on close is dropped, because the rows are already in memory and
            // stay usable.
            if (!e.matches(PyExc_Exception)) throw;
        }
    }
    if (failed) return feature_usage_unavailable(day);

    py::dict labels = py::module_::import(kModuleName).attr("_SERVICE_LABELS");
    py::list usage;
    for (py::handle row : rows) {
        py::object service = text_or(rt::get(row, "service"), "unknown");
        py::object email = rt::get(row, "user_email");
        // Blanks are removed before the length test, so a missing, empty or all-blank address is
        // shown as "(unknown)" and is not sent to mask_email.
        py::str stripped = email.is_none() ? py::str("") : rt::strip(rt::text_of(email));
        py::object role = text_or(rt::get(row, "runtime_role"), "unknown");
        py::dict entry;
        entry["identity"] = py::len(stripped) ? py::object(mask_email(stripped)) : py::object(py::str("(unknown)"));
        entry["service"] = service;
        // A service without a label is shown under its own name.
        entry["service_label"] = rt::get(labels, service, service);
        entry["operation"] = text_or(rt::get(row, "operation"), "unknown");
        entry["runtime_role"] = role;
        entry["calls"] = count_of(rt::get(row, "calls"));
        // SQL's AVG and MAX give NULL when a group has no durations. That stays None here, so "not
        // measured" differs from 0 ms, whereas count_of would merge the two.
        entry["avg_duration_ms"] = optional_non_negative_int(rt::get(row, "avg_duration_ms"));
        entry["max_duration_ms"] = optional_non_negative_int(rt::get(row, "max_duration_ms"));
        entry["last_called_at"] = mysql_utc_iso(rt::get(row, "last_called_at"));
        usage.append(entry);
    }
    return day_record(day, source(true), usage);
}

bool is_loopback(const std::string& host) {
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "::1" || host == "[::1]";
}

void init(py::object self, py::object queue_db_path, py::object binding_db_path, py::object quota_db_path,
          py::object clock, py::object telemetry_mysql, py::object mysql_connection_factory) {
    py::object Path = rt::import_attr("pathlib", "Path");
    self.attr("queue_db_path") = Path(queue_db_path);
    self.attr("binding_db_path") = Path(binding_db_path);
    self.attr("quota_db_path") = Path(quota_db_path);
    // The default clock returns an aware UTC time, as local_now needs.
    if (clock.is_none())
        clock = py::cpp_function([] {
            py::object dt = rt::import_attr("datetime", "datetime");
            return dt.attr("fromtimestamp")(rt::wall_seconds(), utc_tz());
        }, py::name("utc_now"));
    self.attr("clock") = clock;
    if (telemetry_mysql.is_none())
        telemetry_mysql = rt::import_attr("harbex.shared.collection_storage.config", "MySqlSettings")();
    self.attr("telemetry_mysql") = telemetry_mysql;
    // The factory is looked up once, at construction. Replacing _connect_mysql in the module later
    // does not change repositories that already exist.
    if (mysql_connection_factory.is_none())
        mysql_connection_factory = py::module_::import(kModuleName).attr("_connect_mysql");
    self.attr("mysql_connection_factory") = mysql_connection_factory;

    // Telemetry without a CA file is read unverified; say so once per
    // repository when the server is not on this machine.
    py::object configured = py::getattr(telemetry_mysql, "configured", py::bool_(false));
    // The getattr defaults let a settings object without these fields pass through construction. A
    // missing host becomes empty text, which is not loopback, so the warning is given.
    if (rt::truthy(configured) && !rt::truthy(py::getattr(telemetry_mysql, "ssl_ca", py::none()))) {
        py::object host = py::getattr(telemetry_mysql, "host", py::none());
        std::string h = host.is_none() ? "" : rt::to_utf8(rt::text_of(host));
        if (!is_loopback(h))
            rt::Logger(kLoggerName).warning(
                "telemetry MySQL connection to %s is not verified: no ssl_ca is configured", rt::scrub(host));
    }
}

}  // namespace

// Serves both unconfigured telemetry and a failed read, so the two can't be told apart from the
// result. It is also exported to Python below.
py::dict feature_usage_unavailable(py::handle day) {
    return day_record(day, source(false, "telemetry_source_unavailable", "MCP 功能调用数据源不可用"), py::list());
}

void export_summaries(py::module_& m, py::object repository) {
    // What the repository uses of a telemetry database connection.
    rt::declare_types(m, R"(
from types import TracebackType
from typing import Any, Protocol, Sequence

class _TelemetryCursor(Protocol):
    """A DB-API cursor that yields rows as dicts, used as a context manager."""
    def __enter__(self) -> "_TelemetryCursor":
        """The cursor itself."""
    def __exit__(self, exc_type: type[BaseException] | None, exc: BaseException | None,
                 traceback: TracebackType | None, /) -> bool | None:
        """Closes the cursor."""
    def execute(self, query: str, args: Sequence[object], /) -> object:
        """Runs query with its %s arguments."""
    def fetchall(self) -> Sequence[dict[str, Any]]:
        """The rows of the query."""

class _TelemetryConnection(Protocol):
    """A telemetry database connection."""
    def cursor(self) -> _TelemetryCursor:
        """A new cursor."""
    def close(self) -> object:
        """Closes the connection."""
)");
    rt::def_method(repository, "__init__", &init, py::kw_only(), py::arg("queue_db_path"),
                   py::arg("binding_db_path"), py::arg("quota_db_path"), py::arg("clock") = py::none(),
                   py::arg("telemetry_mysql") = py::none(), py::arg("mysql_connection_factory") = py::none(),
                   rt::types("queue_db_path: str | os.PathLike[str], binding_db_path: str | os.PathLike[str], "
                             "quota_db_path: str | os.PathLike[str], clock: Callable[[], datetime.datetime] | None, "
                             "telemetry_mysql: harbex.shared.collection_storage.config.MySqlSettings | None, "
                             "mysql_connection_factory: "
                             "Callable[[harbex.shared.collection_storage.config.MySqlSettings], _TelemetryConnection] "
                             "| None -> None"));
    rt::def_method(repository, "accounts", &accounts,
                   "Masked summaries of at most limit (1 to 500) seller-data accounts: a dict with source ({ready, "
                   "error}) and accounts (list of dicts: account key prefix, label, masked login name and bound "
                   "users, health, running tasks, last success and failure). A database that cannot be read gives "
                   "the not-ready result, never an error. Raises ValueError for a limit that is not an integer from "
                   "1 to 500.",
                   py::kw_only(), py::arg("limit") = 100, rt::types("limit: int -> dict[str, Any]"));
    rt::def_method(repository, "usage_today", &usage_today,
                   "Today's MCP quota use (Beijing day), at most limit (1 to 500) entries: a dict with day, "
                   "timezone, source ({ready, error}) and usage (list of dicts per masked identity and service: "
                   "calls, failures, total, daily_limit, remaining, reset_at). A quota database that cannot be read "
                   "is reported in source, not raised. Raises ValueError for a limit that is not an integer from 1 "
                   "to 500.",
                   py::arg("limit") = 100, rt::types("limit: int -> dict[str, Any]"));
    rt::def_method(repository, "feature_usage_today", &feature_usage_today,
                   "Today's MCP tool calls (Beijing day) from the telemetry database, at most limit (1 to 500) "
                   "entries: a dict with day, timezone, source ({ready, error}) and usage (list of dicts per masked "
                   "caller, service and operation: calls, average and longest duration, last call). A telemetry "
                   "database that is not configured or cannot be read is reported in source, not raised. Raises "
                   "ValueError for a limit that is not an integer from 1 to 500.",
                   py::arg("limit") = 100, rt::types("limit: int -> dict[str, Any]"));
    m.def("_feature_usage_unavailable", [](py::object day) { return feature_usage_unavailable(day); }, py::arg("day"));
}

}  // namespace harbex::pallardy
