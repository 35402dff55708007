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

namespace {

[[noreturn]] void refuse_unfit(const std::string& qualname, const py::args& args, const py::kwargs& kwargs) {
    std::string message = qualname + "() takes other arguments (given: " + std::to_string(args.size()) + " positional";
    py::list names;
    for (auto item : kwargs) names.append(item.first);
    if (!names.empty()) message += "; keywords " + py::str(", ").attr("join")(names).cast<std::string>();
    throw py::type_error(message + ")");
}

}  // namespace

void refuse_unfit_calls(py::handle owner, const char* name) {
    py::object existing = py::getattr(owner, name);
    if (PyModule_Check(owner.ptr())) {
        std::string qualname = name;
        py::cpp_function guard([qualname](py::args args, py::kwargs kwargs) { refuse_unfit(qualname, args, kwargs); },
                               py::name(name), py::scope(owner), py::sibling(existing));
        py::setattr(owner, name, guard);
        return;
    }
    std::string qualname = py::str(owner.attr("__name__")).cast<std::string>() + "." + name;
    def_method(owner, name, [qualname](py::object, py::args args, py::kwargs kwargs) {
        refuse_unfit(qualname, args, kwargs);
    });
}

}  // namespace harbex::rt

