// The fallback catalogue of a dataset query that hands out no template.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_fallback_guidance(py::module_& m);

}  // namespace harbex::kestrun
