// Reading plan records the way the planner's Python callers wrote them:
// `record.get(key) or default`, rec[key] (a missing key is the caller's
// KeyError), exact equality with a fixed ASCII code, and module attributes
// read at the moment of the call.
#pragma once

#include "bindings.hpp"
#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

// record.get(key) or {} / or []: a missing or false value gives a new empty
// container; any other value is returned as it is.
inline py::object get_or_dict(py::handle record, const char* key) {
    py::object v = rt::get(record, key);
    return rt::truthy(v) ? v : py::object(py::dict());
}
inline py::object get_or_list(py::handle record, const char* key) {
    py::object v = rt::get(record, key);
    return rt::truthy(v) ? v : py::object(py::list());
}
inline py::object or_dict(py::object v) { return rt::truthy(v) ? v : py::object(py::dict()); }
inline py::object get_or_empty(py::handle record, const char* key) { return get_or_dict(record, key); }
inline py::object list_or_empty(py::handle record, const char* key) { return get_or_list(record, key); }

// getattr(kestrun, name) at the moment of the call: the planner functions
// that another part of the module provides, so a replacement is seen.
inline py::object planner_attr(const char* name) { return module_attr(name); }
inline py::object attr(const char* name) { return module_attr(name); }

// rec[key]
inline py::object item(py::handle rec, const char* key) {
    PyObject* v = PyObject_GetItem(rec.ptr(), py::str(key).ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

// value == code, for a fixed ASCII code (only a str can equal it).
inline bool is_code(py::handle value, const char* code) {
    return PyUnicode_Check(value.ptr()) && PyUnicode_CompareWithASCIIString(value.ptr(), code) == 0;
}

// str(rec.get(key, "")): the text form, "" when the key is missing.
inline py::str text_at(py::handle rec, const char* key) {
    return rt::text_of(rt::get(rec, key, py::str("")));
}

// dict(rec): a shallow copy keeping key order.
inline py::dict copy_dict(py::handle rec) {
    PyObject* c = PyDict_Copy(rec.ptr());
    if (!c) throw py::error_already_set();
    return py::reinterpret_steal<py::dict>(c);
}

}  // namespace harbex::kestrun
