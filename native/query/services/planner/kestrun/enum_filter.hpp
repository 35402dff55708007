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

void bind_enum_filter(py::module_& m);

}  // namespace harbex::kestrun
