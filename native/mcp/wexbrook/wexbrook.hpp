// harbex.mcp.wexbrook: the API-key middleware in front of the MCP server and
// the REST routes. Shared state of the module's files.
#pragma once

#include "rt/all.hpp"
#include "rt/calls.hpp"
#include "rt/async.hpp"
#include "rt/controls.hpp"
#include "rt/relay.hpp"

#include <optional>
#include <string_view>

namespace harbex::wexbrook {

namespace rt = harbex::rt;

struct State {
    py::module_ module;
    py::object cls;              // ApiKeyWexbrook
    py::object velmora_headers;  // harbex.api.velmora.velmora_headers_for_scope
    py::object version;          // harbex.config.__version__
    py::object unavailable;      // ApiKeyVerificationUnavailable
    py::object access_token;     // AccessToken
};
State& state();
const rt::Logger& logger();

// The presented key equals the configured one (both str), compared in
// constant time over their UTF-8 bytes.
bool keys_equal(py::handle presented, py::handle configured);

// One middleware's configuration as a request reads it. `own` is true when
// neither the instance nor a subclass replaces a request operation
// (_is_protected_path, _extract_token, _internal_identity, _verify_remote):
// the flow then runs them here directly instead of through the instance.
struct Config {
    py::object self;
    py::object app;
    py::object api_key;
    py::object verify_url;
    py::object prefixes;
    py::object cache;
    bool trust = false;
    bool own = false;
};
Config read_config(py::handle self);
// The constructors' checks: ApiKeyWexbrook's key and address (str or None)
// and path prefixes (None, or an iterable of str, given back as a tuple);
// FixedApiKeyAuthProvider's key (str).
py::object checked_configuration(py::handle api_key, py::handle auth_verify_url, py::handle protected_path_prefixes);
void require_key(py::handle api_key);
// True or False; anything else is a TypeError naming the argument.
bool require_flag(py::handle value, const char* name);
// After the class is complete: its request operations, as the flow's own.
void note_own_operations(py::handle cls);

// Key carriers, protected paths and the hub identity.
py::object header(py::handle scope, std::string_view lower_name);
bool is_protected(py::handle prefixes, py::handle path);
py::object extract_token(py::handle scope);
py::object internal_identity(bool trust, py::handle scope);
void bind_carriers(py::handle cls);

// Trace lines and the per-request channel wrappers. _trace_trovik escapes
// its message's control characters, so a message is always one line;
// trace_line writes a message whose request data the flow has escaped.
void trace_trovik(py::handle message);
void trace_line(std::string_view message);
void bind_tracing(py::module_& m);
// The application's channels of one admitted request. The send wrapper also
// holds what the end of the request needs (flags, the context token).
struct Dispatch {
    static constexpr const char* type_name = "harbex.mcp.wexbrook.tracking_send";
    py::object send;
    py::object ctx_var;
    py::object ctx_token;
    py::object path;
    bool traced = false;
    bool started = false;
    bool complete = false;
    PyObject* call(PyObject* const* args, Py_ssize_t nargs);
    int traverse(visitproc visit, void* arg);
    void clear();
};
py::object tracing_receive(py::object receive, bool traced);

// Remote verification with its cache, and the refusal answers.
// What the cache alone decides for a key (steps before any request): null
// for nothing to ask, the cached answer while it is fresh; no value when
// the verifier must be asked. `now` is set to the time the decision read.
std::optional<py::object> verified_without_request(py::handle cache, py::handle url, py::handle key, double& now);
void bind_verification(py::handle cls);
void bind_refusals(py::handle cls);

// The request flow (ApiKeyWexbrook.__call__).
void bind_flow(py::module_& m, py::handle cls);

}  // namespace harbex::wexbrook
