// Platform scope: the platforms a question asks for and excludes, resolved
// against the account's own authorised platform values, the state of the
// platform filter, the permission component that enumerates the values, the
// enumeration itself and the disclosures of the scope.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_platform_scope(py::module_& m);

}  // namespace harbex::kestrun
