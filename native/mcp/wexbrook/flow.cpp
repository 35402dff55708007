// The per-request flow: pass-through cases, the trusted hub identity, remote
// or fixed key, the identity published for the application call only, and
// the end of a response the application left unfinished.
//
// Most requests are decided without waiting for anything: a key accepted
// from the configuration or from a fresh cache entry, a path that passes.
// Those run here synchronously and hand the application's own awaitable, or
// a relay that tidies up after it, to __call__; only a request that must
// wait (a verification request, a refusal to send) or that is traced runs
// as a native coroutine.
#include "wexbrook.hpp"

#include "rt/pyclass.hpp"

#include <cmath>
#include <vector>
#include <pybind11/eval.h>

namespace harbex::wexbrook {

namespace {

bool is_client_disconnect(py::handle error) {
    py::object kinds = state().module.attr("_CLIENT_DISCONNECT_ERRORS");
    return py::len(kinds) > 0 && rt::is_instance(error, kinds);
}

bool is_expected_asgi_message(py::handle error) {
    if (!PyObject_TypeCheck(error.ptr(), reinterpret_cast<PyTypeObject*>(PyExc_RuntimeError))) return false;
    return rt::contains(rt::to_u32(py::str(error)), U"Expected ASGI message");
}

// The host's context variable, looked up by name for every admitted request
// (a replaced module attribute is seen at once); the module itself is kept
// from its first import.
py::object request_context_var() {
    static PyObject* module = nullptr;
    py::handle m = rt::gil_once(module, [] { return py::module_::import("harbex.mcp.context"); });
    return m.attr(rt::interned<"mcp_request_ctx">());
}

py::object context_set(py::handle var, py::handle value) {
    if (PyContextVar_CheckExact(var.ptr())) {
        PyObject* token = PyContextVar_Set(var.ptr(), value.ptr());
        if (!token) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(token);
    }
    return var.attr(rt::interned<"set">())(value);
}

void context_reset(py::handle var, py::handle token) {
    if (PyContextVar_CheckExact(var.ptr())) {
        if (PyContextVar_Reset(var.ptr(), token.ptr()) != 0) throw py::error_already_set();
        return;
    }
    var.attr(rt::interned<"reset">())(token);
}

const char* py_bool(bool v) { return v ? "True" : "False"; }

long long elapsed_ms(double started) {
    return static_cast<long long>(std::trunc((rt::monotonic_seconds() - started) * 1000.0));
}

bool starts_with(py::handle text, py::handle prefix) {
    Py_ssize_t hit = PyUnicode_Tailmatch(text.ptr(), prefix.ptr(), 0, PY_SSIZE_T_MAX, -1);
    if (hit < 0) throw py::error_already_set();
    return hit != 0;
}

py::object call_app(const Config& cfg, py::handle scope, py::handle receive, py::handle send) {
    PyObject* args[3] = {scope.ptr(), receive.ptr(), send.ptr()};
    PyObject* awaitable = PyObject_Vectorcall(cfg.app.ptr(), args, 3, nullptr);
    if (!awaitable) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(awaitable);
}

void set_item(py::handle mapping, py::handle key, py::handle value) {
    if (PyObject_SetItem(mapping.ptr(), key.ptr(), value.ptr()) != 0) throw py::error_already_set();
}

// Request data in trace and log lines. A value of a `name=value` field is
// written with every control character, backslash and white space escaped
// (rt::escape_field: a blank as \x20), so that it is one word: a path such
// as "/api/v1/trovik/x valid=True" cannot add a field, nor a line. The items
// of a list field have their "," escaped too. Values that need none of this
// are written as they are.
std::string field(py::handle text) { return rt::to_utf8(rt::escape_field(text)); }

std::string list_field(const std::vector<py::object>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out.push_back(',');
        out += rt::to_utf8(rt::escape_field(items[i], U","));
    }
    return out;
}

// Names of the form-encoded query with a non-empty value, distinct, sorted.
std::string query_keys(py::handle scope) {
    py::object raw = rt::get(scope, rt::interned<"query_string">(), py::bytes(""));
    py::object text = py::bytes(raw).attr("decode")("utf-8", "replace");
    py::object pairs = py::module_::import("urllib.parse").attr("parse_qsl")(text);
    py::object names = py::module_::import("builtins").attr("sorted")(
        py::set(py::module_::import("builtins").attr("map")(
            py::module_::import("operator").attr("itemgetter")(0), pairs)));
    return list_field(rt::read_iterable(names, "query keys"));
}

std::string header_names(py::handle scope) {
    std::vector<py::object> names;
    for (py::handle pair : rt::get(scope, rt::interned<"headers">(), py::tuple())) {
        py::object name = py::tuple(py::reinterpret_borrow<py::object>(pair))[0];
        names.push_back(py::bytes(name).attr("decode")("latin-1"));
    }
    return list_field(names);
}

// ------------------------------------------------ the request operations

bool protected_path(const Config& cfg, py::handle path) {
    if (cfg.own) return is_protected(cfg.prefixes, path);
    return rt::truthy(cfg.self.attr(rt::interned<"_is_protected_path">())(path));
}

py::object token_of(const Config& cfg, py::handle scope) {
    if (cfg.own) return extract_token(scope);
    return cfg.self.attr(rt::interned<"_extract_token">())(scope);
}

py::object identity_of(const Config& cfg, py::handle scope) {
    if (cfg.own) return internal_identity(cfg.trust, scope);
    return cfg.self.attr(rt::interned<"_internal_identity">())(scope);
}

bool fixed_key_accepts(const Config& cfg, py::handle token) { return rt::truthy(cfg.api_key) && keys_equal(token, cfg.api_key); }

// The identity keys of the scope, in the order of the table of each mode.
void admit_internal(py::handle scope, py::handle identity) {
    set_item(scope, rt::interned<"mcp_auth_mode">(), rt::interned<"internal">());
    set_item(scope, rt::interned<"mcp_user_id">(), rt::get(identity, rt::interned<"user_id">()));
    set_item(scope, rt::interned<"mcp_user_email">(), rt::get(identity, rt::interned<"email">()));
    set_item(scope, rt::interned<"mcp_allowed_tools">(), py::none());
    set_item(scope, rt::interned<"mcp_permission_enabled">(), py::bool_(false));
}

void admit_remote(py::handle scope, py::handle token, py::handle user_info) {
    set_item(scope, rt::interned<"mcp_api_key">(), token);
    set_item(scope, rt::interned<"mcp_auth_mode">(), rt::interned<"remote">());
    set_item(scope, rt::interned<"mcp_user_id">(), rt::get(user_info, rt::interned<"user_id">()));
    set_item(scope, rt::interned<"mcp_user_email">(), rt::get(user_info, rt::interned<"email">()));
    set_item(scope, rt::interned<"mcp_allowed_tools">(), rt::get(user_info, rt::interned<"allowed_tools">()));
    set_item(scope, rt::interned<"mcp_permission_enabled">(), rt::get(user_info, rt::interned<"permission_enabled">()));
}

void admit_fixed(py::handle scope, py::handle token) {
    set_item(scope, rt::interned<"mcp_api_key">(), token);
    set_item(scope, rt::interned<"mcp_auth_mode">(), rt::interned<"fixed">());
}

// ------------------------------------------------ dispatch and its end

void dispatch_ended(py::handle channel, rt::RelayEnd& end) {
    Dispatch& d = *rt::light_state<Dispatch>(channel);
    if (end.error) {
        if (is_client_disconnect(end.error)) {
            logger().debug("客户端断开连接: %s", rt::escape_controls(d.path));
            end.error = py::object();
        } else if (is_expected_asgi_message(end.error)) {
            end.error = py::object();
        }
    }
    end.value = py::object();
    if (d.traced)
        trace_line("app_dispatch_done path=" + field(d.path) + " response_started=" + py_bool(d.started) +
                   " response_complete=" + py_bool(d.complete));
    context_reset(d.ctx_var, d.ctx_token);
    if (d.started && !d.complete) {
        try {
            py::dict last;
            last[rt::interned<"type">()] = "http.response.body";
            last[rt::interned<"body">()] = py::bytes("");
            last[rt::interned<"more_body">()] = py::bool_(false);
            end.follow_up = d.send(last);
        } catch (py::error_already_set&) {
            // A closing send that fails is dropped like one that fails later.
        }
    }
}

// Publishes the identity written into the scope and hands the request to
// the application through the channel wrappers; what the relay does when
// the application ends is dispatch_ended.
py::object dispatch(const Config& cfg, py::handle scope, py::object receive, py::object send, py::handle token,
                    bool traced, py::handle path) {
    py::dict record = rt::sized_dict(6);
    set_item(record, rt::interned<"api_key">(), token);
    set_item(record, rt::interned<"auth_mode">(), rt::get(scope, rt::interned<"mcp_auth_mode">()));
    set_item(record, rt::interned<"user_id">(), rt::get(scope, rt::interned<"mcp_user_id">()));
    set_item(record, rt::interned<"email">(), rt::get(scope, rt::interned<"mcp_user_email">()));
    set_item(record, rt::interned<"allowed_tools">(), rt::get(scope, rt::interned<"mcp_allowed_tools">()));
    set_item(record, rt::interned<"permission_enabled">(), rt::get(scope, rt::interned<"mcp_permission_enabled">()));
    Dispatch d;
    d.ctx_var = request_context_var();
    d.ctx_token = context_set(d.ctx_var, record);
    d.send = std::move(send);
    d.path = py::reinterpret_borrow<py::object>(path);
    d.traced = traced;
    py::object channel = rt::make_light(std::move(d));
    py::object receiving = tracing_receive(std::move(receive), traced);
    try {
        if (traced) trace_line("app_dispatch_start path=" + field(path));
        return rt::relay(call_app(cfg, scope, receiving, channel), &dispatch_ended, channel);
    } catch (py::error_already_set& e) {
        return rt::relay_failure(rt::exception_value(e), &dispatch_ended, channel);
    }
}

void message_post_ended(py::handle, rt::RelayEnd& end) {
    if (end.error && is_client_disconnect(end.error)) {
        logger().debug("客户端在 POST /messages/ 时断开连接，已忽略");
        end.error = py::object();
    }
}

// Admission decided without waiting: the hub identity, a key accepted from
// a fresh cache entry or equal to the configured one. False leaves the
// request to the coroutine (a verification request or a refusal to send);
// nothing has been written then.
bool admit_at_once(const Config& cfg, py::handle scope, py::object& token) {
    py::object identity = identity_of(cfg, scope);
    if (rt::truthy(identity)) {
        token = py::none();
        admit_internal(scope, identity);
        return true;
    }
    if (rt::truthy(cfg.verify_url)) {
        double now = 0;
        std::optional<py::object> user_info = verified_without_request(cfg.cache, cfg.verify_url, token, now);
        if (!user_info || !rt::truthy(*user_info)) return false;
        admit_remote(scope, token, *user_info);
        return true;
    }
    if (!fixed_key_accepts(cfg, token)) return false;
    admit_fixed(scope, token);
    return true;
}

// A refused WebSocket handshake: the connection is closed before it is
// accepted, which the server answers with 403. 1008 says the policy refused
// the key, 1013 that the verifier could not be asked (try again later).
py::object close_handshake(py::handle send, int code) {
    py::dict message;
    message[rt::interned<"type">()] = "websocket.close";
    message[rt::interned<"code">()] = code;
    return py::reinterpret_borrow<py::object>(send)(message);
}

py::object send_401(const Config& cfg, py::handle scope, py::handle send, bool websocket) {
    if (websocket) return close_handshake(send, 1008);
    return cfg.self.attr("_send_401")(scope, send, py::arg("reason") = "invalid_api_key");
}

py::object send_503(const Config& cfg, py::handle scope, py::handle send, bool websocket) {
    if (websocket) return close_handshake(send, 1013);
    return cfg.self.attr("_send_503")(scope, send, py::arg("reason") = "auth_service_unavailable");
}

// Steps from the trace lines on, for a request that must wait or is traced.
rt::Async<void> authenticate(Config cfg, py::object scope, py::object receive, py::object send, py::object path,
                             py::object token, bool traced, bool websocket) {
    const double started = traced ? rt::monotonic_seconds() : 0.0;
    const bool remote = rt::truthy(cfg.verify_url);
    const std::string path8 = traced ? field(path) : std::string();
    // The path as the log lines show it: the same field form as the trace.
    const py::object logged_path = traced ? py::object(rt::escape_field(path)) : py::object(py::none());
    if (traced) {
        std::string keys = query_keys(scope);
        std::string names = header_names(scope);
        py::object method = rt::get(scope, rt::interned<"method">(), py::str(""));
        trace_line("request_start method=" + field(py::str(method)) + " path=" + path8 + " query_keys=" + keys +
                   " headers=" + names);
        bool has_key = rt::truthy(token);
        logger().info("[TROVIK-TRACE] auth_verify_start path=%s has_api_key=%s mode=%s", logged_path,
                      py::bool_(has_key), remote ? "remote" : "fixed");
        trace_line("auth_verify_start path=" + path8 + " has_api_key=" + py_bool(has_key) +
                   " mode=" + (remote ? "remote" : "fixed"));
    }

    py::object identity = identity_of(cfg, scope);
    if (rt::truthy(identity)) {
        token = py::none();
        admit_internal(scope, identity);
    } else if (remote) {
        py::object user_info;
        bool unavailable = false;
        try {
            user_info = co_await cfg.self.attr(rt::interned<"_verify_remote">())(token);
        } catch (py::error_already_set& e) {
            if (!rt::exception_matches(e, state().unavailable)) throw;
            unavailable = true;
        }
        if (unavailable) {
            if (traced) {
                logger().warning("[TROVIK-TRACE] auth_verify_error path=%s error_type=%s elapsed_ms=%s", logged_path,
                                 "ApiKeyVerificationUnavailable", elapsed_ms(started));
                trace_line("auth_verify_error path=" + path8 +
                           " error_type=ApiKeyVerificationUnavailable elapsed_ms=" +
                           std::to_string(elapsed_ms(started)));
            }
            co_await send_503(cfg, scope, send, websocket);
            co_return;
        }
        bool valid = rt::truthy(user_info);
        if (traced) {
            logger().info("[TROVIK-TRACE] auth_verify_done path=%s valid=%s elapsed_ms=%s", logged_path,
                          py::bool_(valid), elapsed_ms(started));
            trace_line("auth_verify_done path=" + path8 + " valid=" + py_bool(valid) +
                       " elapsed_ms=" + std::to_string(elapsed_ms(started)));
        }
        if (!valid) {
            co_await send_401(cfg, scope, send, websocket);
            co_return;
        }
        admit_remote(scope, token, user_info);
    } else {
        if (!fixed_key_accepts(cfg, token)) {
            co_await send_401(cfg, scope, send, websocket);
            co_return;
        }
        admit_fixed(scope, token);
    }
    co_await dispatch(cfg, scope, std::move(receive), std::move(send), token, traced, path);
}

// A protected request, key and identity to be checked; an admitted one
// goes to the application through the channel wrappers. A WebSocket
// handshake is checked as an HTTP request is, traced never, and refused by
// closing it.
py::object guard(Config cfg, py::handle scope, py::handle receive, py::handle send, py::object path, bool websocket) {
    py::object token = token_of(cfg, scope);
    const bool traced = !websocket && starts_with(path, rt::interned<"/api/v1/trovik">());
    py::object rx = py::reinterpret_borrow<py::object>(receive), tx = py::reinterpret_borrow<py::object>(send);
    if (!traced && cfg.own && admit_at_once(cfg, scope, token))
        return dispatch(cfg, scope, std::move(rx), std::move(tx), token, false, path);
    return rt::make_coroutine(authenticate(std::move(cfg), py::reinterpret_borrow<py::object>(scope), std::move(rx),
                                           std::move(tx), std::move(path), std::move(token), traced, websocket),
                              "ApiKeyWexbrook.__call__");
}

// The native half of __call__: what the request needs awaited.
py::object enter(py::handle self, py::handle scope, py::handle receive, py::handle send) {
    Config cfg = read_config(self);
    py::object type = rt::get(scope, rt::interned<"type">());
    // A WebSocket handshake on a protected path needs a key as an HTTP
    // request does; it has no method and is no message post.
    if (rt::str_equals(type, rt::interned<"websocket">())) {
        py::object path = rt::get(scope, rt::interned<"path">(), rt::interned<"">());
        rt::require_str(path, "path");
        if (!protected_path(cfg, path)) return call_app(cfg, scope, receive, send);
        return guard(std::move(cfg), scope, receive, send, std::move(path), true);
    }
    // Lifespan and every other kind of scope that is not HTTP passes.
    if (!rt::str_equals(type, rt::interned<"http">()) ||
        rt::str_equals(rt::get(scope, rt::interned<"method">()), rt::interned<"OPTIONS">()))
        return call_app(cfg, scope, receive, send);
    py::object path = rt::get(scope, rt::interned<"path">(), rt::interned<"">());
    rt::require_str(path, "path");
    if (starts_with(path, rt::interned<"/messages/">())) {
        try {
            return rt::relay(call_app(cfg, scope, receive, send), &message_post_ended, py::none());
        } catch (py::error_already_set& e) {
            return rt::relay_failure(rt::exception_value(e), &message_post_ended, py::none());
        }
    }
    if (!protected_path(cfg, path)) return call_app(cfg, scope, receive, send);
    return guard(std::move(cfg), scope, receive, send, std::move(path), false);
}

struct Enter {
    static constexpr const char* type_name = "harbex.mcp.wexbrook.enter";
    PyObject* call(PyObject* const* args, Py_ssize_t nargs) {
        return rt::light_guard([&]() -> PyObject* {
            if (nargs != 4) {
                PyErr_SetString(PyExc_TypeError, "enter() takes 4 positional arguments");
                return nullptr;
            }
            return enter(args[0], args[1], args[2], args[3]).release().ptr();
        });
    }
    int traverse(visitproc, void*) { return 0; }
    void clear() {}
};

}  // namespace

void bind_flow(py::module_& m, py::handle cls) {
    // Servers tell ASGI 3 applications by __call__ being a coroutine
    // function, so the native flow sits behind a real `async def` of the
    // same signature; it awaits whatever the request needs.
    py::dict ns;
    ns["_enter"] = rt::make_light(Enter{});
    rt::run_python(R"(
from collections.abc import Awaitable, Callable, MutableMapping
from typing import Any

async def __call__(self, scope: "MutableMapping[str, Any]",
                   receive: "Callable[[], Awaitable[MutableMapping[str, Any]]]",
                   send: "Callable[[MutableMapping[str, Any]], Awaitable[None]]") -> None:
    """Serves one ASGI request: passes it to the app, or refuses it (401, 503) when its API key is not admitted."""
    await _enter(self, scope, receive, send)
)", ns);
    py::object fn = ns["__call__"];
    fn.attr("__qualname__") = "ApiKeyWexbrook.__call__";
    fn.attr("__module__") = m.attr("__name__");
    py::reinterpret_borrow<py::object>(cls).attr("__call__") = fn;
}

}  // namespace harbex::wexbrook
