// The constructors' arguments, refused with TypeError when they have the
// wrong type: a key or an address that is not text, or a path prefix that is
// not, would otherwise be taken and then refuse (or fail) every request.
#include "wexbrook.hpp"

namespace harbex::wexbrook {

void require_key(py::handle api_key) { rt::require_str(api_key, "api_key"); }

py::object checked_configuration(py::handle api_key, py::handle auth_verify_url, py::handle protected_path_prefixes) {
    rt::require_str_or_none(api_key, "api_key");
    rt::require_str_or_none(auth_verify_url, "auth_verify_url");
    if (protected_path_prefixes.is_none()) return py::none();
    // A text is an iterable of its characters: "/mcp" would protect every
    // path under "/", and "" none.
    if (rt::is_str(protected_path_prefixes) || PyBytes_Check(protected_path_prefixes.ptr()))
        rt::type_error("protected_path_prefixes", "an iterable of str", protected_path_prefixes);
    std::vector<py::object> prefixes = rt::read_iterable(protected_path_prefixes, "protected_path_prefixes");
    py::tuple out(prefixes.size());
    for (size_t i = 0; i < prefixes.size(); ++i) {
        if (!rt::is_str(prefixes[i])) rt::type_error("protected_path_prefixes item", "str", prefixes[i]);
        out[i] = prefixes[i];
    }
    return out;
}

}  // namespace harbex::wexbrook
