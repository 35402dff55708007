// The order and row limit of a ranking question, bound to a selected field.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_order_limit(py::module_& m);

}  // namespace harbex::kestrun
