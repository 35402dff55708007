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
    py::str trace = py::str("").attr("join")(fe(error));
    py::list call;
    call.append(py::int_(level));
    call.append(py::str(std::string(fmt) + "\n%s"));
    for (auto item : args) call.append(item);
    call.append(scrub(trace));
    logger().attr("log")(*py::tuple(call));
}

}  // namespace harbex::rt
