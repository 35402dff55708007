// Binding a project folder to the application's repository: the folder
// becomes (or stays) a repository of its own, origin names the repository
// for fetch and push, and an existing remote branch is adopted without
// overwriting local files or merging unrelated histories.
#include "binding.hpp"

#include "texts.hpp"

namespace harbex::thornmere {

namespace {

py::str origin_ref(const py::str& branch) { return cat({s("origin/"), branch}); }

void assert_on_branch(py::object self, py::object root) {
    py::object r = run_git(self, root, {s("symbolic-ref"), s("--quiet"), s("--short"), s("HEAD")}, false);
    if (exited_zero(r) && py::len(out_of(r))) return;
    git_error("GIT-DETACHED-HEAD", s(texts::kDetachedHead), s(texts::kDetachedHeadHint));
}

py::object get_remote(py::object self, py::object root, py::object name) {
    py::object r = run_git(self, root, {s("remote"), s("get-url"), text_arg(name, "name")}, false);
    if (!exited_zero(r)) return py::none();
    py::str url = rt::strip(out_of(r));
    if (!py::len(url)) return py::none();
    return url;
}

void set_remote(py::object self, py::object root, py::object name_arg, py::object url_arg) {
    py::str name = text_arg(name_arg, "name");
    py::str url = text_arg(url_arg, "url");
    refuse_url_credentials(url);
    py::object r = run_git(self, root, {s("remote"), s("get-url"), name}, false);
    if (exited_zero(r)) {
        if (!repo_urls_match(out_of(r), url)) run_git(self, root, {s("remote"), s("set-url"), name, url});
    } else {
        run_git(self, root, {s("remote"), s("add"), name, url});
    }
    run_git(self, root, {s("config"), s("--local"), s("--replace-all"), cat({s("remote."), name, s(".pushurl")}), url});
}

void clear_remote_tracking(py::object self, py::object root, py::object branch_arg) {
    py::str branch = text_arg(branch_arg, "branch");
    run_git(self, root, {s("update-ref"), s("-d"), cat({s("refs/remotes/origin/"), branch})});
    run_git(self, root, {s("branch"), s("--unset-upstream")}, false);
}

// To make the folders of a path, git's checkout unlinks whatever local file
// or link stands where one of them belongs; such a path is left out, so the
// local entry stays (the path then shows as a local change).
bool blocked_by_local_entry(py::handle root, py::handle relative) {
    py::module_ os = py::module_::import("os");
    py::object path = os.attr("path");
    py::list parts = relative.attr("split")("/");
    py::object prefix = os.attr("fsdecode")(os.attr("fspath")(root));
    for (size_t i = 0; i + 1 < py::len(parts); ++i) {
        prefix = path.attr("join")(prefix, parts[i]);
        if (rt::truthy(path.attr("islink")(prefix))) return true;
        if (rt::truthy(path.attr("lexists")(prefix)) && !rt::truthy(path.attr("isdir")(prefix))) return true;
    }
    return false;
}

// The listing is read NUL-separated and unscrubbed, so every name (Chinese
// ones included) comes back exactly as stored; each missing path is checked
// out with pathspec magic and wildcards off, so a name such as "*.txt"
// never selects, and overwrites, other local files.
void checkout_missing_remote_files(py::object self, py::object root, py::object branch_arg) {
    py::str branch = text_arg(branch_arg, "branch");
    py::str tree = origin_ref(branch);
    py::list args;
    for (const char* a : {"ls-tree", "-r", "-z", "--name-only"}) args.append(s(a));
    args.append(tree);
    Step step;
    step.raw_stdout = true;
    py::object listing = run_git(self, root, args, step);
    py::dict literal;
    literal["GIT_LITERAL_PATHSPECS"] = s("1");
    for (const char* other : {"GIT_GLOB_PATHSPECS", "GIT_NOGLOB_PATHSPECS", "GIT_ICASE_PATHSPECS"})
        literal[other] = s("0");  // git refuses literal pathspecs combined with any of these
    Step checkout;
    checkout.env_overrides = literal;
    for (py::handle line : out_of(listing).attr("split")(py::str(std::string(1, '\0')))) {
        if (!py::len(line) || path_exists(root, line) || blocked_by_local_entry(root, line)) continue;
        py::list one;
        one.append(s("checkout"));
        one.append(tree);
        one.append(s("--"));
        one.append(line);
        run_git(self, root, one, checkout);
    }
}

py::object initialize(py::object self, py::object root, py::object repo_url_arg, py::object branch_arg,
                      py::object credential_username_arg) {
    py::str repo_url = text_arg(repo_url_arg, "repo_url");
    py::str branch = text_arg(branch_arg, "branch");
    py::object credential_username = optional_text_arg(credential_username_arg, "credential_username");
    refuse_url_credentials(repo_url);

    py::module_::import("os").attr("makedirs")(root, py::arg("exist_ok") = true);
    self.attr("_ensure_git")(root);
    check_branch(self, root, branch);

    bool git_created = false;
    if (!path_exists(root, {".git"})) {
        run_git(self, root, {s("init")});
        git_created = true;
    } else {
        self.attr("_assert_on_branch")(root);
    }
    if (rt::truthy(credential_username))
        run_git(self, root, {s("config"), s("--local"), s("--replace-all"),
                             cat({s("credential."), repo_url, s(".username")}), credential_username});

    py::object first_probe = self.attr("probe_remote_branch")(root, py::arg("repo_url") = repo_url,
                                                              py::arg("branch") = branch);
    py::object previous_origin = self.attr("_get_remote")(root, s("origin"));
    self.attr("_set_remote")(root, s("origin"), repo_url);

    py::object tracking = py::none();
    if (first_probe.is_none())
        self.attr("_clear_remote_tracking")(root, py::arg("branch") = branch);
    else
        tracking = self.attr("_fetch_remote_branch")(root, py::arg("branch") = branch);

    py::object head = run_git(self, root, {s("rev-parse"), s("--verify"), s("HEAD")}, false);
    if (!exited_zero(head)) {
        run_git(self, root, {s("symbolic-ref"), s("HEAD"), cat({s("refs/heads/"), branch})});
        if (!tracking.is_none()) {
            run_git(self, root, {s("reset"), s("--mixed"), origin_ref(branch)});
            self.attr("_checkout_missing_remote_files")(root, py::arg("branch") = branch);
        }
    } else {
        // Never a forced rename: a different existing branch of that name
        // makes this step fail instead of being replaced.
        run_git(self, root, {s("branch"), s("-m"), s("--"), branch});
        if (!tracking.is_none()) {
            py::object ancestor =
                run_git(self, root, {s("merge-base"), s("--is-ancestor"), origin_ref(branch), s("HEAD")}, false);
            if (!exited_zero(ancestor))
                git_error("GIT-003", cat({s(texts::kUnrelatedPrefix), branch, s(texts::kUnrelatedSuffix)}),
                          cat({s(texts::kMergeFirstHintPrefix), branch, s(texts::kMergeFirstHintSuffix)}));
        }
    }
    if (!tracking.is_none())
        run_git(self, root, {s("branch"), cat({s("--set-upstream-to=origin/"), branch}), branch});

    py::object final_probe = self.attr("probe_remote_branch")(root, py::arg("repo_url") = repo_url,
                                                              py::arg("branch") = branch);
    py::dict record;
    record["git_created"] = py::bool_(git_created);
    // The earlier address as a user may see it: one set by hand may carry a
    // token in its query.
    record["previous_origin"] = (!previous_origin.is_none() && !rt::py_equal(previous_origin, repo_url))
                                    ? py::object(shown(previous_origin))
                                    : py::object(py::none());
    record["remote_branch"] = branch;
    record["remote_branch_sha"] = final_probe;
    record["remote_branch_exists"] = py::bool_(!final_probe.is_none());
    return record;
}

}  // namespace

void bind_binding(py::module_& m, py::handle service) {
    rt::def_method(service, "initialize", &initialize,
                   "Bind the project folder root to the application's repository repo_url: set origin and its push "
                   "address, adopt or prepare branch, and remember credential_username for the address. Returns a "
                   "dict: git_created, previous_origin, remote_branch, remote_branch_sha, remote_branch_exists. "
                   "Raises the host's AppGitError or GitUnavailableError with a stable code when a step fails.",
                   py::arg("root"), py::kw_only(), py::arg("repo_url"),
                   py::arg("branch") = bound().default_branch, py::arg("credential_username") = py::none(),
                   rt::types("root: str | os.PathLike[str], repo_url: str, branch: str, "
                             "credential_username: str | None -> dict[str, Any]"));
    rt::def_method(service, "_assert_on_branch", &assert_on_branch, py::arg("root"));
    rt::def_method(service, "_get_remote", &get_remote, py::arg("root"), py::arg("name"));
    rt::def_method(service, "_set_remote", &set_remote, py::arg("root"), py::arg("name"), py::arg("url"));
    rt::def_method(service, "_clear_remote_tracking", &clear_remote_tracking, py::arg("root"), py::kw_only(),
                   py::arg("branch"));
    rt::def_method(service, "_checkout_missing_remote_files", &checkout_missing_remote_files, py::arg("root"),
                   py::kw_only(), py::arg("branch"));
}

}  // namespace harbex::thornmere
