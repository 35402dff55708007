// Metadata readiness, the refresh contract, the intent-rules resource and
// the order-keeping de-duplication the planner uses throughout.
#pragma once

#include "rt/all.hpp"

#include <cstdint>

namespace harbex::kestrun {

// _deduplicate: first occurrences in order, falsy values dropped.
py::list deduplicate(py::handle values);

// The intent rules for a reader that only reads them and lets no one else
// see them: what _load_rules_resource gives, but from the module's own
// loader over an unchanged file the kept parse itself, uncopied, with its
// generation (a number that changes whenever the kept parse does; 0 when
// the record is not the kept one).
struct ReadRules {
    py::object rules;
    uint64_t generation = 0;
};
ReadRules rules_for_reading();

// Open for the whole of an entry call: the rules file is looked at once per
// call, so the readers of one call that ask for the rules after the first
// get the parse that first look kept. Opened inside an open one, it leaves
// the outer one in charge.
class RulesLook {
public:
    RulesLook();
    ~RulesLook();
    RulesLook(const RulesLook&) = delete;
    RulesLook& operator=(const RulesLook&) = delete;

private:
    bool outermost_;
};

void bind_readiness(py::module_& m);
// Records the loader and its collaborators as bound at load; after
// rt::call_interface.
void adopt_rules_loader(py::module_& m);

}  // namespace harbex::kestrun
