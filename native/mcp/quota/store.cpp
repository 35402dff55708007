// SQLiteQuotaStore: the store's Python face. Each operation gathers what it
// needs from Python, runs its database work with the GIL released (store_db)
// and turns failures into QuotaUnavailableError. The operations are
// coroutines that complete at their first step: all their work, a wait for
// the write lock included, happens on the event loop's thread.
#include "store_db.hpp"
#include "texts.hpp"

#include <cmath>
#include <cstring>

namespace harbex::quota {

namespace {

// ------------------------------------------------ database errors in Python

py::object sqlite_error_class(int code) {
    py::module_ sqlite3 = py::module_::import("sqlite3");
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_PRIMARYKEY is 1555,
    // and 1555 & 0xff is 19, SQLITE_CONSTRAINT. Without the mask, extended codes would fall to the
    // default.
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH: return sqlite3.attr("IntegrityError");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return sqlite3.attr("DatabaseError");
    case SQLITE_TOOBIG: return sqlite3.attr("DataError");
    case SQLITE_MISUSE:
    case SQLITE_RANGE: return sqlite3.attr("ProgrammingError");
    // Busy and locked databases end here, as they do in Python's sqlite3.
    default: return sqlite3.attr("OperationalError");
    }
}

// The Python exception for a failure of the store's C++ work: the database
// library's own error classes (sqlite3's), OSError for the folder.
py::object python_error(std::exception_ptr failure) {
    // Rethrowing lets the catch clauses pick by type. The std::exception clause must stay last,
    // because SqlError, OsError and overflow_error derive from it and would otherwise become
    // RuntimeError. Python objects are built here, so the GIL must be held.
    try {
        std::rethrow_exception(failure);
    } catch (const SqlError& e) {
        return sqlite_error_class(e.code)(e.what());
    } catch (const OsError& e) {
        // Given an errno first, OSError picks its own subclass: EACCES yields a PermissionError.
        return py::module_::import("builtins").attr("OSError")(e.err, std::strerror(e.err), e.path);
    } catch (const std::overflow_error& e) {
        return py::module_::import("builtins").attr("OverflowError")(e.what());
    } catch (PyFailure& e) {
        // The exchange moves the one reference out of e, and reinterpret_steal takes it over
        // without adding another.
        PyObject* exc = std::exchange(e.exc, nullptr);
        if (!exc) return py::module_::import("builtins").attr("RuntimeError")("conversion failed");
        return py::reinterpret_steal<py::object>(exc);
    } catch (py::error_already_set& e) {
        return rt::exception_value(e);
    } catch (const std::exception& e) {
        return py::module_::import("builtins").attr("RuntimeError")(e.what());
    }
}

[[noreturn]] void raise_python_error(std::exception_ptr failure) { rt::raise_instance(python_error(failure)); }

// Every failure inside an operation leaves it as QuotaUnavailableError with
// the failure's text and the failure as cause; one already of that kind
// passes unchanged.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
    // Callers release the GIL in a scope inside f. Unwinding destroys that scope before a catch
    // clause runs, so the handlers may create Python objects.
    try {
        return f();
    } catch (py::error_already_set& e) {
        if (is_unavailable(e)) throw;
        py::object exc = rt::exception_value(e);
        raise_unavailable(rt::text_of(exc), exc);
    } catch (...) {
        // C++ failures such as SqlError first get their Python form, which then serves as both the
        // message and the cause.
        py::object exc = python_error(std::current_exception());
        raise_unavailable(rt::text_of(exc), exc);
    }
}

