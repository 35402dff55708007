// The component-filter stage of a planned model contract: the component
// query text, the product-ID literal filter, the two resolution passes over
// the component filter records with their shared enumeration cache
// and consumed texts, the clean-ups and the group-by step for values asked
// for separately.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_component_filters(py::module_& m);

}  // namespace harbex::kestrun
