// Which paths are protected, where a caller's API key is found, how one
// request header is read, and the identity that the Corvane hub injects.
#include "wexbrook.hpp"

namespace harbex::wexbrook {

namespace {

// The view borrows the object's buffer, so b must outlive it. Asking for the size lets embedded
// NUL bytes through; an object that is not bytes raises TypeError.
std::string_view bytes_view(py::handle b) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(b.ptr(), &data, &size) != 0) throw py::error_already_set();
    return {data, static_cast<size_t>(size)};
}

// The second argument must already be lower case, since only the first is folded, and only A to Z:
// 'A' (65) + 32 is 'a' (97).
bool ascii_lower_equals(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != lower[i]) return false;
    }
    return true;
}

// bytes -> str, invalid UTF-8 replaced by U+FFFD.
py::str decode_replace(std::string_view bytes) {
    PyObject* s = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace");
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

// The empty tuple is created once and kept for the life of the process, so a scope without headers
// walks zero pairs and allocates nothing.
py::object headers_of(py::handle scope) {
    static PyObject* none_yet = PyTuple_New(0);
    return rt::get(scope, rt::interned<"headers">(), none_yet);
}

// Calls f(pair) for each header pair in order until f returns true; a list
// (what servers give) is walked in place.
template <class F>
bool each_header(py::handle scope, F&& f) {
    py::object headers = headers_of(scope);
    if (PyList_CheckExact(headers.ptr())) {
        // The size is read again on each pass and the pair is held by its own reference, so a list
        // changed during a callback is not read past its end.
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(headers.ptr()); ++i) {
            py::object pair = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(headers.ptr(), i));
            if (f(pair)) return true;
        }
        return false;
    }
    for (py::handle pair : headers)
        if (f(pair)) return true;
    return false;
}

// A header pair's name and value, each bytes (a pair of two bytes objects,
// as servers give them, is read in place).
std::pair<py::object, py::object> header_pair(py::handle pair) {
    PyObject* p = pair.ptr();
    if (PyTuple_CheckExact(p) && PyTuple_GET_SIZE(p) == 2)
        return {py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(p, 0)),
                py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(p, 1))};
    // Any other iterable is turned into a tuple first; one with fewer than two items raises
    // instead of being skipped.
    py::tuple t = py::tuple(py::reinterpret_borrow<py::object>(pair));
    return {t[0], t[1]};
}

// As with bytes_view, the result points into b, so callers keep the pair's name and value alive
// while they use it.
std::string_view bytes_of(py::handle b) {
    if (PyBytes_CheckExact(b.ptr())) return {PyBytes_AS_STRING(b.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(b.ptr()))};
    return bytes_view(py::bytes(py::reinterpret_borrow<py::object>(b)));
}

// Python's white space among ASCII characters, as str.strip() takes it.
bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f'); }

