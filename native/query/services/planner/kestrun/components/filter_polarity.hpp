// The polarity of filter values in a question, read from the exclusion
// windows of its folded text: a value kept (include), excluded, both at once
// (conflict), or named only where an exclusion is cancelled (不排除) or the
// mention is inclusive, so that its filter is not applied (none). The
// resolution asks it for every value it locks.
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun {

// "include", "exclude", "none" or "conflict".
const char* component_filter_polarity(rt::u32view query, const std::vector<rt::u32>& values);

void bind_filter_polarity(py::module_& m);

}  // namespace harbex::kestrun
