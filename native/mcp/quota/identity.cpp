// Who a call is counted against: the quota identity of the current request,
// its public parts, the API-key digest, the locally stored e-mail, and the
// dedicated-account access of the seller-data tools.
#include "quota.hpp"
#include "texts.hpp"

#include <openssl/evp.h>

namespace harbex::quota {

IdentityParts identity_parts(py::handle identity) {
    std::string text = rt::to_utf8(rt::require_str(identity, "identity"));
    IdentityParts p;
    auto colon = text.find(':');
    if (colon == std::string::npos) {
        p.type = "unknown";
        p.key = text;
    } else {
        p.type = text.substr(0, colon);
        p.key = text.substr(colon + 1);
    }
    p.hash = sha256_hex(text);
    return p;
}

py::str hash_api_key(py::handle api_key) {
    std::string key = rt::to_utf8(rt::require_str(api_key, "api_key"));
    return py::str("sha256:" + sha256_hex(key));
}

py::str normalise_email(py::handle text) { return rt::lower(rt::strip(text)); }

py::object from_import(const char* module, const char* name) { return rt::from_import(module, name); }

namespace {

bool matches_exception(const py::error_already_set& e) { return e.matches(PyExc_Exception); }

py::object load_local_quota_email() {
    py::object record;
    try {
        py::object dir = rt::import_attr("harbex.mcp.tools.helpers", "_get_credential_dir")();
        py::object store_cls = rt::import_attr("harbex.auth.storage.credential_store", "CredentialStore");
        py::object store = rt::truthy(dir) ? store_cls(py::arg("base_dir") = dir) : store_cls();
        record = store.attr("load")();
    } catch (py::error_already_set& e) {
        if (!matches_exception(e)) throw;
        return py::none();
    }
    if (!rt::truthy(record)) return py::none();
    py::object email = rt::get(record, "email");
    if (!rt::truthy(email)) return py::none();
    return normalise_email(rt::text_of(email));
}

// The request's e-mail counts only when something is left of it after
// trimming: a blank e-mail would otherwise become the identity "email:"
// that every such caller shares.
py::object resolve_identity() {
    py::object get_api_key = from_import("harbex.mcp.context", "get_current_api_key");
    py::object get_email = from_import("harbex.mcp.context", "get_current_user_email");
    py::object email = get_email();
    if (rt::truthy(email)) {
        py::str normalised = normalise_email(rt::text_of(email));
        if (PyUnicode_GetLength(normalised.ptr()) > 0) return py::str("email:") + normalised;
    }
    // The operator's locally stored login names the caller only when the
    // request carries no API key (the local standard-input mode); a remote
    // caller with a key is known by the key's digest, never as the operator.
    py::object api_key = get_api_key();
    if (!rt::truthy(api_key)) {
        py::object local = load_local_quota_email();
        if (rt::truthy(local)) return py::str("email:") + local;
        return py::none();
    }
    return py::str("api_key:") + hash_api_key(api_key);
}

py::object access_context(const char* mode, py::handle user_email = py::none(), py::handle account_id = py::none(),
                          py::handle account_key = py::none()) {
    return handles().QuotaAccessContext(py::arg("mode") = mode, py::arg("service") = "mirabond",
                                        py::arg("user_email") = user_email, py::arg("account_id") = account_id,
                                        py::arg("account_key") = account_key);
}

bool non_empty_text(py::handle v) {
    if (v.is_none()) return false;
    return PyUnicode_GetLength(rt::strip(rt::text_of(v)).ptr()) > 0;
}

py::object resolve_service_access(py::object tool_name, py::object identity) {
    rt::require_str(tool_name, "tool_name");
    rt::require_str(identity, "identity");
    std::string tool = tool_name.cast<std::string>();
    if (tool != text::mirabond_run && tool != text::mirabond_listing) return py::none();
    IdentityParts parts = identity_parts(identity);
    if (parts.type != "email") return access_context("metered");
    py::str key = rt::from_utf8(parts.key);
    py::object store_cls = from_import("harbex.mirabond.services.account_bindings", "MirabondAccountBindingStore");
    py::object binding = store_cls().attr("get_binding_reference")(key);
    py::str caller = normalise_email(key);
    if (binding.is_none()) return access_context("metered", caller);
    py::object user_email = binding.attr("user_email");
    py::object account_id = binding.attr("account_id");
    py::object account_key = binding.attr("account_key");
    // A binding grants unmetered access only when it names a usable account
    // and belongs to this very caller; anything less is metered as usual.
    bool own = rt::is_str(user_email) && rt::py_equal(normalise_email(user_email), caller);
    if (own && non_empty_text(account_id) && non_empty_text(account_key))
        return access_context("unlimited", user_email, account_id, account_key);
    return access_context("metered", caller);
}

}  // namespace

void export_identity(py::module_& m) {
    m.def(
        "_identity_public_parts",
        [](py::object identity) {
            IdentityParts p = identity_parts(identity);
            return py::make_tuple(rt::from_utf8(p.type), rt::from_utf8(p.key), py::str(p.hash));
        },
        py::arg("identity"));
    m.def("_hash_api_key", [](py::object api_key) { return hash_api_key(api_key); }, py::arg("api_key"));
    m.def("_load_local_quota_email", &load_local_quota_email);
    m.def("_resolve_service_access", &resolve_service_access, py::arg("tool_name"), py::arg("identity"));

    py::dict attrs;
    attrs["__doc__"] = "The default quota identity: the request's verified e-mail address, the locally logged-in one, or the API key's digest.";
    py::object cls = rt::make_class(m, "QuotaIdentityResolver", reinterpret_cast<PyObject*>(&PyBaseObject_Type), attrs);
    rt::def_method(cls, "resolve", [](py::object) { return resolve_identity(); }, text::resolve_doc,
                   rt::types("-> str | None"));
    handles().QuotaIdentityResolver = cls;
}

}  // namespace harbex::quota