bool all_ascii(std::string_view bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

// One name or value of a form-encoded query: '+' is a blank, %XX a byte.
std::string form_unquote(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Unescapes to raw bytes, which may not be valid UTF-8, so the caller decodes the result.
        // "%41+b" gives "A b", because 4 * 16 + 1 is 65; an incomplete "%4" at the end stays as
        // written.
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && rt::hex_digit_value(text[i + 1]) >= 0 &&
                   rt::hex_digit_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(rt::hex_digit_value(text[i + 1]) * 16 + rt::hex_digit_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The first api_key pair of the query string with a non-empty value.
py::object query_key(py::handle scope) {
    static PyObject* no_query = PyBytes_FromStringAndSize("", 0);
    py::object raw = rt::get(scope, rt::interned<"query_string">(), no_query);
    if (PyBytes_CheckExact(raw.ptr()) && PyBytes_GET_SIZE(raw.ptr()) == 0) return py::none();
    std::string query = rt::to_utf8(decode_replace(bytes_view(py::bytes(raw))));
    size_t pos = 0;
    // The bound is inclusive because a trailing '&' leaves pos equal to the size; that last empty
    // pair has no '=' and ends the loop.
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        std::string_view pair = std::string_view(query).substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        size_t eq = pair.find('=');
        // The name is unquoted before it is compared, so "api%5Fkey" matches too. Splitting at the
        // first '=' keeps later ones in the value. For "api_key=&api_key=a%2Bb" the first pair is
        // passed over as empty and the second gives "a+b".
        if (eq != std::string_view::npos && eq + 1 < pair.size() && form_unquote(pair.substr(0, eq)) == "api_key")
            return decode_replace(form_unquote(pair.substr(eq + 1)));
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return py::none();
}

// The first bearer value among the headers of one name. The scheme word is
// ASCII, so it is tested on the bytes; a plain ASCII key is trimmed there
// too, anything else as decoded text.
py::object bearer_from(py::handle scope, std::string_view lower_name) {
    py::object found = py::none();
    each_header(scope, [&](py::handle pair) {
        auto [name, value] = header_pair(pair);
        if (!ascii_lower_equals(bytes_of(name), lower_name)) return false;
        std::string_view raw = bytes_of(value);
        // Seven is the length of "bearer " with its blank. A header with another scheme does not
        // end the search, so a later one of the same name can still supply the key.
        if (raw.size() < 7 || !ascii_lower_equals(raw.substr(0, 7), "bearer ")) return false;
        std::string_view key = raw.substr(7);
        if (all_ascii(key)) {
            while (!key.empty() && ascii_space(key.front())) key.remove_prefix(1);
            while (!key.empty() && ascii_space(key.back())) key.remove_suffix(1);
            PyObject* s = PyUnicode_DecodeASCII(key.data(), static_cast<Py_ssize_t>(key.size()), "strict");
            if (!s) throw py::error_already_set();
            found = py::reinterpret_steal<py::object>(s);
        } else {
            rt::u32 text = rt::to_u32(decode_replace(key));
            found = rt::from_u32(rt::strip(text));
        }
        // The first bearer value ends the search even when trimming leaves it empty; found is then
        // "" and not None, which extract_token treats as a key that was given.
        return true;
    });
    return found;
}

}  // namespace

// The first header of that name decides: if its value is blank the result is None, and later
// duplicates are not read. The name must be passed in lower case.
py::object header(py::handle scope, std::string_view lower_name) {
    py::object found = py::none();
    each_header(scope, [&](py::handle pair) {
        auto [name, value] = header_pair(pair);
        if (!ascii_lower_equals(bytes_of(name), lower_name)) return false;
        rt::u32 text = rt::to_u32(decode_replace(bytes_of(value)));
        rt::u32view trimmed = rt::strip(text);
        if (!trimmed.empty()) found = rt::from_u32(trimmed);
        return true;
    });
    return found;
}

bool is_protected(py::handle prefixes, py::handle path) {
    // None protects every path, while an empty collection protects none.
    if (prefixes.is_none()) return true;
    rt::require_str(path, "path");
    for (py::handle prefix : prefixes) {
        rt::require_str(prefix, "prefix");
        // The final -1 asks for a match at the start of the path, and the huge end index is
        // clamped to its length. This is a plain text prefix, so "/mcp" also covers "/mcpx".
        Py_ssize_t hit = PyUnicode_Tailmatch(path.ptr(), prefix.ptr(), 0, PY_SSIZE_T_MAX, -1);
        if (hit < 0) throw py::error_already_set();
        if (hit) return true;
    }
    return false;
}

// The order is query string, Authorization, then the proxy header. Only None moves on to the next
// carrier, so an empty bearer value in Authorization keeps the proxy header from being read.
py::object extract_token(py::handle scope) {
    py::object key = query_key(scope);
    if (!key.is_none()) return key;
    key = bearer_from(scope, "authorization");
    if (!key.is_none()) return key;
    return bearer_from(scope, "x-mcp-proxy-auth");
}

py::object internal_identity(bool trust, py::handle scope) {
    // The flag is tested before any header is read, since a client could send these headers
    // itself; without trust they have no effect.
    if (!trust) return py::none();
    py::object email = header(scope, "x-corvane-user-email");
    // Without an address there is no hub identity, and the request flow goes on to check the key.
    // A missing user id is tolerated and stored as None.
    if (email.is_none()) return py::none();
    py::dict identity;
    identity["email"] = rt::lower(rt::strip(email));
    identity["user_id"] = header(scope, "x-corvane-user-id");
    return identity;
}

// The flow calls the C++ functions directly when its configuration is marked own, and otherwise
// goes through these Python methods. Both routes must therefore give the same answers.
void bind_carriers(py::handle cls) {
    py::object c = py::reinterpret_borrow<py::object>(cls);
    py::cpp_function header_fn(
        [](py::object scope, py::object name) -> py::object {
            if (!PyBytes_Check(name.ptr())) rt::type_error("name", "bytes", name);
            return header(scope, bytes_view(name));
        },
        py::name("_header"), py::arg("scope"), py::arg("name"));
    // The staticmethod wrapper keeps the instance out of the arguments, so a call through the
    // class or through an object takes just scope and name.
    c.attr("_header") = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyStaticMethod_Type))(header_fn);

    rt::def_method(cls, "_is_protected_path", [](py::object self, py::object path) {
        return is_protected(self.attr(rt::interned<"_protected_path_prefixes">()), path);
    }, py::arg("path"));

    // The flag is read from the instance on each call, so a changed attribute takes effect at the
    // next one.
    rt::def_method(cls, "_internal_identity", [](py::object self, py::object scope) {
        return internal_identity(rt::truthy(self.attr(rt::interned<"_trust_upstream_corvane_identity">())), scope);
    }, py::arg("scope"));

    rt::def_method(cls, "_extract_token", [](py::object, py::object scope) { return extract_token(scope); },
                   py::arg("scope"));
}

}  // namespace harbex::wexbrook
