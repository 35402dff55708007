// GitRunner and GitCommandResult: one git child per step, with the fixed
// environment, the time-out, both streams captured, decoded, trimmed and
// scrubbed, and the three ways a run fails turned into the host's errors.
#include "runner.hpp"

#include "texts.hpp"

#include "rt/process.hpp"

#include <cerrno>
#include <cstring>

namespace harbex::thornmere {

namespace {

const char* const kCredentialUrlSource = "(https?://)([^/@\\s]+)@";
// The flags are written inside the pattern: case is ignored and ^ and $ work per line, which is
// why secret_line_re passes 0.
const char* const kSecretLineSource = "(?im)^(password|token|authorization)\\s*[=:]\\s*.+$";

const rt::Regex& credential_url_re() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(kCredentialUrlSource, rt::RE_IGNORECASE);
    return re;
}
const rt::Regex& secret_line_re() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(kSecretLineSource, 0);
    return re;
}

// Environment entries that would make git write request headers (the
// Authorization header of the Basic probe among them) into a trace.
bool is_trace_name(const std::string& name) {
    // A prefix test, so GIT_TRACE_CURL and GIT_TRACE2 are covered along with GIT_TRACE.
    return name.rfind("GIT_TRACE", 0) == 0 || name == "GIT_CURL_VERBOSE";
}

// Uses Python's file system encoding, under which surrogate escapes turn back into their original
// bytes; paths from raw_output rely on this.
std::string fs_bytes(py::handle text) {
    py::bytes b = py::module_::import("os").attr("fsencode")(text);
    return std::string(b);
}

// The operating system takes arguments, paths and environment entries as NUL-terminated strings,
// so an embedded NUL would silently cut the value short.
void refuse_nul(const std::string& value) {
    if (value.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
}

// An ordered list of entries in which a name occurs once. Setting a name again replaces its value
// in place, so the order of the set calls decides which source wins.
class Environment {
public:
    void set(const std::string& name, const std::string& value) {
        for (auto& [n, v] : entries_)
            if (n == name) {
                v = value;
                return;
            }
        entries_.emplace_back(name, value);
    }
    std::vector<std::string> flattened() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& [n, v] : entries_) out.push_back(n + "=" + v);
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The host's whole environment (read through os.environb, which stays in
// step with os.environ), less the trace switches, then the four fixed
// entries, then the caller's overrides.
Environment child_environment(py::handle overrides, std::string& search_path) {
    Environment env;
    py::object environb = py::module_::import("os").attr("environb");
    // Stands when the host has no PATH; otherwise the loop replaces it with the host's value.
    search_path = "/bin:/usr/bin";
    for (py::handle item : environb.attr("items")()) {
        py::tuple kv = py::reinterpret_borrow<py::tuple>(item);
        std::string name = std::string(py::bytes(kv[0]));
        std::string value = std::string(py::bytes(kv[1]));
        if (name == "PATH") search_path = value;
        if (is_trace_name(name)) continue;
        env.set(name, value);
    }
    // LC_ALL and LANG keep git's messages untranslated. The two entries after them stop git and
    // its credential manager from asking for a password, which nobody could answer and which would
    // hold the child until the time-out.
    env.set("LC_ALL", "C");
    env.set("LANG", "C");
    env.set("GIT_TERMINAL_PROMPT", "0");
    env.set("GCM_INTERACTIVE", "Never");
    if (!overrides.is_none()) {
        if (!py::hasattr(overrides, "items")) rt::type_error("env_overrides", "a mapping of str to str", overrides);
        for (py::handle item : overrides.attr("items")()) {
            py::tuple kv = py::reinterpret_borrow<py::tuple>(item);
            rt::require_str(kv[0], "env_overrides key");
            rt::require_str(kv[1], "env_overrides value");
            std::string name = fs_bytes(kv[0]);
            std::string value = fs_bytes(kv[1]);
            refuse_nul(name);
            refuse_nul(value);
            // Entries are flattened to name=value, so a name with an equals sign would be split
            // elsewhere: A=B with value c becomes A=B=c, read as A with value B=c.
            if (name.empty() || name.find('=') != std::string::npos)
                throw py::value_error("illegal environment variable name");
            // Trace switches are dropped from the overrides as well, without an error, so a caller
            // cannot turn them back on.
            if (is_trace_name(name)) continue;
            env.set(name, value);
        }
    }
    return env;
}

// git's output as text: undecodable bytes become U+FFFD, every line ends in
// LF, white space is trimmed at both ends, then credentials are scrubbed.
py::str clean_output(const std::string& bytes) {
    PyObject* decoded = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace");
    if (!decoded) throw py::error_already_set();
    u32 text = rt::to_u32(py::reinterpret_steal<py::str>(decoded));
    u32 lf;
    lf.reserve(text.size());
    // Turns CRLF and a lone CR into one LF each: a, CRLF, b, CR, c becomes three lines. This must
    // precede redact, whose line pattern would otherwise miss a token line that follows a progress
    // message ending in CR.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r') {
            lf.push_back(U'\n');
            if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        } else {
            lf.push_back(text[i]);
        }
    }
    return rt::from_u32(redact(rt::strip(u32view(lf))));
}

