// How the platform component lookup (kestrun) borrows a kept guidance
// record: it reads three values of the record and lets it go, so while
// fenwise.build_guidance is the module's own function, a call the lookup
// marks may answer with the record it keeps for a repeated request itself
// instead of a copy. The lookup finds this through the module's capsule.
#pragma once

#include <Python.h>

namespace harbex::fenwise {

inline constexpr const char* kGuidanceLoanCapsule = "harbex.query.services.planner.fenwise._guidance_loan";

struct GuidanceLoan {
    PyObject* own_function;  // build_guidance as the module made it
    // Set by the borrower right before it calls that function and cleared
    // after; the function reads and clears it when its call starts.
    int* lend_next;
};

}  // namespace harbex::fenwise
