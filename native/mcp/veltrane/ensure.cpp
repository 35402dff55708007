// ensure_veltrane: the caller's zell session and JWT from exactly one
// source: the trusted request credentials of a Corvane or internal request,
// the caller's isolated store (API-key callers), or the local default
// credentials (the local standard-input mode only).
#include "veltrane.hpp"

namespace harbex::veltrane {

namespace {

bool is_trusted_mode(py::handle mode) {
    // An unlisted mode is treated as untrusted, so a new mode gains no access to request
    // credentials until it is named here.
    return rt::py_equal(mode, rt::interned<"corvane_viewer">()) ||
           rt::py_equal(mode, rt::interned<"corvane_session">()) || rt::py_equal(mode, rt::interned<"internal">());
}

py::object binding(py::handle scope, py::handle email, py::handle session_id, py::handle jwt, py::handle runtime_auth,
                   bool refreshed) {
    // Passed by keyword because four of the values are optional strings or plain strings that
    // would be easy to swap by position.
    return global("ZellCredentialBinding")(
        py::arg("credential_scope") = scope, py::arg("user_email") = email, py::arg("session_id") = session_id,
        py::arg("jwt") = jwt, py::arg("runtime_auth") = runtime_auth, py::arg("refreshed") = refreshed);
}

// The failure's text goes through rt::scrub before it joins the message, and the original
// exception stays attached as the cause.
[[noreturn]] void refuse_with(const char* prefix, py::handle failure) {
    refuse(py::str(prefix) + rt::scrub(failure), failure);
}

// Separates ordinary failures from KeyboardInterrupt and asyncio's CancelledError. Those must pass
// through, or a cancelled request would be reported as a refused login.
bool is_exception(const py::error_already_set& e) { return e.matches(PyExc_Exception); }

// The exchange answered no usable token: refused rather than reported as
// an established JWT.
void require_token(py::handle jwt) {
    if (!rt::is_str(jwt) || PyUnicode_GET_LENGTH(jwt.ptr()) == 0)
        rt::raise(rt::from_import("harbex.auth.exceptions", "TokenFetchError"), std::string(text::kNoJwtFromExchange));
}

// Builds a binding from the credentials that came with the request and stores nothing. The e-mail
// comes from the request context, and the scope joins mode and e-mail, as in "internal:" followed
// by the address.
rt::Async<py::object> from_request(py::object mode, py::object provided_session, py::object provided_jwt,
                                   bool require_jwt) {
    py::str email = normalise_email(global("get_current_user_email")());
    if (PyUnicode_GET_LENGTH(email.ptr()) == 0) refuse(text::kCorvaneEmailMissing);
    py::object jwt = provided_jwt;
    bool refreshed = false;
    // ensure_veltrane enters here with a session or a JWT at hand, so an absent JWT means there is
    // a session to exchange.
    if (require_jwt && !present(jwt)) {
        py::object failure;
        try {
            py::object client = rt::from_import("harbex.auth", "AuthClient")();
            jwt = co_await exchange_in_worker(std::move(client), provided_session);
            // Inside the try, so that an empty answer becomes the same kJwtFailed refusal as a
            // failed exchange.
            require_token(jwt);
        } catch (py::error_already_set& e) {
            if (!is_exception(e)) throw;
            failure = rt::exception_value(e);
        }
        if (failure) refuse_with(text::kJwtFailed, failure);
        refreshed = true;
    }
    py::object scope = rt::text_of(mode) + py::str(":") + email;
    // The runtime pair carries the JWT in its final state, which is the exchanged one if an
    // exchange took place.
    co_return binding(scope, email, provided_session, jwt, py::make_tuple(provided_session, jwt), refreshed);
}

rt::Async<py::object> fetch_jwt(py::object session_id, py::object credential_dir) {
    py::object jwt = co_await global("_fetch_and_store_zell_jwt")(session_id, credential_dir);
    co_return jwt;
}

// Serves API-key callers from a store of their own. The work goes from the cached state to a login
// under the scope's lock, then a token fetch, and at most one repair when the backend rejects an
// old session.
rt::Async<py::object> from_isolated_store(bool require_jwt, bool force_relogin) {
    py::object credential_dir = global("_get_credential_dir")();
    if (credential_dir.is_none()) refuse(text::kNoScope);
    py::object scope = rt::text_of(credential_dir);
    py::object cache = global("_get_isolated_credential_cache")(credential_dir);
    py::object zell = py::str(kZell);
    // Read before waiting for the lock, to recognise a renewal by someone else. If A and B both
    // force a login with session s1 and A obtains s2, B then sees s2 instead of s1 and skips a
    // second login.
    py::object stale_session_id = force_relogin ? py::object(cache.attr("get_session_id")()) : py::none();

    // Fast path: an authenticated store that holds what the caller needs;
    // no lock, no backend call.
    if (!force_relogin && rt::truthy(cache.attr("is_authenticated")())) {
        py::object jwt = cache.attr("get_jwt")(zell);
        // Without require_jwt, a store lacking a token is good enough and the binding carries
        // whatever get_jwt returned. Otherwise the slower path below fetches one.
        if (!require_jwt || present(jwt)) {
            py::tuple identity = global("_read_remote_identity")(cache);
            co_return binding(scope, identity[1], identity[0], jwt, py::none(), false);
        }
    }

    // Held until the coroutine ends, so login, fetch and repair for one scope and loop run one
    // caller at a time.
    rt::LockGuard held = co_await rt::acquire(global("_get_login_lock")(scope));
    bool logged_in = false;
    bool refreshed = false;
    if (force_relogin) {
        py::object current_session_id = cache.attr("get_session_id")();
        // An empty session does not count as renewed, even when it differs from the old one.
        bool already_renewed = present(current_session_id) && !rt::py_equal(current_session_id, stale_session_id);
        if (!already_renewed) {
            co_await global("_auto_login")(cache);
            // logged_in records that this call created the session, which decides how a later
            // rejection is handled. refreshed is what the caller gets to see.
            logged_in = refreshed = true;
        }
    } else if (!rt::truthy(cache.attr("is_authenticated")())) {
        co_await global("_auto_login")(cache);
        logged_in = refreshed = true;
    }

    // Identity and token are read after any login, so they belong to the current session. A token
    // fetched by an earlier holder of the lock is found here and saves the request.
    py::tuple identity = global("_read_remote_identity")(cache);
    py::object jwt = cache.attr("get_jwt")(zell);
    if (require_jwt && !present(jwt)) {
        // The failure is kept and handled after the try because C++ does not allow co_await inside
        // a catch block, and the repair below has to await.
        py::object failure;
        try {
            jwt = co_await fetch_jwt(identity[0], credential_dir);
            refreshed = true;
        } catch (py::error_already_set& e) {
            if (!is_exception(e)) throw;
            failure = rt::exception_value(e);
        }
        if (failure) {
            bool rejected = rt::truthy(global("_is_auth_rejection")(failure));
            // A timeout on an old session is refused and the session is kept, since it may still
            // be good. A 401 on an old session goes on to the repair, while a session just created
            // gets no second login.
            if (logged_in || !rejected) {
                // A session this call has just logged in was refused: it is
                // of no use to the next caller either.
                if (rejected) global("_invalidate_veltrane")(credential_dir);
                refuse_with(text::kJwtFailed, failure);
            }
            // The backend refused a session this call did not create: one
            // clearing, one login, one more fetch.
            global("_invalidate_veltrane")(credential_dir);
            // The order matters: the rejected session is cleared before the login, and the
            // identity is read again so that the next fetch uses the new session.
            co_await global("_auto_login")(cache);
            logged_in = refreshed = true;
            identity = global("_read_remote_identity")(cache);
            py::object second_failure;
            try {
                // There is no loop, so a backend that keeps refusing costs one extra login and one
                // extra fetch per call.
                jwt = co_await fetch_jwt(identity[0], credential_dir);
            } catch (py::error_already_set& e) {
                if (!is_exception(e)) throw;
                second_failure = rt::exception_value(e);
            }
            if (second_failure) refuse_with(text::kJwtFailedAfterRelogin, second_failure);
        }
    }
    co_return binding(scope, identity[1], identity[0], jwt, py::none(), refreshed);
}

// Takes session and JWT from _get_auth_pair and fetches a JWT if one is required and absent. A
// missing session is refused before a missing e-mail, and both before any fetch.
rt::Async<py::object> from_local_default(py::object provided_session, py::object provided_jwt, bool require_jwt) {
    std::vector<py::object> pair =
        rt::read_iterable(global("_get_auth_pair")(kZell, provided_session, provided_jwt), "_get_auth_pair result");
    if (pair.size() != 2) throw py::value_error("_get_auth_pair must return (session_id, jwt)");
    py::object session_id = pair[0];
    py::object jwt = pair[1];
    py::str email = normalise_email(global("_get_authenticated_user_email")());
    if (!present(session_id)) refuse(text::kNoLocalSession);
    if (PyUnicode_GET_LENGTH(email.ptr()) == 0) refuse(text::kLocalEmailMissing);
    bool refreshed = false;
    if (require_jwt && !present(jwt)) {
        py::object failure;
        try {
            // None in place of a directory, since there is no isolated store in this mode.
            jwt = co_await fetch_jwt(session_id, py::none());
            refreshed = true;
        } catch (py::error_already_set& e) {
            if (!is_exception(e)) throw;
            failure = rt::exception_value(e);
        }
        if (failure) refuse_with(text::kJwtFailed, failure);
    }
    // Filled when the caller supplied a session or JWT. The whole resolved pair is given, so a
    // supplied session comes with the JWT fetched for it.
    py::object runtime_auth =
        (present(provided_session) || present(provided_jwt)) ? py::object(py::make_tuple(session_id, jwt)) : py::none();
    co_return binding(py::str("default"), email, session_id, jwt, runtime_auth, refreshed);
}

bool require_flag(py::handle value, const char* name) {
    // Python's 1 or "true" is a TypeError here rather than a yes.
    if (!rt::is_bool(value)) rt::type_error(name, "bool", value);
    return value.ptr() == Py_True;
}

// Picks one credential source and stays with it; a failure there is raised and does not fall back
// to the next. force_relogin reaches the isolated store alone and has no effect on the other two.
rt::Async<py::object> ensure_veltrane(py::object provided_session, py::object provided_jwt, py::object require_jwt,
                                      py::object force_relogin) {
    rt::require_str_or_none(provided_session, "provided_session");
    rt::require_str_or_none(provided_jwt, "provided_jwt");
    bool need_jwt = require_flag(require_jwt, "require_jwt");
    bool relogin = require_flag(force_relogin, "force_relogin");

    py::object mode = global("get_current_auth_mode")();
    if (mode.is_none()) mode = py::str("");
    bool trusted_mode = is_trusted_mode(mode);
    // Either credential is enough. In an untrusted mode supplied credentials do not lead here, and
    // from_local_default receives them if there is no API key.
    if (trusted_mode && (present(provided_session) || present(provided_jwt))) {
        py::object result = co_await from_request(mode, provided_session, provided_jwt, need_jwt);
        co_return result;
    }
    py::object api_key = global("get_current_api_key")();
    // A trusted mode without credentials of its own may still be served through its API key.
    if (present(api_key) && rt::truthy(api_key)) {
        py::object result = co_await from_isolated_store(need_jwt, relogin);
        co_return result;
    }
    // The local default credentials are the operator's own: they serve the
    // local standard-input mode only, never a request that came in with
    // neither credentials nor a key.
    if (trusted_mode) refuse(text::kNoRequestCredentials);
    py::object result = co_await from_local_default(provided_session, provided_jwt, need_jwt);
    co_return result;
}

}  // namespace

void export_ensure(py::module_& m) {
    // All four parameters are keyword-only, so calls stay readable and two strings or two flags
    // cannot be swapped by position.
    rt::def_async(m, "ensure_veltrane", &ensure_veltrane, py::kw_only(), py::arg("provided_session") = py::none(),
                  py::arg("provided_jwt") = py::none(), py::arg("require_jwt") = false,
                  py::arg("force_relogin") = false, text::kEnsureDoc,
                  rt::types("provided_session: str | None, provided_jwt: str | None, require_jwt: bool, "
                            "force_relogin: bool -> ZellCredentialBinding"));
}

}  // namespace harbex::veltrane
