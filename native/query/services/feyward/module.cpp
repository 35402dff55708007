// harbex.query.services.feyward: the inner error of a query-service result
// and its field-level reasons, for the host's command line and REST layer.
#include "feyward.hpp"

namespace rt = harbex::rt;
namespace fy = harbex::feyward;

PYBIND11_MODULE(feyward, m) {
    m.doc() = "Errors of the query services: the inner error of a query-service result (code, message with field "
              "reasons, details) and the planner's coded errors (PlannerError).";
    rt::make_coded_errors(m);
    // A run_error record whose code and message are both strings is taken first; only without one
    // is the nested result examined. The lambda's own reference keeps the argument alive while the
    // function works on a borrowed handle.
    m.def("extract_inner_result_error", [](py::object result) { return fy::extract_inner_result_error(result); },
          "The inner_result_error dict (code, message with field reasons, details) when result, any value, holds an "
          "inner failure of the query service: a query-service answer (result.success False) or a run_flow result "
          "(its run_error, or result.result.error); otherwise None. Never raises for the shape of result.",
          py::arg("result"), rt::types("result: object -> harbex.query.services.planner.entry.RunError | None"));
    // Always returns text: the empty string when details is no dict, its errors are no list, or
    // none of the entries read has a message.
    m.def("field_level_reasons", [](py::object details) { return fy::field_level_reasons(details); },
          "One line of text with the field reasons found in details (normally an inner error's details), possibly "
          "empty. Never raises for the shape of details.",
          py::arg("details"), rt::types("details: object -> str"));
    // Runs last, when both functions and the coded errors are already on the module.
    rt::call_interface(m);
}
