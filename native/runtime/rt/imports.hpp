// Host and sibling modules by dotted path. Bind at import only where the
// owning Part does; otherwise look the name up at call time, so that a host
// or a test can replace a module attribute.
#pragma once

#include "rt/py.hpp"

namespace harbex::rt {

py::module_ import_module(const char* dotted);
// getattr(import_module(dotted), name)
py::object import_attr(const char* dotted, const char* name);
// `from dotted import name`: ImportError (as Python words it) when the
// module lacks the name, for host names a Part binds at import.
py::object from_import(const char* dotted, const char* name);

}  // namespace harbex::rt
