// _parse_git_version and GitService._ensure_git.
#pragma once

#include "service.hpp"

namespace harbex::thornmere {

py::tuple parse_git_version(const py::str& text);

void bind_gate(py::module_& m, py::handle service);

}  // namespace harbex::thornmere
