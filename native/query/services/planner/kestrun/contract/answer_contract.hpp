// The answer contract of a model contract and the disclosure sentences the
// projection adds to it.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_answer_contract(py::module_& m);

}  // namespace harbex::kestrun
