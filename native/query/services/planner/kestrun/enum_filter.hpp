// Enum-backed component filter resolution: one component field's value is
// found in the question, checked against the values the account may see,
// given its polarity and locked into the query template, or the plan is
// turned into a question or a block. Also the polarity of values and the
// check on locked values that the question joins with one hyphen.
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun {

// "include", "exclude", "none" or "conflict".
const char* component_filter_polarity(rt::u32view query, const std::vector<rt::u32>& values);

// _resolve_enum_component_filter as the module attribute `fn` answers it:
// the module's own function is run directly, a replacement is called.
py::object call_resolve_enum_component_filter(py::handle fn, py::object contract, py::object query, py::object spec,
                                              py::object enum_fn, py::object auto_enum, py::object adapter,
                                              py::object enum_cache, py::object labeled_only, py::object consumed);

void bind_enum_filter(py::module_& m);
// Records the module's own resolution function; after rt::call_interface.
void adopt_enum_filter_entry(py::module_& m);

}  // namespace harbex::kestrun