std::string db_path_of(py::handle self) {
    // The reference is released into a static and never dropped, so no destructor touches Python
    // after the interpreter has shut down.
    static PyObject* fsdecode = py::object(py::module_::import("os").attr("fsdecode")).release().ptr();
    // db_path is read anew by each operation, so assigning another path takes effect at the next
    // one.
    py::object path = py::reinterpret_borrow<py::object>(fsdecode)(self.attr("db_path"));
    std::string text = rt::to_utf8(path);
    // The C API would stop at the NUL and open another file.
    if (text.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    return text;
}

// A Python int as an SQLite INTEGER, refused as Python's sqlite3 refuses
// to bind one that does not fit.
std::int64_t int64_of(py::handle n) {
    // A value out of range sets overflow and returns -1 without a Python exception, so the flag is
    // tested first. After that, -1 is either a real -1 or an error, and PyErr_Occurred tells
    // which.
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    if (overflow) throw std::overflow_error(too_large);
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// int(v) of a count argument, which must be a number.
py::object int_arg(py::handle v, const char* name) {
    // A bool passes, being an int in Python; the text "5" is refused although int() would take it.
    if (!(PyLong_Check(v.ptr()) || PyFloat_Check(v.ptr()))) rt::type_error(name, "a number", v);
    // Floats are cut towards zero, 2.9 to 2 and -0.5 to 0. NaN and infinity have no integer value
    // and raise.
    py::object n = py::reinterpret_steal<py::object>(PyNumber_Long(v.ptr()));
    if (!n) throw py::error_already_set();
    return n;
}

// A daily limit as a count of calls: a positive whole number that SQLite
// can hold. Anything else makes the policy unusable, with a message that
// names the field and the tool; a limit is never rounded to another.
std::int64_t whole_limit(py::handle value, py::handle tool_name) {
    py::str tool = rt::text_of(tool_name);
    py::object n;
    // True and False are ints in Python and would read as 1 and 0. Excluded here, they reach the
    // last branch and are refused.
    if (PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr())) {
        n = py::reinterpret_borrow<py::object>(value);
    } else if (PyFloat_Check(value.ptr()) && std::isfinite(PyFloat_AS_DOUBLE(value.ptr()))) {
        double v = PyFloat_AS_DOUBLE(value.ptr());
        // 100.0 is accepted as 100 and 2.5 is refused. A whole but huge float such as 1e300 gets
        // past this test and is stopped by the overflow check below.
        if (v != std::floor(v)) raise_unavailable(py::str(text::policy_limit_whole_zh) + tool, py::none());
        n = py::reinterpret_steal<py::object>(PyNumber_Long(value.ptr()));
        if (!n) throw py::error_already_set();
    } else if (PyUnicode_Check(value.ptr())) {
        // "50" gives 50, while "2.5" and "abc" raise and are reported as an invalid limit.
        n = py::reinterpret_steal<py::object>(PyNumber_Long(value.ptr()));  // int(text): digits only
        if (!n) {
            // Constructing error_already_set takes the pending error and clears it. Exceptions
            // outside Exception, such as KeyboardInterrupt, go on unchanged and don't become a
            // quota failure.
            py::error_already_set e;
            if (!e.matches(PyExc_Exception)) throw e;
            raise_unavailable(py::str(text::policy_limit_invalid_zh) + tool, rt::exception_value(e));
        }
    } else {
        raise_unavailable(py::str(text::policy_limit_invalid_zh) + tool, py::none());
    }
    // Compared as Python ints, before the conversion to 64 bits, so -10**30 is reported as not
    // positive and not as too large.
    if (n <= py::int_(0)) raise_unavailable(py::str(text::policy_limit_positive_zh) + tool, py::none());
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    if (overflow) raise_unavailable(py::str(text::policy_limit_too_large_zh) + tool, py::none());
    return v;
}

// Turns the policy into plain C++ data that can be used once the GIL is released. The limit is
// checked here, before the database work that uses the result.
PolicyData policy_data(py::handle policy) {
    PolicyData pd;
    pd.service = from_python(policy.attr("service"));
    pd.daily_limit = whole_limit(policy.attr("daily_limit"), policy.attr("tool_name"));
    return pd;
}

Identity identity_of(py::handle identity) {
    IdentityParts p = identity_parts(identity);
    Identity id{p.type, p.key, p.hash, {}};
    // Just identities of type "email" get a bonus address; for other types it stays empty.
    if (id.type == "email") id.bonus_email = rt::to_utf8(normalise_email(rt::from_utf8(id.key)));
    return id;
}

std::int64_t count_arg(py::handle v, const char* name) { return int64_of(int_arg(v, name)); }

// Stamps of a moment given from Python (any aware datetime).
Stamps stamps_of_moment(py::handle moment) {
    // The three texts come from the same moment, so the day, the reset time and the update stamp
    // agree.
    py::module_ m = handles().module;
    return Stamps{m.attr("_beijing_day_key")(moment).cast<std::string>(), reset_at_iso(moment).cast<std::string>(),
                  m.attr("_updated_at_iso")(moment).cast<std::string>()};
}

// ------------------------------------------------------------ connections

// An open connection of the store, as _connect hands it out: autocommit,
// rows readable by name and by position.
struct Connection {
    // Null after close(). Methods go through get(), which then raises ProgrammingError; __exit__
    // tests the pointer itself.
    std::unique_ptr<Database> db;
    Database& get() {
        if (!db) rt::raise(py::module_::import("sqlite3").attr("ProgrammingError"), "Cannot operate on a closed database.");
        return *db;
    }
};

// names and values run in parallel. Rows of one result share a single names tuple.
struct Row {
    py::tuple names, values;
    py::object item(py::object key) const {
        if (rt::is_str(key)) {
            std::string k = key.cast<std::string>();
            // An exact match over all names comes before the case-insensitive one, so with columns
            // "a" and "A" the key "A" finds the second. Among equal names the first wins.
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i].cast<std::string>() == k) return values[i];
            for (size_t i = 0; i < names.size(); ++i)
                if (strcasecmp(names[i].cast<std::string>().c_str(), k.c_str()) == 0) return values[i];
            throw py::key_error("No item with that key");
        }
        Py_ssize_t n = static_cast<Py_ssize_t>(values.size());
        Py_ssize_t i = key.cast<Py_ssize_t>();
        // With three values, -1 becomes 2, the last one, while -4 becomes -1 and is refused below.
        if (i < 0) i += n;
        if (i < 0 || i >= n) throw py::index_error("Index out of range");
        return values[static_cast<size_t>(i)];
    }
};

