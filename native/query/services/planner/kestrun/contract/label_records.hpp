// The label records a model-contract projection reads: the selected
// dataset's fields as compact records, and the Chinese name and a short
// summary of every dataset; kept, as copies, while a metadata snapshot hands
// out the same kept tables.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

struct LabelRecords {
    py::dict authorized_fields, names, summaries;
    py::object field_rows = py::none();  // every dataset's, for the coverage check
    py::dict display_names;              // Chinese dataset names by alias
};

LabelRecords label_records(py::handle adapter, py::handle internal);
// Records the module's own functions that the kept texts rely on; after
// rt::call_interface.
void adopt_label_records(py::module_& m);

}  // namespace harbex::kestrun
