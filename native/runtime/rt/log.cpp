#include "rt/log.hpp"
#include "rt/scrub.hpp"

#include <string>

namespace harbex::rt {

py::object Logger::logger() const {
    static PyObject* get_logger = nullptr;
    return gil_once(get_logger, [] { return py::module_::import("logging").attr("getLogger"); })(name_);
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
    py::object where = py::make_tuple("(unknown file)", 0, "(unknown function)", py::none());
    try {
        where = lg.attr("findCaller")();
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
    }
    py::tuple w(where);
    py::object record = lg.attr("makeRecord")(lg.attr("name"), level, w[0], w[1], py::str(fmt), args, py::none(),
                                              w[2], py::none(), w[3]);
    record.attr("exc_text") = trace;
    lg.attr("handle")(record);
}

}  // namespace harbex::rt
