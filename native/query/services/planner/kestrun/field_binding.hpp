// Natural field-name binding, alias mappings, field suggestions' bigrams and
// the field-name lists of the selection.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// hollin, reached through fenwise at the moment of the call.
py::object hollin();

void bind_field_binding(py::module_& m);

}  // namespace harbex::kestrun
