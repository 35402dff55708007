// The upload error kinds and the scrub that every one of them applies to its
// message, so that no credential-like text, address or dump of a remote
// answer reaches a caller.
#include "ostravel.hpp"

#include <algorithm>
#include <cmath>

namespace harbex::ostravel {

namespace {

// The words match inside longer ones too, so "tokenizer" is enough to hide a message. The last
// line aims at dumps and addresses: braces and angle brackets match anywhere, but "[" only at the
// start or after white space, so "item[0]" passes and "got [1, 2]" does not.
const char* const kSensitiveSource =
    "authorization|bearer|cookie|token|secret|password|credential"
    "|api[\\s_-]?key|access[\\s_-]?key|private[\\s_-]?key|device[\\s_-]?code"
    "|session|signature|签名|密钥|密码|凭证"
    "|eyJ[\\w-]*\\.[\\w-]+|sk-[\\w-]+|(?:AKIA|LTAI)[A-Za-z0-9]+"
    "|[{}<>]|https?://|(?:^|\\s)\\[";

// Both pointers are filled by export_errors. The functions here use them without a null check, so
// it has to run first.
const rt::Regex* g_sensitive = nullptr;
PyObject* g_remote_error = nullptr;

constexpr size_t kMessageLimit = 500;
constexpr size_t kBusinessCodeLimit = 64;
// Credential values shorter than this are not searched for in messages:
// they would hide ordinary texts (a status code, a word) and are no real
// secret anyway.
constexpr size_t kMinSecretLength = 8;

// Used as a stack: a SecretScope pushes values and its destructor cuts back to the old size. Being
// per thread, it hides the values of uploads running on this thread only.
thread_local std::vector<rt::u32> t_secrets;

bool sensitive(rt::u32view text) { return g_sensitive->found_in(text) || holds_current_secret(text); }

bool business_code_char(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' ||
           c == U'-';
}

// Characters that a bytes repr shows escaped: the HTTP client names a header
// value it cannot send as b'...', so a value holding one is found in such a
// text only by the runs between them.
bool escaped_in_repr(char32_t c) { return c < 0x20 || c >= 0x7f || c == U'\\' || c == U'\''; }

// Keeps the whole value and also its long unescaped runs. For "abcdefgh'ijk" the quote ends a run
// of 8, which is kept; "ijk" is too short; then all 12 characters are kept.
void remember_secret(py::handle value) {
    if (!rt::is_str(value)) return;
    rt::u32 v = rt::to_u32(value);
    size_t start = 0;
    // The loop goes one step past the last character, so that the end of the text closes the final
    // run as a separator would.
    for (size_t i = 0; i <= v.size(); ++i) {
        if (i < v.size() && !escaped_in_repr(v[i])) continue;
        // A run as long as the value is the value itself, which is added once after the loop.
        if (i - start >= kMinSecretLength && i - start < v.size()) t_secrets.push_back(v.substr(start, i - start));
        start = i + 1;
    }
    if (v.size() >= kMinSecretLength) t_secrets.push_back(std::move(v));
}

bool is_credential_header(py::handle key) {
    if (!rt::is_str(key)) return false;
    rt::u32 k = rt::to_u32(rt::lower(key));
    return k == U"authorization" || k == U"x-mcp-api-key" || k == U"cookie";
}

// A status code as the errors keep it: None, or a plain int (an int-like
// value such as an enum member, or a float without fraction, is converted).
py::object status_value(py::handle status_code) {
    if (status_code.is_none()) return py::none();
    if (rt::is_int(status_code)) {
        PyObject* plain = PyNumber_Long(status_code.ptr());
        if (!plain) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(plain);
    }
    if (rt::is_float(status_code)) {
        double d = PyFloat_AsDouble(status_code.ptr());
        // 200.0 becomes 200, while 200.5, NaN and infinity fall through to the type error. The
        // bound keeps the number in the range where a double holds whole numbers exactly and the
        // cast to long long is defined.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e15)
            return py::int_(static_cast<long long>(d));
    }
    rt::type_error("status_code", "int or None", status_code);
}

// The arguments are checked and the message scrubbed before self is touched, so a bad argument
// leaves no half-filled error. The base constructor receives only the scrubbed text.
void init_upload_error(py::handle self, py::handle message, py::handle status_code) {
    rt::require_str(message, "message");
    py::object status = status_value(status_code);
    py::object scrubbed = global("_safe_upload_message")(message);
    py::reinterpret_borrow<py::object>(g_remote_error).attr("__init__")(self, scrubbed);
    self.attr("status_code") = status;
}

// The two kinds that also carry the remote's business code.
void init_coded_upload_error(py::handle self, py::handle message, py::handle status_code, py::handle business_code) {
    init_upload_error(self, message, status_code);
    self.attr("business_code") = global("_safe_upload_business_code")(business_code);
}

py::object make_kind(py::module_& m, const char* name, py::handle base, const char* code, const char* doc) {
    py::dict attrs;
    attrs["code"] = code;
    attrs["__doc__"] = doc;
    return rt::make_exception(m, name, base, attrs);
}

}  // namespace

const rt::Regex& sensitive_pattern() { return *g_sensitive; }

// mark_ is the size of the list before this scope adds to it. Scopes on one thread must therefore
// end in the reverse order of their creation, and on the thread that opened them.
SecretScope::SecretScope(py::handle headers, py::handle cookies) : mark_(t_secrets.size()) {
    if (rt::is_dict(headers)) {
        for (auto item : py::reinterpret_borrow<py::dict>(headers)) {
            if (!is_credential_header(item.first)) continue;
            remember_secret(item.second);
            if (rt::is_str(item.second)) {
                // The bearer token on its own, since a remote answer would
                // echo the token rather than the whole header value.
                rt::u32 v = rt::to_u32(item.second);
                size_t blank = v.find(U' ');
                if (blank != rt::u32::npos) remember_secret(rt::from_u32(rt::strip(rt::u32view(v).substr(blank + 1))));
            }
        }
    }
    // Cookies are not chosen by name as headers are: each text value that is long enough is
    // remembered.
    if (rt::is_dict(cookies))
        for (auto item : py::reinterpret_borrow<py::dict>(cookies)) remember_secret(item.second);
}

SecretScope::~SecretScope() { t_secrets.resize(mark_); }

// An exact, case-sensitive substring search. remember_secret stores nothing shorter than
// kMinSecretLength, so no empty entry can match every text.
bool holds_current_secret(rt::u32view text) {
    for (const auto& secret : t_secrets)
        if (text.find(secret) != rt::u32view::npos) return true;
    return false;
}

// Walks the causes and contexts of an error and replaces the arguments of each link whose text
// holds a current secret. It has to run while the SecretScope is still open, since afterwards
// there is nothing to compare with.
void scrub_error_chain(py::handle error) {
    std::vector<PyObject*> pending{error.ptr()};
    std::vector<PyObject*> seen;
    while (!pending.empty()) {
        PyObject* link = pending.back();
        pending.pop_back();
        // The same exception is often both cause and context, and a chain can loop; seen makes
        // each link count once and ends the walk.
        if (!link || !PyExceptionInstance_Check(link) || std::find(seen.begin(), seen.end(), link) != seen.end())
            continue;
        seen.push_back(link);
        py::handle h(link);
        if (holds_current_secret(rt::to_u32(rt::text_of(h)))) h.attr("args") = py::make_tuple(text::kHidden);
        // Borrowed from here on: the chain itself keeps every link alive.
        for (PyObject* next : {PyException_GetCause(link), PyException_GetContext(link)}) {
            if (!next) continue;
            pending.push_back(next);
            // PyException_GetCause and PyException_GetContext return new references, so each
            // non-null one is given back here.
            Py_DECREF(next);
        }
    }
}

// The call passes the message first and the status by keyword. That fits FileUploadError and
// FileUploadBadJsonError; the HTTP and business kinds take another first argument and cannot be
// raised through here.
void raise_upload_error(const char* kind, py::handle message, py::handle status_code, py::handle cause) {
    py::object error = global(kind)(message, py::arg("status_code") = status_code);
    rt::raise_from(error, cause);
}

void export_errors(py::module_& m) {
    g_sensitive = &rt::make_kept<rt::Regex>(kSensitiveSource, rt::RE_IGNORECASE);
    m.attr("_SENSITIVE_UPLOAD_TEXT") = g_sensitive->py_pattern();

    m.def(
        "_safe_upload_message",
        [](py::object message) -> py::str {
            rt::u32 text = rt::to_u32(rt::require_str(message, "message"));
            // The full text is tested before white space is folded and the length cut, so a secret
            // lying across the 500th character is found whole instead of leaving its first part in
            // the message.
            if (sensitive(text)) return py::str(text::kHidden);
            rt::u32 joined;
            for (auto piece : rt::split_ws(text)) {
                if (!joined.empty()) joined.push_back(U' ');
                joined.append(piece);
            }
            if (joined.size() > kMessageLimit) joined.resize(kMessageLimit);
            if (joined.empty()) return py::str(text::kEmptyMessage);
            return rt::from_u32(joined);
        },
        py::arg("message"), text::kSafeMessageDoc);

    m.def(
        "_safe_upload_business_code",
        [](py::object value) -> py::object {
            rt::u32 form;
            // The exact checks turn away subclasses, so True, which is an int in Python, gives
            // None rather than the code "True".
            if (PyLong_CheckExact(value.ptr())) form = rt::to_u32(rt::text_of(value));
            else if (PyUnicode_CheckExact(value.ptr())) form = rt::to_u32(value);
            else return py::none();
            if (form.empty() || form.size() > kBusinessCodeLimit) return py::none();
            for (char32_t c : form)
                if (!business_code_char(c)) return py::none();
            // Allowed characters are not enough: "token_expired" passes the loop but matches the
            // pattern, so it is dropped.
            if (sensitive(form)) return py::none();
            // The caller's own object goes back, not the text form, so an int code stays an int.
            return value;
        },
        py::arg("value"), text::kSafeBusinessCodeDoc);

    py::object remote_error = global("RemoteError");
    // release() hands the reference to the global, which keeps the class alive for the
    // constructors; base below only borrows it.
    g_remote_error = remote_error.release().ptr();
    py::handle base(g_remote_error);

    py::object upload_error = make_kind(m, "FileUploadError", base, "FILE_UPLOAD_ERROR", text::kErrorDoc);
    rt::def_method(
        upload_error, "__init__",
        [](py::object self, py::object message, py::object status_code) {
            init_upload_error(self, message, status_code);
        },
        py::arg("message"), py::kw_only(), py::arg("status_code") = py::none(),
        rt::types("message: str, status_code: int | None -> None"));

    py::object http_error =
        make_kind(m, "FileUploadHttpError", upload_error, "FILE_UPLOAD_HTTP_ERROR", text::kHttpErrorDoc);
    rt::def_method(
        http_error, "__init__",
        [](py::object self, py::object status_code, py::object message, py::object business_code) {
            // The shared constructor accepts None as a status, so this kind has to refuse it
            // itself.
            if (status_code.is_none()) rt::type_error("status_code", "int", status_code);
            init_coded_upload_error(self, message, status_code, business_code);
        },
        py::arg("status_code"), py::arg("message"), py::kw_only(), py::arg("business_code") = py::none(),
        rt::types("status_code: int, message: str, business_code: object -> None"));

    py::object business_error = make_kind(m, "FileUploadBusinessError", upload_error, "FILE_UPLOAD_BUSINESS_ERROR",
                                          text::kBusinessErrorDoc);
    rt::def_method(
        business_error, "__init__",
        [](py::object self, py::object business_code, py::object message, py::object status_code) {
            init_coded_upload_error(self, message, status_code, business_code);
        },
        py::arg("business_code"), py::arg("message"), py::kw_only(), py::arg("status_code") = py::none(),
        rt::types("business_code: object, message: str, status_code: int | None -> None"));

    // Without an __init__ of its own this kind takes the arguments of FileUploadError: a message
    // and an optional status_code.
    make_kind(m, "FileUploadBadJsonError", upload_error, "FILE_UPLOAD_BAD_JSON", text::kBadJsonErrorDoc);
}

}  // namespace harbex::ostravel
