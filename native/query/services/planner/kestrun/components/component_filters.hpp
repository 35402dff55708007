// The component-filter stage of a planned model contract: the component
// query text, the product-ID literal filter, the two resolution passes over
// the component filter records with their shared enumeration cache
// and consumed texts, the clean-ups and the group-by step for values asked
// for separately.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// Values the question asks for separately, or sets side by side, that a
// filter holds together: grouped by their field, one row each.
py::object group_by_separately_requested_filters(py::object contract, py::handle query, py::handle adapter);

void bind_component_filters(py::module_& m);

}  // namespace harbex::kestrun