// Unlike guarded, this lets the sqlite3 error classes out as they are, without wrapping them in
// QuotaUnavailableError. The methods that work on an open connection use it.
template <class F>
auto db_call(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (py::error_already_set&) {
        throw;
    } catch (...) {
        raise_python_error(std::current_exception());
    }
}

py::list execute(Connection& c, const std::string& sql, py::object parameters) {
    std::vector<Value> params;
    // Parameters are converted, and the connection is checked, while the GIL is still held, since
    // both can raise Python exceptions. The lambda below handles C++ values alone.
    for (auto p : parameters) params.push_back(from_python(p));
    std::vector<std::vector<Value>> rows;
    std::vector<std::string> names;
    Database& db = c.get();
    db_call([&] {
        py::gil_scoped_release nogil;
        // Declared after nogil, so it is destroyed before the GIL is taken back, also when a step
        // throws.
        Statement s(db.raw(), sql.c_str());
        // SQLite numbers parameters from 1 but columns from 0, hence i + 1 here and plain i below.
        for (size_t i = 0; i < params.size(); ++i) s.bind(static_cast<int>(i + 1), params[i]);
        for (int i = 0; i < s.columns(); ++i) names.push_back(s.column_name(i));
        // The whole result is read into memory before the first Python object is built, so a large
        // query costs memory for all its rows at once.
        while (s.step()) {
            std::vector<Value> row;
            for (int i = 0; i < s.columns(); ++i) row.push_back(s.column(i));
            rows.push_back(std::move(row));
        }
    });
    py::list name_list;
    for (const auto& n : names) name_list.append(py::str(n));
    py::tuple name_tuple(name_list);
    py::list out;
    for (const auto& row : rows) {
        py::list vals;
        for (const auto& v : row) vals.append(to_python(v));
        out.append(py::cast(Row{name_tuple, py::tuple(vals)}));
    }
    return out;
}

Connection& conn_of(py::handle conn) { return conn.cast<Connection&>(); }

// ----------------------------------------------------------- operations

