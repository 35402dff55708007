#include "rt/pyclass.hpp"

#include <pybind11/eval.h>

#include <stdexcept>
#include <string>

namespace harbex::rt {

py::object make_frozen_record(py::module_& m, const char* name,
                              const std::vector<std::pair<const char*, py::object>>& fields) {
    py::list spec;
    for (const auto& [field, annotation] : fields) spec.append(py::make_tuple(field, annotation));
    return make_frozen_record(m, name, spec);
}

namespace {

// True when a field of this annotation may hold a value that refuses
// hashing: a type whose instances do (dict, list, a record of such fields),
// a generic of one (dict[str, Any]), a union with one.
bool unhashable_annotation(py::handle annotation) {
    py::module_ typing = py::module_::import("typing");
    py::object origin = typing.attr("get_origin")(annotation);
    if (origin.is(typing.attr("Union")) || origin.is(py::module_::import("types").attr("UnionType"))) {
        for (py::handle arg : typing.attr("get_args")(annotation))
            if (unhashable_annotation(arg)) return true;
        return false;
    }
    py::handle type = origin.is_none() ? annotation : py::handle(origin);
    return PyType_Check(type.ptr()) && type.attr("__hash__").is_none();
}

}  // namespace

py::object make_frozen_record(py::module_& m, const char* name, py::list fields) {
    py::object make = py::module_::import("dataclasses").attr("make_dataclass");
    py::object cls = make(name, fields, py::arg("frozen") = true);
    // A record with a field that may hold a dict is unhashable as a type,
    // so that a type checker refuses hash() and set members up front, as
    // the interpreter would have refused the field's value.
    for (py::handle field : fields)
        if (unhashable_annotation(py::reinterpret_borrow<py::tuple>(field)[1])) {
            cls.attr("__hash__") = py::none();
            break;
        }
    cls.attr("__module__") = m.attr("__name__");
    m.attr(name) = cls;
    return cls;
}

void declare_types(py::module_& m, const char* source) {
    py::dict ns = py::reinterpret_borrow<py::dict>(m.attr("__dict__")).attr("copy")();
    py::exec(source, ns);
    py::object name = m.attr("__name__");
    py::object is_typeddict = py::module_::import("typing").attr("is_typeddict");
    py::object holder = py::getattr(m, "_types", py::none());
    for (auto [key, value] : ns) {
        if (!PyType_Check(value.ptr()) || !py::getattr(value, "__module__", py::none()).equal(name) ||
            py::handle(PyDict_GetItem(m.attr("__dict__").ptr(), key.ptr())).is(value))
            continue;
        if (py::hasattr(m, key) || (!holder.is_none() && py::hasattr(holder, key)))
            throw std::runtime_error("declared type " + py::str(key).cast<std::string>() + " takes a name in use");
        if (!rt::truthy(is_typeddict(value))) {
            m.attr(key) = value;
            continue;
        }
        if (holder.is_none()) {
            holder = py::module_::import("types").attr("ModuleType")(name + py::str("._types"));
            m.attr("_types") = holder;
        }
        holder.attr(key) = value;
    }
}

}  // namespace harbex::rt
