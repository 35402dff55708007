// harbex.app.services.ambreth: the Git credential store. The repository
// credential lives only in the user's own credential helper, reached through
// git's credential protocol (fill, approve, reject) on standard input.
#include "store.hpp"

#include "rt/pyclass.hpp"

namespace am = harbex::ambreth;

PYBIND11_MODULE(ambreth, m) {
    m.doc() = "The Git credential store over git credential fill/approve/reject.";
    am::Bound& b = am::bound();
    b.app_git_error = py::module_::import("harbex.app.domain.exceptions").attr("AppGitError");
    b.runner_class = py::module_::import("harbex.app.services.thornmere").attr("GitRunner");
    m.attr("AppGitError") = b.app_git_error;
    m.attr("GitRunner") = b.runner_class;
    am::bind_store(m);
    harbex::rt::call_interface(m);
}
