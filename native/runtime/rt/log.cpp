#include "rt/log.hpp"
#include "rt/scrub.hpp"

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
    py::object trace = scrub(py::str("").attr("join")(fe(error)));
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

}  // namespace harbex::rt
