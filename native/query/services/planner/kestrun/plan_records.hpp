// Readers over the planner's records, in the Python forms the plan-contract
// helpers and the field gates are written against: a key looked up as
// rec[key] (a missing key is the caller's KeyError), rec.get(key) or {} for
// an optional record, and exact equality with a fixed ASCII code.
#pragma once

#include "bindings.hpp"

namespace harbex::kestrun {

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

// rec.get(key) or {}
inline py::object get_or_empty(py::handle rec, const char* key) {
    py::object v = rt::get(rec, key);
    if (rt::truthy(v)) return v;
    return py::dict();
}

// rec.get(key) or []
inline py::object list_or_empty(py::handle rec, const char* key) {
    py::object v = rt::get(rec, key);
    if (rt::truthy(v)) return v;
    return py::list();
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

// A module attribute read at the moment of the call, so a host or a test
// that replaces it is seen.
inline py::object attr(const char* name) { return self().attr(name); }

}  // namespace harbex::kestrun
