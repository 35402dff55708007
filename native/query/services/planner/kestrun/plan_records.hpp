// Reading plan records the way the planner's Python callers wrote them:
// `record.get(key) or default`, and the occurrence search shared by the
// text tests.
#pragma once

#include "bindings.hpp"
#include "rt/all.hpp"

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

// getattr(kestrun, name) at the moment of the call: the planner functions
// that another part of the module provides, so a replacement is seen.
inline py::object planner_attr(const char* name) { return self().attr(name); }

}  // namespace harbex::kestrun
