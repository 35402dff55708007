// harbex.app.services.thornmere: Git repository binding and sync. Every Git
// step is one git child run through GitRunner; GitService binds a project
// folder to the application's repository, pushes fast-forward only and
// probes remote branches.
#include "binding.hpp"
#include "gate.hpp"
#include "probes.hpp"
#include "push.hpp"
#include "runner.hpp"
#include "service.hpp"
#include "transport.hpp"

#include "rt/pyclass.hpp"
#include "urls.hpp"

namespace rt = harbex::rt;
namespace th = harbex::thornmere;

// The shared record must be filled before the bind calls below: the probes and push_all take
// default_branch from it as a default argument while they are being registered, so a later change
// to GIT_DEFAULT_BRANCH on the module does not alter those defaults.
PYBIND11_MODULE(thornmere, m) {
    m.doc() = "Git repository binding and sync: the git runner and GitService.";

    py::module_ constants = py::module_::import("harbex.app.domain.constants");
    py::module_ exceptions = py::module_::import("harbex.app.domain.exceptions");
    th::Bound& b = th::bound();
    // The version gate reads GIT_MIN_VERSION through this handle at each check, so a value
    // replaced on the module counts from the next _ensure_git on.
    b.module = m;
    b.default_branch = constants.attr("GIT_DEFAULT_BRANCH");
    b.app_git_error = exceptions.attr("AppGitError");
    b.git_unavailable_error = exceptions.attr("GitUnavailableError");
    m.attr("GIT_DEFAULT_BRANCH") = b.default_branch;
    m.attr("GIT_MIN_VERSION") = constants.attr("GIT_MIN_VERSION");
    m.attr("AppGitError") = b.app_git_error;
    m.attr("GitUnavailableError") = b.git_unavailable_error;

    th::bind_runner(m);
    th::bind_urls(m);

    py::object service = rt::make_class(m, "GitService", py::module_::import("builtins").attr("object"));
    service.attr("__doc__") = "Binds a project folder to the application's repository and keeps it in sync.";
    rt::def_method(service, "__init__", [](py::object self, py::object runner) {
        // None, like any other falsy runner, gives a new GitRunner with its default time-out. The
        // class is looked up when an instance is made, after bind_runner has stored it.
        self.attr("runner") = rt::truthy(runner) ? runner : th::bound().runner_class();
    }, py::arg("runner") = py::none(), rt::types("runner: GitRunner | None -> None"));
    th::bind_gate(m, service);
    th::bind_binding(m, service);
    th::bind_transport(m, service);
    th::bind_push(m, service);
    th::bind_probes(m, service);
    rt::call_interface(m);
}
