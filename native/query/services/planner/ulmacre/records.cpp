// Python record and set operations as the selection code uses them, and the
// calls into the host's normaliser and term test.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

py::object item(py::handle obj, py::handle key) {
    PyObject* v = PyObject_GetItem(obj.ptr(), key.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

bool has(py::handle mapping, py::handle key) { return rt::contains(mapping, key); }

bool eq(py::handle a, py::handle b) { return rt::py_equal(a, b); }

bool is_any_set(py::handle value) { return PyAnySet_Check(value.ptr()); }

py::set new_set(py::handle iterable) {
    PyObject* s = PySet_New(iterable.ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::set>(s);
}

namespace {

py::object as_set(py::handle value) {
    if (is_any_set(value)) return py::reinterpret_borrow<py::object>(value);
    return new_set(value);
}

py::set binary(py::handle a, py::handle b, PyObject* (*op)(PyObject*, PyObject*)) {
    py::object sa = as_set(a), sb = as_set(b);
    PyObject* r = op(sa.ptr(), sb.ptr());
    if (!r) throw py::error_already_set();
    py::object out = py::reinterpret_steal<py::object>(r);
    if (!PySet_Check(out.ptr())) return new_set(out);
    return py::reinterpret_steal<py::set>(out.release());
}

}  // namespace

bool subset(py::handle a, py::handle b) {
    py::object sa = as_set(a), sb = as_set(b);
    int r = PyObject_RichCompareBool(sa.ptr(), sb.ptr(), Py_LE);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::set difference(py::handle a, py::handle b) { return binary(a, b, PyNumber_Subtract); }
py::set intersection(py::handle a, py::handle b) { return binary(a, b, PyNumber_And); }

py::list new_list(py::handle iterable) {
    PyObject* l = PySequence_List(iterable.ptr());
    if (!l) throw py::error_already_set();
    return py::reinterpret_steal<py::list>(l);
}

py::list sorted_list(py::handle iterable) {
    PyObject* l = PySequence_List(iterable.ptr());
    if (!l) throw py::error_already_set();
    py::list out = py::reinterpret_steal<py::list>(l);
    if (PyList_Sort(out.ptr()) < 0) throw py::error_already_set();
    return out;
}

Py_ssize_t length(py::handle value) {
    Py_ssize_t n = PyObject_Length(value.ptr());
    if (n < 0) throw py::error_already_set();
    return n;
}

void require_set(py::handle value, const char* name) {
    if (!is_any_set(value)) rt::type_error(name, "set", value);
}

namespace {

// The normal forms met during one plan_query call, keyed by the text: the
// same identity texts and terms are normalised for card after card.
thread_local PyObject* t_memo = nullptr;

}  // namespace

NormalizeMemo::NormalizeMemo() {
    if (t_memo) return;
    t_memo = PyDict_New();
    if (!t_memo) throw py::error_already_set();
    owner_ = true;
}

NormalizeMemo::~NormalizeMemo() {
    if (owner_) Py_CLEAR(t_memo);
}

py::object normalize(py::handle value) {
    // Texts and None (an absent description or remarks) are kept.
    bool memo = t_memo && (PyUnicode_CheckExact(value.ptr()) || value.is_none());
    if (memo) {
        PyObject* hit = PyDict_GetItemWithError(t_memo, value.ptr());
        if (hit) return py::reinterpret_borrow<py::object>(hit);
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    py::object result = host().normalize(value);
    if (memo && PyDict_SetItem(t_memo, value.ptr(), result.ptr()) < 0) throw py::error_already_set();
    return result;
}

py::str normalize_str(py::handle value) {
    py::object n = normalize(value);
    if (!rt::is_str(n)) rt::type_error("normalize() result", "str", n);
    return py::reinterpret_steal<py::str>(n.release());
}

u32 normalize_u32(py::handle value) { return rt::to_u32(normalize_str(value)); }

bool term_matches(py::handle term, py::handle text) { return rt::truthy(host().term_matches(term, text)); }

u32 casefold_u32(py::handle text) { return rt::to_u32(rt::casefold(text)); }

py::str slice_chars(py::handle text, Py_ssize_t n) {
    PyObject* s = PyUnicode_Substring(text.ptr(), 0, n);
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

}  // namespace harbex::ulmacre
