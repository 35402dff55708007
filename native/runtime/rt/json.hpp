// JSON through CPython's own json module, so that sizes and written files
// equal json.dumps to the byte.
#pragma once

#include "rt/py.hpp"

#include <string>

namespace harbex::rt {

// json.dumps(value, ensure_ascii=False, separators=(",", ":"))
py::str json_compact(py::handle value);
// Bytes of the UTF-8 form of json_compact(value): the planner's size caps.
size_t compact_json_size(py::handle value);
// The text json.dumps(value, ensure_ascii=False, sort_keys=sort_keys) writes,
// with separators (",", ":") when compact and the default ones otherwise,
// appended to out as UTF-32 code points. Only for a plain value: exact
// dicts with str keys, exact lists and tuples, exact str, int and float,
// bool and None, nested at most 64 deep; for any other value it returns
// false (out then holds a part), and only json itself can write it.
bool plain_json(py::handle value, bool sort_keys, bool compact, std::u32string& out);
// plain_json would write the value.
bool is_plain_json(py::handle value);
// compact_json_size(value), the same number and the same errors, counted
// natively for a plain value without a surrogate code point.
size_t compact_json_bytes(py::handle value);
// The same number, in one walk that also calls visit(container, context) on
// every dict, list and tuple the value holds, itself included, when the
// value is plain (walked true); otherwise (walked false) some were not.
size_t compact_json_bytes(py::handle value, void (*visit)(PyObject*, void*), void* context, bool& walked);
// json.dumps(value, **kwargs)
py::str json_dumps(py::handle value, const py::kwargs& kwargs = py::kwargs());
// json.loads(text)
py::object json_loads(py::handle text);

}  // namespace harbex::rt
