// harbex.shared.ostravel: the shared file-upload client.
//
// The host names are bound when the module loads, and loading fails
// without them; the HTTP client library is imported at the first request.
#include "ostravel.hpp"

namespace os = harbex::ostravel;
namespace rt = harbex::rt;

PYBIND11_MODULE(ostravel, m) {
    m.doc() = os::text::kModuleDoc;
    os::set_module(m);

    m.attr("AuthClient") = rt::import_attr("harbex.auth", "AuthClient");
    m.attr("ZELL_URL") = rt::import_attr("harbex.auth", "ZELL_URL");
    m.attr("get_mcp_request_headers") = rt::import_attr("harbex.mcp.context", "get_mcp_request_headers");
    m.attr("RemoteError") = rt::import_attr("harbex.shared.exceptions", "RemoteError");
    m.attr("extract_error_message") = rt::import_attr("harbex.shared.http", "extract_error_message");

    os::export_constants(m);
    os::export_errors(m);
    os::export_client(m);
    os::export_config_functions(m);
    os::export_auth_functions(m);
    os::export_response_functions(m);
    rt::bind_clock_seam(m);

    rt::call_interface(m);
}
