// Plain Python classes with native methods, and frozen records. A class is
// made with type(), so its instances take attributes like any Python object,
// it can be subclassed, and a method replaced on an instance or a subclass is
// the one that other methods reach when they call through `self`.
#pragma once

#include "rt/errors.hpp"

#include <cstring>
#include <source_location>
#include <utility>
#include <vector>

namespace harbex::rt {

// cls.<name> = a native method; `f` takes self (py::object) first. Extra
// holds the py::arg annotations of the other parameters (no "self").
template <class F, class... Extra>
void def_method(py::handle cls, const char* name, F&& f, const Extra&... extra) {
    py::object c = py::reinterpret_borrow<py::object>(cls);
    // Overloads of a method defined on this very class chain as siblings; a
    // Python method of the same name inherited from a base is overridden.
    py::object own = py::reinterpret_borrow<py::dict>(py::handle(reinterpret_cast<PyTypeObject*>(c.ptr())->tp_dict))
                         .attr("get")(name, py::none());
    py::cpp_function method(std::forward<F>(f), py::name(name), py::is_method(c), py::sibling(own), extra...);
    // pybind11 takes every function named __init__ for the constructor of
    // one of its own classes and would treat self as a pybind11 instance.
    if (std::strcmp(name, "__init__") == 0) {
        py::handle fn = py::detail::get_function(method);
        auto record = py::reinterpret_borrow<py::capsule>(PyCFunction_GET_SELF(fn.ptr()));
        record.get_pointer<py::detail::function_record>()->is_constructor = false;
    }
    c.attr(name) = method;
}

// dataclasses.make_dataclass(name, fields, frozen=True), with __module__ set
// to the module's name and added to the module: an immutable record whose
// equal fields make equal records. fields: (name, annotation) in order. A
// record with a field whose annotation admits an unhashable value (a dict, a
// list, dict[str, Any] | None) has __hash__ None.
py::object make_frozen_record(py::module_& m, const char* name,
                              const std::vector<std::pair<const char*, py::object>>& fields);
// The same from dataclass field specs as make_dataclass takes them: (name,
// type) or (name, type, dataclasses.field(...)) tuples.
py::object make_frozen_record(py::module_& m, const char* name, py::list fields);

// Declarations of types that annotations name (TypedDicts for records of a
// fixed shape, Protocols for the objects a caller hands in), written in
// Python as a host would write them and run over the module's names: every
// class they define belongs to m (its __module__). A Protocol and a public
// TypedDict (the records a host reads: "-> DateWindow") become attributes
// of m. A private TypedDict (a leading underscore: a base that only shapes
// public ones) is kept in m._types instead, where rt::types finds it
// ("-> _types._CountedSnapshot"). Their imports stay out of m.
// The source is a raw string that begins on the line of the call (see
// run_python).
void declare_types(py::module_& m, const char* source,
                   std::source_location where = std::source_location::current());

// Runs Python source written in a C++ file over ns: a raw string that begins
// on the line of the call. The code it defines names that file (from its
// native/ folder on) and its lines there, and the text is registered with
// linecache under that name, so a traceback through a wrapper written this
// way shows where it is written and the line it ran, not "<string>".
void run_python(const char* source, py::dict ns, std::source_location where = std::source_location::current());

}  // namespace harbex::rt

