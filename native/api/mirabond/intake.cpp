// What a request body must be before the toolkit reads it, and answers that
// always encode.
//
// A JSON body is refused with the toolkit's 400 answer ({"detail": ...})
// when it is not UTF-8, nests deeper than kMaxBodyDepth or holds a lone
// UTF-16 surrogate escape (\ud800 without its pair) or a NUL (\u0000, which
// no scenario, site or file name holds): deep nesting would
// exhaust the recursion of the parser or of the model's own conversions, at
// any depth past a few hundred levels; a lone surrogate is no text, and
// every answer that repeats it (the toolkit's 422 echoes keys and values)
// would fail to encode. (The toolkit's own reader would also take other
// encodings and encoded surrogates.) All is found in one scan of the bytes,
// before anything is parsed.
#include "mirabond.hpp"

namespace harbex::mirabond_api {

namespace {

// The body object itself is the first level.
constexpr size_t kMaxBodyDepth = 64;
constexpr const char* kTooDeep = "请求正文的 JSON 嵌套超过 64 层上限";
constexpr const char* kNotUtf8 = "请求正文不是有效的 UTF-8 文本";
constexpr const char* kLoneSurrogate = "请求正文含有不成对的 UTF-16 代理字符转义（\\ud800 至 \\udfff），不是有效文本";
constexpr const char* kNul = "请求正文含有 NUL 字符（\\u0000），不是有效文本";

// The code unit of the escape \uXXXX that starts at `at`, or -1.
long escape_at(std::string_view b, size_t at) {
    if (at + 6 > b.size() || b[at] != '\\' || b[at + 1] != 'u') return -1;
    long v = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        int h = rt::hex_digit_value(b[i]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// The refusal for the body, or null when the parser may have it. Text that
// is no JSON is left to the parser, which refuses it in its own words.
const char* body_refusal(std::string_view b) {
    size_t depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < b.size(); ++i) {
        char c = b[i];
        if (in_string) {
            if (c == '"') {
                in_string = false;
            } else if (c == '\\') {
                long unit = escape_at(b, i);
                if (unit < 0) {
                    ++i;  // a one-character escape
                    continue;
                }
                if (unit == 0) return kNul;  // no name, path or value holds one
                if (unit >= 0xDC00 && unit <= 0xDFFF) return kLoneSurrogate;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    long low = escape_at(b, i + 6);
                    if (low < 0xDC00 || low > 0xDFFF) return kLoneSurrogate;
                    i += 6;
                }
                i += 5;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxBodyDepth) return kTooDeep;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return nullptr;
}

std::string_view bytes_view(py::handle b) {
    char* data = nullptr;
    Py_ssize_t n = 0;
    if (PyBytes_AsStringAndSize(b.ptr(), &data, &n) != 0) throw py::error_already_set();
    return {data, static_cast<size_t>(n)};
}

// Request.json of the toolkit, with the body checked first.
rt::Async<py::object> checked_json(py::object self) {
    if (py::hasattr(self, "_json")) co_return self.attr("_json");
    py::object reading = self.attr("body")();
    py::object body = co_await std::move(reading);
    std::string_view raw = bytes_view(body);
    if (raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);  // a byte order mark, as the toolkit allows
    PyObject* decoded = PyUnicode_DecodeUTF8(raw.data(), static_cast<Py_ssize_t>(raw.size()), "strict");
    if (!decoded) PyErr_Clear();
    py::object text = py::reinterpret_steal<py::object>(decoded);
    const char* refusal = decoded ? body_refusal(raw) : kNotUtf8;
    if (refusal)
        rt::raise_instance(rt::import_attr("fastapi", "HTTPException")(py::arg("status_code") = 400,
                                                                         py::arg("detail") = refusal));
    py::object parsed = rt::json_loads(text);
    self.attr("_json") = parsed;
    co_return parsed;
}

rt::Async<py::object> with_checked_body(py::object handler, py::object request) {
    py::object checked = handles().module.attr("MirabondRequest")(request.attr("scope"), request.attr("receive"));
    py::object answering = handler(checked);
    py::object answer = co_await std::move(answering);
    co_return answer;
}

// JSONResponse.render, with a lone surrogate written as its JSON escape
// (\ud800) instead of failing the answer: a text from a tool may hold one.
py::bytes render(py::object self, py::object content) {
    py::kwargs options;
    options["ensure_ascii"] = false;
    options["allow_nan"] = false;
    options["indent"] = py::none();
    options["separators"] = py::make_tuple(",", ":");
    return rt::json_dumps(content, options).attr("encode")("utf-8", "backslashreplace");
}

}  // namespace

py::object export_intake(py::module_& m) {
    py::object response = rt::make_class(m, "MirabondJSONResponse", py::make_tuple(handles().JSONResponse));
    response.attr("__doc__") = "The toolkit's JSON answer, whose body always encodes.";
    rt::def_method(response, "render", &render,
                   "The body of the answer: content as compact JSON in UTF-8, a lone surrogate written as its JSON "
                   "escape.",
                   py::arg("content"), rt::types("content: Any -> bytes"));
    handles().JSONResponse = response;

    py::object request = rt::make_class(m, "MirabondRequest", py::make_tuple(rt::import_attr("fastapi", "Request")));
    request.attr("__doc__") = "A request whose JSON body is refused (400) when it nests too deep or is no text.";
    rt::def_async_method(request, "json", &checked_json,
                         "The parsed JSON body; raises the toolkit's HTTPException (400) for a body that is not UTF-8, "
                         "nests deeper than 64 levels or holds a lone surrogate escape.",
                         rt::types("-> Any"));

    py::cpp_function native([](py::object handler, py::object request) {
        return rt::make_coroutine(with_checked_body(std::move(handler), std::move(request)), "with_checked_body");
    });
    using K = rt::ParamKind;
    py::object wrapper = rt::coroutine_function(
        native, rt::signature({rt::parameter("handler", K::positional_only), rt::parameter("request", K::positional_only)}),
        "_with_checked_body", "_with_checked_body", m.attr("__name__"),
        py::str("Runs the route's handler on the request, its JSON body checked when read."));
    m.attr("_with_checked_body") = wrapper;

    py::object base = rt::import_attr("fastapi.routing", "APIRoute");
    py::object route = rt::make_class(m, "MirabondRoute", py::make_tuple(base));
    route.attr("__doc__") = "The toolkit's route, reading its request as MirabondRequest.";
    rt::def_method(route, "get_route_handler", [base](py::object self) {
        py::object original = base.attr("get_route_handler")(self);
        return rt::import_attr("functools", "partial")(handles().module.attr("_with_checked_body"), original);
    }, "The toolkit's request handler of this route, given the request as MirabondRequest.",
                   rt::types("-> Callable[..., Any]"));
    return route;
}

}  // namespace harbex::mirabond_api
