#include "rt/log.hpp"
#include "rt/controls.hpp"
#include "rt/scrub.hpp"

#include <algorithm>

#include <string>
#include <tuple>

namespace harbex::rt {

py::object Logger::logger() const {
    static PyObject* get_logger = nullptr;
    return gil_once(get_logger, [] { return py::module_::import("logging").attr("getLogger"); })(name_);
}

// Where the record says it was made: the Python code that called into the
// module, as Logger.findCaller names it for a call made from Python. (That
// method assumes logging's own frames above it, which only 3.11 and later
// look for rather than count, so it is not asked.)
std::tuple<py::object, py::object, py::object> Logger::caller() {
    PyFrameObject* frame = PyEval_GetFrame();
    if (frame == nullptr) return {py::str("(unknown file)"), py::int_(0), py::str("(unknown function)")};
    py::object code = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(PyFrame_GetCode(frame)));
    return {code.attr("co_filename"), py::int_(PyFrame_GetLineNumber(frame)), code.attr("co_name")};
}

bool Logger::enabled(int level) const { return truthy(logger().attr("isEnabledFor")(level)); }

void Logger::with_traceback(int level, const char* fmt, py::tuple args, py::handle error) const {
    if (!enabled(level)) return;
    static PyObject* format_exception = nullptr;
    py::handle fe = gil_once(format_exception, [] { return py::module_::import("traceback").attr("format_exception"); });
    // The frames' lines are the program's own; an error's message (and its
    // notes) may hold outside text, which must not start a line of its own
    // after the record's: its control characters are escaped, the line
    // break that ends the piece kept.
    py::list pieces;
    for (py::handle piece : fe(error)) {
        if (!is_str(piece)) continue;
        u32 text = to_u32(piece);
        u32view core = u32view(text).substr(std::min(text.find_first_not_of(U" |"), text.size()));
        bool own = text.empty() || text[0] == U'\n' || core.substr(0, 6) == U"File \"" ||
                   core.substr(0, 10) == U"Traceback " || core.substr(0, 2) == U"+-" || core.substr(0, 1) == U"[";
        if (own || text.back() != U'\n') {
            pieces.append(piece);
            continue;
        }
        u32 escaped = escape_controls(u32view(text).substr(0, text.size() - 1));
        escaped.push_back(U'\n');
        pieces.append(from_u32(escaped));
    }
    py::object trace = scrub(py::str("").attr("join")(pieces));
    // As Formatter.formatException gives it: no line break at the end.
    trace = trace.attr("rstrip")("\n");

    // The record is made as Logger._log makes it, except that the trace
    // goes in as the already formatted exception text: formatters print
    // exc_text after the line and never format exc_info themselves, so
    // only the scrubbed text can reach a handler.
    py::object lg = logger();
    auto [file, line, func] = caller();
    py::object record = lg.attr("makeRecord")(lg.attr("name"), level, file, line, py::str(fmt), args, py::none(),
                                              func, py::none(), py::none());
    record.attr("exc_text") = trace;
    lg.attr("handle")(record);
}

