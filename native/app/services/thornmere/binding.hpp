// GitService.initialize and its private steps.
#pragma once

#include "service.hpp"

namespace harbex::thornmere {

void bind_binding(py::module_& m, py::handle service);

}  // namespace harbex::thornmere
