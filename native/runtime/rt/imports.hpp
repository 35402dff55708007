// Host and sibling modules by dotted path. Bind at import only where the
// owning Part does; otherwise look the name up at call time, so that a host
// or a test can replace a module attribute.
#pragma once

#include "rt/py.hpp"

namespace harbex::rt {

py::module_ import_module(const char* dotted);
// getattr(import_module(dotted), name); when `dotted` is only a package
// folder of the native modules (the host module is not installed), the
// ModuleNotFoundError of a missing module, naming it.
py::object import_attr(const char* dotted, const char* name);

// A global of the module object `module` as that module's own code reads it
// at the moment of the call: NameError("name '...' is not defined") when
// missing, so a host or a test that replaces the attribute is seen at once.
py::object module_global(PyObject* module, const char* name);
// `from dotted import name`: ImportError (as Python words it) when the
// module lacks the name, for host names a Part binds at import.
py::object from_import(const char* dotted, const char* name);

// What a module's import raises when its initialisation failed (rt/py.hpp
// puts it in place of pybind11's "initialization failed"): a host module
// that is missing, or lacks a name, is told by name with its remedy; any
// other import error stays the error it is; anything else is pybind11's
// ImportError chained to its cause.
void module_init_failed(py::error_already_set& e, py::handle module);

}  // namespace harbex::rt
