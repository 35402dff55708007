/*
 * Builds tuple keys from the values an answer depends on and keeps results under them, so that a
 * caller can fetch what it worked out before. ValueKey gathers borrowed pointers and takes
 * references only in done, so the values must stay alive until then. KeptValues notes questions
 * and results in separate tables, each emptied whole once it reaches the limit.
 */
#include "kept_values.hpp"

namespace harbex::kestrun {

namespace {
// Stands for a missing value.
PyObject* missing() {
    // A bare object equals only itself, so a missing value never matches None or a string.
    static PyObject* slot = nullptr;
    return rt::gil_once(slot, [] {
               PyObject* o = PyBaseObject_Type.tp_alloc(&PyBaseObject_Type, 0);
               if (!o) throw py::error_already_set();
               return py::reinterpret_steal<py::object>(o);
           }).ptr();
}
}  // namespace

void ValueKey::text(PyObject* value) {
    // Any other type spoils the key for good: done then returns null.
    if (!value) value = missing();
    else if (value != Py_None && !PyUnicode_CheckExact(value)) usable_ = false;
    items_.push_back(value);
}

void ValueKey::count(size_t n) {
    // counts_ owns the number while items_ merely borrows it.
    counts_.push_back(py::int_(n));
    items_.push_back(counts_.back().ptr());
}

py::object ValueKey::done() {
    if (!usable_) return py::object();
    PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(items_.size()));
    if (!t) throw py::error_already_set();
    for (size_t i = 0; i < items_.size(); ++i) {
        Py_INCREF(items_[i]);
        PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), items_[i]);
    }
    return py::reinterpret_steal<py::object>(t);
}

bool KeptValues::seen_before(py::handle question) {
    if (!PyUnicode_CheckExact(question.ptr())) return false;
    if (!seen_) {
        seen_ = PySet_New(nullptr);
        if (!seen_) throw py::error_already_set();
    }
    int has = PySet_Contains(seen_, question.ptr());
    if (has < 0) throw py::error_already_set();
    if (has) return true;
    if (static_cast<size_t>(PySet_GET_SIZE(seen_)) >= limit_) PySet_Clear(seen_);
    if (PySet_Add(seen_, question.ptr()) < 0) throw py::error_already_set();
    return false;
}

void KeptValues::clear() {
    Py_CLEAR(table_);
    Py_CLEAR(seen_);
}

// The result is borrowed: a later keep or clear may drop it, so callers copy it first.
PyObject* KeptValues::find(py::handle key) {
    if (!table_ || !key) return nullptr;
    PyObject* v = PyDict_GetItemWithError(table_, key.ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

void KeptValues::keep(py::handle key, py::handle result) {
    if (!key) return;
    if (!table_) {
        table_ = PyDict_New();
        if (!table_) throw py::error_already_set();
    }
    if (static_cast<size_t>(PyDict_GET_SIZE(table_)) >= limit_) PyDict_Clear(table_);
    if (PyDict_SetItem(table_, key.ptr(), result.ptr()) < 0) throw py::error_already_set();
}

}  // namespace harbex::kestrun
