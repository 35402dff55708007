// harbex.auth.core.drevance: one JWT per registered backend system, kept in
// the host's credential store.
//
// Loading binds the host's version and authentication errors (a missing one
// fails the load) and reads HARBEX_REFRESH_THRESHOLD and HARBEX_MAX_JWT_TTL
// once; a set value that is not an integer fails the load.
#include "drevance.hpp"

namespace dv = harbex::drevance;
namespace rt = harbex::rt;

PYBIND11_MODULE(drevance, m) {
    m.doc() = dv::text::kModuleDoc;
    dv::set_module(m);
    dv::export_settings(m);
    dv::export_class(m);
    dv::export_fetch_functions(m);
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
