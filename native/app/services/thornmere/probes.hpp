// GitService.probe_remote_branch and probe_remote_branch_with_basic_auth.
#pragma once

#include "service.hpp"

namespace harbex::thornmere {

void bind_probes(py::module_& m, py::handle service);

}  // namespace harbex::thornmere
