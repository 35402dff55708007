// Field-mention gates and the sales-person and time-grain dimension tests.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_field_gates(py::module_& m);
void bind_dimension_tests(py::module_& m);

}  // namespace harbex::kestrun
