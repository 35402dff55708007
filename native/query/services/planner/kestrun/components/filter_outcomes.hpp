// The two ways a component filter leaves its resolution: locked into the
// query template with its disclosure, or turned into a question or a block
// that withdraws the executable template.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// resolved: one value, or a list when several values are locked.
void write_component_filter(py::handle contract, py::handle execution, py::handle field_name, py::handle label_zh,
                            py::handle requested, py::handle resolved, py::handle polarity);

struct Block {
    const char* status;
    const char* state;
    const char* next_action;
    const char* reason_code;  // nullptr: none
};
// candidates: a sequence or None.
py::object block_component_filter(py::handle contract, py::handle execution, const Block& block, py::handle message_zh,
                                  py::handle candidates, py::handle label_zh);
py::object block_component_filter(py::handle contract, py::handle execution, py::handle status, py::handle state,
                                  py::handle next_action, py::handle message_zh, py::handle reason_code,
                                  py::handle candidates, py::handle label_zh);

void bind_filter_outcomes(py::module_& m);

}  // namespace harbex::kestrun
