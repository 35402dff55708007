// The SQLite sources: read-only connections through the host, schema
// checks, the dedicated-account bindings and the accounts' execution state.
#include "pallardy.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace harbex::pallardy {

namespace {

// Reads two SQLite databases into dicts: one joins accounts to their bound users, the other sums
// up tasks, events and quarantine for an account. Both readers run inside with_connection, which
// opens and closes the database, and both check the schema before their first query. Rows are
// fetched completely, so nothing depends on the connection once it is closed. The account key
// links the two: read_bindings computes it from label and login, and read_execution_state looks
// its rows up by it. Logins and addresses pass through the masks before they enter a result.
py::object col(py::handle row, const char* name) { return row[py::str(name)]; }

py::str col_text(py::handle row, const char* name) { return text_or_empty(col(row, name)); }

py::set columns(std::initializer_list<const char*> names) {
    py::set out;
    for (const char* n : names) out.add(py::str(n));
    return out;
}

// Runs `body(conn)` on a read-only connection to `path`, closing it on
// every way out.
template <class F>
auto with_connection(py::handle path, F&& body) {
    py::object conn = connect_read_only(path);
    try {
        auto result = body(conn);
        // This close is inside the try, so if it fails the handler attempts a quiet close and
        // passes the failure on. On this path a close error is reported, not hidden.
        conn.attr("close")();
        return result;
    } catch (...) {
        // Quiet, so that a second failure while closing does not replace the error that led here.
        close_quietly(conn);
        throw;
    }
}

// ---- bindings

py::dict read_bindings(py::object self, py::object limit) {
    py::object path = self.attr("binding_db_path");
    py::list accounts;
    // Runs parallel to accounts: users[i] holds the bound users of accounts[i]. Both are filled
    // while the connection is open and combined after it is closed.
    std::vector<py::list> users;
    with_connection(path, [&](py::object conn) {
        py::dict contracts;
        contracts[kAccountTable] = columns({"account_id", "account_name", "username"});
        contracts[kBindingTable] = columns({"account_id", "user_email"});
        validate_schema(conn, contracts);
        accounts = fetch_all(conn,
                             "SELECT account_id, account_name, username FROM mirabond_dedicated_accounts "
                             "ORDER BY account_name COLLATE NOCASE LIMIT ?",
                             py::make_tuple(limit));
        for (py::handle row : accounts) {
            // One query per account, so that the limit of 20 users applies to each account
            // separately and not to the joined rows.
            py::list rows = fetch_all(conn,
                                      "SELECT user_email FROM mirabond_user_account_bindings WHERE account_id = ? "
                                      "ORDER BY user_email COLLATE NOCASE LIMIT ?",
                                      py::make_tuple(col_text(row, "account_id"), kMaxBoundUsers));
            py::list masked;
            // Masked as soon as the row is read, so the lists kept for the result hold no full
            // address.
            for (py::handle r : rows) masked.append(mask_email(col_text(r, "user_email")));
            users.push_back(masked);
        }
        // with_connection stores what the body returns, so the body has to return something; the
        // value itself is not used.
        return 0;
    });
    py::dict result;
    for (size_t i = 0; i < users.size(); ++i) {
        py::handle row = accounts[i];
        py::str label = col_text(row, "account_name");
        py::str login = col_text(row, "username");
        // Computed from the unmasked login. The masked form would give a different key, and one
        // that several logins could share.
        py::str key = account_key(label, login);
        // A repeated key keeps its first place and takes the later record.
        py::dict record;
        record["name"] = label;
        record["username"] = mask_username(login);
        record["bound_users"] = users[i];
        result[key] = record;
    }
    return result;
}

// ---- execution state

const char* kDiscoverSql =
    "SELECT account_key, MAX(activity) AS latest FROM ("
    " SELECT assigned_account_key AS account_key,"
    "  CAST(COALESCE(NULLIF(finished_at, ''), NULLIF(started_at, ''), '') AS TEXT) AS activity"
    "  FROM mirabond_task_queue"
    " UNION ALL SELECT account_key, CAST(COALESCE(created_at, '') AS TEXT) FROM mirabond_account_events"
    " UNION ALL SELECT account_key, CAST(COALESCE(expires_at, '') AS TEXT) FROM mirabond_account_quarantine"
    ") WHERE account_key IS NOT NULL AND account_key != ''"
    " GROUP BY account_key ORDER BY latest DESC, account_key ASC LIMIT ?";

// Run once for "failed" and once for "succeeded". Times are compared as text, which follows time
// order when they are stored in one sortable format; the job id settles ties, so repeated reads
// pick the same task.
const char* kLatestTaskSql =
    "SELECT job_id, assigned_account, finished_at, last_error_code FROM mirabond_task_queue"
    " WHERE assigned_account_key = ? AND status = ?"
    " ORDER BY CAST(finished_at AS TEXT) DESC, CAST(job_id AS TEXT) ASC LIMIT 1";

// Counted separately because the list of running jobs is cut at 20: with 35 running, the count
// says 35 and the list holds 20.
const char* kRunningCountSql =
    "SELECT COUNT(*) AS n FROM mirabond_task_queue WHERE assigned_account_key = ? AND status = 'running'";

const char* kRunningSql =
    "SELECT job_id, assigned_account FROM mirabond_task_queue"
    " WHERE assigned_account_key = ? AND status = 'running'"
    " ORDER BY CAST(started_at AS TEXT) DESC, CAST(job_id AS TEXT) ASC LIMIT ?";

// The two latest events of an account; {seq} is the expression that orders
// events written at the same time (see event_sequence).
const char* kFailedEventSql =
    "SELECT {seq} AS event_seq, created_at, account_name, masked_username, job_id, error_code"
    " FROM mirabond_account_events"
    " WHERE account_key = ? AND substr(event_type, -7) = '_failed'"
    " ORDER BY CAST(created_at AS TEXT) DESC, event_seq DESC LIMIT 1";

// The exact complement of the failed-event query: "login_failed" ends in the seven characters
// "_failed" and belongs there. The NULL test is needed because NULL != '_failed' is not true in
// SQL, and events without a type would be in neither query.
const char* kOtherEventSql =
    "SELECT {seq} AS event_seq, created_at, account_name, masked_username FROM mirabond_account_events"
    " WHERE account_key = ? AND (event_type IS NULL OR substr(event_type, -7) != '_failed')"
    " ORDER BY CAST(created_at AS TEXT) DESC, event_seq DESC LIMIT 1";

// Events written in the same instant are told apart by their rowid, the
// order they were written in, which every ordinary table has whatever its
// columns (the schema check asks for none to break ties). A declared
// column may take one of the rowid's three names, so the first free one is
// used; a table made WITHOUT ROWID has none, and its ties stay unordered.
std::string event_sequence(py::handle conn) {
    // Gathered in lower case because SQLite ignores the case of column names.
    std::set<std::string> declared;
    for (py::handle row : fetch_all(conn, "SELECT lower(name) AS name FROM pragma_table_info(?)",
                                    py::make_tuple(kEventTable)))
        declared.insert(rt::to_utf8(rt::text_of(row[py::str("name")])));
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        // A declared column of this name hides the rowid, and sorting by it would use that
        // column's data.
        if (declared.count(name)) continue;
        try {
            // LIMIT 0 makes SQLite resolve the name without returning a row, so the test is cheap
            // on a large table.
            fetch_all(conn, (std::string("SELECT ") + name + " FROM mirabond_account_events LIMIT 0").c_str(),
                      py::tuple());
        } catch (py::error_already_set& e) {
            if (!rt::exception_matches(e, rt::import_attr("sqlite3", "OperationalError"))) throw;
            break;  // no rowid at all
        }
        return name;
    }
    // A constant is the same for all rows, so the ordering by creation time alone remains.
    return "0";
}