py::object counting(py::object self, py::object policy, py::object identity, Count op) {
    // The moment is fixed once, before a possible wait for the write lock. A call that starts at
    // 23:59:59 and gets the lock after midnight still counts for the day it started.
    double now = rt::wall_seconds();
    // Outside guarded, so a bad identity raises its own error and not QuotaUnavailableError.
    Identity id = identity_of(identity);
    return guarded([&]() -> py::object {
        std::string path = db_path_of(self);
        PolicyData pd = policy_data(policy);
        Stamps stamps = stamps_at(now);
        CountResult r;
        {
            // The inner scope gives the GIL back before snapshot builds its dict; r is declared
            // outside it to survive.
            py::gil_scoped_release nogil;
            r = count_call(path, pd, id, stamps, op);
        }
        py::dict snap = snapshot(policy.attr("service"), r.limit, r.calls, r.failures, stamps.reset_at);
        // Only reserve can turn a call away, so only it returns the allowed flag beside the
        // snapshot.
        if (op == Count::reserve) return py::make_tuple(py::bool_(r.allowed), snap);
        return snap;
    });
}

// The parameters are objects taken by value: the coroutine frame then owns a reference to each,
// and they stay alive until the coroutine is stepped.
rt::Async<py::object> reserve(py::object self, py::object policy, py::object identity) {
    co_return counting(self, policy, identity, Count::reserve);
}
rt::Async<py::object> refund_failure(py::object self, py::object policy, py::object identity) {
    co_return counting(self, policy, identity, Count::refund_failure);
}
rt::Async<py::object> refund_cached_call(py::object self, py::object policy, py::object identity) {
    co_return counting(self, policy, identity, Count::refund_cached_call);
}
// Named apart from the function snapshot, which counting calls to build the result. Python sees
// this one as "snapshot".
rt::Async<py::object> snapshot_op(py::object self, py::object policy, py::object identity) {
    co_return counting(self, policy, identity, Count::snapshot);
}

py::str stripped_text(py::handle v) {
    // None would otherwise become the text "None" and pass as a tool or service name.
    if (!rt::truthy(v)) return py::str("");
    return rt::strip(rt::text_of(v));
}

py::object int_or_unusable(py::handle value, const char* prefix, py::handle tool_name) {
    PyObject* n = PyNumber_Long(value.ptr());
    if (n) return py::reinterpret_steal<py::object>(n);
    // Takes over the error PyNumber_Long left pending. It must be cleared before more Python
    // calls, and it becomes the cause of the new exception.
    py::error_already_set e;
    if (!e.matches(PyExc_Exception)) throw e;
    py::object exc = rt::exception_value(e);
    raise_unavailable(py::str(prefix) + py::str(tool_name), exc);
}

// Takes anything indexable by column name: the dict from get_policy or a _QuotaRow.
py::object policy_from_row(py::object row) {
    py::str tool = stripped_text(row[py::str("tool_name")]);
    py::str service = stripped_text(row[py::str("service")]);
    py::str tz = stripped_text(row[py::str("timezone")]);
    if (PyUnicode_GetLength(tz.ptr()) == 0) tz = py::str(text::shanghai);
    // The limit is checked before the names, so a row with a bad limit and an empty tool name
    // reports the limit.
    py::int_ limit(whole_limit(row[py::str("daily_limit")], tool));
    if (PyUnicode_GetLength(tool.ptr()) == 0) raise_unavailable(text::policy_tool_empty_zh);
    if (PyUnicode_GetLength(service.ptr()) == 0) raise_unavailable(py::str(text::policy_service_empty_zh) + tool, py::none());
    return make_policy(tool, service, limit, tz);
}

// Same order as the columns of sql::policy_read. get_policy pairs names and values by position, so
// index 2 must stay daily_limit; a column added to the query needs a name here.
const char* const policy_columns[] = {"tool_name", "service", "daily_limit", "enabled", "timezone"};

