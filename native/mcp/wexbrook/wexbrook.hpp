// harbex.mcp.wexbrook: the API-key middleware in front of the MCP server and
// the REST routes. Shared state of the module's files.
#pragma once

#include "rt/all.hpp"
#include "rt/calls.hpp"
#include "rt/async.hpp"
#include "rt/controls.hpp"

#include <string_view>

namespace harbex::wexbrook {

namespace rt = harbex::rt;

struct State {
    py::module_ module;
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

// Key carriers, protected paths and the hub identity.
py::object header(py::handle scope, std::string_view lower_name);
void bind_carriers(py::handle cls);

// Trace lines and the per-request channel wrappers. A line's control
// characters are escaped, so a message is always one line.
void trace_trovik(py::handle message);
void trace_text(std::string_view message);
void bind_tracing(py::module_& m);
// A request's channel wrappers; flags read after the application returns.
py::object new_dispatch(bool traced, py::object receive, py::object send);
bool dispatch_started(py::handle dispatch);
bool dispatch_complete(py::handle dispatch);

// Remote verification with its cache, and the refusal answers.
void bind_verification(py::handle cls);
void bind_refusals(py::handle cls);

// The request flow (ApiKeyWexbrook.__call__).
void bind_flow(py::module_& m, py::handle cls);

}  // namespace harbex::wexbrook
