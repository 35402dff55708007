// Plan status and next action, and the Chinese wording of clarification
// codes and candidate reasons.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_plan_status(py::module_& m);

}  // namespace harbex::kestrun
