// Field-mention gates and the sales-person and time-grain dimension tests.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The bodies of _requested_metric_terms, _unmatched_group_dimension_terms,
// _unmatched_enumerated_metric_terms and _drop_dimensions_swallowed, which
// the projection runs directly while the module attributes are the module's
// own.
py::list requested_metric_terms_body(py::object query);
py::list unmatched_group_dimension_terms_body(py::object query, py::object authorized_dimensions,
                                              py::object metric_terms);
py::list unmatched_enumerated_metric_terms_body(py::object query, py::object selected_labels);
py::list drop_dimensions_swallowed_body(py::object dimensions, py::object metric_terms, py::object normalized_query);

void bind_field_gates(py::module_& m);
void bind_dimension_tests(py::module_& m);

}  // namespace harbex::kestrun
