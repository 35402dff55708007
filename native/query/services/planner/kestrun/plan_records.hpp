// Reading plan records the way the planner's Python callers wrote them:
// `record.get(key) or default`, rec[key] (a missing key is the caller's
// KeyError), exact equality with a fixed ASCII code, and module attributes
// read at the moment of the call; and the small idioms with which every
// stage reads and builds records.
#pragma once

#include "bindings.hpp"
#include "rt/all.hpp"

#include <type_traits>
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

// The same readers with the key given as a str object (rt::interned<"key">()
// on hot paths, so no new str is made and hashed per lookup).
inline py::object get_or_dict(py::handle record, py::handle key) {
    py::object v = rt::get(record, key);
    return rt::truthy(v) ? v : py::object(py::dict());
}
inline py::object get_or_list(py::handle record, py::handle key) {
    py::object v = rt::get(record, key);
    return rt::truthy(v) ? v : py::object(py::list());
}
inline py::object get_or_empty(py::handle record, py::handle key) { return get_or_dict(record, key); }
inline py::object list_or_empty(py::handle record, py::handle key) { return get_or_list(record, key); }
inline py::object item(py::handle rec, py::handle key) {
    PyObject* v = PyObject_GetItem(rec.ptr(), key.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}
inline py::str text_at(py::handle rec, py::handle key) {
    return rt::text_of(rt::get(rec, key, rt::interned<"">()));
}

// The interned str of a literal as a py::str.
template <rt::Literal L>
py::str lit() {
    return py::reinterpret_borrow<py::str>(rt::interned<L>());
}

// getattr(kestrun, name) at the moment of the call, the name interned.
template <rt::Literal L>
py::object module_attr_k() {
    PyObject* v = PyObject_GetAttr(self().ptr(), rt::interned<L>().ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}
// getattr(getattr(kestrun, local), attr) at the moment of the call.
template <rt::Literal Local, rt::Literal Attr>
py::object bound_attr_k() {
    py::object owner = module_attr_k<Local>();
    PyObject* v = PyObject_GetAttr(owner.ptr(), rt::interned<Attr>().ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}
template <rt::Literal L>
py::object attr_k(py::handle owner) {
    PyObject* v = PyObject_GetAttr(owner.ptr(), rt::interned<L>().ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}
// self()._name(*args), the name interned.
template <rt::Literal L, class... A>
py::object callk(A&&... args) {
    return vcall(module_attr_k<L>(), std::forward<A>(args)...);
}

// The module's own function of a name, recorded at load after the call
// interface adopted it (record_own), and whether the module attribute is
// still that function (own): while it is, the planner may run its C++ body
// directly or reuse what it worked out; a replaced one is called as it is.
template <rt::Literal L>
struct OwnFunction {
    static inline PyObject* fn = nullptr;
};
template <rt::Literal... L>
void record_own(py::module_& m) {
    ((OwnFunction<L>::fn = py::object(m.attr(rt::interned<L>())).release().ptr()), ...);
}
template <rt::Literal L>
bool own() {
    PyObject* f = OwnFunction<L>::fn;
    return f && module_attr_k<L>().ptr() == f;
}

// d[key] = value for a record the planner builds: a dict is written
// directly, anything else through its own item assignment.
template <class V>
void put(py::handle d, py::handle key, V&& value) {
    py::object v;
    if constexpr (std::is_same_v<std::decay_t<V>, bool>) v = py::bool_(value);
    else if constexpr (std::is_base_of_v<py::handle, std::decay_t<V>>) v = py::reinterpret_borrow<py::object>(value);
    else if constexpr (std::is_convertible_v<V, const char*>) v = py::str(static_cast<const char*>(value));
    else if constexpr (std::is_constructible_v<py::object, V>) v = py::object(std::forward<V>(value));  // an accessor
    else v = py::cast(std::forward<V>(value));
    int r = PyDict_CheckExact(d.ptr()) ? PyDict_SetItem(d.ptr(), key.ptr(), v.ptr())
                                       : PyObject_SetItem(d.ptr(), key.ptr(), v.ptr());
    if (r < 0) throw py::error_already_set();
}

// The small record idioms of the projection and the stages it runs.
// Functions of the planner's other concerns are reached through the module
// attribute at the moment of the call (`call("_status", ...)`), so a host or
// a test that replaces one sees the replacement: self()._name(*args).
template <class... A>
py::object call(const char* name, A&&... args) {
    return vcall(module_attr(name), std::forward<A>(args)...);
}

// A sub-record or list that is absent or tests false reads as a new empty one.
inline py::object dict_or_empty(py::handle value) {
    return rt::truthy(value) ? py::reinterpret_borrow<py::object>(value) : py::object(py::dict());
}
inline py::object list_or_empty(py::handle value) {
    return rt::truthy(value) ? py::reinterpret_borrow<py::object>(value) : py::object(py::list());
}
inline py::object sub_dict(py::handle record, const char* key) { return dict_or_empty(rt::get(record, key)); }
inline py::object sub_list(py::handle record, const char* key) { return list_or_empty(rt::get(record, key)); }
inline py::object sub_dict(py::handle record, py::handle key) { return dict_or_empty(rt::get(record, key)); }
inline py::object sub_list(py::handle record, py::handle key) { return list_or_empty(rt::get(record, key)); }

// record[key]: a missing key is a KeyError, the lookup error callers expect.
inline py::object required(py::handle record, const char* key) {
    return py::reinterpret_borrow<py::object>(record)[rt::key_str(key)];
}
inline py::object required(py::handle record, py::handle key) { return item(record, key); }

// The text form: a str as it is, anything else through str().
inline py::str text(py::handle value) { return rt::text_of(value); }
inline bool equals(py::handle value, const char* literal) { return rt::py_equal(value, rt::key_str(literal)); }
inline bool equals(py::handle value, py::handle text) { return rt::py_equal(value, text); }

// Python's list(a) + list(b) as a new list.
inline py::list concat(py::handle a, py::handle b) {
    py::list out;
    for (py::handle item : a) out.append(item);
    for (py::handle item : b) out.append(item);
    return out;
}
// sep.join(items)
inline py::str join(const char* sep, py::handle items) {
    PyObject* joined = PyUnicode_Join(rt::key_str(sep).ptr(), items.ptr());
    if (!joined) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(joined);
}

}  // namespace harbex::kestrun
