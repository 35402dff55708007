// Python-semantics helpers over pybind11 objects: exact type tests,
// truthiness, text form, equality and get-with-default. Module code works on
// Python records directly, so these keep it reading like the Python it mirrors.
#pragma once

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace py = pybind11;

// A module whose initialisation fails says why (rt/imports.hpp) rather than
// pybind11's bare "initialization failed"; PYBIND11_MODULE expands this
// where a module defines itself, with its module object `m` in scope.
namespace harbex::rt {
void module_init_failed(py::error_already_set& e, py::handle module);
}
#undef PYBIND11_CATCH_INIT_EXCEPTIONS
#define PYBIND11_CATCH_INIT_EXCEPTIONS                                                            \
    catch (pybind11::error_already_set & e) {                                                     \
        ::harbex::rt::module_init_failed(e, m);                                                   \
        return nullptr;                                                                           \
    }                                                                                             \
    catch (const std::exception& e) {                                                             \
        PyErr_SetString(PyExc_ImportError, e.what());                                             \
        return nullptr;                                                                           \
    }

namespace harbex::rt {

inline bool is_none(py::handle h) { return h.is_none(); }
inline bool is_str(py::handle h) { return PyUnicode_Check(h.ptr()); }
inline bool is_exact_str(py::handle h) { return PyUnicode_CheckExact(h.ptr()); }
inline bool is_bool(py::handle h) { return PyBool_Check(h.ptr()); }
// int in the Python sense, but never bool (bool is an int subclass there).
inline bool is_int(py::handle h) { return PyLong_Check(h.ptr()) && !PyBool_Check(h.ptr()); }
inline bool is_float(py::handle h) { return PyFloat_Check(h.ptr()); }
inline bool is_dict(py::handle h) { return PyDict_Check(h.ptr()); }
inline bool is_exact_dict(py::handle h) { return PyDict_CheckExact(h.ptr()); }
inline bool is_list(py::handle h) { return PyList_Check(h.ptr()); }
inline bool is_exact_list(py::handle h) { return PyList_CheckExact(h.ptr()); }
inline bool is_tuple(py::handle h) { return PyTuple_Check(h.ptr()); }
inline bool is_bytes(py::handle h) { return PyBytes_Check(h.ptr()) || PyByteArray_Check(h.ptr()); }

// bool(value)
bool truthy(py::handle value);
// An empty dict with room for n items, for records of known size.
inline py::dict sized_dict(Py_ssize_t n) {
    PyObject* d = _PyDict_NewPresized(n);
    if (!d) throw py::error_already_set();
    return py::reinterpret_steal<py::dict>(d);
}
// New containers made from a value, as list(x) and set(x) make them in
// Python. pybind11's py::list(x) and py::set(x) (and py::dict(x)) return x
// itself when it already has the type, so a change to what they give would
// reach the caller's object: use these where the result is changed or kept.
inline py::list list_copy(py::handle value) {
    PyObject* l = PySequence_List(value.ptr());
    if (!l) throw py::error_already_set();
    return py::reinterpret_steal<py::list>(l);
}
inline py::set set_copy(py::handle value) {
    PyObject* s = PySet_New(value.ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::set>(s);
}
// A shallow copy of a dict, as dict.copy() makes it.
inline py::dict dict_copy(py::handle value) {
    PyObject* d = PyDict_Copy(value.ptr());
    if (!d) throw py::error_already_set();
    return py::reinterpret_steal<py::dict>(d);
}
// A deep copy of plain data: dicts and lists of exactly those types, with
// str, int, float, bool, bytes and None leaves kept as they are (a shared
// part is copied once per place it appears). An empty object when the value
// holds anything else, or nests too deep: such a value is not copied here.
py::object plain_copy(py::handle value);
// str(value)
py::str text_of(py::handle value);
// a == b with Python semantics (1 == 1.0 == True)
bool py_equal(py::handle a, py::handle b);
// isinstance(value, cls)
bool is_instance(py::handle value, py::handle cls);

// The unsigned count a method without arguments answers, the method looked
// up on the object's type only (the object's own attributes are never
// asked); 0 when the type has no such method.
uint64_t type_method_count(py::handle value, py::handle name);
// type(value).__name__
std::string type_name(py::handle value);

// The str of a C string key (an equal str; the same object for a literal
// looked up again).
py::object key_str(const char* key);

// mapping.get(key, default): a dict is read directly (in line, at the
// caller), anything else through its own get method.
py::object get_absent(py::handle mapping, py::handle key, py::handle dflt);
inline py::object get(py::handle mapping, py::handle key, py::handle dflt = py::none()) {
    if (PyDict_Check(mapping.ptr())) {
        if (PyObject* v = PyDict_GetItemWithError(mapping.ptr(), key.ptr()))
            return py::reinterpret_borrow<py::object>(v);
    }
    return get_absent(mapping, key, dflt);
}
py::object get(py::handle mapping, const char* key, py::handle dflt = py::none());
// key in mapping
bool contains(py::handle container, py::handle key);
bool contains(py::handle container, const char* key);

// A string literal as a template argument: rt::interned<"path">().
template <size_t N>
struct Literal {
    char text[N];
    constexpr Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};
// The interned str of a literal, made once per literal on first use (under
// the GIL) and kept: for keys and attribute names on hot paths, where making
// and hashing a new str on every lookup costs more than the lookup.
template <Literal L>
py::handle interned() {
    static PyObject* slot = nullptr;
    if (!slot) {
        slot = PyUnicode_InternFromString(L.text);
        if (!slot) throw py::error_already_set();
    }
    return slot;
}
// mapping.get(key, default) and key in mapping, for a literal key:
// rt::get<"field">(row), without a lookup of the key's str.
template <Literal K>
py::object get(py::handle mapping, py::handle dflt = py::none()) {
    return get(mapping, interned<K>(), dflt);
}
// record[key] = value for a literal key: a dict is written directly,
// anything else through its own item assignment.
inline void set_item(py::handle record, py::handle key, py::handle value) {
    int r = PyDict_CheckExact(record.ptr()) ? PyDict_SetItem(record.ptr(), key.ptr(), value.ptr())
                                            : PyObject_SetItem(record.ptr(), key.ptr(), value.ptr());
    if (r < 0) throw py::error_already_set();
}
template <Literal K>
void set_item(py::handle record, py::handle value) {
    set_item(record, interned<K>(), value);
}
// Two str objects hold the same text, read in place. A str is stored in the
// narrowest kind that holds it, so equal texts share length and kind; a hash
// already worked out tells most unequal ones apart without reading them.
inline bool same_str(PyObject* a, PyObject* b) {
    if (a == b) return true;
    if (!PyUnicode_IS_READY(a) || !PyUnicode_IS_READY(b)) return PyUnicode_Compare(a, b) == 0;
    Py_ssize_t n = PyUnicode_GET_LENGTH(a);
    if (n != PyUnicode_GET_LENGTH(b) || PyUnicode_KIND(a) != PyUnicode_KIND(b)) return false;
    Py_hash_t ha = reinterpret_cast<PyASCIIObject*>(a)->hash, hb = reinterpret_cast<PyASCIIObject*>(b)->hash;
    if (ha != -1 && hb != -1 && ha != hb) return false;
    return std::memcmp(PyUnicode_DATA(a), PyUnicode_DATA(b), static_cast<size_t>(n) * PyUnicode_KIND(a)) == 0;
}

// value is a str equal to text (an interned or any other str).
inline bool str_equals(py::handle value, py::handle text) {
    if (value.ptr() == text.ptr()) return true;
    return PyUnicode_Check(value.ptr()) && PyUnicode_Compare(value.ptr(), text.ptr()) == 0;
}

// A value that lives as long as the process. Module tables and patterns are
// built once at import and must never be destroyed after the interpreter
// finalises, so they are kept here rather than in C++ statics with
// destructors.
template <class T>
T& keep(T value) {
    return *new T(std::move(value));
}
// A Python object made on first use under the GIL and kept for the process.
// No C++ static guard: the maker may import, which lets other threads take
// the GIL, and one of them waiting on a guard with the GIL held would
// deadlock the maker. Two threads may both make it; the first one kept wins.
template <class F>
py::handle gil_once(PyObject*& slot, F&& make) {
    if (!slot) {
        py::object made = make();
        if (!slot) slot = made.release().ptr();
    }
    return slot;
}
// The same for a value built in place (a Regex, which cannot be copied).
template <class T, class... A>
T& make_kept(A&&... args) {
    return *new T(std::forward<A>(args)...);
}

}  // namespace harbex::rt
