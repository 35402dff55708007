// Generic business words of the intent rules: the terms of the semantic
// slots' values, the filter-field words and the domain terms, which the
// reverse lookup never takes as the main segment of a bare authorised value.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_slot_terms(py::module_& m);

}  // namespace harbex::kestrun
