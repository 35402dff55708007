// Argument checks and Python exceptions: classes made at import, errors
// raised with a value and chained as `raise ... from` does.
#pragma once

#include "rt/py.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace harbex::rt {

// TypeError("<name> must be <expected>, not <type>"). When `got` is what
// the caller passed for its own parameter `name`, the call interface turns
// the text into CPython's "f() argument 'name' must be ..., not <type>";
// values checked deeper (an item, a field) keep this wording.
[[noreturn]] void type_error(const char* name, const char* expected, py::handle got);
// The value when it is a str, else the TypeError above.
py::str require_str(py::handle value, const char* name);
py::dict require_dict(py::handle value, const char* name);
py::list require_list(py::handle value, const char* name);
// Nothing when the value is a str or None, else TypeError(... must be str or None ...).
void require_str_or_none(py::handle value, const char* name);

// A host object that must answer the given methods (a metadata adapter):
// the TypeError above, "<name> must be <expected>, not NoneType", when it
// lacks any of them.
void require_methods(py::handle value, const char* name, const char* expected,
                     std::initializer_list<const char*> methods);
// A table of rows from the host, a list or tuple of dicts: TypeError
// "<table> must give a list of dicts, not str" or "<table> row 3 must be a
// dict, not str" (rows counted from 0) otherwise.
void require_rows(py::handle rows, const char* table);

// Raises exc_type(*args) as a Python exception from C++.
[[noreturn]] void raise(py::handle exc_type, py::handle message);
[[noreturn]] void raise(py::handle exc_type, const std::string& message);
// Raises an already built exception instance.
[[noreturn]] void raise_instance(py::handle exc);
// A coded error: "<code>: <explanation>" (its limit and what to do), with
// the attribute `code` set to the bare code, so that a host tells such
// errors apart by e.code, not by their text. The class is the query
// services' PlannerValueError or PlannerRuntimeError (both PlannerError),
// chosen by exc_type (PyExc_ValueError or PyExc_RuntimeError), so that an
// `except ValueError` still catches it; any other exc_type is raised itself.
[[noreturn]] void raise_coded(py::handle exc_type, const char* code, const std::string& explanation);
// Makes PlannerError, PlannerValueError and PlannerRuntimeError on m, their
// home: every module raising a coded error looks them up there by name.
void make_coded_errors(py::module_& m);
// The planner's ValueError "query_too_long" for a question of more than
// max_chars characters.
[[noreturn]] void raise_query_too_long(long long max_chars);
// `raise exc from cause`: __cause__ and __context__ set, context suppressed.
// A cause of None raises exc plainly (not `from None`).
[[noreturn]] void raise_from(py::handle exc, py::handle cause);
[[noreturn]] void raise_from(py::handle exc_type, const std::string& message, py::handle cause);

// type(name, bases, attrs) with __module__ set to the module's name, added to
// the module as an attribute; for the exception classes a Part defines.
py::object make_class(py::module_& m, const char* name, py::handle bases, py::dict attrs = py::dict());
py::object make_exception(py::module_& m, const char* name, py::handle base, py::dict attrs = py::dict());

// The exception instance carried by a caught error_already_set, with the
// traceback that was fetched with it: an exception that reached C++ without
// passing a Python `except` clause has an empty __traceback__, and one kept,
// logged or raised again later would show only its last line. Every place
// that keeps a caught Python exception takes it from here, never from
// e.value().
py::object exception_value(const py::error_already_set& e);
// isinstance(caught, cls) for a caught Python exception.
bool exception_matches(const py::error_already_set& e, py::handle cls);

// The TypeError that type_error last raised on this thread, for the call
// interface (rt/calls.cpp) to name the function: the exception (borrowed,
// identity only), the argument's name, the value refused (identity only) and
// the text after the name ("must be str, not int"). Null once taken.
struct ArgumentRefusal {
    PyObject* exception = nullptr;
    std::string name;
    PyObject* value = nullptr;
    std::string rest;
};
ArgumentRefusal& last_argument_refusal();

}  // namespace harbex::rt

namespace harbex::rt {
// Reads any iterable exactly once, in order; a value that cannot be iterated
// is refused with TypeError naming the argument.
std::vector<py::object> read_iterable(py::handle value, const char* name);
}  // namespace harbex::rt
