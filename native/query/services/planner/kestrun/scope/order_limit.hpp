// The order and row limit of a ranking question, bound to a selected field.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The body of _resolve_order_and_limit, which the projection runs directly
// while the module attribute is the module's own.
py::tuple resolve_order_and_limit_body(py::object query, py::object dimensions, py::object metrics,
                                       py::object allow_unsorted_limit);

void bind_order_limit(py::module_& m);

}  // namespace harbex::kestrun
