// What every part of the Git binding shares: the host names bound at import,
// the refusal helper, running one git step through the service's runner and
// reading its result, and the argument checks.
#pragma once

#include "rt/all.hpp"
#include "rt/pyclass.hpp"

#include <initializer_list>
#include <string>

namespace harbex::thornmere {

namespace rt = harbex::rt;
using rt::u32;
using rt::u32view;

// Bound when the module loads.
struct Bound {
    py::module_ module;
    py::object app_git_error;
    py::object git_unavailable_error;
    py::object default_branch;  // GIT_DEFAULT_BRANCH as read at load
    py::object runner_class;    // GitRunner
    py::object result_class;    // GitCommandResult
};
Bound& bound();

// Text pieces joined into one str (no UTF-8 round trip, so any str passes).
py::str cat(std::initializer_list<py::handle> parts);
inline py::str s(const char* utf8) { return py::str(utf8); }

// Raises cls(code, message[, fix_hint=hint]), chained to cause when given.
[[noreturn]] void refuse(py::handle cls, const char* code, py::handle message, py::handle hint = py::handle(),
                         py::handle cause = py::handle());
[[noreturn]] inline void git_error(const char* code, py::handle message, py::handle hint = py::handle()) {
    refuse(bound().app_git_error, code, message, hint);
}

// One git step through self.runner.run(root, args, check=..., ...). Only the
// keywords a step needs are passed, so a runner of the host's own making
// serves as well as ours.
struct Step {
    bool check = true;
    py::object input_text;      // null: none
    py::object env_overrides;   // null: none
    bool raw_stdout = false;
};
py::object run_git(py::handle self, py::handle root, const py::list& args, const Step& step);
py::object run_git(py::handle self, py::handle root, std::initializer_list<py::handle> args, bool check = true);

bool exited_zero(py::handle result);
py::str out_of(py::handle result);
py::str err_of(py::handle result);

// os.path.exists(os.path.join(root, *parts)): a file, a folder, or a link
// whose target exists.
bool path_exists(py::handle root, std::initializer_list<const char*> parts);
bool path_exists(py::handle root, py::handle relative);

// Argument checks: TypeError naming the argument.
py::str text_arg(py::handle value, const char* name);
py::object optional_text_arg(py::handle value, const char* name);

// A branch name reaches commands only after git check-ref-format accepts it
// unchanged; a name that starts with "-" is refused before any command.
void check_branch(py::handle self, py::handle root, const py::str& branch);

// An http(s) repository address that carries user information, or a
// credential parameter in its query or fragment (?private_token=…), is
// refused, so that no credential reaches git's argument list or the
// repository's configuration. The message does not repeat the address.
void refuse_url_credentials(const py::str& url);

// What git wrote, as a message may show it: _redact has removed user
// information already; the runtime's scrubber takes query strings and
// credential parameters too.
py::str shown(py::handle git_text);

// Module functions of the URL Part, for the steps that compare addresses.
bool is_sha(u32view value);
bool repo_urls_match(const py::str& left, const py::str& right);

}  // namespace harbex::thornmere
