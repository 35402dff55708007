// The credentials of an upload request: a bearer token with the session
// cookie, a bearer token alone, the caller's forwarded MCP API key, or the
// host's default credentials for the backend system.
#include "ostravel.hpp"

namespace harbex::ostravel {

namespace {

const char* const kApiKeyHeader = "X-MCP-API-Key";

bool is_set(py::handle value) { return !value.is_none() && rt::truthy(value); }

py::dict require_headers(py::handle value, const char* name) {
    if (!rt::is_dict(value)) rt::type_error(name, "dict", value);
    return py::reinterpret_borrow<py::dict>(value);
}

// Merges the forwarded headers into headers, in place. Header names are
// case-insensitive on the wire, so a forwarded entry replaces every entry
// whose name differs only in case: otherwise a forwarded "authorization"
// would travel beside our "Authorization" and the service would see two.
void merge_forwarded(py::dict headers, py::dict forwarded) {
    for (auto item : forwarded) {
        py::object key = py::reinterpret_borrow<py::object>(item.first);
        if (rt::is_str(key)) {
            py::object folded = rt::lower(key);
            py::list clashing;
            for (auto existing : headers) {
                if (!rt::is_str(existing.first) || rt::py_equal(existing.first, key)) continue;
                if (rt::py_equal(rt::lower(existing.first), folded)) clashing.append(existing.first);
            }
            for (auto old : clashing) PyDict_DelItem(headers.ptr(), old.ptr());
        }
        headers[key] = item.second;
    }
}

py::dict bearer_headers(py::handle token) {
    py::dict headers;
    headers["Authorization"] = py::str("Bearer ") + rt::text_of(token);
    return headers;
}

py::tuple get_auth(py::object self, py::object alias) {
    rt::require_str(alias, "alias");
    py::object forwarded_value = global("get_mcp_request_headers")();
    py::object session_id = self.attr("session_id");
    py::object jwt = self.attr("jwt");

    if (is_set(session_id)) {
        py::dict forwarded = require_headers(forwarded_value, "forwarded headers");
        py::object token = jwt;
        if (!is_set(token)) {
            token = self.attr("auth_client").attr("get_token_by_session")(session_id, alias);
            // A session that yields no token must not go out as "Bearer None":
            // the upload fails with the auth client's own error instead.
            if (!rt::is_str(token) || PyUnicode_GET_LENGTH(token.ptr()) == 0) {
                py::str message = py::str(text::kNoSessionToken).attr("replace")("{alias}", alias);
                rt::raise(rt::import_attr("harbex.auth.exceptions", "TokenFetchError"), message);
            }
        }
        py::dict headers = bearer_headers(token);
        merge_forwarded(headers, forwarded);
        py::dict cookies;
        cookies["quilletUserToken"] = session_id;
        return py::make_tuple(headers, cookies);
    }
    if (is_set(jwt)) {
        py::dict forwarded = require_headers(forwarded_value, "forwarded headers");
        py::dict headers = bearer_headers(jwt);
        merge_forwarded(headers, forwarded);
        return py::make_tuple(headers, py::dict());
    }
    if (rt::truthy(global("_has_mcp_api_key")(forwarded_value))) {
        // The forwarded record itself, unchanged: nothing here adds to it.
        return py::make_tuple(require_headers(forwarded_value, "forwarded headers"), py::dict());
    }
    py::dict forwarded = require_headers(forwarded_value, "forwarded headers");
    py::object pair = self.attr("auth_client").attr("build_request_auth")(alias);
    auto values = rt::read_iterable(pair, "build_request_auth result");
    if (values.size() != 2) throw py::value_error("build_request_auth must return (headers, cookies)");
    py::dict headers = require_headers(values[0], "build_request_auth headers");
    merge_forwarded(headers, forwarded);
    return py::make_tuple(headers, values[1]);
}

}  // namespace

void add_auth_methods(py::object cls) {
    rt::def_method(cls, "_get_auth", get_auth, py::arg("alias"));
}

void export_auth_functions(py::module_& m) {
    m.def(
        "_has_mcp_api_key",
        [](py::object headers) {
            py::dict record = require_headers(headers, "headers");
            py::object value = rt::get(record, kApiKeyHeader);
            return is_set(value);
        },
        py::arg("headers"));
}

}  // namespace harbex::ostravel
