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

const char* py_bool(bool v) { return v ? "True" : "False"; }

long long elapsed_ms(double started) {
    return static_cast<long long>(std::trunc((rt::monotonic_seconds() - started) * 1000.0));
}

// Names of the form-encoded query with a non-empty value, distinct, sorted.
std::string query_keys(py::handle scope) {
    py::object raw = rt::get(scope, "query_string", py::bytes(""));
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
    for (py::handle pair : rt::get(scope, "headers", py::tuple())) {
        if (!first) out.push_back(',');
        first = false;
        py::object name = py::tuple(py::reinterpret_borrow<py::object>(pair))[0];
        out += rt::to_utf8(py::bytes(name).attr("decode")("latin-1"));
    }
    return out;
}

rt::Async<void> call(py::object self, py::object scope, py::object receive, py::object send) {
    py::object app = self.attr("app");
    if (!rt::get(scope, "type").equal(py::str("http")) || rt::get(scope, "method").equal(py::str("OPTIONS"))) {
        co_await app(scope, receive, send);
        co_return;
    }
    py::object path_obj = rt::get(scope, "path", py::str(""));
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
    if (!rt::truthy(self.attr("_is_protected_path")(path_obj))) {
        co_await app(scope, receive, send);
        co_return;
    }

    py::object token = self.attr("_extract_token")(scope);
    const bool traced = rt::starts_with(path, U"/api/v1/trovik");
    const double started = traced ? rt::monotonic_seconds() : 0.0;
    const bool remote = rt::truthy(self.attr("_auth_verify_url"));
    const std::string path8 = traced ? rt::to_utf8(path_obj) : std::string();
    if (traced) {
        std::string keys = query_keys(scope);
        std::string names = header_names(scope);
        py::object method = rt::get(scope, "method", py::str(""));
        trace_text("request_start method=" + rt::to_utf8(py::str(method)) + " path=" + path8 +
                   " query_keys=" + keys + " headers=" + names);
        bool has_key = rt::truthy(token);
        logger().info("[TROVIK-TRACE] auth_verify_start path=%s has_api_key=%s mode=%s", path_obj,
                      py::bool_(has_key), remote ? "remote" : "fixed");
        trace_text("auth_verify_start path=" + path8 + " has_api_key=" + py_bool(has_key) +
                   " mode=" + (remote ? "remote" : "fixed"));
    }

    py::object identity = self.attr("_internal_identity")(scope);
    if (rt::truthy(identity)) {
        token = py::none();
        scope["mcp_auth_mode"] = "internal";
        scope["mcp_user_id"] = rt::get(identity, "user_id");
        scope["mcp_user_email"] = rt::get(identity, "email");
        scope["mcp_allowed_tools"] = py::none();
        scope["mcp_permission_enabled"] = py::bool_(false);
    } else if (remote) {
        py::object user_info;
        bool unavailable = false;
        try {
            user_info = co_await self.attr("_verify_remote")(token);
        } catch (py::error_already_set& e) {
            if (!rt::exception_matches(e, state().unavailable)) throw;
            unavailable = true;
        }
        if (unavailable) {
            if (traced) {
                logger().warning("[TROVIK-TRACE] auth_verify_error path=%s error_type=%s elapsed_ms=%s", path_obj,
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
            logger().info("[TROVIK-TRACE] auth_verify_done path=%s valid=%s elapsed_ms=%s", path_obj,
                          py::bool_(valid), elapsed_ms(started));
            trace_text("auth_verify_done path=" + path8 + " valid=" + py_bool(valid) +
                       " elapsed_ms=" + std::to_string(elapsed_ms(started)));
        }
        if (!valid) {
            co_await self.attr("_send_401")(scope, send, py::arg("reason") = "invalid_api_key");
            co_return;
        }
        scope["mcp_api_key"] = token;
        scope["mcp_auth_mode"] = "remote";
        scope["mcp_user_id"] = rt::get(user_info, "user_id");
        scope["mcp_user_email"] = rt::get(user_info, "email");
        scope["mcp_allowed_tools"] = rt::get(user_info, "allowed_tools");
        scope["mcp_permission_enabled"] = rt::get(user_info, "permission_enabled");
    } else {
        py::object key = self.attr("_api_key");
        bool accepted = rt::truthy(key) && keys_equal(token, key);
        if (!accepted) {
            co_await self.attr("_send_401")(scope, send, py::arg("reason") = "invalid_api_key");
            co_return;
        }
        scope["mcp_api_key"] = token;
        scope["mcp_auth_mode"] = "fixed";
    }

    py::dict record;
    record["api_key"] = token;
    record["auth_mode"] = rt::get(scope, "mcp_auth_mode");
    record["user_id"] = rt::get(scope, "mcp_user_id");
    record["email"] = rt::get(scope, "mcp_user_email");
    record["allowed_tools"] = rt::get(scope, "mcp_allowed_tools");
    record["permission_enabled"] = rt::get(scope, "mcp_permission_enabled");
    py::object ctx = rt::import_attr("harbex.mcp.context", "mcp_request_ctx");
    py::object ctx_token = ctx.attr("set")(record);

    py::object channels = new_dispatch(traced, receive, send);
    std::exception_ptr failure;
    try {
        if (traced) trace_text("app_dispatch_start path=" + path8);
        co_await app(scope, channels.attr("tracing_receive"), channels.attr("tracking_send"));
    } catch (py::error_already_set& e) {
        if (is_client_disconnect(e)) logger().debug("客户端断开连接: %s", path_obj);
        else if (!is_expected_asgi_message(e)) failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }

    bool started_response = dispatch_started(channels);
    bool complete = dispatch_complete(channels);
    if (traced)
        trace_text("app_dispatch_done path=" + path8 + " response_started=" + py_bool(started_response) +
                   " response_complete=" + py_bool(complete));
    ctx.attr("reset")(ctx_token);
    if (started_response && !complete) {
        try {
            py::dict last;
            last["type"] = "http.response.body";
            last["body"] = py::bytes("");
            last["more_body"] = py::bool_(false);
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
