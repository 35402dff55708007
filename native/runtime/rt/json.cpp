#include "rt/json.hpp"

namespace harbex::rt {

namespace {

py::handle json_module() {
    static PyObject* mod = nullptr;
    return gil_once(mod, [] { return py::module_::import("json"); });
}

}  // namespace

py::str json_compact(py::handle value) {
    static PyObject* seps = nullptr;
    py::dict kw;
    kw["ensure_ascii"] = false;
    kw["separators"] = gil_once(seps, [] { return py::make_tuple(",", ":"); });
    return json_module().attr("dumps")(value, **kw);
}

size_t compact_json_size(py::handle value) {
    py::str s = json_compact(value);
    Py_ssize_t n = 0;
    if (!PyUnicode_AsUTF8AndSize(s.ptr(), &n)) throw py::error_already_set();
    return static_cast<size_t>(n);
}

py::str json_dumps(py::handle value, const py::kwargs& kwargs) {
    return json_module().attr("dumps")(value, **kwargs);
}

py::object json_loads(py::handle text) { return json_module().attr("loads")(text); }

}  // namespace harbex::rt
