// JSON through CPython's own json module, so that sizes and written files
// equal json.dumps to the byte.
#pragma once

#include "rt/py.hpp"

namespace harbex::rt {

// json.dumps(value, ensure_ascii=False, separators=(",", ":"))
py::str json_compact(py::handle value);
// Bytes of the UTF-8 form of json_compact(value): the planner's size caps.
size_t compact_json_size(py::handle value);
// json.dumps(value, **kwargs)
py::str json_dumps(py::handle value, const py::kwargs& kwargs = py::kwargs());
// json.loads(text)
py::object json_loads(py::handle text);

}  // namespace harbex::rt