// Decoded only, with undecodable bytes kept as surrogate escapes so that a
// path read from git goes back to git unchanged.
py::str raw_output(const std::string& bytes) {
    PyObject* decoded = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
    if (!decoded) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

// A missing git becomes GIT-001 with the OSError as its cause. Other start failures are raised as
// the OSError itself, for which Python picks the subclass from the error number, such as
// PermissionError for EACCES.
[[noreturn]] void raise_spawn_error(const rt::SpawnError& e) {
    py::object builtins = py::module_::import("builtins");
    py::str subject = py::module_::import("os").attr("fsdecode")(py::bytes(e.subject()));
    py::object cause = builtins.attr("OSError")(e.error_number(), std::strerror(e.error_number()), subject);
    if (e.not_found())
        refuse(bound().git_unavailable_error, "GIT-001", s(texts::kGitMissing), s(texts::kGitMissingHint), cause);
    rt::raise_instance(cause);
}

double timeout_of(py::handle value) {
    // Refused by hand, because Python's float conversion would accept text such as "120".
    if (rt::is_str(value) || rt::is_bytes(value)) rt::type_error("timeout", "a number", value);
    PyObject* f = PyNumber_Float(value.ptr());
    if (!f) throw py::error_already_set();
    double out = PyFloat_AsDouble(f);
    Py_DECREF(f);
    return out;
}

// Turns all Python arguments into plain C++ values first, runs the child, then builds the result.
// Bad arguments therefore raise before any process starts.
py::object run(py::object self, py::object cwd, py::object args, py::object check, py::object input_text,
               py::object env_overrides, py::object raw_stdout) {
    rt::ChildSpec spec;
    spec.program = "git";

    py::object path = py::module_::import("os").attr("fspath")(cwd);
    spec.cwd = rt::is_str(path) ? fs_bytes(path) : std::string(py::bytes(path));
    refuse_nul(spec.cwd);
    // Reported like a folder that does not exist, before a child is started.
    if (spec.cwd.empty()) {
        py::object err = py::module_::import("builtins").attr("FileNotFoundError")(ENOENT, std::strerror(ENOENT), "");
        rt::raise_instance(err);
    }

    // A plain string is iterable, so "status" would otherwise be passed to git as six one-letter
    // arguments.
    if (rt::is_str(args) || rt::is_bytes(args)) rt::type_error("args", "a list of str", args);
    std::vector<py::object> items = rt::read_iterable(args, "args");
    for (const auto& item : items) {
        if (!rt::is_str(item)) rt::type_error("args item", "str", item);
        spec.args.push_back(fs_bytes(item));
        refuse_nul(spec.args.back());
    }
    bool checked = rt::truthy(check);
    if (!input_text.is_none()) spec.input = rt::to_utf8(rt::require_str(input_text, "input_text"));
    bool raw = rt::truthy(raw_stdout);
    // Read from the instance at each run, so a changed timeout attribute counts from the next run
    // on.
    spec.timeout = timeout_of(self.attr("timeout"));
    // Also fills spec.search_path as a side effect.
    spec.env = child_environment(env_overrides, spec.search_path).flattened();

    rt::ChildResult child;
    try {
        // Other Python threads can run while git works, so the spec handed over holds no Python
        // objects.
        child = rt::run_child_releasing_gil(std::move(spec));
    } catch (const rt::SpawnError& e) {
        raise_spawn_error(e);
    }

    // Time-out messages name the git command alone, so addresses and commit messages among the
    // later arguments stay out of them.
    py::str first = items.empty() ? py::str("") : py::str(items.front());
    // A time-out raises whatever check says, and output captured up to then is dropped.
    if (child.timed_out) {
        py::object cause = py::module_::import("builtins").attr("TimeoutError")(
            cat({s("git "), first, s(" timed out after "), rt::text_of(self.attr("timeout")), s(" seconds")}));
        refuse(bound().app_git_error, "GIT-010", cat({s(texts::kTimeoutPrefix), first}), py::handle(), cause);
    }

    py::str out = clean_output(child.out);
    py::str err = clean_output(child.err);
    // With raw_stdout, standard output is neither trimmed nor scrubbed, so it must not go into
    // messages or logs as it is; stderr is cleaned in both cases.
    py::object result = bound().result_class(child.returncode, raw ? raw_output(child.out) : out, err);
    if (checked && child.returncode != 0) {
        // Takes the first that has text: stderr, then stdout, then the status, such as exit=128.
        // It uses the cleaned stdout even when raw output was asked for.
        py::str detail = py::len(err) ? err : py::len(out) ? out : py::str("exit=" + std::to_string(child.returncode));
        git_error("GIT-010", cat({s(texts::kCommandFailedPrefix), shown(detail)}));
    }
    return result;
}

}  // namespace

