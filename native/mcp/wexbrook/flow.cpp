// The per-request flow: pass-through cases, the trusted hub identity, remote
// or fixed key, the identity published for the application call only, and
// the end of a response the application left unfinished.
#include "wexbrook.hpp"

#include <cmath>
#include <pybind11/eval.h>

namespace harbex::wexbrook {

namespace {

bool is_client_disconnect(const py::error_already_set& e) {
    py::object kinds = state().module.attr("_CLIENT_DISCONNECT_ERRORS");
    return py::len(kinds) > 0 && rt::exception_matches(e, kinds);
}

bool is_expected_asgi_message(const py::error_already_set& e) {
    if (!e.matches(PyExc_RuntimeError)) return false;
    return rt::contains(rt::to_u32(py::str(rt::exception_value(e))), U"Expected ASGI message");
}

// The host's context variable, looked up by name for every admitted request
// (a replaced module attribute is seen at once).
py::object request_context_var() {
    PyObject* module = PyImport_GetModule(rt::interned<"harbex.mcp.context">().ptr());
    if (!module) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return rt::import_attr("harbex.mcp.context", "mcp_request_ctx");
    }
    return py::reinterpret_steal<py::object>(module).attr(rt::interned<"mcp_request_ctx">());
}

const char* py_bool(bool v) { return v ? "True" : "False"; }

long long elapsed_ms(double started) {
    return static_cast<long long>(std::trunc((rt::monotonic_seconds() - started) * 1000.0));
}

// Names of the form-encoded query with a non-empty value, distinct, sorted.
std::string query_keys(py::handle scope) {
    py::object raw = rt::get(scope, rt::interned<"query_string">(), py::bytes(""));
    py::object text = py::bytes(raw).attr("decode")("utf-8", "replace");
    py::object pairs = py::module_::import("urllib.parse").attr("parse_qsl")(text);
    py::object names = py::module_::import("builtins").attr("sorted")(
        py::set(py::module_::import("builtins").attr("map")(
            py::module_::import("operator").attr("itemgetter")(0), pairs)));
    return rt::to_utf8(py::str(",").attr("join")(names));
}

std::string header_names(py::handle scope) {
    std::string out;
    bool first = true;
    for (py::handle pair : rt::get(scope, rt::interned<"headers">(), py::tuple())) {
        if (!first) out.push_back(',');
        first = false;
        py::object name = py::tuple(py::reinterpret_borrow<py::object>(pair))[0];
        out += rt::to_utf8(py::bytes(name).attr("decode")("latin-1"));
    }
    return out;
}

rt::Async<void> call(py::object self, py::object scope, py::object receive, py::object send) {
    py::object app = self.attr(rt::interned<"app">());
    if (!rt::str_equals(rt::get(scope, rt::interned<"type">()), rt::interned<"http">()) ||
        rt::str_equals(rt::get(scope, rt::interned<"method">()), rt::interned<"OPTIONS">())) {
        co_await app(scope, receive, send);
        co_return;
    }
    py::object path_obj = rt::get(scope, rt::interned<"path">(), py::str(""));
    rt::u32 path = rt::to_u32(rt::require_str(path_obj, "path"));
    if (rt::starts_with(path, U"/messages/")) {
        bool disconnected = false;
        try {
            co_await app(scope, receive, send);
        } catch (py::error_already_set& e) {
            if (!is_client_disconnect(e)) throw;
            disconnected = true;
        }
        if (disconnected) logger().debug("客户端在 POST /messages/ 时断开连接，已忽略");
        co_return;
    }
    if (!rt::truthy(self.attr(rt::interned<"_is_protected_path">())(path_obj))) {
        co_await app(scope, receive, send);
        co_return;
    }

    py::object token = self.attr(rt::interned<"_extract_token">())(scope);
    const bool traced = rt::starts_with(path, U"/api/v1/trovik");
    const double started = traced ? rt::monotonic_seconds() : 0.0;
    const bool remote = rt::truthy(self.attr(rt::interned<"_auth_verify_url">()));
    const std::string path8 = traced ? rt::to_utf8(path_obj) : std::string();
    // The path as log lines show it: request data, control characters escaped.
    const py::object logged_path = traced ? py::object(rt::escape_controls(path_obj)) : py::object(py::none());
    if (traced) {
        std::string keys = query_keys(scope);
        std::string names = header_names(scope);
        py::object method = rt::get(scope, rt::interned<"method">(), py::str(""));
        trace_text("request_start method=" + rt::to_utf8(py::str(method)) + " path=" + path8 +
                   " query_keys=" + keys + " headers=" + names);
        bool has_key = rt::truthy(token);
        logger().info("[TROVIK-TRACE] auth_verify_start path=%s has_api_key=%s mode=%s", logged_path,
                      py::bool_(has_key), remote ? "remote" : "fixed");
        trace_text("auth_verify_start path=" + path8 + " has_api_key=" + py_bool(has_key) +
                   " mode=" + (remote ? "remote" : "fixed"));
    }

    py::object identity = self.attr(rt::interned<"_internal_identity">())(scope);
    if (rt::truthy(identity)) {
        token = py::none();
        scope[rt::interned<"mcp_auth_mode">()] = rt::interned<"internal">();
        scope[rt::interned<"mcp_user_id">()] = rt::get(identity, rt::interned<"user_id">());
        scope[rt::interned<"mcp_user_email">()] = rt::get(identity, rt::interned<"email">());
        scope[rt::interned<"mcp_allowed_tools">()] = py::none();
        scope[rt::interned<"mcp_permission_enabled">()] = py::bool_(false);
    } else if (remote) {
        py::object user_info;
        bool unavailable = false;
        try {
            user_info = co_await self.attr(rt::interned<"_verify_remote">())(token);
        } catch (py::error_already_set& e) {
            if (!rt::exception_matches(e, state().unavailable)) throw;
            unavailable = true;
        }
        if (unavailable) {
            if (traced) {
                logger().warning("[TROVIK-TRACE] auth_verify_error path=%s error_type=%s elapsed_ms=%s", logged_path,
                                 "ApiKeyVerificationUnavailable", elapsed_ms(started));
                trace_text("auth_verify_error path=" + path8 +
                           " error_type=ApiKeyVerificationUnavailable elapsed_ms=" +
                           std::to_string(elapsed_ms(started)));
            }
            co_await self.attr("_send_503")(scope, send, py::arg("reason") = "auth_service_unavailable");
            co_return;
        }
        bool valid = rt::truthy(user_info);
        if (traced) {
            logger().info("[TROVIK-TRACE] auth_verify_done path=%s valid=%s elapsed_ms=%s", logged_path,
                          py::bool_(valid), elapsed_ms(started));
            trace_text("auth_verify_done path=" + path8 + " valid=" + py_bool(valid) +
                       " elapsed_ms=" + std::to_string(elapsed_ms(started)));
        }
        if (!valid) {
            co_await self.attr("_send_401")(scope, send, py::arg("reason") = "invalid_api_key");
            co_return;
        }
        scope[rt::interned<"mcp_api_key">()] = token;
        scope[rt::interned<"mcp_auth_mode">()] = rt::interned<"remote">();
        scope[rt::interned<"mcp_user_id">()] = rt::get(user_info, rt::interned<"user_id">());
        scope[rt::interned<"mcp_user_email">()] = rt::get(user_info, rt::interned<"email">());
        scope[rt::interned<"mcp_allowed_tools">()] = rt::get(user_info, rt::interned<"allowed_tools">());
        scope[rt::interned<"mcp_permission_enabled">()] = rt::get(user_info, rt::interned<"permission_enabled">());
    } else {
        py::object key = self.attr(rt::interned<"_api_key">());
        bool accepted = rt::truthy(key) && keys_equal(token, key);
        if (!accepted) {
            co_await self.attr("_send_401")(scope, send, py::arg("reason") = "invalid_api_key");
            co_return;
        }
        scope[rt::interned<"mcp_api_key">()] = token;
        scope[rt::interned<"mcp_auth_mode">()] = rt::interned<"fixed">();
    }

    py::dict record;
    record[rt::interned<"api_key">()] = token;
    record[rt::interned<"auth_mode">()] = rt::get(scope, rt::interned<"mcp_auth_mode">());
    record[rt::interned<"user_id">()] = rt::get(scope, rt::interned<"mcp_user_id">());
    record[rt::interned<"email">()] = rt::get(scope, rt::interned<"mcp_user_email">());
    record[rt::interned<"allowed_tools">()] = rt::get(scope, rt::interned<"mcp_allowed_tools">());
    record[rt::interned<"permission_enabled">()] = rt::get(scope, rt::interned<"mcp_permission_enabled">());
    py::object ctx = request_context_var();
    py::object ctx_token = ctx.attr(rt::interned<"set">())(record);

    py::object channels = new_dispatch(traced, receive, send);
    std::exception_ptr failure;
    try {
        if (traced) trace_text("app_dispatch_start path=" + path8);
        co_await app(scope, channels.attr(rt::interned<"tracing_receive">()), channels.attr(rt::interned<"tracking_send">()));
    } catch (py::error_already_set& e) {
        if (is_client_disconnect(e)) logger().debug("客户端断开连接: %s", rt::escape_controls(path_obj));
        else if (!is_expected_asgi_message(e)) failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }

    bool started_response = dispatch_started(channels);
    bool complete = dispatch_complete(channels);
    if (traced)
        trace_text("app_dispatch_done path=" + path8 + " response_started=" + py_bool(started_response) +
                   " response_complete=" + py_bool(complete));
    ctx.attr(rt::interned<"reset">())(ctx_token);
    if (started_response && !complete) {
        try {
            py::dict last;
            last[rt::interned<"type">()] = "http.response.body";
            last[rt::interned<"body">()] = py::bytes("");
            last[rt::interned<"more_body">()] = py::bool_(false);
            co_await send(last);
        } catch (...) {
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

void bind_flow(py::module_& m, py::handle cls) {
    // Servers tell ASGI 3 applications by __call__ being a coroutine
    // function, so the native flow sits behind a real `async def` of the
    // same signature.
    py::cpp_function native([](py::object self, py::object scope, py::object receive, py::object send) {
        return rt::make_coroutine(call(std::move(self), std::move(scope), std::move(receive), std::move(send)),
                                  "ApiKeyWexbrook.__call__");
    });
    py::dict ns;
    ns["_native"] = native;
    py::exec(R"(
async def __call__(self, scope, receive, send):
    return await _native(self, scope, receive, send)
)", ns);
    py::object fn = ns["__call__"];
    fn.attr("__qualname__") = "ApiKeyWexbrook.__call__";
    fn.attr("__module__") = m.attr("__name__");
    py::reinterpret_borrow<py::object>(cls).attr("__call__") = fn;
}

}  // namespace harbex::wexbrook
