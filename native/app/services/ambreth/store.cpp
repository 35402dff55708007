/*
 * Turns a repository address and optional user name and token into a credential request, hands it
 * to git through the store's runner, and judges the result by exit code and, for fill, by the
 * parsed answer. Each store operation builds its request with credential_payload, which refuses
 * unusable input before git is started. Looking up uses fill, erasing uses reject, and saving uses
 * approve followed by the same fill lookup. The exception and runner classes come from bound(),
 * which module initialisation must fill before the store is used.
 */
#include "store.hpp"

#include "texts.hpp"

#include "rt/url.hpp"

namespace harbex::ambreth {

namespace {

using rt::u32;

py::str s(const char* utf8) { return py::str(utf8); }

// Every failure here carries the code GIT-002. Without a hint the keyword is left out altogether,
// so the exception class applies its own default.
[[noreturn]] void git_error(const char* message, const char* hint = nullptr) {
    py::object exc = hint ? bound().app_git_error(s("GIT-002"), s(message), py::arg("fix_hint") = s(hint))
                          : bound().app_git_error(s("GIT-002"), s(message));
    rt::raise_instance(exc);
}

// A line break or NUL inside a value would end the request early or add
// attributes of the caller's choosing.
bool breaks_request(const u32& value) { return value.find_first_of(U"\n\r", 0) != u32::npos || value.find(U'\0') != u32::npos; }

// None becomes an empty text, which credential_payload treats as absent, so None and "" produce
// the same request.
u32 optional_u32(py::handle value) { return value.is_none() ? u32() : rt::to_u32(value); }

py::object optional_text(py::handle value, const char* name) {
    if (value.is_none()) return py::none();
    return rt::require_str(value, name);
}

// The request travels as input text and not as an argument, which keeps a password out of the
// process's command line. check is passed as false because the callers inspect the exit code
// themselves and choose their own message.
py::object run_credential(py::handle self, py::handle root, const char* action, const py::str& request,
                          bool raw_stdout) {
    py::list args;
    args.append(s("credential"));
    args.append(s(action));
    py::dict kwargs;
    kwargs["check"] = py::bool_(false);
    kwargs["input_text"] = request;
    if (raw_stdout) kwargs["raw_stdout"] = py::bool_(true);
    return self.attr("runner").attr("run")(root, args, **kwargs);
}

bool exited_zero(py::handle result) { return rt::py_equal(result.attr("returncode"), py::int_(0)); }

// The password the helper gives for the request (protocol, host and, when
// not None, username), or None when it has none for it. The answer is read
// unscrubbed, for the caller's test only: the password is never returned,
// logged or put into a message.
py::object helper_password(py::object self, py::object root, const py::str& url, py::handle username) {
    // No password goes into the request, since that is what the helper is asked for. Raw output is
    // needed because a scrubbed password could not be compared with a token.
    py::object answer = run_credential(self, root, "fill", credential_payload(url, username, py::none()), true);
    // A failed fill counts as "no credential" and not as an error, so has_credential answers false
    // and save_credential reports that nothing was stored.
    if (!exited_zero(answer)) return py::none();
    py::dict fields = parse_fields(rt::strip(rt::text_of(answer.attr("stdout"))));
    py::object password = rt::get(fields, "password");
    if (password.is_none() || !rt::truthy(password)) return py::none();
    // A helper may answer with another account: asked for "deploy" and given "other", the password
    // does not count. An answer without a user name is turned down as well.
    if (!username.is_none() && !rt::py_equal(rt::get(fields, "username"), username)) return py::none();
    return password;
}

bool has_credential(py::object self, py::object root, py::object repo_url, py::object username_arg,
                    py::object token_hint_arg) {
    py::str url = rt::require_str(repo_url, "repo_url");
    py::object username = optional_text(username_arg, "username");
    py::object token_hint = optional_text(token_hint_arg, "token_hint");
    py::object password = helper_password(self, root, url, username);
    if (password.is_none()) return false;
    if (token_hint.is_none()) return true;
    // The hint is compared with the end of the password only; an empty hint matches any password
    // found.
    return rt::truthy(password.attr("endswith")(token_hint));
}

void save_credential(py::object self, py::object root, py::object repo_url, py::object username_arg,
                     py::object token_arg) {
    py::str url = rt::require_str(repo_url, "repo_url");
    py::str username = rt::require_str(username_arg, "username");
    py::str token = rt::require_str(token_arg, "token");
    // credential_payload silently drops empty values, so without this test an incomplete
    // credential would still be sent to approve.
    if (!py::len(token) || !py::len(username)) git_error(texts::kIncomplete);
    py::str request = credential_payload(url, username, token);
    if (!exited_zero(run_credential(self, root, "approve", request, false)))
        git_error(texts::kSaveFailed, texts::kHelperHint);
    // git answers an approve with success also when no helper is configured,
    // or when the helper keeps nothing: only reading the token back tells
    // that it is stored.
    if (!rt::py_equal(helper_password(self, root, url, username), token)) git_error(texts::kNotStored, texts::kNoHelperHint);
}

// With username None the request names only protocol and host. Success rests on the exit code
// alone; unlike saving, nothing is read back.
void erase_credential(py::object self, py::object root, py::object repo_url, py::object username_arg) {
    py::str url = rt::require_str(repo_url, "repo_url");
    py::object username = optional_text(username_arg, "username");
    py::str request = credential_payload(url, username, py::none());
    if (!exited_zero(run_credential(self, root, "reject", request, false)))
        git_error(texts::kEraseFailed, texts::kHelperHint);
}

}  // namespace

// One instance serves the whole process. The static is a reference, so no destructor is registered
// here for the Python objects it holds.
Bound& bound() {
    static Bound& b = rt::keep(Bound{});
    return b;
}

py::str credential_payload(const py::str& repo_url, py::handle username, py::handle password) {
    rt::UrlSplit parts = rt::split_url(rt::to_u32(repo_url));
    rt::Authority authority;
    // Without a network part the authority keeps its empty host, and the next test refuses the
    // address.
    if (parts.has_netloc) authority = rt::parse_authority(parts.netloc);
    if ((parts.scheme != U"http" && parts.scheme != U"https") || authority.host.empty())
        git_error(texts::kHttpOnly);
    u32 user = optional_u32(username);
    u32 pass = optional_u32(password);
    // The scheme needs no such test, being one of two fixed words by now. The others are free text
    // and would be written into the request as they are.
    if (breaks_request(user) || breaks_request(pass) || breaks_request(authority.host))
        git_error(texts::kBadCharacters);

    u32 host = authority.host;
    // A missing port and port 0 are both left out; host example.test with port 8443 gives
    // "host=example.test:8443".
    if (authority.port && *authority.port != 0) host += U":" + rt::u8to32(std::to_string(*authority.port));
    u32 text = U"protocol=" + parts.scheme + U"\nhost=" + host;
    if (!user.empty()) text += U"\nusername=" + user;
    if (!pass.empty()) text += U"\npassword=" + pass;
    // The last attribute has no line end yet: the first break closes it, the second makes the
    // blank line that ends the request.
    text += U"\n\n";
    return rt::from_u32(text);
}

py::dict parse_fields(const py::str& value) {
    py::dict fields;
    // splitlines also takes "\r\n" as one break, so no carriage return stays at the end of a
    // value.
    for (py::handle line : value.attr("splitlines")()) {
        py::tuple parts = line.attr("partition")("=");
        // partition leaves the middle part empty when the line has no "=". For "password=a=b" the
        // value stored is "a=b".
        if (!py::len(parts[1])) continue;
        fields[parts[0]] = parts[2];
    }
    return fields;
}

void bind_store(py::module_& m) {
    py::object cls = rt::make_class(m, "AmbrethCredentialStore", py::module_::import("builtins").attr("object"));
    cls.attr("__doc__") = "Keeps the repository credential in the user's Git credential helper.";
    rt::def_method(cls, "__init__", [](py::object self, py::object runner) {
        // The runner class is looked up at construction, and any falsy runner is replaced by a new
        // one.
        self.attr("runner") = rt::truthy(runner) ? runner : bound().runner_class();
    }, py::arg("runner") = py::none(), rt::types("runner: harbex.app.services.thornmere.GitRunner | None -> None"));
    // username has no default, so a caller that accepts any account must pass None explicitly.
    rt::def_method(cls, "has_credential", &has_credential,
                   "Whether the Git credential helper holds a non-empty password for repo_url's protocol and host "
                   "(and username, when not None), ending with token_hint when one is given; asks git credential "
                   "fill in the folder root. Raises the host's AppGitError (GIT-002) for an address that is not "
                   "HTTP(S).",
                   py::arg("root"), py::kw_only(), py::arg("repo_url"),
                   py::arg("username"), py::arg("token_hint") = py::none(),
                   rt::types("root: str | os.PathLike[str], repo_url: str, username: str | None, "
                             "token_hint: str | None -> bool"));
    rt::def_method(cls, "save_credential", &save_credential,
                   "Store username and token for repo_url's protocol and host in the Git credential helper (git "
                   "credential approve in the folder root), then read them back (git credential fill); returns None "
                   "once the helper holds them. Raises the host's AppGitError (GIT-002) for an empty username or "
                   "token, an address that is not HTTP(S), when the helper refuses, and when nothing was stored "
                   "(no credential helper is configured, or the helper keeps nothing).",
                   py::arg("root"), py::kw_only(), py::arg("repo_url"),
                   py::arg("username"), py::arg("token"),
                   rt::types("root: str | os.PathLike[str], repo_url: str, username: str, token: str -> None"));
    rt::def_method(cls, "erase_credential", &erase_credential,
                   "Remove the credential for repo_url's protocol and host (and username, when not None) from the "
                   "Git credential helper (git credential reject in the folder root); returns None. Raises the "
                   "host's AppGitError (GIT-002) for an address that is not HTTP(S) or when the helper refuses.",
                   py::arg("root"), py::kw_only(), py::arg("repo_url"),
                   py::arg("username"),
                   rt::types("root: str | os.PathLike[str], repo_url: str, username: str | None -> None"));

    // The C++ function takes a py::str, so the argument types are checked here first.
    m.def("_credential_payload", [](py::object repo_url, py::object username, py::object password) {
        return credential_payload(rt::require_str(repo_url, "repo_url"), optional_text(username, "username"),
                                  optional_text(password, "password"));
    }, py::arg("repo_url"), py::kw_only(), py::arg("username"), py::arg("password") = py::none());
    m.def("_parse_fields", [](py::object value) {
        return parse_fields(rt::require_str(value, "value"));
    }, py::arg("value"));
}

}  // namespace harbex::ambreth
