/*
 * Folds component values into comparable text and offers both forms to Python, where each binding
 * first demands a str through rt::require_str and then runs the same C++ function.
 */
#include "enum_access.hpp"

namespace harbex::kestrun {

py::str normalize_component_value(py::handle value) { return rt::casefold(rt::strip(rt::nfkc(value))); }

py::str normalize_enum(py::handle value) {
    rt::u32 folded = rt::to_u32(rt::casefold(rt::nfkc(value)));
    rt::u32 joined;
    // Joining the pieces with no separator makes "A b" and "ab" the same value.
    for (rt::u32view piece : rt::split_ws(folded)) joined.append(piece);
    return rt::from_u32(joined);
}

void bind_enum_access(py::module_& m) {
    m.def("_normalize_component_value", [](py::object value) {
        return normalize_component_value(rt::require_str(value, "value"));
    }, py::arg("value"));

    m.def("_normalize_enum", [](py::object value) { return normalize_enum(rt::require_str(value, "value")); },
          py::arg("value"));
}

}  // namespace harbex::kestrun
