// Settings and state made at load, the class Drevance, the login session id
// and the token states: valid, due for refresh, expired.
#include "drevance.hpp"

namespace harbex::drevance {

namespace {

// Turns the host's stored login and token records into answers: a session id, a token state, or a
// validity check with seconds left. At load, export_settings places the exception classes and the
// two thresholds on the module as attributes, and the functions read them back by name through
// global(), so set_module has to run before any of them is called. The class methods reach the
// credential store and registry through the instance attributes that drevance_init sets. Times are
// compared as whole microseconds, with now_micros() as the one clock.
PyObject* module_ptr = nullptr;

// int(text) of a setting, the default text when the variable is unset; a
// set value that is not an integer fails the load with int()'s error.
py::object setting(const char* variable, const char* default_text) {
    // The default goes through int() like a set value, so the setting is a Python int either way:
    // "300" gives 300, and " 600 " with its blanks gives 600.
    py::object environ = rt::import_attr("os", "environ");
    py::object value = environ.attr("get")(variable, default_text);
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type))(value);
}

// The exception class is looked up on the module when the error is raised, so no C++ variable has
// to own a reference to it.
[[noreturn]] void not_authenticated(const char* message) {
    rt::raise(global("NotAuthenticatedError"), std::string(message));
}

// The stored session's end, as datetime.fromisoformat reads it: a value
// that is no text or does not parse fails with its error.
std::int64_t session_expiry(py::handle value) {
    // The type is tested before parsing so that a value of the wrong type gives TypeError and bad
    // text gives ValueError; parse_iso_micros reports its failures only as an empty result.
    if (!rt::is_str(value)) throw py::type_error("fromisoformat: argument must be str");
    std::optional<std::int64_t> at = parse_iso_micros(value);
    if (!at) {
        std::string shown = py::repr(value);
        throw py::value_error("Invalid isoformat string: " + shown);
    }
    return *at;
}

// The checks run from the outside in: no stored credentials, then no session id, then a session
// past its end. The first two give the same message, the last its own.
py::object get_session_id_impl(py::object self) {
    py::object creds = self.attr("_store").attr("load")();
    if (creds.is_none() || !rt::truthy(creds)) not_authenticated(text::kNotLoggedIn);
    py::object session_id = rt::get(creds, "session_id");
    if (session_id.is_none() || !rt::truthy(session_id)) not_authenticated(text::kNotLoggedIn);
    // Subscripted where session_id used rt::get: a stored session without its end is an error of
    // its own, not a case of being logged out.
    py::object expires_at = creds[py::str("session_expires_at")];
    // The comparison is strict, so a session whose end equals the current microsecond still
    // passes.
    if (session_expiry(expires_at) < now_micros()) not_authenticated(text::kSessionExpired);
    return session_id;
}

// Stops a caller's non-dict argument with a named type error before any field is read. check_token
// takes its entry from the store and does not come through here.
py::dict require_token_record(py::handle token_data) {
    if (!rt::is_dict(token_data)) rt::type_error("token_data", "dict", token_data);
    return py::reinterpret_borrow<py::dict>(token_data);
}

// Remaining microseconds of a token record; nothing when expires_at is
// absent, is no text or does not parse, all of which count as expired.
std::optional<std::int64_t> remaining_micros(py::handle token_data) {
    py::object expires_at = rt::get(token_data, "expires_at");
    std::optional<std::int64_t> at = parse_iso_micros(expires_at);
    if (!at) return std::nullopt;
    return *at - now_micros();
}

// With a threshold of 300 the limit is 300,000,000 microseconds: 300,000,001 left is "valid",
// exactly 300,000,000 is "needs_refresh", and 0 or less is "expired".
const char* state_of(py::handle token_data) {
    std::optional<std::int64_t> left = remaining_micros(token_data);
    if (!left) return "expired";
    py::object threshold = global("REFRESH_THRESHOLD");
    // remaining > threshold, compared exactly: micros against seconds * 10^6.
    py::object left_us = py::int_(*left);
    // The product is a Python int, which has no upper bound, so a very large threshold cannot
    // overflow as a 64-bit multiplication could.
    py::object limit_us = threshold * py::int_(1000000);
    if (left_us > limit_us) return "valid";
    if (*left > 0) return "needs_refresh";
    return "expired";
}

py::object token_status(py::object self, py::object token_data) {
    py::dict record = require_token_record(token_data);
    return py::str(state_of(record));
}

// Asks token_status through the instance, so a subclass that overrides it is respected. A token
// due for refresh counts as not valid here, although it has time left.
py::object is_valid(py::object self, py::object token_data) {
    py::object status = self.attr("token_status")(token_data);
    return py::bool_(rt::py_equal(status, rt::interned<"valid">()));
}

