// The default telemetry connection: MariaDB Connector/C behind the small
// DB-API surface the summaries use (cursor blocks, execute with %s
// parameters, fetchall of rows keyed by column name, close).
#include "pallardy.hpp"

#include <mysql.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace harbex::pallardy {

namespace {

// Lets Python code query a MySQL server through a connection and cursor pair. connect_mysql copies
// the settings into C++ values and opens the handle; a cursor then binds parameters into the
// statement text, run() sends it and copies the whole result, and convert() turns the texts into
// Python values. Network work happens with the GIL released, so errors are gathered as text there
// and raised through fail() once the GIL is held again. Cursors share ownership of their
// connection, whose mutex keeps statements and closing apart.
constexpr unsigned kReadWriteTimeout = 10;

// Found through the module's import path, so it works only after export_mysql has registered the
// exception there.
py::object error_class() { return py::module_::import(kModuleName).attr("MySqlError"); }

// Creates a Python exception and so needs the GIL. Do not call it inside a block that has released
// it.
[[noreturn]] void fail(const std::string& message) {
    rt::raise(error_class(), rt::scrub_utf8(message));
}

// Owns the client handle; a null handle means closed. The lock must be held while a statement runs
// or the handle is closed, because both can happen on different Python threads.
class Connection {
public:
    MYSQL* handle = nullptr;
    std::mutex lock;
    // An explicit close sets the handle to null, so the handle is not closed a second time here.
    ~Connection() {
        if (handle) mysql_close(handle);
    }
    MYSQL* open() {
        if (!handle) fail("connection is closed");
        return handle;
    }
    [[noreturn]] void raise_last() { fail(std::string(mysql_error(handle)) + " (" + std::to_string(mysql_errno(handle)) + ")"); }
};

// Plain C++ data, so it can be filled without the GIL. Position j of a row belongs to names[j] and
// fields[j]; an empty optional is SQL NULL, which differs from an empty string.
struct Result {
    std::vector<std::string> names;
    std::vector<MYSQL_FIELD> fields;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

std::string escaped(Connection& c, const std::string& text) {
    // Escaping can at most double the bytes, and the library adds a terminating zero: three bytes
    // of a'b need room for 7, and the call returns 4.
    std::string out(text.size() * 2 + 1, '\0');
    unsigned long n = mysql_real_escape_string(c.handle, out.data(), text.data(), static_cast<unsigned long>(text.size()));
    out.resize(n);
    return "'" + out + "'";
}

std::string literal(Connection& c, py::handle value) {
    if (value.is_none()) return "NULL";
    // Tested ahead of int because Python's bool is a subclass of int, and its repr is the word
    // True, not a number.
    if (rt::is_bool(value)) return rt::truthy(value) ? "1" : "0";
    if (rt::is_int(value) || rt::is_float(value)) return rt::to_utf8(py::repr(value));
    if (rt::is_str(value)) return escaped(c, rt::to_utf8(value));
    if (PyBytes_Check(value.ptr())) return escaped(c, std::string(PyBytes_AS_STRING(value.ptr()), PyBytes_GET_SIZE(value.ptr())));
    py::module_ dt = py::module_::import("datetime");
    // These go out as quoted text in their str() form, for example '2024-05-01 10:00:00', and the
    // server converts them to the column's type.
    if (rt::is_instance(value, dt.attr("datetime")) || rt::is_instance(value, dt.attr("date")) ||
        rt::is_instance(value, rt::import_attr("decimal", "Decimal")))
        return escaped(c, rt::to_utf8(py::str(value)));
    rt::type_error("parameter", "None, bool, int, float, str, bytes, date, datetime or Decimal", value);
}

// The statement with its %s placeholders replaced by quoted literals, in
// order; %% stands for one %.
std::string bind_params(Connection& c, const std::string& query, py::handle params) {
    std::vector<py::object> values;
    if (!params.is_none()) values = rt::read_iterable(params, "args");
    std::string out;
    // Counts the values used so far. The loop walks the statement alone and copies literals
    // straight to the output, so a "%s" inside a value is not taken for a placeholder.
    size_t next = 0;
    for (size_t i = 0; i < query.size(); ++i) {
        if (query[i] == '%' && i + 1 < query.size() && query[i + 1] == 's') {
            if (next >= values.size()) rt::raise(PyExc_TypeError, "not enough arguments for the statement");
            out += literal(c, values[next++]);
            ++i;
        } else if (query[i] == '%' && i + 1 < query.size() && query[i + 1] == '%' && !values.empty()) {
            // Applies only when there are parameters: "LIKE 'a%%' AND id = %s" with 7 becomes
            // "LIKE 'a%' AND id = 7". Without parameters both percent signs stay as written.
            out += '%';
            ++i;
        } else {
            out += query[i];
        }
    }
    // Surplus values are an error just as missing ones are, so a statement and its arguments
    // cannot drift apart unnoticed.
    if (next != values.size()) rt::raise(PyExc_TypeError, "not all arguments converted in the statement");
    return out;
}

// The server sends each value as text, and the column type decides which Python type parses it.
// SQL NULL is handled by the caller and does not arrive here.
py::object convert(const MYSQL_FIELD& f, const std::string& v) {
    switch (f.type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR:
        // Parsed by Python's int, so an unsigned 64-bit value such as 18446744073709551615 keeps
        // all its digits.
        return py::int_(py::str(v));
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
        return rt::import_attr("decimal", "Decimal")(v);
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE:
        return py::float_(py::module_::import("builtins").attr("float")(v));
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_DATE: {
        // A zero date has no Python form: it stays text.
        try {
            py::module_ dt = py::module_::import("datetime");
            if (f.type == MYSQL_TYPE_DATE) return dt.attr("date").attr("fromisoformat")(v);
            return dt.attr("datetime").attr("fromisoformat")(v);
        } catch (py::error_already_set& e) {
            // A parse failure alone falls back to text; other errors pass on.
            if (!e.matches(PyExc_ValueError)) throw;
            return py::str(v);
        }
    }
    default:
        // Text and binary columns share the same type codes; character set number 63 marks the
        // binary ones, which must stay bytes.
        if (f.charsetnr == 63) return py::bytes(v);
        // Bytes that are not valid UTF-8 become replacement characters, so one damaged value does
        // not fail the whole query.
        return py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(v.data(), static_cast<Py_ssize_t>(v.size()), "replace"));
    }
}

Result run(Connection& c, const std::string& sql) {
    Result r;
    std::string error;
    {
        py::gil_scoped_release nogil;
        // The lock is taken after the GIL is released and given back before the GIL is retaken. A
        // thread waiting for it therefore does not hold the GIL, which could otherwise deadlock
        // with the thread that owns the lock.
        std::lock_guard<std::mutex> guard(c.lock);
        MYSQL* h = c.handle;
        if (!h) {
            error = "connection is closed";
        } else if (mysql_real_query(h, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
            error = std::string(mysql_error(h)) + " (" + std::to_string(mysql_errno(h)) + ")";
        } else if (MYSQL_RES* res = mysql_store_result(h)) {
            unsigned n = mysql_num_fields(res);
            MYSQL_FIELD* fields = mysql_fetch_fields(res);
            for (unsigned i = 0; i < n; ++i) {
                r.fields.push_back(fields[i]);
                r.names.emplace_back(fields[i].name, fields[i].name_length);
            }
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                // Values may contain zero bytes, so their lengths come from the library; they
                // describe the current row and are fetched again for the next one.
                unsigned long* lengths = mysql_fetch_lengths(res);
                std::vector<std::optional<std::string>> values;
                for (unsigned i = 0; i < n; ++i)
                    values.push_back(row[i] ? std::optional<std::string>(std::string(row[i], lengths[i])) : std::nullopt);
                r.rows.push_back(std::move(values));
            }
            mysql_free_result(res);
            // Field names point into the freed result: keep only copies.
            for (auto& f : r.fields) f.name = nullptr, f.org_name = nullptr, f.table = nullptr,
                                     f.org_table = nullptr, f.db = nullptr, f.catalog = nullptr, f.def = nullptr;
        } else if (mysql_field_count(h) != 0) {
            // No result although the statement has columns means that fetching it failed. With a
            // column count of zero the statement simply returns no rows, and the result stays
            // empty.
            error = std::string(mysql_error(h)) + " (" + std::to_string(mysql_errno(h)) + ")";
        }
    }
    if (!error.empty()) fail(error);
    return r;
}

// Holds its connection alive through the shared pointer. Closing a cursor drops its rows and
// leaves the connection open for others.
class Cursor {
public:
    std::shared_ptr<Connection> conn;
    py::list rows;
    py::object execute(py::object query, py::object args) {
        std::string sql = bind_params(*conn, rt::to_utf8(rt::require_str(query, "query")), args);
        Result r = run(*conn, sql);
        py::list out;
        for (auto& row : r.rows) {
            py::dict record;
            // Rows are keyed by column name, so when two columns share a name the later one wins;
            // give them aliases in the statement.
            for (size_t i = 0; i < row.size(); ++i)
                record[py::str(r.names[i])] = row[i] ? convert(r.fields[i], *row[i]) : py::object(py::none());
            out.append(record);
        }
        // Replaced only after every row has converted, so a failing statement leaves the earlier
        // rows in place.
        rows = out;
        return py::int_(r.rows.size());
    }
    // Hands the rows over and leaves an empty list, so a second call without a new execute returns
    // nothing.
    py::list fetchall() {
        py::list out = rows;
        rows = py::list();
        return out;
    }
};

std::string setting_text(py::handle settings, const char* name) {
    py::object v = settings.attr(name);
    return v.is_none() ? std::string() : rt::to_utf8(rt::text_of(v));
}

}  // namespace

