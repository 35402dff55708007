// The bodies of the module functions the projection calls, for running them
// directly while the module attributes are the module's own (own<name>());
// a replaced one is called through the attribute as before.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

py::object build_query_template_body(py::object table_id, py::object dimensions, py::object metrics,
                                     py::object date_fields, py::object scope, py::object platform_values,
                                     py::object global_currency, py::object excluded_platform_values);
py::list filter_components_body(py::object guidance);
py::list default_filters_ref_body(py::object guidance);
py::dict answer_contract_body(py::object status, py::object clarification_reasons, py::object platform_filter_state,
                              py::object guidance);
py::list default_filters_zh_body(py::object refs);
py::tuple resolve_order_and_limit_body(py::object query, py::object dimensions, py::object metrics,
                                       py::object allow_unsorted_limit);
py::list requested_metric_terms_body(py::object query);
py::list unmatched_group_dimension_terms_body(py::object query, py::object authorized_dimensions,
                                              py::object metric_terms);
py::list unmatched_enumerated_metric_terms_body(py::object query, py::object selected_labels);
py::list field_alias_mappings_body(py::object fields, py::object normalized_query);
py::list drop_dimensions_swallowed_body(py::object dimensions, py::object metric_terms, py::object normalized_query);
py::str query_without_dataset_identity_body(py::object query, py::object dataset);
py::list unmatched_measure_terms_body(py::object query, py::object labels, py::object known_metric_terms,
                                      py::object selected_terms);

}  // namespace harbex::kestrun
