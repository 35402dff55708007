// The query template the host's query manager runs and the execution
// references built beside it.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The body of _execution_fields.
py::list execution_fields_of(py::object fields);

// The bodies of _build_query_template, _filter_components and
// _default_filters_ref, which the projection runs directly while the module
// attributes are the module's own.
py::object build_query_template_body(py::object table_id, py::object dimensions, py::object metrics,
                                     py::object date_fields, py::object scope, py::object platform_values,
                                     py::object global_currency, py::object excluded_platform_values);
py::list filter_components_body(py::object guidance);
py::list default_filters_ref_body(py::object guidance);

void bind_query_template(py::module_& m);

}  // namespace harbex::kestrun
