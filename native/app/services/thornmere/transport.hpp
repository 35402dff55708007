// GitService._raise_git_transport_error and _fetch_remote_branch.
#pragma once

#include "service.hpp"

namespace harbex::thornmere {

void bind_transport(py::module_& m, py::handle service);

}  // namespace harbex::thornmere