// Replaces the first "{seq}", five characters long; a template without it makes replace() throw.
// The inserted text comes from event_sequence, which returns one of three fixed names or "0",
// since a column name cannot be a bound parameter.
std::string with_sequence(const char* sql, const std::string& seq) {
    std::string out(sql);
    out.replace(out.find("{seq}"), 5, seq);
    return out;
}

// An aggregate without GROUP BY returns one row even when nothing matches, here with NULL, so the
// caller can read the column without testing for a missing row.
const char* kQuarantineSql =
    "SELECT MAX(CAST(expires_at AS TEXT)) AS expires_at FROM mirabond_account_quarantine WHERE account_key = ?";

py::object first_row(py::handle conn, const char* sql, py::tuple params) {
    py::list rows = fetch_all(conn, sql, params);
    return rows.empty() ? py::object(py::none()) : py::object(rows[0]);
}

// The newer of two events (either may be null), by creation time, then by
// the order they were written in.
std::pair<py::object, py::object> newer_older(py::object a, py::object b) {
    // A missing event takes the second place, so the first of the pair is null only when both are.
    if (a.is_none()) return {b, a};
    if (b.is_none()) return {a, b};
    // UTF-32 text compares by code point, the same order that SQLite gives the UTF-8 text in the
    // two queries.
    rt::u32 ta = rt::to_u32(col_text(a, "created_at")), tb = rt::to_u32(col_text(b, "created_at"));
    // On equal times the sequence is compared as a number, so 10 comes after 9, which text
    // comparison would reverse. If that is equal too, b counts as the newer.
    bool a_newer = ta != tb ? ta > tb : py::int_(col(a, "event_seq")) > py::int_(col(b, "event_seq"));
    return a_newer ? std::pair{a, b} : std::pair{b, a};
}

