#include "rt/log.hpp"

namespace harbex::rt {

py::object Logger::logger() const {
    static PyObject* get_logger = py::object(py::module_::import("logging").attr("getLogger")).release().ptr();
    return py::reinterpret_borrow<py::object>(get_logger)(name_);
}

bool Logger::enabled(int level) const { return truthy(logger().attr("isEnabledFor")(level)); }

}  // namespace harbex::rt
