// harbex.mcp.veltrane: the per-caller zell credential binding.
//
// Loading binds the host's request context, its login tool and its
// credential helpers (a missing one fails the load). The JWT manager is
// loaded only when a JWT's lifetime is first worked out.
#include "veltrane.hpp"

namespace vt = harbex::veltrane;
namespace rt = harbex::rt;

PYBIND11_MODULE(veltrane, m) {
    m.doc() = vt::text::kModuleDoc;
    vt::set_module(m);
    for (const char* name : {"get_current_api_key", "get_current_auth_mode", "get_current_user_email"})
        m.attr(name) = rt::from_import("harbex.mcp.context", name);
    m.attr("auth_mcp_login") = rt::from_import("harbex.mcp.tools.auth", "auth_mcp_login");
    for (const char* name :
         {"_decode_jwt_payload", "_get_auth_pair", "_get_credential_dir", "_get_isolated_credential_cache"})
        m.attr(name) = rt::from_import("harbex.mcp.tools.helpers", name);
    vt::export_binding(m);
    vt::export_identity(m);
    vt::export_ensure(m);
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
