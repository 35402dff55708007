// The contract of a question that names a saved chart by its identifier.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_chart_contract(py::module_& m);

}  // namespace harbex::kestrun
