// The query template the host's query manager runs, the execution
// references built beside it, and the one-day window of snapshot metrics.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The body of _execution_fields.
py::list execution_fields_of(py::object fields);

void bind_query_template(py::module_& m);
void bind_snapshot_scope(py::module_& m);

}  // namespace harbex::kestrun
