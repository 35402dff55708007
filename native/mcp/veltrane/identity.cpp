// Who the caller is, whose isolated credentials a cache holds, the silent
// login, clearing rejected credentials and storing a fetched JWT.
#include "veltrane.hpp"

namespace harbex::veltrane {

namespace {

// The request context is asked first; the isolated cache is opened only when that address
// normalises to the empty text. None, not "", means neither source has one.
py::object authenticated_user_email() {
    py::str email = normalise_email(global("get_current_user_email")());
    if (PyUnicode_GET_LENGTH(email.ptr()) > 0) return email;
    py::object cache = global("_get_isolated_credential_cache")(global("_get_credential_dir")());
    py::str cached = normalise_email(cache.attr("get_email")());
    if (PyUnicode_GET_LENGTH(cached.ptr()) > 0) return cached;
    return py::none();
}

py::object read_remote_identity(py::object cache) {
    py::object session_id = cache.attr("get_session_id")();
    py::str transport_email = normalise_email(global("_get_authenticated_user_email")());
    py::str cached_email = normalise_email(cache.attr("get_email")());
    if (!present(session_id) || PyUnicode_GET_LENGTH(transport_email.ptr()) == 0) refuse(text::kIncomplete);
    // Both sides are already stripped and lower-cased, so letter case and outer blanks cannot
    // cause a mismatch.
    if (PyUnicode_GET_LENGTH(cached_email.ptr()) > 0 && !rt::py_equal(cached_email, transport_email))
        refuse(text::kMismatch);
    return py::make_tuple(session_id, transport_email);
}

rt::Async<py::object> auto_login(py::object cache) {
    py::object result = co_await global("auth_mcp_login")();
    // Only the True object itself counts as success; a truthy 1 or "ok" takes the failure branch.
    if (rt::get(result, "success").ptr() != Py_True) {
        py::object error = rt::get(result, "error");
        // A missing or empty error becomes an empty dict, so the message lookup has a mapping to
        // read and the fixed text is shown.
        if (error.is_none() || !rt::truthy(error)) error = py::dict();
        py::object message = rt::get(error, "message");
        // The login tool's message may echo what the backend answered.
        py::object shown = (message.is_none() || !rt::truthy(message)) ? py::object(py::str(text::kLoginFailed))
                                                                      : py::object(rt::scrub(message));
        refuse(shown);
    }
    // A reported success is not enough: the cache passed in must itself show the login.
    if (!rt::truthy(cache.attr("is_authenticated")())) refuse(text::kLoginNotSaved);
    co_return py::none();
}

// None leaves base_dir out, so the store class applies its own default.
py::object open_store(py::handle store_cls, py::handle credential_dir) {
    return credential_dir.is_none() ? store_cls() : store_cls(py::arg("base_dir") = credential_dir);
}

py::object invalidate_veltrane(py::object credential_dir) {
    py::object store_cls = rt::from_import("harbex.auth.storage.credential_store", "CredentialStore");
    py::object invalidate = rt::from_import("harbex.mcp.credential_cache", "invalidate_credential_cache");
    // The imports come first, so a failed one clears nothing. The store is emptied before the
    // cache is dropped; in the other order, a read in between could cache the rejected credentials
    // again.
    open_store(store_cls, credential_dir).attr("clear")();
    invalidate(py::arg("base_dir") = credential_dir);
    return py::none();
}

rt::Async<py::object> fetch_and_store_zell_jwt(py::object session_id, py::object credential_dir) {
    py::object client_cls = rt::from_import("harbex.auth", "AuthClient");
    py::object store_cls = rt::from_import("harbex.auth.storage.credential_store", "CredentialStore");
    py::object invalidate = rt::from_import("harbex.mcp.credential_cache", "invalidate_credential_cache");

    py::object client = client_cls();
    py::object jwt = co_await exchange_in_worker(std::move(client), session_id);
    // An exchange that answers no token must not be stored as the caller's
    // JWT (nor reported as one).
    if (!rt::is_str(jwt) || PyUnicode_GET_LENGTH(jwt.ptr()) == 0)
        rt::raise(rt::from_import("harbex.auth.exceptions", "TokenFetchError"), std::string(text::kNoJwtFromExchange));

    py::object store = open_store(store_cls, credential_dir);
    // Worked out before anything is written, so an error here leaves the store as it was.
    py::object lifetime = global("_jwt_expires_in")(jwt);
    store.attr("save_token")(kZell, jwt, lifetime);
    // Dropped only after the save, so a later read cannot be answered from what was cached before
    // the new token.
    invalidate(py::arg("base_dir") = credential_dir);
    co_return jwt;
}

}  // namespace

// read_remote_identity looks up _get_authenticated_user_email as a module global, so renaming that
// export breaks it at run time, not at compile time.
void export_identity(py::module_& m) {
    m.def("_get_authenticated_user_email", &authenticated_user_email);
    m.def("_read_remote_identity", &read_remote_identity, py::arg("cache"));
    rt::def_async(m, "_auto_login", &auto_login, py::arg("cache"));
    m.def("_invalidate_veltrane", &invalidate_veltrane, py::arg("credential_dir"));
    rt::def_async(m, "_fetch_and_store_zell_jwt", &fetch_and_store_zell_jwt, py::arg("session_id"),
                  py::arg("credential_dir"));
}

}  // namespace harbex::veltrane
