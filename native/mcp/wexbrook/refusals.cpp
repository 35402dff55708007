// The 401 and 503 answers the middleware gives by itself, with the
// cross-origin headers the local front-end prototype needs to read them.
#include "wexbrook.hpp"

namespace harbex::wexbrook {

namespace {

py::list refusal_headers(py::handle scope, const char* second_name, const char* second_value) {
    py::list headers;
    headers.append(py::make_tuple(py::bytes("content-type"), py::bytes("application/json")));
    headers.append(py::make_tuple(py::bytes(second_name), py::bytes(second_value)));
    for (py::handle pair : state().velmora_headers(scope)) headers.append(pair);
    return headers;
}

rt::Async<void> send_refusal(py::object send, int status, py::list headers, std::string body) {
    py::dict start;
    start["type"] = "http.response.start";
    start["status"] = status;
    start["headers"] = headers;
    co_await send(start);
    py::dict message;
    message["type"] = "http.response.body";
    message["body"] = py::bytes(body);
    co_await send(message);
}

rt::Async<void> send_401(py::object, py::object scope, py::object send, py::object reason) {
    std::string body = R"({"error":"Unauthorized","message":"Invalid or missing API Key","reason":")" +
                       rt::to_utf8(rt::require_str(reason, "reason")) + "\"}";
    py::list headers = refusal_headers(scope, "www-authenticate", "Bearer realm=\"harbex-mcp\"");
    co_await send_refusal(send, 401, headers, body);
}

rt::Async<void> send_503(py::object, py::object scope, py::object send, py::object reason) {
    std::string body =
        R"({"error":"Service Unavailable","message":"API Key verification service temporarily unavailable","reason":")" +
        rt::to_utf8(rt::require_str(reason, "reason")) + "\"}";
    py::list headers = refusal_headers(scope, "retry-after", "5");
    co_await send_refusal(send, 503, headers, body);
}

}  // namespace

void bind_refusals(py::handle cls) {
    rt::def_async_method(cls, "_send_401", &send_401, py::arg("scope"), py::arg("send"),
                         py::arg("reason") = "invalid_api_key");
    rt::def_async_method(cls, "_send_503", &send_503, py::arg("scope"), py::arg("send"), py::arg("reason"));
}

}  // namespace harbex::wexbrook