rt::Async<py::object> get_policy(py::object self, py::object tool_name) {
    std::string tool = rt::to_utf8(rt::require_str(tool_name, "tool_name"));
    py::object row = guarded([&]() -> py::object {
        std::string path = db_path_of(self);
        std::optional<std::vector<Value>> values;
        {
            py::gil_scoped_release nogil;
            values = read_policy(path, tool);
        }
        // No row becomes None, which the caller of get_policy can't tell from a disabled policy.
        if (!values) return py::none();
        py::dict d;
        for (size_t i = 0; i < values->size(); ++i) d[policy_columns[i]] = to_python((*values)[i]);
        return d;
    });
    if (row.is_none()) co_return py::none();
    py::object enabled = row[py::str("enabled")];
    // NULL and 0 mean disabled and end here. A stored 0.5 is truthy, passes, becomes 0 as an
    // integer below and then counts as disabled too.
    if (!rt::truthy(enabled)) co_return py::none();
    // An `enabled` that cannot be read makes the policy unusable: the call
    // is refused like one with a bad limit, never run on a guess.
    py::object flag = int_or_unusable(enabled, text::policy_enabled_invalid_zh, stripped_text(row[py::str("tool_name")]));
    if (!rt::truthy(flag)) co_return py::none();
    // The limit and the names are checked only now, so a disabled policy with a bad limit gives
    // None and no error.
    co_return policy_from_row(row);
}

rt::Async<py::object> upsert_bonus_daily_limit(py::object self, py::object service, py::object email,
                                               py::object bonus_daily_limit) {
    rt::require_str(service, "service");
    rt::require_str(email, "email");
    py::object bonus = int_arg(bonus_daily_limit, "bonus_daily_limit");
    // Tested after the cut to an integer. Zero is allowed and is stored as a bonus of 0.
    if (bonus < py::int_(0)) throw py::value_error(text::bonus_negative_zh);
    std::string stamp = stamps_at(rt::wall_seconds()).updated_at;
    std::string normalised = rt::to_utf8(normalise_email(email));
    std::string svc = rt::to_utf8(service);
    // Declared outside the try block because the connection made there is used by the guarded step
    // further down.
    std::unique_ptr<Database> db;
    try {
        std::string path = db_path_of(self);
        // Comes after db_path_of, which needs the GIL. If connect_db throws, the GIL is back
        // before the handler builds its exceptions.
        py::gil_scoped_release nogil;
        db = connect_db(path);
    } catch (...) {
        // _connect's own QuotaUnavailableError, wrapped once more as every
        // failure of the upsert is.
        py::object raw = python_error(std::current_exception());
        py::object inner = handles().QuotaUnavailableError(rt::text_of(raw));
        // SetCause and SetContext each steal a reference, so each call gets one of its own; raw
        // keeps and later drops its own.
        PyException_SetCause(inner.ptr(), raw.inc_ref().ptr());
        PyException_SetContext(inner.ptr(), raw.inc_ref().ptr());
        raise_unavailable(rt::text_of(inner), inner);
    }
    guarded([&] {
        // Inside guarded, so a bonus of 2**63, too big for SQLite, leaves as
        // QuotaUnavailableError, while a negative one has already raised ValueError.
        std::int64_t value = int64_of(bonus);
        py::gil_scoped_release nogil;
        upsert_bonus(*db, svc, normalised, value, stamp);
    });
    co_return py::none();
}

// ------------------------------------------------- the class and its parts

void store_init(py::object self, py::object db_path) {
    // None and an empty text both choose the default path.
    if (rt::truthy(db_path)) {
        static PyObject* path_cls = py::object(py::module_::import("pathlib").attr("Path")).release().ptr();
        self.attr("db_path") = py::reinterpret_borrow<py::object>(path_cls)(db_path);
    } else {
        self.attr("db_path") = default_sqlite_path();
    }
}

py::object store_connect(py::object self) {
    return guarded([&]() -> py::object {
        std::string path = db_path_of(self);
        std::unique_ptr<Database> db;
        {
            py::gil_scoped_release nogil;
            db = connect_db(path);
        }
        // The Python object becomes the owner: the database closes on close() or when that object
        // is destroyed. Leaving a with block does not close it.
        return py::cast(Connection{std::move(db)});
    });
}