py::object connect_mysql(py::handle settings) {
    std::string host = setting_text(settings, "host"), user = setting_text(settings, "user"),
                password = setting_text(settings, "password"), database = setting_text(settings, "database"),
                ca = setting_text(settings, "ssl_ca");
    unsigned port = py::int_(settings.attr("port")).cast<unsigned>();
    // The fraction is cut off: 2.9 becomes 2, and 0.5 becomes 0, which the next line raises to 1.
    unsigned connect_timeout = static_cast<unsigned>(py::float_(settings.attr("connect_timeout_seconds")).cast<double>());
    if (connect_timeout == 0) connect_timeout = 1;

    auto conn = std::make_shared<Connection>();
    std::string error;
    {
        // From here to the end of the block no Python object may be touched, which is why the
        // settings were copied to C++ strings first.
        py::gil_scoped_release nogil;
        MYSQL* h = mysql_init(nullptr);
        if (!h) {
            error = "MySQL client could not be initialised";
        } else {
            // Stored at once so that the Connection's destructor closes the handle if anything
            // below fails.
            conn->handle = h;
            unsigned rw = kReadWriteTimeout;
            // The options take effect when the connection is made, so they have to be set between
            // mysql_init and mysql_real_connect.
            mysql_optionsv(h, MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout);
            mysql_optionsv(h, MYSQL_OPT_READ_TIMEOUT, &rw);
            mysql_optionsv(h, MYSQL_OPT_WRITE_TIMEOUT, &rw);
            mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, "utf8mb4");
            my_bool verify = ca.empty() ? 0 : 1;
            if (!ca.empty()) {
                // With a CA file the connection must use TLS, so a server that does not offer it
                // is refused.
                my_bool enforce = 1;
                mysql_optionsv(h, MYSQL_OPT_SSL_CA, ca.c_str());
                mysql_optionsv(h, MYSQL_OPT_SSL_ENFORCE, &enforce);
            }
            mysql_optionsv(h, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
            // The client library reads the host "localhost" as its Unix
            // socket and ignores the port; a configured port means TCP, as
            // for the mysql command line and Python's MySQL clients.
            if (port != 0) {
                unsigned tcp = MYSQL_PROTOCOL_TCP;
                mysql_optionsv(h, MYSQL_OPT_PROTOCOL, &tcp);
            }
            // An empty database name is passed as null, which connects without a default schema.
            // Autocommit makes each statement its own transaction, so later reads are not tied to
            // the snapshot of an earlier one.
            if (!mysql_real_connect(h, host.c_str(), user.c_str(), password.c_str(),
                                    database.empty() ? nullptr : database.c_str(), port, nullptr, 0) ||
                mysql_autocommit(h, 1) != 0)
                error = std::string(mysql_error(h)) + " (" + std::to_string(mysql_errno(h)) + ")";
        }
    }
    if (!error.empty()) fail(error);
    return py::cast(conn);
}

