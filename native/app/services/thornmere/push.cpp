// Publishing a bound folder strictly fast-forward, and the guards that keep
// the binding file out of Git and origin pointed at the application's
// repository.
#include "push.hpp"

#include "texts.hpp"

namespace harbex::thornmere {

namespace {

// Passes when the binding file is absent, or when it is both untracked and ignored. Both questions
// are needed, since an ignore rule has no effect on a file that is already in the index.
void assert_binding_ignored(py::object self, py::object root) {
    if (!path_exists(root, {".harbex", "app.json"})) return;
    // With --error-unmatch, ls-files exits with zero when the path is in the index and non-zero
    // when it is not. A non-zero exit is an answer here, hence check is false.
    py::object tracked = run_git(self, root, {s("ls-files"), s("--error-unmatch"), s("--"), s(".harbex/app.json")}, false);
    py::object ignored = run_git(self, root, {s("check-ignore"), s("-q"), s("--"), s(".harbex/app.json")}, false);
    if (exited_zero(tracked) || !exited_zero(ignored))
        git_error("APP-BINDING-TRACKED", s(texts::kBindingTracked), s(texts::kBindingTrackedHint));
}

// Checks where origin fetches from and where it pushes to, as Git lets the two differ.
void assert_origin(py::object self, py::object root, py::object repo_url_arg) {
    py::str repo_url = text_arg(repo_url_arg, "repo_url");
    py::object origin = run_git(self, root, {s("remote"), s("get-url"), s("origin")}, false);
    if (!exited_zero(origin) || !repo_urls_match(out_of(origin), repo_url))
        git_error("GIT-ORIGIN-MISMATCH", s(texts::kOriginMismatch), s(texts::kOriginMismatchHint));

    // Lists every push address, one to a line; without a separate push address Git gives the fetch
    // address, so an ordinary origin yields one line.
    py::object configured =
        run_git(self, root, {s("remote"), s("get-url"), s("--push"), s("--all"), s("origin")}, false);
    py::list push_urls;
    for (py::handle line : out_of(configured).attr("splitlines")())
        if (py::len(rt::strip(line))) push_urls.append(line);
    // Git pushes to all the addresses listed, so two of them are refused even when the first one
    // matches.
    if (!exited_zero(configured) || py::len(push_urls) != 1 || !repo_urls_match(py::str(push_urls[0]), repo_url))
        git_error("GIT-ORIGIN-MISMATCH", s(texts::kPushUrlMismatch), s(texts::kPushUrlMismatchHint));
}

// The yes-or-no counterpart of _assert_origin. It compares the fetch address alone and does not
// look at push addresses.
bool origin_matches(py::object self, py::object root, py::object repo_url_arg) {
    py::str repo_url = text_arg(repo_url_arg, "repo_url");
    // Without this test git would search the parent folders and could answer for a repository that
    // encloses root.
    if (!path_exists(root, {".git"})) return false;
    py::object origin = run_git(self, root, {s("remote"), s("get-url"), s("origin")}, false);
    return exited_zero(origin) && repo_urls_match(out_of(origin), repo_url);
}

// Needs no look at the exit status: a rev-parse --verify that fails prints no commit id on
// standard output.
bool names_commit(py::handle result) { return is_sha(rt::to_u32(out_of(result))); }

// Runs the guards, brings in the remote tip, commits what is pending, tests for fast-forward,
// pushes, then asks the remote again. A refusal after the commit step leaves that commit in the
// folder, so a retry starts from it.
py::object push_all(py::object self, py::object root, py::object repo_url_arg, py::object message_arg,
                    py::object branch_arg) {
    py::str repo_url = text_arg(repo_url_arg, "repo_url");
    py::str message = text_arg(message_arg, "message");
    py::str branch = text_arg(branch_arg, "branch");

    self.attr("_ensure_git")(root);
    check_branch(self, root, branch);
    if (!path_exists(root, {".git"}))
        git_error("GIT-NOT-INITIALIZED", s(texts::kNotInitialized), s(texts::kNotInitializedHint));
    self.attr("_assert_binding_ignored")(root);
    self.attr("_assert_origin")(root, repo_url);

    // Asked before fetching, because a branch that does not exist yet is a normal first push and
    // not a fetch failure. When it exists, the id returned by the fetch replaces this one, as the
    // remote may have moved in between.
    py::object remote_sha =
        self.attr("probe_remote_branch")(root, py::arg("repo_url") = repo_url, py::arg("branch") = branch);
    if (remote_sha.is_none())
        self.attr("_clear_remote_tracking")(root, py::arg("branch") = branch);
    else
        remote_sha = self.attr("_fetch_remote_branch")(root, py::arg("branch") = branch);

    // Fails in a repository that has no commit yet, which is an accepted state as long as there is
    // something to commit.
    py::object first_head = run_git(self, root, {s("rev-parse"), s("--verify"), s("HEAD")}, false);
    bool has_head = exited_zero(first_head) && names_commit(first_head);
    // Porcelain output lists untracked files too, so a single new file makes the folder dirty;
    // ignored files do not.
    bool dirty = py::len(out_of(run_git(self, root, {s("status"), s("--porcelain")}))) > 0;
    // A merge resolved to exactly the content of HEAD shows a clean status but still has to be
    // committed, so MERGE_HEAD is asked for separately.
    bool merge_pending = names_commit(run_git(self, root, {s("rev-parse"), s("--verify"), s("MERGE_HEAD")}, false));

    bool committed = false;
    if (dirty) {
        run_git(self, root, {s("add"), s("-A")});
        // Checked again on the staged index, the last point before a tracked binding file would
        // enter the history.
        self.attr("_assert_binding_ignored")(root);
    }
    if (dirty || merge_pending) {
        run_git(self, root, {s("commit"), s("-m"), message});
        committed = true;
    } else if (!has_head) {
        git_error("GIT-NO-COMMIT", s(texts::kNoCommit));
    }
    // Read after the commit step, so this is the new commit when one was made.
    py::str local = out_of(run_git(self, root, {s("rev-parse"), s("--verify"), s("HEAD")}));

    // Captures by reference and therefore reports local and committed as they stand at the moment
    // of the call.
    auto record = [&](py::handle remote, bool pushed) {
        py::dict out;
        out["commit_sha"] = local;
        out["remote_commit_sha"] = remote;
        out["committed"] = py::bool_(committed);
        out["pushed"] = py::bool_(pushed);
        return out;
    };

    if (!remote_sha.is_none()) {
        // Exits with zero when the remote tip is contained in HEAD. With the remote at B, a local
        // line A-B-C passes, while A-C without B ends in GIT-003; any other non-zero exit is
        // refused the same way.
        py::object ancestor = run_git(
            self, root, {s("merge-base"), s("--is-ancestor"), cat({s("origin/"), branch}), s("HEAD")}, false);
        if (!exited_zero(ancestor))
            git_error("GIT-003", cat({s(texts::kUnmergedPrefix), branch, s(texts::kUnmergedSuffix)}),
                      cat({s(texts::kRetryAfterMergeHintPrefix), branch, s(texts::kRetryAfterMergeHintSuffix)}));
        // The remote already has this commit, as on a repeat after a successful push, so the push
        // is skipped.
        if (rt::py_equal(local, remote_sha)) return record(remote_sha, false);
    }

    // The refspec has no leading plus and no force option is given, so git itself still rejects
    // the push if the remote moved after the ancestor test.
    py::object pushed =
        run_git(self, root, {s("push"), s("-u"), s("origin"), cat({s("HEAD:"), branch})}, false);
    if (!exited_zero(pushed))
        self.attr("_raise_git_transport_error")(pushed, py::arg("non_fast_forward") = true,
                                                py::arg("branch") = branch);

    // The reported remote id is what the remote answers now, not an assumption that it equals
    // local; another push in between would show here.
    py::object after = self.attr("probe_remote_branch")(root, py::arg("repo_url") = repo_url, py::arg("branch") = branch);
    if (after.is_none())
        git_error("GIT-REPO-NOT-READY", cat({s(texts::kAfterPushPrefix), branch, s(texts::kAfterPushSuffix)}),
                  s(texts::kAfterPushHint));
    return record(after, true);
}

}  // namespace

void bind_push(py::module_& m, py::handle service) {
    rt::def_method(service, "push_all", &push_all,
                   "Commit what is pending in the folder root (with message) and push the current commit to branch "
                   "of origin, strictly fast-forward; returns the result dict. Raises the host's AppGitError with a "
                   "stable code (GIT-ORIGIN-MISMATCH, a remote ahead of the folder, ...) and never forces.",
                   py::arg("root"), py::kw_only(), py::arg("repo_url"),
                   py::arg("message"), py::arg("branch") = bound().default_branch,
                   rt::types("root: str | os.PathLike[str], repo_url: str, message: str, branch: str "
                             "-> dict[str, Any]"));
    rt::def_method(service, "origin_matches", &origin_matches,
                   "Whether the origin of the folder root names the repository repo_url; changes nothing. False for "
                   "a folder without Git or without origin.",
                   py::arg("root"), py::kw_only(), py::arg("repo_url"),
                   rt::types("root: str | os.PathLike[str], repo_url: str -> bool"));
    // The guards are registered as methods because push_all reaches them through self.
    rt::def_method(service, "_assert_binding_ignored", &assert_binding_ignored, py::arg("root"));
    rt::def_method(service, "_assert_origin", &assert_origin, py::arg("root"), py::arg("repo_url"));
}

}  // namespace harbex::thornmere
