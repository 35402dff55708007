// harbex.api.mirabond: what the generated API documentation says of the
// routes besides their inputs: the statuses each one answers with their
// bodies, and the carriers of the caller's credentials. None of it changes
// an answer: the handlers set every status themselves, and the credential
// readers never refuse (the host's principal dependency does that).
#include "mirabond.hpp"

namespace harbex::mirabond_api {

namespace {

namespace texts {
inline constexpr const char* kAccepted = "已受理：任务已入队，返回队列快照。";
inline constexpr const char* kPending = "任务仍在排队或执行中，返回当前任务状态。";
inline constexpr const char* k401 =
    "未授权：缺少或未通过 Corvane 身份 / API Key 校验，或调用方没有已验证的邮箱（authentication_required）。";
inline constexpr const char* k403 = "无权限：数据采集服务以权限类错误码拒绝了调用。";
inline constexpr const char* k404 = "未找到：任务或文件不存在（MIRABOND_TASK_NOT_FOUND、FILENOTFOUNDERROR）。";
inline constexpr const char* k409 =
    "任务结果不是 JSON 格式（MIRABOND_RESULT_FORMAT_NOT_JSON），请使用 export 接口读取文件下载信息。";
inline constexpr const char* k422 = "参数错误：数据采集服务以 VALUEERROR 或 VALIDATIONERROR 拒绝了调用。";
inline constexpr const char* k502 = "上游失败：数据采集服务调用失败，或返回了无效的任务结果（COLLECTOR_MCP_CALL_FAILED 等）。";
inline constexpr const char* k503 =
    "服务不可用：数据采集服务未配置或未就绪、任务队列数据库不可用，或 API Key 校验服务暂时不可用。";
inline constexpr const char* kBearer =
    "Authorization: Bearer 加 Corvane 会话令牌或 harbex API Key。";
inline constexpr const char* kProxyAuth = "X-MCP-Proxy-Auth: Bearer 加 harbex API Key（MCP Inspector 代理使用的请求头）。";
}  // namespace texts

py::dict schema(std::initializer_list<std::pair<const char*, py::object>> items) {
    py::dict out;
    for (auto& [k, v] : items) out[k] = v;
    return out;
}

py::dict text_schema() { return schema({{"type", py::str("string")}}); }

// {success, data, error: {code, message}}: every answer of the routes but
// the two refusals of the principal dependency and the API-key guard.
py::dict envelope_schema() {
    py::dict error_props;
    error_props["code"] = text_schema();
    error_props["message"] = text_schema();
    py::dict props;
    props["success"] = schema({{"type", py::str("boolean")}});
    props["data"] = schema({{"nullable", py::bool_(true)}});
    props["error"] = schema({{"type", py::str("object")}, {"nullable", py::bool_(true)}, {"properties", error_props}});
    py::list required;
    required.append("success");
    return schema({{"title", py::str("MirabondResultEnvelope")}, {"type", py::str("object")}, {"properties", props},
                   {"required", required}});
}

py::dict object_of_texts(const char* title, std::initializer_list<const char*> keys) {
    py::dict props;
    for (const char* k : keys) props[k] = text_schema();
    return schema({{"title", py::str(title)}, {"type", py::str("object")}, {"properties", props}});
}

py::dict answer(const char* description, py::dict body) {
    py::dict media;
    media["schema"] = body;
    py::dict content;
    content["application/json"] = media;
    return schema({{"description", py::str(description)}, {"content", content}});
}

py::dict refusal_401() {
    py::list shapes;
    shapes.append(envelope_schema());
    shapes.append(object_of_texts("PrincipalRefusal", {"detail"}));
    shapes.append(object_of_texts("ApiKeyRefusal", {"error", "message", "reason"}));
    return answer(texts::k401, schema({{"anyOf", shapes}}));
}

}  // namespace

py::dict route_responses(const RouteAnswers& a) {
    py::dict out;
    if (a.pending) out[py::int_(202)] = answer(texts::kPending, envelope_schema());
    else if (a.success == 202) out[py::int_(202)] = answer(texts::kAccepted, envelope_schema());
    out[py::int_(401)] = refusal_401();
    out[py::int_(403)] = answer(texts::k403, envelope_schema());
    out[py::int_(404)] = answer(texts::k404, envelope_schema());
    if (a.not_json) out[py::int_(409)] = answer(texts::k409, envelope_schema());
    // A route with inputs keeps the toolkit's own 422 (its validation answer).
    if (!a.has_inputs) out[py::int_(422)] = answer(texts::k422, envelope_schema());
    out[py::int_(502)] = answer(texts::k502, envelope_schema());
    out[py::int_(503)] = answer(texts::k503, envelope_schema());
    return out;
}

py::list credential_carriers() {
    py::module_ security = py::module_::import("fastapi.security");
    py::object Security = py::module_::import("fastapi").attr("Security");
    py::list out;
    out.append(Security(security.attr("HTTPBearer")(py::arg("scheme_name") = "HarbexBearer",
                                                    py::arg("description") = texts::kBearer,
                                                    py::arg("auto_error") = false)));
    out.append(Security(security.attr("APIKeyHeader")(py::arg("name") = "X-MCP-Proxy-Auth",
                                                      py::arg("scheme_name") = "McpProxyAuth",
                                                      py::arg("description") = texts::kProxyAuth,
                                                      py::arg("auto_error") = false)));
    return out;
}

}  // namespace harbex::mirabond_api
