// Which paths are protected, where a caller's API key is found, how one
// request header is read, and the identity that the Corvane hub injects.
#include "wexbrook.hpp"

namespace harbex::wexbrook {

namespace {

std::string_view bytes_view(py::handle b) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(b.ptr(), &data, &size) != 0) throw py::error_already_set();
    return {data, static_cast<size_t>(size)};
}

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

py::object headers_of(py::handle scope) { return rt::get(scope, rt::interned<"headers">(), py::tuple()); }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One name or value of a form-encoded query: '+' is a blank, %XX a byte.
std::string form_unquote(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The first api_key pair of the query string with a non-empty value.
py::object query_key(py::handle scope) {
    py::object raw = rt::get(scope, rt::interned<"query_string">(), py::bytes(""));
    std::string query = rt::to_utf8(decode_replace(bytes_view(py::bytes(raw))));
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        std::string_view pair = std::string_view(query).substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        size_t eq = pair.find('=');
        if (eq != std::string_view::npos && eq + 1 < pair.size() && form_unquote(pair.substr(0, eq)) == "api_key")
            return decode_replace(form_unquote(pair.substr(eq + 1)));
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return py::none();
}

// The first bearer value among the headers of one name.
py::object bearer_from(py::handle scope, std::string_view lower_name) {
    for (py::handle pair : headers_of(scope)) {
        py::tuple p = py::tuple(py::reinterpret_borrow<py::object>(pair));
        if (!ascii_lower_equals(bytes_view(py::bytes(p[0])), lower_name)) continue;
        rt::u32 value = rt::to_u32(decode_replace(bytes_view(py::bytes(p[1]))));
        if (value.size() < 7) continue;
        bool bearer = true;
        for (size_t i = 0; i < 7 && bearer; ++i) bearer = rt::ascii_lower(value[i]) == U"bearer "[i];
        if (!bearer) continue;
        return rt::from_u32(rt::strip(rt::u32view(value).substr(7)));
    }
    return py::none();
}

}  // namespace

py::object header(py::handle scope, std::string_view lower_name) {
    for (py::handle pair : headers_of(scope)) {
        py::tuple p = py::tuple(py::reinterpret_borrow<py::object>(pair));
        if (!ascii_lower_equals(bytes_view(py::bytes(p[0])), lower_name)) continue;
        rt::u32 value = rt::to_u32(decode_replace(bytes_view(py::bytes(p[1]))));
        rt::u32view trimmed = rt::strip(value);
        if (trimmed.empty()) return py::none();
        return rt::from_u32(trimmed);
    }
    return py::none();
}

void bind_carriers(py::handle cls) {
    py::object c = py::reinterpret_borrow<py::object>(cls);
    py::cpp_function header_fn(
        [](py::object scope, py::object name) -> py::object {
            if (!PyBytes_Check(name.ptr())) rt::type_error("name", "bytes", name);
            return header(scope, bytes_view(name));
        },
        py::name("_header"), py::arg("scope"), py::arg("name"));
    c.attr("_header") = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyStaticMethod_Type))(header_fn);

    rt::def_method(cls, "_is_protected_path", [](py::object self, py::object path) {
        py::object prefixes = self.attr(rt::interned<"_protected_path_prefixes">());
        if (prefixes.is_none()) return true;
        rt::u32 p = rt::to_u32(rt::require_str(path, "path"));
        for (py::handle prefix : prefixes)
            if (rt::starts_with(p, rt::to_u32(rt::require_str(prefix, "prefix")))) return true;
        return false;
    }, py::arg("path"));

    rt::def_method(cls, "_internal_identity", [](py::object self, py::object scope) -> py::object {
        if (!rt::truthy(self.attr(rt::interned<"_trust_upstream_corvane_identity">()))) return py::none();
        py::object email = header(scope, "x-corvane-user-email");
        if (email.is_none()) return py::none();
        py::dict identity;
        identity["email"] = rt::lower(rt::strip(email));
        identity["user_id"] = header(scope, "x-corvane-user-id");
        return identity;
    }, py::arg("scope"));

    rt::def_method(cls, "_extract_token", [](py::object, py::object scope) -> py::object {
        py::object key = query_key(scope);
        if (!key.is_none()) return key;
        key = bearer_from(scope, "authorization");
        if (!key.is_none()) return key;
        return bearer_from(scope, "x-mcp-proxy-auth");
    }, py::arg("scope"));
}

}  // namespace harbex::wexbrook
