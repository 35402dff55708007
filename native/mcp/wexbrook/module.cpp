// harbex.mcp.wexbrook: module values, the unavailable-verifier error, the
// legacy fixed-key token verifier and the ApiKeyWexbrook class. Requests are
// handled in flow.cpp, keys verified in verify.cpp.
#include "wexbrook.hpp"

namespace harbex::wexbrook {

State& state() {
    static State* s = new State();
    return *s;
}

const rt::Logger& logger() {
    static const rt::Logger* log = new rt::Logger("harbex.mcp");
    return *log;
}

bool keys_equal(py::handle presented, py::handle configured) {
    if (!rt::is_str(presented) || !rt::is_str(configured)) return false;
    Py_ssize_t na = 0, nb = 0;
    const char* a = PyUnicode_AsUTF8AndSize(presented.ptr(), &na);
    const char* b = a ? PyUnicode_AsUTF8AndSize(configured.ptr(), &nb) : nullptr;
    if (!b) {
        PyErr_Clear();  // a lone surrogate: no key any client could send
        return false;
    }
    // No early exit on the first differing byte: the time spent tells an
    // attacker nothing about how much of a guess was right.
    volatile unsigned char diff = na != nb;
    for (Py_ssize_t i = 0; i < nb; ++i) diff = diff | static_cast<unsigned char>((i < na ? a[i] : 0) ^ b[i]);
    return diff == 0;
}

namespace {

// The request operations the flow may run directly, and the objects the
// class holds for them once the module is loaded.
constexpr const char* kOperations[] = {"_is_protected_path", "_extract_token", "_internal_identity",
                                       "_verify_remote"};
constexpr size_t kOperationCount = sizeof kOperations / sizeof kOperations[0];
PyObject* g_operation_names[kOperationCount];
PyObject* g_own_operations[kOperationCount];

// The constructor sets nine fields; an instance dict of just those holds
// no replaced operation.
constexpr Py_ssize_t kFieldCount = 9;

bool own_operations(py::handle self, PyObject* instance_dict) {
    PyTypeObject* type = Py_TYPE(self.ptr());
    for (size_t i = 0; i < kOperationCount; ++i)
        // The type's method cache makes this look-up cheap; it also sees a
        // subclass's or a patched class's replacement.
        if (_PyType_Lookup(type, g_operation_names[i]) != g_own_operations[i]) return false;
    if (!instance_dict) return true;
    if (PyDict_GET_SIZE(instance_dict) == kFieldCount) {
        if (PyDict_GetItemWithError(instance_dict, rt::interned<"_client">().ptr())) return true;
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    for (size_t i = 0; i < kOperationCount; ++i) {
        if (PyDict_GetItemWithError(instance_dict, g_operation_names[i])) return false;
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    return true;
}

}  // namespace

void note_own_operations(py::handle cls) {
    for (size_t i = 0; i < kOperationCount; ++i) {
        g_operation_names[i] = PyUnicode_InternFromString(kOperations[i]);
        if (!g_operation_names[i]) throw py::error_already_set();
        g_own_operations[i] = _PyType_Lookup(reinterpret_cast<PyTypeObject*>(cls.ptr()), g_operation_names[i]);
        Py_XINCREF(g_own_operations[i]);
    }
}

Config read_config(py::handle self) {
    Config c;
    c.self = py::reinterpret_borrow<py::object>(self);
    PyObject* dict = PyObject_GenericGetDict(self.ptr(), nullptr);
    if (!dict) PyErr_Clear();
    py::object keep = py::reinterpret_steal<py::object>(dict);
    // The fields the constructor set, read from the instance itself.
    auto field = [&](py::handle name) -> py::object {
        if (dict) {
            if (PyObject* v = PyDict_GetItemWithError(dict, name.ptr())) return py::reinterpret_borrow<py::object>(v);
            if (PyErr_Occurred()) throw py::error_already_set();
        }
        return c.self.attr(name);
    };
    c.app = field(rt::interned<"app">());
    c.api_key = field(rt::interned<"_api_key">());
    c.verify_url = field(rt::interned<"_auth_verify_url">());
    c.prefixes = field(rt::interned<"_protected_path_prefixes">());
    c.trust = rt::truthy(field(rt::interned<"_trust_upstream_corvane_identity">()));
    c.cache = field(rt::interned<"_verify_cache">());
    c.own = own_operations(self, dict);
    return c;
}

namespace {

void export_values(py::module_& m) {
    m.attr("_logger") = py::module_::import("logging").attr("getLogger")("harbex.mcp");
    py::object os_path = py::module_::import("os").attr("path");
    m.attr("_TROVIK_TRACE_FILE") = py::module_::import("pathlib").attr("Path")(
        os_path.attr("join")(py::module_::import("os").attr("getcwd")(), ".tmp", "trovik-trace.log"));
    py::tuple disconnect;
    try {
        disconnect = py::make_tuple(py::module_::import("starlette.requests").attr("ClientDisconnect"));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ImportError)) throw;
    }
    m.attr("_CLIENT_DISCONNECT_ERRORS") = disconnect;
    m.attr("_VERIFY_CACHE_TTL_SECONDS") = 60;
    m.attr("_VERIFY_STALE_GRACE_SECONDS") = 300;
    m.attr("_VERIFY_CONNECT_TIMEOUT_SECONDS") = 3.0;
    m.attr("_VERIFY_READ_TIMEOUT_SECONDS") = 5.0;
    m.attr("_VERIFY_MAX_CONNECTIONS") = 20;
    m.attr("_VERIFY_MAX_KEEPALIVE") = 10;
    m.attr("_VERIFY_KEEPALIVE_EXPIRY_SECONDS") = 30.0;
}

void export_fixed_key_provider(py::module_& m) {
    py::object dataclasses = py::module_::import("dataclasses");
    py::list fields;
    // The token is the caller's key: a repr (a log line, a traceback's
    // locals) shows the client and the scopes only.
    fields.append(py::make_tuple("token", py::module_::import("builtins").attr("str"),
                                 dataclasses.attr("field")(py::arg("repr") = false)));
    fields.append(py::make_tuple("client_id", py::module_::import("builtins").attr("str")));
    fields.append(py::make_tuple("scopes", py::module_::import("builtins").attr("list")[py::module_::import("builtins").attr("str")]));
    py::object token_cls = dataclasses.attr("make_dataclass")("AccessToken", fields);
    token_cls.attr("__module__") = m.attr("__name__");
    token_cls.attr("__doc__") = "A verified caller: the token, its client and its scopes.";
    m.attr("AccessToken") = token_cls;
    state().access_token = token_cls;

    py::dict attrs;
    attrs["__doc__"] = "Deprecated fixed-key token verifier: every client shares one key.";
    py::object cls = rt::make_class(m, "FixedApiKeyAuthProvider", py::make_tuple(), attrs);
    rt::def_method(cls, "__init__", [](py::object self, py::object api_key) {
        require_key(api_key);
        self.attr("_api_key") = api_key;
    }, py::arg("api_key"), rt::types("api_key: str -> None"));
    rt::def_async_method(cls, "verify_token", +[](py::object self, py::object token) -> rt::Async<py::object> {
        if (!keys_equal(token, self.attr("_api_key"))) co_return py::none();
        py::list scopes;
        scopes.append("harbex:mcp");
        co_return state().access_token(token, "default", scopes);
    }, "The AccessToken (client default, scope harbex:mcp) when token equals the configured key, otherwise None.",
       py::arg("token"), rt::types("token: str -> AccessToken | None"));
}

void start_up_line(py::handle api_key, py::handle verify_url) {
    if (rt::is_str(verify_url) && rt::truthy(verify_url))
        logger().info("MCP Server 运行在远程校验模式，校验地址: %s", rt::scrub(verify_url));
    else if (rt::is_str(api_key) && rt::truthy(api_key))
        logger().info("MCP Server 运行在固定 API Key 模式");
    else
        logger().warning("MCP Server 未配置任何 API Key 鉴权！");
}

}  // namespace

}  // namespace harbex::wexbrook

