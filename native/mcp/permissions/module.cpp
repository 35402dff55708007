// harbex.mcp.permissions: which MCP tools the caller may see and call, and
// the middleware that hides and refuses the others. HTTP mode reads what the
// API-key middleware put into the request; standard-input mode asks the zell
// backend for the logged-in user's tools and keeps the answer 300 seconds.
#include "rt/all.hpp"
#include "rt/calls.hpp"
#include "rt/async.hpp"

#include <array>
#include <cmath>

namespace rt = harbex::rt;

namespace {

// Narrows MCP tool listings and calls to the set of names the caller may use. Both middleware
// hooks await _resolve_allowed_tools, which reads the request's record and scope, or hands over to
// _stdio_allowed_tools when the request has neither a key nor the hub's mark. In either path None
// means no restriction, while a frozenset is the full permitted set and includes the base tools.
// The local answer is shared through the module attribute _stdio_cache, and g_generation keeps a
// slow lookup from writing over an invalidation.
constexpr std::array<const char*, 15> kAuthTools{
    "auth_login_start", "auth_login_poll",   "auth_mcp_login",          "auth_check_token",
    "auth_is_authenticated", "auth_logout",  "auth_doctor",             "auth_get_token",
    "auth_token_refresh", "auth_me",         "auth_build_request_auth", "auth_system_list",
    "auth_system_sync",  "auth_system_add",  "auth_system_remove"};
constexpr std::array<const char*, 2> kDashboardSpecTools{"dashboard_ai_bridge_spec_must_read",
                                                         "dashboard_data_analysis_spec_must_read"};
constexpr std::array<const char*, 1> kAmazonReviewSpecTools{"zell_amazon_reviews"};
constexpr double kStdioCacheTtl = 300;

constexpr const char* kRefusalPrefix = "无权限调用工具 ";
constexpr const char* kRefusalSuffix = "：当前账号的角色未开通该工具，请联系管理员配置 MCP 工具权限";

py::module_* g_module = nullptr;
const rt::Logger* g_log = nullptr;
// Counts invalidations: a lookup that began before one must not store the
// answer it got for the user from before the login or logout.
unsigned long long g_generation = 0;

template <size_t N>
py::frozenset names(const std::array<const char*, N>& list) {
    py::set s;
    for (const char* n : list) s.add(py::str(n));
    return py::frozenset(s);
}

// Read from the module attribute at each use, so it works only once the module initialiser has set
// that attribute.
py::object always_allowed() { return g_module->attr("BASE_ALWAYS_ALLOWED_TOOLS"); }

// Builds a new frozenset and leaves the given list untouched; None adds nothing to the base names.
// There are 18 base names (15 + 2 + 1), so ["report_x", "auth_me"] gives 19 entries, since auth_me
// is already among them.
py::object with_always_allowed(py::handle tools) {
    py::set s;
    if (!tools.is_none())
        for (py::handle name : tools) s.add(name);
    for (py::handle name : always_allowed()) s.add(name);
    return py::frozenset(s);
}

// None passes as "not given", which the caller tells apart from an empty list. A plain string has
// to be refused here, because iterating it later would allow its single characters as tool names.
py::object checked_tools(py::object value, const char* name) {
    if (!value.is_none() && !rt::is_list(value)) rt::type_error(name, "a list or None", value);
    return value;
}

// Keeps three states apart: true, false and None for "not given". Numbers such as 0 are refused
// rather than read as false.
py::object checked_switch(py::object value, const char* name) {
    if (!value.is_none() && !rt::is_bool(value)) rt::type_error(name, "a bool or None", value);
    return value;
}

// Replaces the entry as one tuple, so expiry and result change together. A result of None inside
// the tuple is a cached "no restriction", whereas the attribute itself being None means nothing is
// cached.
void store(double expiry, py::handle result) { g_module->attr("_stdio_cache") = py::make_tuple(expiry, result); }

rt::Async<py::object> stdio_allowed_tools() {
    // Taken before the request, so the lifetime counts from the start of the lookup: begun at
    // 1000, the entry expires at 1300 even if the answer took 8 seconds.
    double now = rt::wall_seconds();
    py::object cache = g_module->attr("_stdio_cache");
    // The comparison is strict: an entry that expires at 1300 is already stale at 1300. The old
    // entry stays in place, because a failed lookup below may fall back on it.
    if (!cache.is_none() && py::tuple(cache)[0].cast<double>() > now) co_return py::tuple(cache)[1];

    py::object session = rt::import_attr("harbex.mcp.tools.helpers", "_get_session_id")();
    // Without a session there is nobody to ask for, so the base tools are cached as the answer. A
    // login within the next 300 seconds shows only after invalidate_stdio_cache. Nothing is
    // awaited up to here, so this store needs no generation check.
    if (!rt::truthy(session)) {
        py::object result = always_allowed();
        store(now + kStdioCacheTtl, result);
        co_return result;
    }

    // Captured before the first await; an invalidation while the request is under way makes the
    // two numbers differ.
    const unsigned long long generation = g_generation;
    py::object result;
    bool failed = false;
    py::str error_text("");
    try {
        py::str base = py::str(rt::import_attr("harbex.auth.config", "get_zell_url")());
        py::str url = py::str(base.attr("rstrip")("/")) + py::str("/v1/mcp/allowed-tools");
        rt::scrub_http_client_logs();  // the client logs the address of every request
        py::module_ httpx = py::module_::import("httpx");
        py::object client = httpx.attr("AsyncClient")(py::arg("timeout") = 10.0, py::arg("follow_redirects") = false);
        py::dict headers;
        headers["X-Session-Id"] = session;
        py::object response;
        // C++ forbids co_await inside a catch handler, so the exception is parked here, the client
        // is closed on success and failure alike, and only then is the exception thrown again for
        // the outer handler.
        std::exception_ptr request_failed;
        try {
            response = co_await client.attr("get")(url, py::arg("headers") = headers);
        } catch (...) {
            request_failed = std::current_exception();
        }
        co_await client.attr("aclose")();
        if (request_failed) std::rethrow_exception(request_failed);

        int status = response.attr("status_code").cast<int>();
        if (status == 200) {
            py::object answer = response.attr("json")();
            if (!rt::is_dict(answer)) rt::raise(PyExc_TypeError, "allowed-tools 返回的不是 JSON 对象");
            // An answer without success counts as a valid reply, not as a failure: the base tools
            // are the result and get cached.
            if (!rt::truthy(rt::get(answer, "success"))) {
                result = always_allowed();
            } else {
                py::object enabled = rt::get(answer, "permission_enabled");
                // Only an explicit false lifts the restriction. A missing or null switch leaves
                // the list in force, so {"success": true, "allowed_tools": []} yields just the 18
                // base names.
                if (rt::is_bool(enabled) && !rt::truthy(enabled)) {
                    result = py::none();
                } else {
                    py::object tools = rt::get(answer, "allowed_tools");
                    result = with_always_allowed(rt::truthy(tools) ? tools : py::object(py::none()));
                }
            }
        } else if (status == 404) {
            result = py::none();
        } else if (status == 401) {
            result = always_allowed();
        } else {
            // Raised only to reach the handler below, so an unexpected status is treated like a
            // network error.
            rt::raise(PyExc_RuntimeError, "allowed-tools 返回异常状态码 " + std::to_string(status));
        }
    } catch (py::error_already_set& e) {
        // Cancellation and interpreter exit do not derive from Exception and must pass through;
        // swallowing them would keep a cancelled task running.
        if (!e.matches(PyExc_Exception)) throw;
        failed = true;
        error_text = rt::escape_controls(rt::scrub(rt::exception_value(e)));
    }

    if (failed) {
        g_log->warning("stdio 模式查询 MCP 工具权限失败: %s", error_text);
        // Read again because the entry may have been replaced or cleared during the awaits. With
        // no entry, the base tools are returned uncached, so the next call asks again. An expired
        // entry is reused, and the store below renews it for 300 seconds from this lookup's start.
        cache = g_module->attr("_stdio_cache");
        if (cache.is_none()) co_return always_allowed();
        result = py::tuple(cache)[1];
    }
    // On a mismatch the caller still gets this result, but it is not kept, so the next call looks
    // it up afresh.
    if (generation == g_generation) store(now + kStdioCacheTtl, result);
    co_return result;
}

// A request that the API-key middleware admitted on the hub's trusted
// identity carries no key, yet it is an HTTP request: its record, not the
// locally logged-in user, decides.
bool admitted_by_hub(py::handle record) {
    return rt::is_dict(record) && rt::str_equals(rt::get(record, "auth_mode"), py::str("internal"));
}

rt::Async<py::object> resolve_allowed_tools() {
    const bool keyed = rt::truthy(rt::import_attr("harbex.mcp.context", "get_current_api_key")());
    py::object record = rt::import_attr("harbex.mcp.context", "mcp_request_ctx").attr("get")();
    if (!keyed && !admitted_by_hub(record)) {
        // Called through the module attribute, not the C++ function, so a replacement set on the
        // module takes effect.
        py::object result = co_await g_module->attr("_stdio_allowed_tools")();
        co_return result;
    }
    py::object allowed = py::none(), enabled = py::none();
    if (rt::truthy(record)) {
        allowed = checked_tools(rt::get(record, "allowed_tools"), "allowed_tools");
        enabled = checked_switch(rt::get(record, "permission_enabled"), "permission_enabled");
    }
    // The scope is consulted only when the record gave no list; an empty list is an answer and
    // stops the search. A switch set in the record wins over the scope's.
    if (allowed.is_none()) {
        py::object scope = rt::import_attr("harbex.mcp.context", "_get_scope_from_mcp_request_ctx")();
        if (rt::truthy(scope)) {
            allowed = checked_tools(rt::get(scope, "mcp_allowed_tools"), "mcp_allowed_tools");
            if (enabled.is_none())
                enabled = checked_switch(rt::get(scope, "mcp_permission_enabled"), "mcp_permission_enabled");
        }
    }
    // A false switch outranks any list: false with ["x"] gives None. A list that neither source
    // supplied also gives None.
    if ((rt::is_bool(enabled) && !rt::truthy(enabled)) || allowed.is_none()) co_return py::none();
    co_return with_always_allowed(allowed);
}

rt::Async<py::object> on_list_tools(py::object, py::object context, py::object call_next) {
    py::object listing = co_await call_next(context);
    py::object allowed = co_await g_module->attr("_resolve_allowed_tools")();
    if (allowed.is_none()) co_return listing;
    py::list out;
    // The listing's order is kept, and the original listing object is not modified.
    for (py::handle tool : listing)
        if (rt::contains(allowed, tool.attr("name"))) out.append(tool);
    co_return out;
}

// Checks the name independently of on_list_tools, so a client that calls a hidden tool directly
// meets the same set. The check must finish before call_next, which runs the tool.
rt::Async<py::object> on_call_tool(py::object, py::object context, py::object call_next) {
    py::object allowed = co_await g_module->attr("_resolve_allowed_tools")();
    py::object name = context.attr("message").attr("name");
    if (!allowed.is_none() && !rt::contains(allowed, name)) {
        py::str message = py::str(kRefusalPrefix) + py::str(name) + py::str(kRefusalSuffix);
        rt::raise(rt::import_attr("harbex.mcp.framework", "ToolError"), message);
    }
    py::object result = co_await call_next(context);
    co_return result;
}

}  // namespace