// The second pass works on the result of the first. It keeps the key as written and drops the rest
// of the line: "Token: abc" becomes "Token=***".
u32 redact(u32view text) {
    u32 urls = credential_url_re().sub(text, [](const rt::Match& m) {
        u32 r(m.group(1));
        r += U"***@";
        return r;
    });
    return secret_line_re().sub(urls, [](const rt::Match& m) {
        u32 r(m.group(1));
        r += U"=***";
        return r;
    });
}

void bind_runner(py::module_& m) {
    m.attr("_CREDENTIAL_URL_RE") = credential_url_re().py_pattern();
    m.attr("_SECRET_LINE_RE") = secret_line_re().py_pattern();

    // Stored in the shared record because run builds its results from this class.
    bound().result_class = rt::make_frozen_record(
        m, "GitCommandResult",
        {{"returncode", py::module_::import("builtins").attr("int")},
         {"stdout", py::module_::import("builtins").attr("str")},
         {"stderr", py::module_::import("builtins").attr("str")}});
    bound().result_class.attr("__doc__") = "One git run: its exit status and its scrubbed standard output and error.";

    py::object cls = rt::make_class(m, "GitRunner", py::module_::import("builtins").attr("object"));
    cls.attr("__doc__") = "Runs git once per step: fixed environment, time-out, captured and scrubbed output.";
    rt::def_method(cls, "__init__", [](py::object self, py::object timeout) {
        // Converted once here, so a timeout that is not a number fails at construction and not at
        // the first run.
        self.attr("timeout") = py::float_(timeout_of(timeout));
    }, py::kw_only(), py::arg("timeout") = 120.0, rt::types("timeout: float -> None"));
    rt::def_method(cls, "run", &run,
                   "Run git once in the folder cwd with args (git's arguments, the command first) and return a "
                   "GitCommandResult with the trimmed, scrubbed output. input_text feeds standard input, "
                   "env_overrides take precedence over the fixed environment, raw_stdout keeps standard output as "
                   "git wrote it. Raises the host's GitUnavailableError (GIT-001) when git is missing and "
                   "AppGitError (GIT-010) on a time-out or, with check, a non-zero exit.",
                   py::arg("cwd"), py::arg("args"), py::kw_only(), py::arg("check") = true,
                   py::arg("input_text") = py::none(), py::arg("env_overrides") = py::none(),
                   py::arg("raw_stdout") = false,
                   rt::types("cwd: str | os.PathLike[str], args: Sequence[str], check: bool, input_text: str | None, "
                             "env_overrides: Mapping[str, str] | None, raw_stdout: bool -> GitCommandResult"));
    bound().runner_class = cls;

    m.def("_redact", [](py::object text) {
        return rt::from_u32(redact(rt::to_u32(rt::require_str(text, "text"))));
    }, py::arg("text"));
}

}  // namespace harbex::thornmere