// A schema step of the store as a method on a connection from _connect.
void def_schema_step(py::handle cls, const char* name, void (*step)(Database&)) {
    // step is captured by value, since the registered method outlives this call.
    rt::def_method(
        cls, name,
        [step](py::object, py::object conn) {
            // get() can raise for a closed connection, so it runs before the GIL is released.
            Database& db = conn_of(conn).get();
            db_call([&] {
                py::gil_scoped_release nogil;
                step(db);
            });
        },
        py::arg("conn"));
}

}  // namespace

void export_store(py::module_& m) {
    // Registration must come before the first connection is handed out, as py::cast fails for an
    // unknown type. Of the methods below, commit without an open transaction raises SQLite's
    // error, while rollback ignores that failure; both raise on a closed connection.
    py::class_<Connection>(m, "_QuotaConnection")
        .def("execute", &execute, py::arg("sql"), py::arg("parameters") = py::tuple())
        .def("commit", [](Connection& c) { db_call([&] { c.get().exec("COMMIT"); }); })
        .def("rollback", [](Connection& c) { c.get().rollback_quietly(); })
        .def("close", [](Connection& c) { c.db.reset(); })
        .def_property_readonly("in_transaction", [](Connection& c) { return c.get().in_transaction(); })
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](Connection& c, py::object type, py::object, py::object) {
            // A connection closed inside the with block leaves nothing to commit, and get() would
            // raise here.
            if (!c.db) return false;
            if (type.is_none()) {
                // SQLite fails a COMMIT outside a transaction, so a block that has already
                // committed, or never began one, skips it.
                if (c.db->in_transaction()) db_call([&] { c.db->exec("COMMIT"); });
            } else {
                c.db->rollback_quietly();
            }
            // False lets an exception from the with block carry on after the rollback.
            return false;
        });
    // Rows returned by execute are cast to this class, so it has to be registered as well.
    py::class_<Row>(m, "_QuotaRow")
        .def("__getitem__", &Row::item)
        .def("__len__", [](const Row& r) { return r.values.size(); })
        .def("__iter__", [](const Row& r) { return py::iter(r.values); })
        .def("keys", [](const Row& r) { return py::list(r.names); })
        .def("__repr__", [](const Row& r) { return py::str("<row {}>").format(py::repr(r.values)); });

    m.def("_policy_from_row", &policy_from_row, py::arg("row"));

    py::dict attrs;
    attrs["__doc__"] = text::store_doc;
    py::object cls = rt::make_class(m, "SQLiteQuotaStore", reinterpret_cast<PyObject*>(&PyBaseObject_Type), attrs);
    handles().SQLiteQuotaStore = cls;
    rt::def_method(cls, "__init__", &store_init, py::arg("db_path") = py::none(),
                   rt::types("db_path: str | os.PathLike[str] | None -> None"));
    rt::def_method(cls, "_connect", &store_connect);
    def_schema_step(cls, "_ensure_schema", &ensure_schema);
    def_schema_step(cls, "_insert_default_policies", &insert_default_policies);
    def_schema_step(cls, "_apply_veda_policy_migration", &apply_veda_policy_migration);
    rt::def_method(cls, "_effective_daily_limit",
                   [](py::object, py::object conn, py::object policy, py::object identity_type, py::object identity_key) {
                       rt::require_str(identity_type, "identity_type");
                       rt::require_str(identity_key, "identity_key");
                       Identity id{rt::to_utf8(identity_type), rt::to_utf8(identity_key), {}, {}};
                       // Filled whatever the identity type is, unlike in identity_of, which does
                       // so for "email" alone. The hash stays empty, as the method isn't given
                       // one.
                       id.bonus_email = rt::to_utf8(normalise_email(identity_key));
                       PolicyData pd = policy_data(policy);
                       Database& db = conn_of(conn).get();
                       return db_call([&] {
                           py::gil_scoped_release nogil;
                           return effective_daily_limit(db, pd, id);
                       });
                   },
                   py::arg("conn"), py::arg("policy"), py::arg("identity_type"), py::arg("identity_key"));
    rt::def_method(cls, "_read_or_create_record",
                   [](py::object, py::object conn, py::object policy, py::object identity_type, py::object identity_key,
                      py::object identity_hash, py::object now) {
                       // The last member, bonus_email, stays empty, so no bonus address reaches
                       // read_or_create_record from here.
                       Identity id{rt::to_utf8(rt::require_str(identity_type, "identity_type")),
                                   rt::to_utf8(rt::require_str(identity_key, "identity_key")),
                                   rt::to_utf8(rt::require_str(identity_hash, "identity_hash")), {}};
                       PolicyData pd = policy_data(policy);
                       Stamps st = stamps_of_moment(now);
                       Database& db = conn_of(conn).get();
                       auto r = db_call([&] {
                           py::gil_scoped_release nogil;
                           return read_or_create_record(db, pd, id, st);
                       });
                       return py::make_tuple(r.first, r.second);
                   },
                   py::arg("conn"), py::arg("policy"), py::arg("identity_type"), py::arg("identity_key"),
                   py::arg("identity_hash"), py::arg("now"));
    rt::def_method(cls, "_update_record",
                   [](py::object, py::object conn, py::object policy, py::object identity_key, py::object identity_hash,
                      py::object calls, py::object failures, py::object effective_limit, py::object now) {
                       std::string key = rt::to_utf8(rt::require_str(identity_key, "identity_key"));
                       std::string hash = rt::to_utf8(rt::require_str(identity_hash, "identity_hash"));
                       // Converted one after another before the database is touched, so the first
                       // bad count is the one reported and nothing has been written. 7.9 becomes
                       // 7; a count beyond 64 bits is refused.
                       std::int64_t c = count_arg(calls, "calls");
                       std::int64_t f = count_arg(failures, "failures");
                       std::int64_t l = count_arg(effective_limit, "effective_limit");
                       PolicyData pd = policy_data(policy);
                       Stamps st = stamps_of_moment(now);
                       Database& db = conn_of(conn).get();
                       // Uses db_call, so a failing update shows its sqlite3 class here, whereas
                       // the same failure inside reserve is wrapped by guarded.
                       db_call([&] {
                           py::gil_scoped_release nogil;
                           update_record(db, pd, key, hash, c, f, l, st);
                       });
                   },
                   py::arg("conn"), py::arg("policy"), py::arg("identity_key"), py::arg("identity_hash"),
                   py::arg("calls"), py::arg("failures"), py::arg("effective_limit"), py::arg("now"));

    rt::def_async_method(cls, "get_policy", &get_policy, py::arg("tool_name"), text::get_policy_doc,
                         rt::types("tool_name: str -> QuotaPolicy | None"));
    rt::def_async_method(cls, "reserve", &reserve, py::arg("policy"), py::arg("identity"), text::reserve_doc,
                         rt::types("policy: QuotaPolicy, identity: str -> tuple[bool, QuotaSnapshot]"));
    rt::def_async_method(cls, "refund_failure", &refund_failure, py::arg("policy"), py::arg("identity"),
                         text::refund_failure_doc,
                         rt::types("policy: QuotaPolicy, identity: str -> QuotaSnapshot"));
    rt::def_async_method(cls, "refund_cached_call", &refund_cached_call, py::arg("policy"), py::arg("identity"),
                         text::refund_cached_doc, rt::types("policy: QuotaPolicy, identity: str -> QuotaSnapshot"));
    rt::def_async_method(cls, "snapshot", &snapshot_op, py::arg("policy"), py::arg("identity"), text::snapshot_doc,
                         rt::types("policy: QuotaPolicy, identity: str -> QuotaSnapshot"));
    rt::def_async_method(cls, "upsert_bonus_daily_limit", &upsert_bonus_daily_limit, py::arg("service"),
                         py::arg("email"), py::arg("bonus_daily_limit"), text::upsert_bonus_doc,
                         rt::types("service: str, email: str, bonus_daily_limit: int -> None"));
}

}  // namespace harbex::quota
