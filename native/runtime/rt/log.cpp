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

// Each module links its own runtime: the factory is known by its name, so
// that the first module's is the only one in the chain.
constexpr const char* kFactoryName = "_harbex_scrubbing_record_factory";

}  // namespace

void scrub_http_client_logs() {
    static bool installed = false;
    if (installed) return;
    // The hook is the record factory, not a filter on the library's
    // loggers: a logger's filters see only the records made on that very
    // logger, and the library makes some of its loggers only when a
    // request first needs them (or a newer version makes others).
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
    installed = true;
}

}  // namespace harbex::rt
