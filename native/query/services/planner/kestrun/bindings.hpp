// The planner core's load-time bindings: the standard modules, the sibling
// planner modules and the host modules it imports, bound once under their
// local names. Siblings are bound as modules; their functions are looked up
// on the module at each call, through the module's own global of that name,
// so a host or a test that replaces either sees the replacement.
#pragma once

#include "rt/all.hpp"

#include <initializer_list>
#include <type_traits>
#include <utility>

namespace harbex::kestrun {

// Imports the standard, sibling and host names in load order and binds
// them on the module; a failed import fails the load with that error.
void bind_imports(py::module_& m);

// Reads the selection module's candidate limit, once for each planner
// entry's keyword-only top_n default, and keeps both values as they were at
// load, so a later change of that constant leaves the defaults alone.
void capture_entry_defaults(py::module_& m);

struct EntryDefaults {
    py::object build_kestrun_top_n;
    py::object build_model_kestrun_top_n;
};
const EntryDefaults& entry_defaults();

// The module object itself, set when the load starts.
py::module_ self();

// getattr(module global `local_name`, attr) at the moment of the call.
py::object bound_attr(const char* local_name, const char* attr);

// getattr(kestrun, name) at the moment of the call, and getattr(owner,
// name), with the name's str made once: the planner looks its own
// functions and tables up on the module many times per question.
py::object module_attr(const char* name);

// Whether the module attribute `name` is still the function the module
// bound at load (recorded with record_own_functions after
// rt::call_interface), so that work which only that function does may be
// reused; false for a name never recorded.
bool own_function(const char* name);
void record_own_functions(py::module_& m, std::initializer_list<const char*> names);
py::object attr_of(py::handle owner, const char* name);

// fn(*args, **kwargs) through the vectorcall protocol: positional arguments
// first, then keyword ones given as py::arg("name") = value, as pybind11's
// own call takes them, without the argument tuple and dict it builds.
namespace call_detail {
template <class T>
inline constexpr bool is_keyword = std::is_same_v<std::decay_t<T>, py::arg_v>;

template <class T>
py::object as_object(T&& value) {
    if constexpr (is_keyword<T>) return value.value;
    else if constexpr (std::is_base_of_v<py::handle, std::decay_t<T>>)
        return py::reinterpret_borrow<py::object>(value);
    else return py::cast(std::forward<T>(value));
}

template <class T>
const char* name_of(const T& value) {
    if constexpr (is_keyword<T>) return value.name;
    else return nullptr;
}

py::object vectorcall(py::handle fn, PyObject* const* args, size_t positional, PyObject* kwnames);
// A tuple of the given names: `last` itself when it holds exactly them,
// otherwise a new one, which `last` then holds.
py::object keyword_names(PyObject*& last, PyObject* const* keys, size_t count);
}  // namespace call_detail

template <class... A>
py::object vcall(py::handle fn, A&&... args) {
    constexpr size_t n = sizeof...(A);
    constexpr size_t keywords = (size_t{0} + ... + (call_detail::is_keyword<A> ? 1 : 0));
    py::object held[n + 1] = {call_detail::as_object(std::forward<A>(args))..., py::object()};
    PyObject* stack[n + 2] = {};
    for (size_t i = 0; i < n; ++i) stack[i + 1] = held[i].ptr();
    py::object names;
    if constexpr (keywords > 0) {
        const char* given[] = {call_detail::name_of(args)...};
        py::object held_keys[keywords];
        PyObject* keys[keywords];
        size_t k = 0;
        for (size_t i = 0; i < n; ++i)
            if (given[i]) {
                held_keys[k] = rt::key_str(given[i]);
                keys[k] = held_keys[k].ptr();
                ++k;
            }
        // The names tuple of the last call with these argument types, while
        // it holds the same names.
        static PyObject* last = nullptr;
        names = call_detail::keyword_names(last, keys, keywords);
    }
    return call_detail::vectorcall(fn, stack + 1, n - keywords, names.ptr());
}

}  // namespace harbex::kestrun
