// The two forms in which component values are compared: the comparison form
// (NFKC, trimmed, case folded) and the stricter enum form (NFKC, case
// folded, every blank removed).
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// Both take a str (the caller checks); the results are new str objects.
py::str normalize_component_value(py::handle value);
py::str normalize_enum(py::handle value);

void bind_enum_access(py::module_& m);

}  // namespace harbex::kestrun
