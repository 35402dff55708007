// harbex.api.mirabond: what the module's files share.
#pragma once

#include "rt/all.hpp"
#include "rt/async.hpp"
#include "rt/calls.hpp"
#include "rt/scrub.hpp"

namespace harbex::mirabond_api {

namespace rt = harbex::rt;

struct Handles {
    py::module_ module;
    py::object JSONResponse;
};
Handles& handles();
const rt::Logger& log();

inline constexpr const char* kProxy = "harbex.mcp.tools.mirabond_proxy";

// The messages of the envelopes this module makes itself (the API
// documentation's examples show them too).
inline constexpr const char* kSignInFirst = "请先完成 harbex 账号授权";
inline constexpr const char* kResultNotJson = "任务结果不是 JSON 格式，请使用 export 接口读取文件下载信息";

// A JSON response of the toolkit.
py::object json_response(int status, py::handle content);
py::object json_response(py::handle status, py::handle content);
// {success: false, data: null, error: {code, message}}, keys in that order.
py::dict failure_envelope(const char* code, const char* message, py::handle data = py::none());
// The gateway failure envelope of a failed proxy call.
py::dict gateway_failure();
// A proxy answer, or the gateway failure envelope in place of a null one.
py::object or_gateway_failure(py::object result);

py::object result_response(py::object result, py::object success_status_code);
bool task_is_pending(py::object status);
py::str export_format(py::object status);
py::dict strip_json_export(py::object status);
py::object strip_json_exports(py::object result);

// Awaits _call_gateway_proxy of the module with the named proxy tool.
rt::Async<py::object> call_tool(const char* tool, py::dict kwargs);

// What the API documentation says a route answers: its success status, a
// 202 while a job is pending, a 409 for a result that is not JSON; a route
// with inputs keeps the toolkit's own 422.
struct RouteAnswers {
    int success = 200;
    bool pending = false;
    bool not_json = false;
    bool has_inputs = false;
};
py::dict route_responses(const RouteAnswers& answers);
// The summary and the description the API documentation shows for the
// route of this handler name.
std::pair<const char*, const char*> route_text(const char* name);
// Security dependencies that only document the credential carriers (they
// read a header and never refuse).
py::list credential_carriers();

void export_answers(py::module_& m);
// MirabondJSONResponse (made the module's JSON answer), MirabondRequest and
// the route class that reads requests as MirabondRequest, returned.
py::object export_intake(py::module_& m);
void export_gateway(py::module_& m);
void export_routes(py::module_& m);

}  // namespace harbex::mirabond_api
