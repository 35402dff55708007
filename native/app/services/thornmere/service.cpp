/*
 * Provides the ground on which the gate, the probes and the push stand: the record of host objects
 * shared by the module, the way to run a git step, the raising of host errors and the checks on
 * arguments. A step goes through run_git to the runner held by the service instance, and its
 * result is read back with exited_zero and out_of. Branch names and addresses are checked here
 * before they are used in a command. The shared record is filled at import and has to be complete
 * before an error is raised through it.
 */
#include "service.hpp"

#include "texts.hpp"

#include "rt/url.hpp"

namespace harbex::thornmere {

// One instance for the whole process, created on first use and handed to rt::keep; callers get a
// reference, so what the module start stores is seen everywhere.
Bound& bound() {
    static Bound& b = rt::keep(Bound{});
    return b;
}

// Joins with Python's str.join, so a part that is not a str raises TypeError instead of being
// converted.
py::str cat(std::initializer_list<py::handle> parts) {
    py::list items;
    for (py::handle p : parts) items.append(p);
    return py::str("").attr("join")(items);
}

void refuse(py::handle cls, const char* code, py::handle message, py::handle hint, py::handle cause) {
    py::object type = py::reinterpret_borrow<py::object>(cls);
    // The hint is passed only when given, so the exception class keeps its own default for
    // fix_hint otherwise.
    py::object exc = hint ? type(py::str(code), message, py::arg("fix_hint") = hint) : type(py::str(code), message);
    if (cause) rt::raise_from(exc, cause);
    rt::raise_instance(exc);
}

// Optional settings are forwarded only when set. The tests ask whether a handle is present, not
// whether its value is truthy, so an empty input text is still passed on.
py::object run_git(py::handle self, py::handle root, const py::list& args, const Step& step) {
    py::dict kwargs;
    kwargs["check"] = py::bool_(step.check);
    if (step.input_text) kwargs["input_text"] = step.input_text;
    if (step.env_overrides) kwargs["env_overrides"] = step.env_overrides;
    if (step.raw_stdout) kwargs["raw_stdout"] = py::bool_(true);
    return self.attr("runner").attr("run")(root, args, **kwargs);
}

py::object run_git(py::handle self, py::handle root, std::initializer_list<py::handle> args, bool check) {
    py::list list;
    for (py::handle a : args) list.append(a);
    Step step;
    step.check = check;
    return run_git(self, root, list, step);
}

bool exited_zero(py::handle result) { return rt::py_equal(result.attr("returncode"), py::int_(0)); }

py::str out_of(py::handle result) { return rt::text_of(result.attr("stdout")); }
py::str err_of(py::handle result) { return rt::text_of(result.attr("stderr")); }

namespace {

// Accepts str, bytes or a path object and always yields str, because os.path.join refuses to mix
// bytes with the str parts added later.
py::str root_text(py::handle root) {
    py::module_ os = py::module_::import("os");
    return os.attr("fsdecode")(os.attr("fspath")(root));
}

}  // namespace

// True for a file as well as a folder, which matters for .git: in a linked worktree it is a file.
bool path_exists(py::handle root, std::initializer_list<const char*> parts) {
    py::object path = py::module_::import("os").attr("path");
    py::object joined = root_text(root);
    for (const char* p : parts) joined = path.attr("join")(joined, p);
    return rt::truthy(path.attr("exists")(joined));
}

bool path_exists(py::handle root, py::handle relative) {
    py::object path = py::module_::import("os").attr("path");
    return rt::truthy(path.attr("exists")(path.attr("join")(root_text(root), relative)));
}

py::str text_arg(py::handle value, const char* name) { return rt::require_str(value, name); }

py::object optional_text_arg(py::handle value, const char* name) {
    if (value.is_none()) return py::none();
    return rt::require_str(value, name);
}

void check_branch(py::handle self, py::handle root, const py::str& branch) {
    auto bad = [&]() {
        git_error("GIT-010", cat({s(texts::kBadBranchPrefix), branch}), s(texts::kBadBranchHint));
    };
    // Tested before git is called, since a leading dash could be taken for an option.
    if (rt::truthy(branch.attr("startswith")("-"))) bad();
    py::object r = run_git(self, root, {s("check-ref-format"), s("--branch"), branch}, false);
    // The exit status alone is not enough: with --branch git expands shorthand, so "@{-1}" may
    // succeed and print "main". The output must equal the input, which leaves literal names.
    if (!exited_zero(r) || !rt::py_equal(out_of(r), branch)) bad();
}

void refuse_url_credentials(const py::str& url) {
    u32 text = rt::to_u32(url);
    rt::UrlSplit parts = rt::split_url(rt::strip(u32view(text)));
    if (parts.scheme != U"http" && parts.scheme != U"https") return;
    if (parts.has_netloc && parts.netloc.find(U'@') != u32::npos)
        throw py::value_error("repo_url must not carry a user name or password");
    // The scrubber hides exactly the credential parameters of a query; a
    // parameter name written percent-encoded (private%5Ftoken) is the same
    // name to the server, so the decoded text is read too.
    py::object unquote = py::module_::import("urllib.parse").attr("unquote");
    for (const u32& part : {parts.query, parts.fragment}) {
        u32 decoded = rt::to_u32(unquote(rt::from_u32(part)));
        // Scrubbing that changes the text means a credential was found. The raw and the decoded
        // form are both tried, for the query and for the fragment.
        for (const u32& form : {part, decoded})
            if (rt::scrub(u32view(form)) != form)
                throw py::value_error("repo_url must not carry a credential in its query");
    }
}

// A further scrub for git text on its way into an error message; run applies it to output that
// redact has already been through.
py::str shown(py::handle git_text) { return rt::scrub(git_text); }

}  // namespace harbex::thornmere
