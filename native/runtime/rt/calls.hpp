// The call interface: every public function and method of a module answers
// calls as a Python function of the same signature does.
//
// How a module uses it. Define functions and methods with plain pybind11, as
// always (m.def / rt::def_method / rt::def_async / rt::def_async_method,
// py::object parameters, py::arg names and defaults, py::pos_only(),
// py::kw_only()), then make this the LAST line of PYBIND11_MODULE:
//
//     PYBIND11_MODULE(corlith, m) {
//         m.def("parse", ..., py::arg("query"), py::kw_only(), py::arg("today") = py::none());
//         ...
//         rt::call_interface(m);
//     }
//
// It replaces every pybind11 function of the module (module attributes, and
// the methods of every class whose __module__ is this module: classes made
// with rt::make_class, pybind11 classes) by a native callable that
//   - has __name__, __qualname__ ("GitService.push_all"), __module__,
//     __doc__ (the docstring given to pybind11, without its signature line)
//     and __signature__, an inspect.Signature built from the py::arg names,
//     kinds and default objects, so inspect.signature works and a default
//     that is not a literal (a value read from another module at load) shows
//     as the object it is;
//   - checks the shape of every call first (argument count, missing,
//     unknown, repeated and positional-only keywords) and refuses a misfit
//     with CPython's TypeError wording for a Python function of that
//     signature, naming parameters only, never an argument's value;
//   - then runs the bound C++ function directly, its arguments in parameter
//     order with defaults filled in; kinds and values are the function's own
//     to check, as before.
// Methods bind like Python functions (obj.method is a bound method, and the
// interpreter's method-call fast path applies). Module functions do not
// bind, like builtins.
//
// Rules:
// - Name every parameter with py::arg; an unnamed one shows as arg0, arg1,
//   positional-only.
// - One definition per name: a function with pybind11 overloads (defining a
//   name twice) fails the load, as a Python function has one signature.
// - py::args / py::kwargs become *args / **kwargs.
// - A class that is not an attribute of the module (rare) is adopted with
//   rt::call_interface_for_class(cls) before the module's last line.
// - Functions defined after the last line stay plain pybind11 ones.
// - rt::def(m, "name", f, extras...) is m.def for a function whose
//   parameters are all py::object: its calls go from the call interface
//   straight to f, without pybind11's dispatcher (argument loaders, the
//   call record, the loader keep-alive frame). f must not rely on that
//   frame (py::cast of an argument into a type that needs a temporary).
// - Annotations: give rt::types("query: str, today: datetime.date | None ->
//   dict[str, Any]") among the extras. Each "name: type" annotates the
//   parameter of that name (not self; *args and **kwargs as args, kwargs),
//   "-> type" the result; either may be left out. A name that is not a
//   parameter fails the load. Types are Python expressions, evaluated when
//   the signature is first read, over the module's own names, typing's names
//   and modules imported by name (datetime.date, httpx.Response); one that
//   does not evaluate stays a string (the stub generator refuses it).
// - A function bound with rt::def_async / rt::def_async_method becomes a
//   real `async def` over the native one, so inspect and asyncio see a
//   coroutine function; awaiting it runs the native coroutine.
// - Dicts, lists and tuples among the module's attributes (a table of
//   handlers, a tuple of specs) get the adopted functions in place of the
//   pybind11 ones they hold, a few levels deep. C++ code that keeps a
//   function object of its own from before the last line keeps the old one:
//   look it up on the module instead.
#pragma once

#include "rt/py.hpp"

#include <type_traits>
#include <utility>

namespace harbex::rt {

// The annotations of one function, as pybind11 extra (see above). The text
// must outlive the module: a string literal.
struct types {
    const char* text;
    explicit types(const char* t) : text(t) {}
};

namespace calls_detail {
void note_types(const py::detail::function_record* record, const char* text);
void note_async(py::handle pybind11_function);

// A coroutine function's arguments are checked when its coroutine first
// runs, after the call: the coroutine object takes the call being made on
// this thread (the callable and its bound arguments as a tuple, new
// references; null when none), and names the refused argument, as the call
// interface does, when it fails (rt/calls.cpp, name_argument).
struct CoroutineCall {
    PyObject* callable = nullptr;
    PyObject* arguments = nullptr;
};
CoroutineCall take_coroutine_call();
void name_coroutine_argument(PyObject* callable, PyObject* arguments);

// A direct entry for one function: the C++ function object and how to call
// it on the bound arguments (borrowed, in parameter order). It returns a new
// reference or throws; the call interface translates exceptions as
// pybind11 does.
using DirectCall = PyObject* (*)(const void* fn, PyObject* const* args);
void note_direct(py::handle pybind11_function, DirectCall call, const void* fn);

template <class T>
struct Signature;
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> {
    using result = R;
    static constexpr bool all_objects = (std::is_same_v<std::decay_t<A>, py::object> && ...);
    static constexpr size_t arity = sizeof...(A);
};

template <class F, class S, size_t... I>
PyObject* direct_call(const void* fn, PyObject* const* args, std::index_sequence<I...>) {
    const F& f = *static_cast<const F*>(fn);
    using R = typename S::result;
    if constexpr (std::is_same_v<R, bool>) {
        return py::bool_(f(py::reinterpret_borrow<py::object>(args[I])...)).release().ptr();
    } else if constexpr (std::is_base_of_v<py::handle, R>) {
        return f(py::reinterpret_borrow<py::object>(args[I])...).release().ptr();
    } else {
        return py::detail::make_caster<R>::cast(f(py::reinterpret_borrow<py::object>(args[I])...),
                                                py::return_value_policy::move, py::handle())
            .ptr();
    }
}

template <class F>
PyObject* direct_entry(const void* fn, PyObject* const* args) {
    using S = Signature<decltype(&F::operator())>;
    return direct_call<F, S>(fn, args, std::make_index_sequence<S::arity>());
}
}  // namespace calls_detail

template <class F, class... Extra>
void def(py::module_& m, const char* name, F&& f, const Extra&... extra) {
    using Fn = std::decay_t<F>;
    static_assert(calls_detail::Signature<decltype(&Fn::operator())>::all_objects,
                  "rt::def takes functions of py::object parameters; use m.def for others");
    const Fn* kept = new Fn(f);  // lives as long as the module's function
    m.def(name, std::forward<F>(f), extra...);
    calls_detail::note_direct(m.attr(name), &calls_detail::direct_entry<Fn>, kept);
}

// The annotations of an inspect.Signature as a Python function keeps them
// in __annotations__: by parameter name, then "return".
py::dict signature_annotations(py::handle signature);

// Adopts every pybind11 function of module m and of the classes it defines.
void call_interface(py::module_& m);

// Adopts the pybind11 methods of one class (its own __dict__ only).
void call_interface_for_class(py::handle cls);

// The native callable for one pybind11 function, for code that keeps a
// function outside any module attribute. `method` makes it bind as a method.
py::object native_callable(py::handle pybind11_function, bool method, py::handle module_name,
                           py::handle qualname);

}  // namespace harbex::rt

namespace pybind11::detail {
template <>
struct process_attribute<harbex::rt::types> : process_attribute_default<harbex::rt::types> {
    static void init(const harbex::rt::types& t, function_record* r) { harbex::rt::calls_detail::note_types(r, t.text); }
};
}  // namespace pybind11::detail
