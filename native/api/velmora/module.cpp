// harbex.api.velmora: the cross-origin headers that let the local front-end
// prototype (ports 4173 and 4174 on this machine or a private IPv4 network)
// read the refusals the API-key middleware answers by itself. The decision
// rests on the request's first Origin header alone.
#include "rt/all.hpp"
#include "rt/calls.hpp"

#include <array>

namespace rt = harbex::rt;

namespace {

// The whole Origin text is compared with these entries, so scheme, host and port must all agree; a
// trailing slash or an https scheme is enough to miss. The module also publishes them as a tuple.
constexpr std::array<const char*, 4> kLocalOrigins{
    "http://127.0.0.1:4173", "http://localhost:4173", "http://127.0.0.1:4174", "http://localhost:4174"};

// The 172 branch takes second octets 16 to 31 only: 20 passes through 2\d, while 32 fits no
// alternative and the origin is refused.
constexpr const char* kPrivateLanOrigin =
    R"re(^http://(?:10(?:\.\d{1,3}){3}|192\.168(?:\.\d{1,3}){2}|172\.(?:1[6-9]|2\d|3[01])(?:\.\d{1,3}){2}):(?:4173|4174)$)re";

// Filled once while the module initialises. allowed_origin dereferences the pattern without a null
// check, so nothing may call it earlier.
const rt::Regex* g_private_lan = nullptr;
PyObject* g_allow_origin_name = nullptr;
PyObject* g_vary_pair = nullptr;

bool allowed_origin(rt::u32view origin) {
    for (const char* local : kLocalOrigins)
        if (origin == rt::u8to32(local)) return true;
    return g_private_lan->fullmatch(origin).has_value();
}

// Lower-case ASCII comparison of a header name (bytes) with a lower-case name.
bool header_name_is(py::handle name, std::string_view lower) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (!PyBytes_Check(name.ptr()) || PyBytes_AsStringAndSize(name.ptr(), &data, &size) != 0) {
        // Clears an error PyBytes_AsStringAndSize may have set, so it does not leak into the
        // Python calls below.
        PyErr_Clear();
        // Not bytes: compare bytes(name).lower() the slow way.
        py::object lowered = py::bytes(py::reinterpret_borrow<py::object>(name)).attr("lower")();
        return std::string(py::bytes(lowered)) == lower;
    }
    // Equal lengths let one index walk both strings; a seven-byte name is refused here before it
    // could run past the six of "origin".
    if (static_cast<size_t>(size) != lower.size()) return false;
    for (Py_ssize_t i = 0; i < size; ++i) {
        char c = data[i];
        // Only the header side is folded ('O' is 79, plus 32 gives 'o', 111), so the caller must
        // pass a lower-case name.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != lower[static_cast<size_t>(i)]) return false;
    }
    return true;
}

py::list headers_for_scope(py::handle scope) {
    py::list out;
    py::object headers = rt::get(scope, "headers", py::tuple());
    for (py::handle pair : headers) {
        py::sequence p = py::reinterpret_borrow<py::sequence>(pair);
        if (!header_name_is(p[0], "origin")) continue;
        py::object value = p[1];
        // Latin-1 maps every byte to one code point, so odd bytes in the header decode and simply
        // fail the match instead of raising.
        py::object origin = py::reinterpret_steal<py::object>(
            PyUnicode_DecodeLatin1(PyBytes_AsString(py::bytes(value).ptr()), py::len(value), nullptr));
        if (!origin) throw py::error_already_set();
        if (allowed_origin(rt::to_u32(origin))) {
            // The received bytes are echoed, not the decoded text. Vary goes with them because the
            // answer depends on the Origin, which caches must know.
            out.append(py::make_tuple(py::reinterpret_borrow<py::object>(g_allow_origin_name), value));
            out.append(py::reinterpret_borrow<py::object>(g_vary_pair));
        }
        break;  // only the first Origin header counts
    }
    return out;
}

}  // namespace

PYBIND11_MODULE(velmora, m) {
    m.doc() = "Cross-origin headers for the local front-end prototype.";

    py::tuple locals(kLocalOrigins.size());
    for (size_t i = 0; i < kLocalOrigins.size(); ++i) locals[i] = py::str(kLocalOrigins[i]);
    m.attr("LOCAL_PROTOTYPE_ORIGINS") = locals;
    m.attr("PRIVATE_LAN_PROTOTYPE_ORIGIN") = py::str(kPrivateLanOrigin);
    g_private_lan = &rt::make_kept<rt::Regex>(kPrivateLanOrigin);
    m.attr("_PRIVATE_LAN_PROTOTYPE_ORIGIN_PATTERN") = g_private_lan->py_pattern();

    // release() hands the reference over to the global; otherwise the temporary's destructor would
    // drop it and leave the pointer dangling.
    g_allow_origin_name = py::bytes("access-control-allow-origin").release().ptr();
    g_vary_pair = py::make_tuple(py::bytes("vary"), py::bytes("Origin")).release().ptr();

    // Uses the same test as the header path, so both give one verdict for the same origin text.
    m.def("is_allowed_prototype_origin", [](py::object origin) {
        return allowed_origin(rt::to_u32(rt::require_str(origin, "origin")));
    }, "Whether origin, a text, may call the API from the local front-end prototype: one of "
       "LOCAL_PROTOTYPE_ORIGINS, or a whole private-LAN origin.",
       py::arg("origin"), rt::types("origin: str -> bool"));

    m.def("velmora_headers_for_scope", [](py::object scope) { return headers_for_scope(scope); },
          "The cross-origin headers for a request scope (the ASGI scope dict): a new list, empty or the two pairs "
          "(b\"access-control-allow-origin\", the request's Origin bytes) and (b\"vary\", b\"Origin\") when the request "
          "comes from an allowed prototype origin.",
          py::arg("scope"), rt::types("scope: Mapping[str, Any] -> list[tuple[bytes, bytes]]"));
    rt::call_interface(m);
}
