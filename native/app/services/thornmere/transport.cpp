// Failed remote commands turned into stable codes, and the fetch of one
// branch into its remote-tracking reference (never forced).
#include "transport.hpp"

#include "texts.hpp"

#include <vector>

namespace harbex::thornmere {

namespace {

// Runs the fetch of one branch and turns a failed remote command into an error with a stable code.
// fetch_remote_branch fetches into origin's tracking reference, hands a non-zero exit to the
// service's _raise_git_transport_error, and otherwise reads the reference back as a commit id. The
// classifier searches git's lowered output for the markers in these two lists, so each entry has
// to be lower case. bind_transport attaches both to the service class, and bound() has to be
// filled before it runs.
const std::vector<const char*> kNonFastForwardMarkers = {"non-fast-forward", "fetch first", "rejected"};
const std::vector<const char*> kAuthFailureMarkers = {
    "authentication", "credential",  "unauthorized", "not authorized", "access denied",
    "could not read username", "terminal prompts disabled", "403", "401"};

bool holds_any(u32view lowered, const std::vector<const char*>& markers) {
    for (const char* marker : markers)
        if (rt::contains(lowered, rt::u8to32(marker))) return true;
    return false;
}

// The tuples are copies for Python readers. The classifier reads the C++ lists, so replacing the
// module attributes does not change its decisions.
py::tuple as_tuple(const std::vector<const char*>& markers) {
    py::list out;
    for (const char* marker : markers) out.append(py::str(marker));
    return py::tuple(out);
}

}  // namespace

void raise_git_transport_error(py::object self, py::object result, py::object non_fast_forward, py::object branch,
                               py::object repository_not_found_is_auth) {
    py::str err = err_of(result);
    py::str out = out_of(result);
    // Standard error wins over standard output. With both empty and return code 128 the detail
    // becomes "exit=128", so the message is never blank.
    py::str detail = py::len(err) ? err
                     : py::len(out) ? out
                                    : cat({s("exit="), rt::text_of(result.attr("returncode"))});
    u32 lowered = rt::to_u32(rt::lower(detail));

    // Tested before the credential markers, so output that holds both "rejected" and "403" gives
    // GIT-003 when the caller set the flag. The flag is off by default, as in the call from
    // fetch_remote_branch.
    if (rt::truthy(non_fast_forward) && holds_any(lowered, kNonFastForwardMarkers)) {
        py::str b = rt::text_of(branch);
        git_error("GIT-003", cat({s(texts::kAheadPrefix), b, s(texts::kAheadSuffix)}),
                  cat({s(texts::kRetryAfterMergeHintPrefix), b, s(texts::kRetryAfterMergeHintSuffix)}));
    }
    if ((rt::truthy(repository_not_found_is_auth) && rt::contains(lowered, U"repository not found")) ||
        holds_any(lowered, kAuthFailureMarkers))
        git_error("GIT-002", s(texts::kAuthFailed), s(texts::kAuthFailedHint));
    git_error("GIT-010", cat({s(texts::kRemoteFailedPrefix), shown(detail)}));
}

py::object fetch_remote_branch(py::object self, py::object root, py::object branch_arg) {
    py::str branch = text_arg(branch_arg, "branch");
    // For main this is "main:refs/remotes/origin/main". A leading "+" would ask git to force the
    // update.
    py::str refspec = cat({branch, s(":refs/remotes/origin/"), branch});
    py::object fetched = run_git(self, root, {s("fetch"), s("--"), s("origin"), refspec}, false);
    // Looked up on the object, so a replacement on the service class takes effect.
    if (!exited_zero(fetched)) self.attr("_raise_git_transport_error")(fetched);

    py::object parsed = run_git(self, root, {s("rev-parse"), s("--verify"), cat({s("origin/"), branch})}, false);
    py::str sha = out_of(parsed);
    // A zero exit alone is not enough: the output must also be a full 40-digit id, otherwise the
    // branch is reported as not ready.
    if (exited_zero(parsed) && is_sha(rt::to_u32(sha))) return sha;
    git_error("GIT-REPO-NOT-READY", cat({s(texts::kFetchNotReadyPrefix), branch, s(texts::kFetchNotReadySuffix)}),
              cat({s(texts::kFetchNotReadyHintPrefix), branch, s(texts::kFetchNotReadyHintSuffix)}));
}

void bind_transport(py::module_& m, py::handle service) {
    m.attr("_NON_FAST_FORWARD_MARKERS") = as_tuple(kNonFastForwardMarkers);
    m.attr("_AUTH_FAILURE_MARKERS") = as_tuple(kAuthFailureMarkers);
    rt::def_method(service, "_raise_git_transport_error", &raise_git_transport_error, py::arg("result"),
                   py::kw_only(), py::arg("non_fast_forward") = false, py::arg("branch") = bound().default_branch,
                   py::arg("repository_not_found_is_auth") = false);
    rt::def_method(service, "_fetch_remote_branch", &fetch_remote_branch, py::arg("root"), py::kw_only(),
                   py::arg("branch"));
}

}  // namespace harbex::thornmere
