// The inner failure of a query-service result: the engine may refuse a
// query inside an answer whose outer envelope reports success.
#pragma once

#include "rt/all.hpp"
#include "rt/calls.hpp"

namespace harbex::feyward {

// One line of field reasons ("field: message；…"), from at most the first six
// entries of details["errors"].
py::str field_level_reasons(py::handle details);
// {"code", "message", "details"} when result["result"]["success"] is False,
// or, for a flow result, its run_error or result["result"]["result"]'s
// failure; else None.
py::object extract_inner_result_error(py::handle result);

}  // namespace harbex::feyward
