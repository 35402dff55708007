// The git runner: GitCommandResult, GitRunner and _redact.
#pragma once

#include "service.hpp"

namespace harbex::thornmere {

// The two scrubbing substitutions: credentials in http(s) addresses, then
// password, token and authorization lines.
u32 redact(u32view text);

// _CREDENTIAL_URL_RE, _SECRET_LINE_RE, GitCommandResult, GitRunner, _redact.
void bind_runner(py::module_& m);

}  // namespace harbex::thornmere