// Ignores REFRESH_THRESHOLD: with 200 seconds left and a threshold of 300 it answers valid with
// expires_in 200, while token_status says "needs_refresh".
py::object check_token(py::object self, py::object alias) {
    py::object system = self.attr("_registry").attr("get")(alias);
    py::object creds = self.attr("_store").attr("load")();
    // An empty dict stands in for missing credentials, and for missing tokens below, so the
    // lookups run on and end in the default answer.
    if (creds.is_none() || !rt::truthy(creds)) creds = py::dict();
    py::object tokens = rt::get(creds, "tokens");
    if (tokens.is_none() || !rt::truthy(tokens)) tokens = py::dict();
    py::object entry = rt::get(tokens, system[py::str("system_key")]);

    py::dict result;
    // This default is returned unchanged for a system without a stored token, an expiry that
    // cannot be read, and a token with less than one whole second left.
    result["valid"] = false;
    result["expires_in"] = 0;
    if (entry.is_none() || !rt::truthy(entry)) return result;
    std::optional<std::int64_t> left = remaining_micros(entry);
    if (!left) return result;
    // 1,500,000 microseconds give 1 and count as valid; 999,999 give 0 and do not, so a valid
    // answer has an expires_in of at least 1.
    const std::int64_t whole = *left / 1000000;  // toward zero
    if (whole > 0) {
        result["valid"] = true;
        result["expires_in"] = whole;
    }
    return result;
}

// Nothing is loaded here: the store and registry are read anew by the methods, so a login made
// later is seen.
void drevance_init(py::object self, py::object store, py::object registry) {
    self.attr("_store") = store;
    self.attr("_registry") = registry;
}

}  // namespace

// Keeps a borrowed pointer without taking a reference; it is good for as long as the module object
// itself lives.
void set_module(py::handle m) { module_ptr = m.ptr(); }

py::object global(const char* name) { return rt::module_global(module_ptr, name); }

void export_settings(py::module_& m) {
    m.attr("__version__") = rt::from_import("harbex.config", "__version__");
    m.attr("NotAuthenticatedError") = rt::from_import("harbex.auth.exceptions", "NotAuthenticatedError");
    m.attr("TokenFetchError") = rt::from_import("harbex.auth.exceptions", "TokenFetchError");
    m.attr("httpx") = rt::import_module("httpx");
    // POSIX flock is part of every platform this module builds for.
    m.attr("_FCNTL_AVAILABLE") = true;
    m.attr("logger") = rt::import_attr("logging", "getLogger")(kLoggerName);
    m.attr("_thread_locks") = py::dict();
    m.attr("_thread_locks_mutex") = rt::import_attr("threading", "Lock")();
    m.attr("REFRESH_THRESHOLD") = setting("HARBEX_REFRESH_THRESHOLD", "300");
    m.attr("MAX_JWT_TTL") = setting("HARBEX_MAX_JWT_TTL", "86400");
}

void export_class(py::module_& m) {
    py::dict attrs;
    attrs["__doc__"] = text::kClassDoc;
    py::object cls = rt::make_class(m, "Drevance", reinterpret_cast<PyObject*>(&PyBaseObject_Type), attrs);
    // What Drevance reads of the host's credential store and system registry.
    rt::declare_types(m, R"(
import os
from typing import Any, Literal, Protocol, TypedDict

class TokenCheck(TypedDict):
    """check_token's answer: whether the system's stored token is still valid, and its whole seconds left (0 when
    it is not valid)."""
    valid: bool
    expires_in: int

class _CredentialStore(Protocol):
    """The host's credential store, as Drevance uses it."""
    @property
    def base_dir(self) -> str | os.PathLike[str]:
        """The existing store folder; Drevance creates its lock files there."""
    def load(self) -> dict[str, Any] | None:
        """The stored session and tokens: email, session_id, session_expires_at, tokens by system key."""
    def save_token(self, system_key: str, jwt: str, seconds: int, /) -> object:
        """Stores a system's JWT with its lifetime in seconds."""

class _SystemRegistry(Protocol):
    """The host's registry of back-end systems."""
    def get(self, alias: str, /) -> dict[str, Any]:
        """The system of that alias: system_key, url, token_endpoint."""
    def list_all(self) -> list[dict[str, Any]]:
        """Every registered system, in order, each with its alias."""
)");
    rt::def_method(cls, "__init__", &drevance_init, py::arg("store"), py::arg("registry"),
                   rt::types("store: _CredentialStore, registry: _SystemRegistry -> None"));
    rt::def_method(cls, "_get_session_id", &get_session_id_impl);
    // The public method calls _get_session_id through the instance, so replacing that one
    // attribute changes what both names return.
    rt::def_method(
        cls, "get_session_id", [](py::object self) { return py::object(self.attr("_get_session_id")()); },
        "The current login session ID. Raises NotAuthenticatedError when nobody is logged in or the login has expired.", rt::types("-> str"));
    rt::def_method(cls, "token_status", &token_status, py::arg("token_data"),
                   "The token's state: \"valid\", \"needs_refresh\" or \"expired\".", rt::types("token_data: dict[str, Any] -> Literal[\"valid\", \"needs_refresh\", \"expired\"]"));
    rt::def_method(cls, "_is_valid", &is_valid, py::arg("token_data"));
    add_fetch_methods(cls);
    rt::def_method(cls, "check_token", &check_token, py::arg("alias"), "Whether the system's token is still valid, and its seconds left.",
                   rt::types("alias: str -> TokenCheck"));
    add_refresh_methods(cls);
}

}  // namespace harbex::drevance
