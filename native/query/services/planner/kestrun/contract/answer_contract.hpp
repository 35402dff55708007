// The answer contract of a model contract and the disclosure sentences the
// projection adds to it.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The bodies of _answer_contract and _default_filters_zh, which the
// projection runs directly while the module attributes are the module's own.
py::dict answer_contract_body(py::object status, py::object clarification_reasons, py::object platform_filter_state,
                              py::object guidance);
py::list default_filters_zh_body(py::object refs);

void bind_answer_contract(py::module_& m);

}  // namespace harbex::kestrun
