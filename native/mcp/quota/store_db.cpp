/*
 * Keeps daily call counts, limits and e-mail bonuses in SQLite and refuses a call once the day's
 * count has reached its limit. count_call and read_policy each open their own connection through
 * connect_db, which brings the schema up to date before handing it over. count_call then takes the
 * write lock, works out the limit, reads or creates the day's row, changes the numbers in memory
 * and writes them back before the commit. Stored values pass through int_of, which takes the GIL
 * by itself when it must, while to_python and from_python expect the caller to hold it.
 */
#include "store_db.hpp"

#include "statements.hpp"
#include "texts.hpp"

#include <cmath>

namespace harbex::quota {

namespace {

std::int64_t count_policies(Database& db) {
    Statement s(db.raw(), sql::policy_count);
    // No row and a NULL both read as zero, which ensure_schema takes as an empty table to be
    // seeded.
    if (!s.step()) return 0;
    Value v = s.column(0);
    return v.kind == Value::Kind::null ? 0 : int_of(v);
}

bool migration_recorded(Database& db) {
    Statement s(db.raw(), sql::migration_lookup);
    s.bind(1, std::string_view(text::migration_id));
    return s.step();
}

bool has_identity_key(Database& db) {
    Statement s(db.raw(), sql::column_list);
    bool found = false;
    // The loop runs through all rows instead of stopping at a match, so the statement is finished
    // when the function returns.
    while (s.step())
        if (s.column(1).s == "identity_key") found = true;
    return found;
}

// Runs fn under the write lock ("BEGIN IMMEDIATE" ... "COMMIT"), so that
// connections opening the database together see each other's schema work:
// the one that takes the lock second finds it done.
template <class F>
void under_write_lock(Database& db, F&& fn) {
    // SQLite has no nested BEGIN. Inside an open transaction fn simply joins it, and the commit or
    // rollback stays with whoever opened it.
    if (db.in_transaction()) {
        fn();
        return;
    }
    db.exec(sql::begin_immediate);
    try {
        fn();
        // The commit sits inside the try, so a failing commit is rolled back like a failure of fn
        // itself.
        db.exec(sql::commit);
    } catch (...) {
        db.rollback_quietly();
        throw;
    }
}

std::string now_stamp() { return stamps_at(rt::wall_seconds()).updated_at; }

}  // namespace

std::int64_t int_of(const Value& v) {
    // Integers return here without the GIL. Other kinds follow Python's int(): text "12" gives 12,
    // real 3.9 gives 3, and NULL becomes None, which int() rejects with a TypeError.
    if (v.kind == Value::Kind::integer) return v.i;
    py::gil_scoped_acquire gil;
    PyObject* n = nullptr;
    try {
        py::object value = to_python(v);
        n = PyNumber_Long(value.ptr());
    } catch (py::error_already_set& e) {
        // Puts the caught error back as Python's current one, so that a failed conversion and a
        // failed PyNumber_Long share the fetch below.
        e.restore();
    }
    if (n) {
        long long out = PyLong_AsLongLong(n);
        Py_DECREF(n);
        // -1 is both a legal value and the error mark of PyLong_AsLongLong, so only PyErr_Occurred
        // tells them apart. An integer beyond 64 bits falls through with its OverflowError set.
        if (!(out == -1 && PyErr_Occurred())) return out;
    }
    PyObject *t, *val, *tb;
    // The fetch hands over three owned references. The type and traceback are dropped here, and
    // the instance goes into PyFailure as a raw pointer because the GIL is released while the
    // throw unwinds.
    PyErr_Fetch(&t, &val, &tb);
    PyErr_NormalizeException(&t, &val, &tb);
    if (val && tb) PyException_SetTraceback(val, tb);
    Py_XDECREF(t);
    Py_XDECREF(tb);
    throw PyFailure(val);
}

py::object to_python(const Value& v) {
    switch (v.kind) {
    case Value::Kind::null: return py::none();
    case Value::Kind::integer: return py::int_(v.i);
    case Value::Kind::real: return py::float_(v.r);
    case Value::Kind::text: {
        PyObject* s = PyUnicode_DecodeUTF8(v.s.data(), static_cast<Py_ssize_t>(v.s.size()), "strict");
        if (!s) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(s);
    }
    case Value::Kind::blob: return py::bytes(v.s);
    }
    return py::none();
}

Value from_python(py::handle v) {
    Value out;
    if (v.is_none()) return out;
    if (rt::is_str(v)) return Value::of(std::string_view(rt::to_utf8(v)));
    // Python's bool is a subclass of int, so True and False pass this check and are bound as 1 and
    // 0.
    if (PyLong_Check(v.ptr())) {
        long long i = PyLong_AsLongLong(v.ptr());
        if (i == -1 && PyErr_Occurred()) throw py::error_already_set();
        return Value::of(static_cast<std::int64_t>(i));
    }
    if (PyFloat_Check(v.ptr())) {
        out.kind = Value::Kind::real;
        out.r = PyFloat_AsDouble(v.ptr());
        return out;
    }
    if (PyBytes_Check(v.ptr())) {
        out.kind = Value::Kind::blob;
        out.s = std::string(py::reinterpret_borrow<py::bytes>(v));
        return out;
    }
    throw py::type_error("type '" + rt::type_name(v) + "' is not supported as a database value");
}

std::unique_ptr<Database> connect_db(const std::string& path) {
    // The schema step runs on each new connection, so callers may use the tables at once. If a
    // step throws, the unique_ptr closes the half-prepared connection.
    std::unique_ptr<Database> db = Database::open(path, busy_ms);
    db->exec(sql::busy_wait);
    db->set_wal(busy_ms);
    ensure_schema(*db);
    return db;
}

// Each piece of one-time work is tested without the lock first, so a prepared database costs reads
// and the create statements but no BEGIN IMMEDIATE here. The test is repeated once the lock is
// held.
void ensure_schema(Database& db) {
    db.exec(sql::create_policy);
    if (count_policies(db) == 0) {
        // Seeding is checked again under the write lock: two connections
        // that open a new file together both find the table empty, and only
        // the first may fill it.
        under_write_lock(db, [&] {
            if (count_policies(db) == 0) insert_default_policies(db);
        });
    }
    db.exec(sql::create_migrations);
    // The second test for this step is the first line of apply_veda_policy_migration.
    if (!migration_recorded(db)) under_write_lock(db, [&] { apply_veda_policy_migration(db); });
    db.exec(sql::create_daily);
    if (!has_identity_key(db)) {
        under_write_lock(db, [&] {
            // SQLite refuses to add a column that already exists, so a connection that waited for
            // the lock has to look again.
            if (!has_identity_key(db)) db.exec(sql::column_addition);
        });
    }
    db.exec(sql::create_bonus);
}

void insert_default_policies(Database& db) {
    // One stamp serves both time columns of all the seeded rows, so they agree exactly.
    std::string now = now_stamp();
    Statement s(db.raw(), sql::policy_seeding);
    for (const auto& p : text::default_policies) {
        s.bind(1, std::string_view(p.tool));
        s.bind(2, std::string_view(p.service));
        s.bind(3, static_cast<std::int64_t>(p.limit));
        s.bind(4, static_cast<std::int64_t>(1));
        s.bind(5, std::string_view(text::shanghai));
        s.bind(6, now);
        s.bind(7, now);
        s.step();
        // SQLite accepts new bindings only after a reset, so the single prepared statement is
        // reset after each row.
        s.reset();
    }
}

// Expects to run under the write lock. The policy rows and the migration record then commit
// together, and a failure in between leaves neither, so the next connection tries again.
void apply_veda_policy_migration(Database& db) {
    if (migration_recorded(db)) return;
    std::string now = now_stamp();
    {
        Statement s(db.raw(), sql::policy_migration);
        for (const char* tool : text::veda_tools) {
            const text::DefaultPolicy* d = nullptr;
            // Service and limit come from the default table by tool name, so each name in
            // veda_tools must have an entry there.
            for (const auto& p : text::default_policies)
                if (std::string_view(p.tool) == tool) d = &p;
            s.bind(1, std::string_view(tool));
            s.bind(2, std::string_view(d->service));
            s.bind(3, static_cast<std::int64_t>(d->limit));
            s.bind(4, std::string_view(text::shanghai));
            s.bind(5, now);
            s.bind(6, now);
            s.step();
            s.reset();
        }
    }
    Statement r(db.raw(), sql::migration_record);
    r.bind(1, std::string_view(text::migration_id));
    r.bind(2, now);
    r.step();
}

// Identities of type "email" get the policy limit plus their stored bonus: 100 with a bonus of 20
// gives 120, and no bonus row counts as 0. Other types skip the query.
std::int64_t effective_daily_limit(Database& db, const PolicyData& policy, const Identity& id) {
    if (id.type != "email") return policy.daily_limit;
    Statement s(db.raw(), sql::bonus_read);
    s.bind(1, policy.service);
    s.bind(2, std::string_view(id.bonus_email));
    std::int64_t bonus = s.step() ? int_of(s.column(0)) : 0;
    std::int64_t limit;
    // Signed overflow is undefined in C++, so the addition is checked. A limit of
    // 9223372036854775807 with a bonus of 1 throws instead of wrapping to a negative limit.
    if (__builtin_add_overflow(policy.daily_limit, bonus, &limit)) throw std::overflow_error(too_large);
    return limit;
}

// Returns calls and failures for one service, day and identity hash. The read and the insert are
// separate statements, so the caller's write lock is what keeps two connections from both
// inserting.
std::pair<std::int64_t, std::int64_t> read_or_create_record(Database& db, const PolicyData& policy, const Identity& id,
                                                            const Stamps& now) {
    {
        Statement s(db.raw(), sql::daily_read);
        s.bind(1, policy.service);
        s.bind(2, std::string_view(now.day_key));
        s.bind(3, std::string_view(id.hash));
        if (s.step()) return {int_of(s.column(0)), int_of(s.column(1))};
    }
    Statement ins(db.raw(), sql::daily_insert);
    ins.bind(1, policy.service);
    ins.bind(2, std::string_view(now.day_key));
    ins.bind(3, std::string_view(id.hash));
    ins.bind(4, std::string_view(id.type));
    ins.bind(5, std::string_view(id.key));
    // A new row starts with the plain policy limit. update_record binds the effective limit, bonus
    // included, when a count is written.
    ins.bind(6, policy.daily_limit);
    ins.bind(7, std::string_view(now.reset_at));
    ins.bind(8, std::string_view(now.updated_at));
    ins.step();
    return {0, 0};
}

void update_record(Database& db, const PolicyData& policy, const std::string& identity_key,
                   const std::string& identity_hash, std::int64_t calls, std::int64_t failures,
                   std::int64_t effective_limit, const Stamps& now) {
    Statement s(db.raw(), sql::daily_update);
    s.bind(1, std::string_view(identity_key));
    s.bind(2, calls);
    s.bind(3, failures);
    s.bind(4, effective_limit);
    s.bind(5, std::string_view(now.reset_at));
    s.bind(6, std::string_view(now.updated_at));
    s.bind(7, policy.service);
    s.bind(8, std::string_view(now.day_key));
    s.bind(9, std::string_view(identity_hash));
    s.step();
}

CountResult count_call(const std::string& path, const PolicyData& policy, const Identity& id, const Stamps& now,
                       Count op) {
    std::unique_ptr<Database> db = connect_db(path);
    // Stands before the try because a lock that was not obtained leaves no transaction to roll
    // back. Reading under the lock keeps two requests from both seeing 9 of 10 calls and both
    // taking the last one.
    db->exec(sql::begin_immediate);
    CountResult r;
    try {
        r.limit = effective_daily_limit(*db, policy, id);
        auto [calls, failures] = read_or_create_record(*db, policy, id, now);
        r.calls = calls;
        r.failures = failures;
        bool write = true;
        switch (op) {
        case Count::reserve:
            // With a limit of 10, a count of 9 becomes 10 and is allowed. A count of 10 is refused
            // and left unchanged.
            if (r.calls >= r.limit) {
                r.allowed = false;
                write = false;
            } else {
                r.calls += 1;
            }
            break;
        case Count::refund_failure:
            // The count stops at zero, so a refund without a matching reservation cannot make it
            // negative: 3 gives 2, while 1 and 0 both give 0.
            r.calls = r.calls > 1 ? r.calls - 1 : 0;
            if (__builtin_add_overflow(r.failures, 1, &r.failures)) throw std::overflow_error(too_large);
            break;
        case Count::refund_cached_call:
            r.calls = r.calls > 1 ? r.calls - 1 : 0;
            break;
        case Count::snapshot:
            write = false;
            break;
        }
        if (write) update_record(*db, policy, id.key, id.hash, r.calls, r.failures, r.limit, now);
        // Commits even when nothing was updated, because read_or_create_record may have inserted
        // the day's row.
        db->exec(sql::commit);
    } catch (...) {
        // Errors from int_of and the overflow checks arrive here too, so a count is never half
        // written.
        db->rollback_quietly();
        throw;
    }
    return r;
}

std::optional<std::vector<Value>> read_policy(const std::string& path, const std::string& tool_name) {
    std::unique_ptr<Database> db = connect_db(path);
    Statement s(db->raw(), sql::policy_read);
    s.bind(1, std::string_view(tool_name));
    // No row for the tool is an ordinary answer, distinct from the exceptions a failing database
    // throws.
    if (!s.step()) return std::nullopt;
    std::vector<Value> row;
    for (int i = 0; i < 5; ++i) row.push_back(s.column(i));
    return row;
}

// Binds the bonus as given, without testing its sign, so callers must reject negative numbers
// beforehand. The one stamp fills both time parameters.
void upsert_bonus(Database& db, const std::string& service, const std::string& email, std::int64_t bonus,
                  const std::string& stamp) {
    Statement s(db.raw(), sql::bonus_upsert);
    s.bind(1, std::string_view(service));
    s.bind(2, std::string_view(email));
    s.bind(3, bonus);
    s.bind(4, std::string_view(stamp));
    s.bind(5, std::string_view(stamp));
    s.step();
}

}  // namespace harbex::quota
