// The remote branch probes: the tip of refs/heads/<branch> at an address,
// with the credentials git finds, or with a Basic header that only the one
// child sees (every configured credential helper and extra header cleared).
#include "probes.hpp"

#include "texts.hpp"

namespace harbex::thornmere {

namespace {

// Reads the first token of ls-remote's answer, a line of commit id, tab and ref name. Callers must
// rule out a failed run first, because a failure without output would look here like a missing
// branch.
py::object tip_of(py::object self, const py::object& result, const py::str& branch) {
    py::str out = out_of(result);
    // The remote answered but has no such branch; push_all takes this None as leave to create it.
    if (!py::len(out)) return py::none();
    py::list tokens = out.attr("split")();
    py::str first = tokens[0];
    if (is_sha(rt::to_u32(first))) return first;
    git_error("GIT-REPO-NOT-READY", cat({s(texts::kProbeNotReadyPrefix), branch, s(texts::kProbeNotReadySuffix)}),
              cat({s(texts::kProbeNotReadyHintPrefix), branch, s(texts::kProbeNotReadyHintSuffix)}));
}

// The "--" ends the options, so an address that starts with a dash is still read as an address.
// The full ref name keeps a tag of the same name from matching.
py::list ls_remote_args(const py::str& repo_url, const py::str& branch) {
    py::list args;
    args.append(s("ls-remote"));
    args.append(s("--"));
    args.append(repo_url);
    args.append(cat({s("refs/heads/"), branch}));
    return args;
}

py::object probe_remote_branch(py::object self, py::object root, py::object repo_url_arg, py::object branch_arg,
                               py::object repository_not_found_is_auth) {
    py::str repo_url = text_arg(repo_url_arg, "repo_url");
    py::str branch = text_arg(branch_arg, "branch");
    bool not_found_is_auth = rt::truthy(repository_not_found_is_auth);
    // The address is refused before the first git child starts, so a password inside it never
    // reaches a command line.
    refuse_url_credentials(repo_url);
    check_branch(self, root, branch);

    Step step;
    // With check on, the runner would raise a plain GIT-010; off, the exit status and stderr reach
    // _raise_git_transport_error, which needs them to choose an error.
    step.check = false;
    py::object result = run_git(self, root, ls_remote_args(repo_url, branch), step);
    if (!exited_zero(result))
        self.attr("_raise_git_transport_error")(result, py::arg("repository_not_found_is_auth") = not_found_is_auth);
    return tip_of(self, result, branch);
}

// Discards the override map and the credential text when the probe's child
// has ended, however it ended.
struct Scrubbed {
    // Both members are references: the guard empties the caller's own map and text, so these must
    // be declared before it and outlive it.
    py::dict& overrides;
    std::string& credential;
    ~Scrubbed() {
        overrides.clear();
        // Overwritten first, because clear alone resets the length and leaves the characters in
        // the buffer.
        credential.assign(credential.size(), '\0');
        credential.clear();
    }
};

// Same question as probe_remote_branch, with the header handed over as numbered GIT_CONFIG entries
// in the child's environment. It therefore does not show up in the child's argument list.
py::object probe_remote_branch_with_basic_auth(py::object self, py::object root, py::object repo_url_arg,
                                               py::object username_arg, py::object token_arg, py::object branch_arg) {
    py::str repo_url = text_arg(repo_url_arg, "repo_url");
    py::str username = text_arg(username_arg, "username");
    py::str token = text_arg(token_arg, "token");
    py::str branch = text_arg(branch_arg, "branch");
    if (!py::len(username) || !py::len(token)) git_error("GIT-002", s(texts::kIncomplete));

    py::object environ = py::module_::import("os").attr("environ");
    // The child inherits the host's environment, so numbered entries already there must survive.
    // With a count of 2, entries 0 and 1 stay, 2 to 4 are added here and the count becomes 5; with
    // no count set, the new entries are 0 to 2 and the count is 3.
    py::object count_text = environ.attr("get")("GIT_CONFIG_COUNT");
    py::int_ n = count_text.is_none() ? py::int_(0) : rt::int_of_text(count_text);
    refuse_url_credentials(repo_url);
    check_branch(self, root, branch);

    auto index = [&](int offset) { return rt::text_of(n.attr("__add__")(py::int_(offset))); };
    // HTTP Basic form: the user name ann with token t1 gives ann:t1, encoded as YW5uOnQx.
    py::bytes pair = cat({username, s(":"), token}).attr("encode")("utf-8");
    std::string credential = std::string(py::bytes(py::module_::import("base64").attr("b64encode")(pair)));
    py::dict overrides;
    // In place before the header enters the map, so an exception on the way to the child clears
    // both as well.
    Scrubbed scrub{overrides, credential};
    overrides["GIT_CONFIG_COUNT"] = index(3);
    overrides[cat({s("GIT_CONFIG_KEY_"), index(0)})] = s("credential.helper");
    overrides[cat({s("GIT_CONFIG_VALUE_"), index(0)})] = s("");
    overrides[cat({s("GIT_CONFIG_KEY_"), index(1)})] = s("http.extraHeader");
    overrides[cat({s("GIT_CONFIG_VALUE_"), index(1)})] = s("");
    // Git applies a setting of the form http.<url>.extraHeader to requests that match that
    // address, which ties the header to repo_url.
    overrides[cat({s("GIT_CONFIG_KEY_"), index(2)})] = cat({s("http."), repo_url, s(".extraHeader")});
    overrides[cat({s("GIT_CONFIG_VALUE_"), index(2)})] = py::str("Authorization: Basic " + credential);

    Step step;
    step.check = false;
    step.env_overrides = overrides;
    py::object result;
    {
        // Ends with this block, before the result is judged or an error raised. The step shares
        // the same dict, so its overrides are emptied too; the outer guard then finds nothing left
        // to clear.
        Scrubbed after_child{overrides, credential};
        result = run_git(self, root, ls_remote_args(repo_url, branch), step);
    }
    if (!exited_zero(result)) self.attr("_raise_git_transport_error")(result);
    return tip_of(self, result, branch);
}

}  // namespace

void bind_probes(py::module_& m, py::handle service) {
    // Registered on the Python class, where push_all looks the probe up through self; a subclass
    // that overrides it changes push_all too.
    rt::def_method(service, "probe_remote_branch", &probe_remote_branch,
                   "The commit id of branch at repo_url, asked with the credentials git finds (git ls-remote in the "
                   "folder root), or None when the remote has no such branch. With repository_not_found_is_auth, a "
                   "repository-not-found answer counts as an authentication failure. Raises the host's AppGitError "
                   "with a stable code on a transport failure.",
                   py::arg("root"), py::kw_only(),
                   py::arg("repo_url"), py::arg("branch") = bound().default_branch,
                   py::arg("repository_not_found_is_auth") = false,
                   rt::types("root: str | os.PathLike[str], repo_url: str, branch: str, "
                             "repository_not_found_is_auth: bool -> str | None"));
    rt::def_method(service, "probe_remote_branch_with_basic_auth", &probe_remote_branch_with_basic_auth,
                   "The commit id of branch at repo_url, asked with username and token sent as HTTP Basic "
                   "authorisation to this one git process and every credential helper off, or None when the remote "
                   "has no such branch. Raises the host's AppGitError (GIT-002 for an empty username or token) or a "
                   "transport error code.",
                   py::arg("root"), py::kw_only(), py::arg("repo_url"), py::arg("username"), py::arg("token"),
                   py::arg("branch") = bound().default_branch,
                   rt::types("root: str | os.PathLike[str], repo_url: str, username: str, token: str, "
                             "branch: str -> str | None"));
}

}  // namespace harbex::thornmere