void export_mysql(py::module_& m) {
    rt::make_exception(m, "MySqlError", PyExc_Exception).attr("__doc__") =
        "A telemetry database connection or statement failed; the message is the client library's, scrubbed.";
    py::class_<Connection, std::shared_ptr<Connection>>(m, "_MySqlConnection")
        .def("cursor", [](std::shared_ptr<Connection> self) {
            auto c = std::make_shared<Cursor>();
            c->conn = self;
            return c;
        })
        .def("close", [](Connection& self) {
            // Releasing the GIL before waiting for the lock lets a running statement finish first.
            // Closing again finds a null handle and does nothing.
            py::gil_scoped_release nogil;
            std::lock_guard<std::mutex> guard(self.lock);
            if (self.handle) mysql_close(self.handle);
            self.handle = nullptr;
        });
    py::class_<Cursor, std::shared_ptr<Cursor>>(m, "_MySqlCursor")
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](Cursor& self, py::object, py::object, py::object) {
            self.rows = py::list();
            // Returning false lets an exception raised inside the block go on to the caller.
            return false;
        }, py::arg("exc_type"), py::arg("exc"), py::arg("tb"))
        .def("execute", &Cursor::execute, py::arg("query"), py::arg("args") = py::none())
        .def("fetchall", &Cursor::fetchall)
        .def("close", [](Cursor& self) { self.rows = py::list(); });
    m.def("_connect_mysql", &connect_mysql, py::arg("settings"));
}

}  // namespace harbex::pallardy
