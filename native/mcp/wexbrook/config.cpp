// The constructors' arguments, refused with TypeError when they have the
// wrong type: a key or an address that is not text, or a path prefix that is
// not, would otherwise be taken and then refuse (or fail) every request.
#include "wexbrook.hpp"

#include "rt/url.hpp"

namespace harbex::wexbrook {

namespace {

// The verifier is asked over HTTP(S) alone: another scheme (a file, a bare
// host name) would only fail every request later, or reach somewhere else.
// The address is never repeated in the error: its query may hold a secret.
void require_http_address(py::handle url) {
    if (url.is_none() || PyUnicode_GetLength(url.ptr()) == 0) return;  // no remote verification
    rt::UrlSplit parts = rt::split_url(rt::to_u32(url));
    bool fits = (parts.scheme == U"http" || parts.scheme == U"https") && parts.has_netloc;
    if (fits) {
        try {
            fits = !rt::parse_authority(parts.netloc).host.empty();
        } catch (const py::value_error&) {
            fits = false;  // a port that is no number
        }
    }
    if (!fits) throw py::value_error("auth_verify_url must be an http:// or https:// address with a host name");
}

}  // namespace

// A flag that lets requests in without a key takes True or False alone: a
// text such as "false" (what an environment variable gives) is true by its
// truth value and would open the door.
bool require_flag(py::handle value, const char* name) {
    if (!rt::is_bool(value)) rt::type_error(name, "bool", value);
    return value.ptr() == Py_True;
}

void require_key(py::handle api_key) { rt::require_str(api_key, "api_key"); }

py::object checked_configuration(py::handle api_key, py::handle auth_verify_url, py::handle protected_path_prefixes) {
    rt::require_str_or_none(api_key, "api_key");
    rt::require_str_or_none(auth_verify_url, "auth_verify_url");
    require_http_address(auth_verify_url);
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