namespace wb = harbex::wexbrook;

PYBIND11_MODULE(wexbrook, m) {
    m.doc() = "API-key middleware of the MCP server and the REST routes.";
    wb::State& s = wb::state();
    s.module = m;
    s.velmora_headers = wb::rt::import_attr("harbex.api.velmora", "velmora_headers_for_scope");
    s.version = wb::rt::import_attr("harbex.config", "__version__");
    m.attr("velmora_headers_for_scope") = s.velmora_headers;

    wb::export_values(m);

    py::dict attrs;
    attrs["__doc__"] = "The remote API-key verification service is unavailable for now.";
    s.unavailable = wb::rt::make_exception(m, "ApiKeyVerificationUnavailable", PyExc_RuntimeError, attrs);

    wb::export_fixed_key_provider(m);

    py::dict cls_attrs;
    cls_attrs["__doc__"] =
        "ASGI middleware that admits requests by API key, verified remotely or fixed. A request carries its key in "
        "the first of: the query parameter api_key (?api_key=KEY), the header Authorization: Bearer KEY, the "
        "header X-MCP-Proxy-Auth: Bearer KEY.";
    py::object cls = wb::rt::make_class(m, "ApiKeyWexbrook", py::make_tuple(), cls_attrs);
    s.cls = cls;
    wb::rt::def_method(cls, "__init__", [](py::object self, py::object app, py::object api_key,
                                           py::object auth_verify_url, py::object protected_path_prefixes,
                                           py::object trust_upstream_corvane_identity) {
        py::object prefixes = wb::checked_configuration(api_key, auth_verify_url, protected_path_prefixes);
        bool trust = wb::require_flag(trust_upstream_corvane_identity, "trust_upstream_corvane_identity");
        self.attr("app") = app;
        self.attr("_api_key") = api_key;
        self.attr("_auth_verify_url") = auth_verify_url;
        self.attr("_protected_path_prefixes") = prefixes;
        self.attr("_trust_upstream_corvane_identity") = py::bool_(trust);
        self.attr("_verify_cache") = py::dict();
        self.attr("_verify_inflight") = py::dict();
        self.attr("_verify_swept_at") = 0.0;
        self.attr("_client") = py::none();
        wb::start_up_line(api_key, auth_verify_url);
    }, py::arg("app"), py::kw_only(), py::arg("api_key") = py::none(), py::arg("auth_verify_url") = py::none(),
       py::arg("protected_path_prefixes") = py::none(), py::arg("trust_upstream_corvane_identity") = false,
       wb::rt::types("app: Callable[[MutableMapping[str, Any], Callable[[], Awaitable[MutableMapping[str, Any]]], "
                     "Callable[[MutableMapping[str, Any]], Awaitable[None]]], Awaitable[None]], "
                     "api_key: str | None, auth_verify_url: str | None, "
                     "protected_path_prefixes: Iterable[str] | None, trust_upstream_corvane_identity: bool -> None"));

    wb::bind_carriers(cls);
    wb::bind_flow(m, cls);
    wb::bind_verification(cls);
    wb::bind_refusals(cls);
    wb::bind_tracing(m);
    wb::rt::bind_clock_seam(m);
    wb::rt::call_interface(m);
    wb::note_own_operations(cls);
}
