// GitService.push_all, origin_matches, _assert_binding_ignored, _assert_origin.
#pragma once

#include "service.hpp"

namespace harbex::thornmere {

void bind_push(py::module_& m, py::handle service);

}  // namespace harbex::thornmere
