// Reading the host's row records: required keys fail with a KeyError that
// names the key, optional keys take their stated default.
#include "fenwise.hpp"

#include <climits>

namespace harbex::fenwise {

py::object required_slow(py::handle row, py::handle key, const char* name) {
    if (rt::is_dict(row)) {
        PyObject* v = PyDict_GetItemWithError(row.ptr(), key.ptr());
        if (v) return py::reinterpret_borrow<py::object>(v);
        if (PyErr_Occurred()) throw py::error_already_set();
        throw py::key_error(name);
    }
    PyObject* v = PyObject_GetItem(row.ptr(), key.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

py::object optional_slow(py::handle row, py::handle key, py::handle dflt) { return rt::get(row, key, dflt); }

py::handle empty_text() { return rt::interned<"">(); }

bool text_equals(py::handle value, const char* text) {
    if (!rt::is_str(value)) return false;
    // An ASCII str is its own UTF-8; any other str goes through UTF-8 as
    // before, which refuses a lone surrogate.
    if (PyUnicode_IS_ASCII(value.ptr())) return PyUnicode_CompareWithASCIIString(value.ptr(), text) == 0;
    return rt::to_utf8(value) == text;
}

long long number_arg(py::handle value, const char* name) {
    PyObject* v = value.ptr();
    py::object as_int;
    if (PyLong_Check(v)) {
        as_int = py::reinterpret_borrow<py::object>(value);
    } else if (PyFloat_Check(v)) {
        PyObject* r = PyNumber_Long(v);
        if (!r) throw py::error_already_set();
        as_int = py::reinterpret_steal<py::object>(r);
    } else {
        rt::type_error(name, "a number", value);
    }
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(as_int.ptr(), &overflow);
    if (overflow > 0) return LLONG_MAX;
    if (overflow < 0) return LLONG_MIN;
    if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
    return n;
}

py::str text_form(py::handle value) {
    if (value.is_none()) return py::reinterpret_borrow<py::str>(empty_text());
    if (rt::is_str(value)) return py::reinterpret_borrow<py::str>(value);
    return rt::text_of(value);
}

}  // namespace harbex::fenwise
