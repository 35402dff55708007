// The Git credential store: requests of Git's credential protocol built from
// a repository address, and the helper's answers read back.
#pragma once

#include "rt/all.hpp"
#include "rt/pyclass.hpp"

namespace harbex::ambreth {

namespace rt = harbex::rt;

// Bound when the module loads.
struct Bound {
    py::object app_git_error;
    py::object runner_class;  // thornmere.GitRunner
};
Bound& bound();

// The credential request for an http(s) address (protocol and host only,
// never the path or user information), with the user name and password
// lines when they are non-empty.
py::str credential_payload(const py::str& repo_url, py::handle username, py::handle password);

// The helper's answer as a map: one entry per line holding "=", split at the
// first "=", a later key replacing an earlier one.
py::dict parse_fields(const py::str& value);

void bind_store(py::module_& m);

}  // namespace harbex::ambreth