// Skips null rows and empty texts alike, so an older event can supply a name that the newer one
// lacks.
py::str first_non_empty(std::initializer_list<py::object> rows, const char* column) {
    for (const py::object& row : rows) {
        if (row.is_none()) continue;
        py::str v = col_text(row, column);
        if (py::len(v)) return v;
    }
    return py::str("");
}

// Both statements with the sequence name filled in, built once per read and shared by all
// accounts, so the table is not examined again for each.
struct EventQueries {
    std::string failed, other;
};

// Combines eight small queries into the state of one account. The display name comes from the
// first source that has one: the latest failed task, the running tasks from the newest, the latest
// succeeded task, then the newer and the older event.
py::dict account_state(py::handle conn, const EventQueries& events, py::str key, py::handle now) {
    py::object failed = first_row(conn, kLatestTaskSql, py::make_tuple(key, "failed"));
    py::object succeeded = first_row(conn, kLatestTaskSql, py::make_tuple(key, "succeeded"));
    py::object count = col(first_row(conn, kRunningCountSql, py::make_tuple(key)), "n");
    py::list running = fetch_all(conn, kRunningSql, py::make_tuple(key, kMaxActiveTasks));
    py::object failed_event = first_row(conn, events.failed.c_str(), py::make_tuple(key));
    py::object other_event = first_row(conn, events.other.c_str(), py::make_tuple(key));

    py::str name("");
    if (!failed.is_none()) name = col_text(failed, "assigned_account");
    for (size_t i = 0; !py::len(name) && i < running.size(); ++i) name = col_text(running[i], "assigned_account");
    if (!py::len(name) && !succeeded.is_none()) name = col_text(succeeded, "assigned_account");
    auto [newer, older] = newer_older(failed_event, other_event);
    if (!py::len(name)) name = first_non_empty({newer, older}, "account_name");
    // Shown through this module's own mask whatever the event stored, a
    // full e-mail address included.
    py::str username = mask_username(first_non_empty({newer, older}, "masked_username"));

    py::list active;
    for (py::handle row : running) active.append(col_text(row, "job_id"));

    // Stays None when no task has succeeded, which tells that case apart from a success with an
    // empty time.
    py::object last_success = py::none();
    if (!succeeded.is_none()) {
        py::dict s;
        s["at"] = col_text(succeeded, "finished_at");
        s["job_id"] = col_text(succeeded, "job_id");
        last_success = s;
    }
    py::object last_failure = py::none();
    if (!failed.is_none()) {
        py::dict f;
        f["at"] = col_text(failed, "finished_at");
        f["job_id"] = col_text(failed, "job_id");
        py::str code = col_text(failed, "last_error_code");
        // A failure without a stored code still gets one, so readers can rely on the field having
        // text.
        f["code"] = py::len(code) ? code : py::str("TASK_FAILED");
        last_failure = f;
    }
    if (!failed_event.is_none()) {
        py::dict e;
        e["at"] = col_text(failed_event, "created_at");
        py::str job = col_text(failed_event, "job_id");
        e["job_id"] = py::len(job) ? py::object(job) : py::object(py::none());
        py::str code = col_text(failed_event, "error_code");
        e["code"] = py::len(code) ? code : py::str("ACCOUNT_FAILED");
        // A failure may be recorded on a task, as an event, or both. One is reported: the event
        // takes the task's place when is_later finds it the later.
        if (is_later(e, last_failure)) last_failure = e;
    }

    py::object expires = col(first_row(conn, kQuarantineSql, py::make_tuple(key)), "expires_at");

    py::dict state;
    state["name"] = name;
    state["username"] = username;
    state["active_task_count"] = py::int_(count);
    state["active_tasks"] = active;
    state["last_success"] = last_success;
    state["last_failure"] = last_failure;
    // An expiry in the past leaves the row in the table but no longer counts; with several rows
    // the latest expiry decides.
    state["quarantined"] = py::bool_(!expires.is_none() && is_future(rt::text_of(expires), now));
    return state;
}

