// The version gate: git must be present and at least GIT_MIN_VERSION.
#include "gate.hpp"

#include "texts.hpp"

namespace harbex::thornmere {

namespace {

const rt::Regex& version_re() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>("git version (\\d+)\\.(\\d+)(?:\\.(\\d+))?", 0);
    return re;
}

py::str joined_version(const py::tuple& triple) {
    return cat({rt::text_of(triple[0]), s("."), rt::text_of(triple[1]), s("."), rt::text_of(triple[2])});
}

}  // namespace

py::tuple parse_git_version(const py::str& text) {
    u32 t = rt::to_u32(text);
    auto m = version_re().search(t);
    if (!m) refuse(bound().git_unavailable_error, "GIT-001", cat({s(texts::kVersionUnreadablePrefix), text}));
    py::list parts;
    for (int g = 1; g <= 3; ++g)
        parts.append(m->matched(g) ? py::object(rt::int_of_text(rt::from_u32(m->group(g)))) : py::object(py::int_(0)));
    return py::tuple(parts);
}

void ensure_git(py::object self, py::object root) {
    py::object result = run_git(self, root, {s("--version")});
    py::tuple triple = parse_git_version(out_of(result));
    // Element by element, a leading part being the smaller: tuple order.
    py::tuple minimum = py::tuple(bound().module.attr("GIT_MIN_VERSION"));
    if (PyObject_RichCompareBool(triple.ptr(), minimum.ptr(), Py_LT) == 1)
        refuse(bound().git_unavailable_error, "GIT-001",
               cat({s(texts::kVersionTooOldPrefix), joined_version(triple), s(texts::kVersionTooOldSuffix)}));
    if (PyErr_Occurred()) throw py::error_already_set();
}

void bind_gate(py::module_& m, py::handle service) {
    version_re();  // compiled at import, like every pattern of the module
    m.def("_parse_git_version", [](py::object text) {
        return parse_git_version(rt::require_str(text, "text"));
    }, py::arg("text"));
    rt::def_method(service, "_ensure_git", &ensure_git, py::arg("root"));
}

}  // namespace harbex::thornmere
