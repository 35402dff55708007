// Metadata readiness, the refresh contract, the intent-rules resource and
// the order-keeping de-duplication the planner uses throughout.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// _deduplicate: first occurrences in order, falsy values dropped.
py::list deduplicate(py::handle values);

void bind_readiness(py::module_& m);

}  // namespace harbex::kestrun