py::dict read_execution_state(py::object self, py::object preferred_keys, py::object limit) {
    // The limit serves twice: as the Python object bound to the discovery query, and as this
    // number when the combined list is cut.
    long cap = limit.cast<long>();
    return with_connection(self.attr("queue_db_path"), [&](py::object conn) {
        py::dict contracts;
        contracts[kTaskTable] = columns({"job_id", "status", "assigned_account", "assigned_account_key", "started_at",
                                         "finished_at", "last_error_code"});
        contracts[kEventTable] = columns({"created_at", "event_type", "account_key", "account_name",
                                          "masked_username", "job_id", "error_code"});
        contracts[kQuarantineTable] = columns({"account_key", "expires_at"});
        validate_schema(conn, contracts);

        // The vector keeps the order in which keys were first seen, and the set drops repeats.
        std::vector<py::str> targets;
        std::set<std::string> seen;
        auto add = [&](py::handle key) {
            py::str k = rt::text_of(key);
            if (seen.insert(rt::to_utf8(k)).second) targets.push_back(k);
        };
        // Preferred keys go in first so that they outlast the cut: with a limit of 3, preferred A,
        // B and discovered C, A, D give A, B, C, D, and D is dropped.
        for (const py::object& key : rt::read_iterable(preferred_keys, "preferred_keys")) add(key);
        for (py::handle row : fetch_all(conn, kDiscoverSql, py::make_tuple(limit))) add(col(row, "account_key"));
        if (static_cast<long>(targets.size()) > cap) targets.resize(static_cast<size_t>(cap));

        py::dict result;
        // Leaves before the clock and the event table are consulted, as there is nothing to
        // describe.
        if (targets.empty()) return result;
        // Read once, so all accounts are judged for quarantine against the same instant.
        py::object now = self.attr("clock")();
        std::string seq = event_sequence(conn);
        EventQueries events{with_sequence(kFailedEventSql, seq), with_sequence(kOtherEventSql, seq)};
        for (const py::str& key : targets) result[key] = account_state(conn, events, key, now);
        return result;
    });
}

// The scoped block handed out by _read_connection.
void bind_read_connection(py::module_& m, py::object repository) {
    py::object block = rt::make_class(m, "_ReadConnection", py::module_::import("builtins").attr("object"));
    block.attr("__doc__") = "A read-only connection to one database, closed when the block ends.";
    // Only stores the path; the database is opened on entering the block, so an unused object
    // holds nothing open.
    rt::def_method(block, "__init__", [](py::object self, py::object path) {
        self.attr("path") = path;
        self.attr("connection") = py::none();
    }, py::arg("path"));
    rt::def_method(block, "__enter__", [](py::object self) {
        py::object conn = connect_read_only(self.attr("path"));
        self.attr("connection") = conn;
        return conn;
    });
    rt::def_method(block, "__exit__", [](py::object self, py::object, py::object, py::object) {
        py::object conn = self.attr("connection");
        // Cleared before closing, so leaving the block again does nothing, even if this close
        // raises.
        self.attr("connection") = py::none();
        if (!conn.is_none()) conn.attr("close")();
        return false;
    }, py::arg("exc_type"), py::arg("exc"), py::arg("tb"));
    py::object staticmethod = py::module_::import("builtins").attr("staticmethod");
    // Wrapped as a static method so that it can be called on the class or on an instance without
    // receiving self. The lambda's copy of block keeps the class alive.
    repository.attr("_read_connection") = staticmethod(py::cpp_function(
        [block](py::object path) { return block(path); }, py::name("_read_connection"), py::arg("path")));
    repository.attr("_validate_schema") = staticmethod(py::cpp_function(
        [](py::object conn, py::object contracts) { validate_schema(conn, contracts); },
        py::name("_validate_schema"), py::arg("conn"), py::arg("contracts")));
}

}  // namespace

py::object connect_read_only(py::handle path) {
    return rt::import_attr("harbex.collector_monitor.storage.sqlite", "connect_read_only_sqlite")(path);
}

void close_quietly(py::handle conn) {
    try {
        conn.attr("close")();
    } catch (py::error_already_set& e) {
        // Exceptions outside Exception, such as KeyboardInterrupt, are passed on so that closing
        // does not swallow a request to stop.
        if (!e.matches(PyExc_Exception)) throw;
    }
}

void validate_schema(py::handle conn, py::handle contracts) {
    py::object problems = rt::import_attr("harbex.collector_monitor.storage.sqlite", "schema_problems")(conn, contracts);
    // The message is fixed and leaves out the problems found, so table and column names do not
    // reach the caller through it.
    if (rt::truthy(problems)) rt::raise(PyExc_ValueError, "source schema unavailable");
}

// Copies the rows into a list of their own, so they stay usable after another statement runs or
// the connection is closed.
py::list fetch_all(py::handle conn, const char* sql, py::tuple params) {
    return py::list(conn.attr("execute")(sql, params).attr("fetchall")());
}

void export_sources(py::module_& m, py::object repository) {
    bind_read_connection(m, repository);
    // The limits are keyword-only, so a call has to name them and cannot mix them up with the
    // preferred keys.
    rt::def_method(repository, "_read_bindings", &read_bindings, py::kw_only(), py::arg("limit"));
    rt::def_method(repository, "_read_execution_state", &read_execution_state, py::kw_only(),
                   py::arg("preferred_keys"), py::arg("limit"));
}

}  // namespace harbex::pallardy