PYBIND11_MODULE(permissions, m) {
    m.doc() = "Per-caller MCP tool permissions: the allowed-tool resolution and its middleware.";
    // Both objects are created once and not deleted here, so no destructor touches Python after
    // the interpreter has shut down. The functions above dereference them unchecked, hence their
    // place at the start.
    g_module = new py::module_(m);
    g_log = new rt::Logger("harbex.mcp.permissions");

    py::frozenset auth = names(kAuthTools), dashboard = names(kDashboardSpecTools),
                  review = names(kAmazonReviewSpecTools);
    m.attr("BASE_AUTH_TOOLS") = auth;
    m.attr("BASE_DASHBOARD_SPEC_TOOLS") = dashboard;
    m.attr("BASE_AMAZON_REVIEW_SPEC_TOOLS") = review;
    m.attr("BASE_ALWAYS_ALLOWED_TOOLS") = auth.attr("union")(dashboard, review);
    // An informational copy: the lookup uses kStdioCacheTtl, so both values must be changed
    // together.
    m.attr("_STDIO_CACHE_TTL_SECONDS") = 300;
    m.attr("_stdio_cache") = py::none();

    rt::def_async(m, "_resolve_allowed_tools", &resolve_allowed_tools);
    rt::def_async(m, "_stdio_allowed_tools", &stdio_allowed_tools);
    // Both steps are needed. Clearing alone would let a lookup already waiting on the backend put
    // the previous user's tools back.
    m.def("invalidate_stdio_cache", [] {
        ++g_generation;
        g_module->attr("_stdio_cache") = py::none();
    }, "Forget the cached allowed tools of the local standard-input mode, so that a new login's permissions apply "
       "at once. Takes nothing, returns None.", rt::types("-> None"));

    py::object base = rt::import_attr("harbex.mcp.framework", "Middleware");
    py::dict attrs;
    attrs["__doc__"] = "Hides and refuses the MCP tools outside the caller's allowed set.";
    py::object cls = rt::make_class(m, "ToolPermissionMiddleware", py::make_tuple(base), attrs);
    rt::def_async_method(cls, "on_list_tools", &on_list_tools, py::arg("context"), py::arg("call_next"),
                         "Run the rest of the chain (await call_next(context)) and return its tool listing with "
                         "only the caller's allowed tools, in order; the listing itself when every tool is allowed.",
                         rt::types("context: harbex.mcp.framework.MiddlewareContext, "
                                   "call_next: Callable[[harbex.mcp.framework.MiddlewareContext], Awaitable[Any]] -> Any"));
    rt::def_async_method(cls, "on_call_tool", &on_call_tool, py::arg("context"), py::arg("call_next"),
                         "Run the called tool (await call_next(context)) and return its result when the caller may "
                         "use it; otherwise raise the framework's ToolError without running it.",
                         rt::types("context: harbex.mcp.framework.MiddlewareContext, "
                                   "call_next: Callable[[harbex.mcp.framework.MiddlewareContext], Awaitable[Any]] -> Any"));
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
