#include "rt/log.hpp"

namespace harbex::rt {

py::object Logger::logger() const {
    static PyObject* get_logger = nullptr;
    return gil_once(get_logger, [] { return py::module_::import("logging").attr("getLogger"); })(name_);
}

bool Logger::enabled(int level) const { return truthy(logger().attr("isEnabledFor")(level)); }

}  // namespace harbex::rt
