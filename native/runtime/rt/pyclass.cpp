#include "rt/pyclass.hpp"

namespace harbex::rt {

py::object make_frozen_record(py::module_& m, const char* name,
                              const std::vector<std::pair<const char*, py::object>>& fields) {
    py::list spec;
    for (const auto& [field, annotation] : fields) spec.append(py::make_tuple(field, annotation));
    return make_frozen_record(m, name, spec);
}

py::object make_frozen_record(py::module_& m, const char* name, py::list fields) {
    py::object make = py::module_::import("dataclasses").attr("make_dataclass");
    py::object cls = make(name, fields, py::arg("frozen") = true);
    cls.attr("__module__") = m.attr("__name__");
    m.attr(name) = cls;
    return cls;
}

}  // namespace harbex::rt