namespace {

py::object scrubbed_arg(py::handle arg) {
    py::object same = py::reinterpret_borrow<py::object>(arg);
    if (arg.is_none() || PyLong_Check(arg.ptr()) || PyFloat_Check(arg.ptr())) return same;
    PyObject* text = PyObject_Str(arg.ptr());
    if (!text) {
        PyErr_Clear();  // left to the formatter, which reports it as logging does
        return same;
    }
    py::str original = py::reinterpret_steal<py::str>(text);
    py::str clean = scrub(original);
    return clean.equal(original) ? same : py::object(clean);
}

void scrub_record_in_place(py::object record) {
    py::object args = record.attr("args");
    // A record made without arguments holds them as an empty tuple: its
    // message is all there is (the way the library's transport logs).
    if (!truthy(args)) {
        py::object msg = record.attr("msg");
        if (is_str(msg)) record.attr("msg") = scrub(msg);
    } else if (PyTuple_Check(args.ptr())) {
        const Py_ssize_t n = PyTuple_GET_SIZE(args.ptr());
        py::tuple clean(n);
        for (Py_ssize_t i = 0; i < n; ++i) clean[static_cast<size_t>(i)] = scrubbed_arg(PyTuple_GET_ITEM(args.ptr(), i));
        record.attr("args") = clean;
    } else if (PyDict_Check(args.ptr())) {
        py::dict clean;
        for (auto item : py::reinterpret_borrow<py::dict>(args)) clean[item.first] = scrubbed_arg(item.second);
        record.attr("args") = clean;
    }
}

// A record the scrubber cannot read is passed on as it is: failing here
// would fail the request that logs.
void scrub_record(py::handle record) {
    try {
        scrub_record_in_place(py::reinterpret_borrow<py::object>(record));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
}

bool http_client_logger(py::handle name) {
    if (!is_str(name)) return false;
    std::string text = to_utf8(name);
    std::string_view view(text);
    for (std::string_view root : {std::string_view("httpx"), std::string_view("httpcore")})
        if (view == root || (view.size() > root.size() && view.substr(0, root.size()) == root && view[root.size()] == '.'))
            return true;
    return false;
}

// Each module links its own runtime: the factory and the filter are known
// by their names, so that the first module's are the only ones in place.
constexpr const char* kFactoryName = "_harbex_scrubbing_record_factory";
constexpr const char* kFilterName = "_harbex_scrubbing_filter";

bool has_named(py::handle items, const char* name) {
    for (py::handle item : items) {
        py::object own = py::getattr(item, "__name__", py::none());
        if (is_str(own) && to_utf8(own) == name) return true;
    }
    return false;
}

}  // namespace

void scrub_http_client_logs() {
    // Two hooks, both checked again before every request, since the host
    // may change either at any time:
    // - a filter on each of the library's loggers, which no record factory
    //   the host sets later gets past (a logger's filters see only the
    //   records made on that very logger, so each one has it);
    // - the record factory, for a logger the library makes later (a newer
    //   version makes some only when a request first needs them); a factory
    //   the host set without chaining ours is wrapped again, its own
    //   records made by it as before.
    py::module_ logging = py::module_::import("logging");
    py::object previous = logging.attr("getLogRecordFactory")();
    py::object name = py::getattr(previous, "__name__", py::none());
    if (!is_str(name) || to_utf8(name) != kFactoryName) {
        py::object factory = py::cpp_function(
            [previous](py::args args, py::kwargs kwargs) {
                py::object record = previous(*args, **kwargs);
                if (http_client_logger(py::getattr(record, "name", py::none()))) scrub_record(record);
                return record;
            },
            py::name(kFactoryName));
        logging.attr("setLogRecordFactory")(factory);
    }

    static PyObject* filter = nullptr;
    py::handle scrubbing = gil_once(filter, [] {
        return py::cpp_function(
            [](py::handle record) {
                scrub_record(record);
                return true;
            },
            py::name(kFilterName));
    });
    py::module_::import("httpx");  // which makes the library's loggers
    // A new logger adds an entry: only then are they looked over again.
    static Py_ssize_t seen = -1;
    py::object loggers = logging.attr("Logger").attr("manager").attr("loggerDict");
    if (!PyDict_Check(loggers.ptr()) || PyDict_Size(loggers.ptr()) == seen) return;
    py::object logger_class = logging.attr("Logger");
    for (auto entry : py::reinterpret_borrow<py::dict>(loggers)) {
        if (!http_client_logger(entry.first) || !py::isinstance(entry.second, logger_class)) continue;
        if (!has_named(entry.second.attr("filters"), kFilterName)) entry.second.attr("addFilter")(scrubbing);
    }
    seen = PyDict_Size(loggers.ptr());
}

}  // namespace harbex::rt
