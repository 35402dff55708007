// harbex.query.services.feyward: the inner error of a query-service result
// and its field-level reasons, for the host's command line and REST layer.
#include "feyward.hpp"

namespace rt = harbex::rt;
namespace fy = harbex::feyward;

PYBIND11_MODULE(feyward, m) {
    m.doc() = "Inner error of a query-service result: code, message with field reasons, details.";
    m.def("extract_inner_result_error", [](py::object result) { return fy::extract_inner_result_error(result); },
          py::arg("result"));
    m.def("field_level_reasons", [](py::object details) { return fy::field_level_reasons(details); },
          py::arg("details"));
    rt::call_interface(m);
}
