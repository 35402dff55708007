// harbex.api.mirabond: what the generated API documentation says of the
// routes besides their inputs: the statuses each one answers with their
// bodies, and the carriers of the caller's credentials. None of it changes
// an answer: the handlers set every status themselves, and the credential
// readers never refuse (the host's principal dependency does that).
#include "mirabond.hpp"

namespace harbex::mirabond_api {

namespace {

namespace texts {
// This and kPending both describe a 202, and route_responses gives a route at most one of them.
inline constexpr const char* kAccepted = "Accepted: the job is queued; the body is its queue snapshot.";
inline constexpr const char* kPending = "The job is still queued or running; the body is its current status.";
inline constexpr const char* k401 =
    "Unauthorized: the Corvane identity or the API key is missing or was not accepted, or the caller has no "
    "verified e-mail (authentication_required).";
inline constexpr const char* k403 = "Forbidden: the data-collection service refused the call with a permission error code.";
inline constexpr const char* k404 =
    "Not found: the job or the file does not exist (MIRABOND_TASK_NOT_FOUND, FILENOTFOUNDERROR).";
inline constexpr const char* k409 =
    "The job's result is not JSON (MIRABOND_RESULT_FORMAT_NOT_JSON): the export route gives its download "
    "information.";
// Used just for routes without inputs; for the others the toolkit documents its own 422.
inline constexpr const char* k422 =
    "Invalid arguments: the data-collection service refused the call with VALUEERROR or VALIDATIONERROR.";
inline constexpr const char* k502 =
    "Upstream failure: the call of the data-collection service failed or gave no valid job result "
    "(COLLECTOR_MCP_CALL_FAILED, or any code of no other class).";
inline constexpr const char* k503 =
    "Service unavailable: the data-collection service is not configured or not ready, the job queue database is "
    "unavailable, or the API key verification service is temporarily unavailable.";
inline constexpr const char* kBearer = "Authorization: Bearer with a Corvane session token or a harbex API key.";
inline constexpr const char* kProxyAuth =
    "X-MCP-Proxy-Auth: Bearer with a harbex API key (the header the MCP Inspector proxy sends).";
// What a message of the data-collection service stands for in an example:
// its wording is the service's own.
inline constexpr const char* kUpstreamMessage = "<the data-collection service's message>";
}  // namespace texts

// The summary and the description of each route, by handler name.
struct RouteText {
    // Must equal the name in the route table of module.cpp, character for character; the order of
    // the rows doesn't matter.
    const char* name;
    const char* summary;
    const char* description;
};
constexpr RouteText kRouteTexts[] = {
    {"mirabond_scenarios_api", "List the scenarios", "Lists the Mirabond scenarios the Collector service supports."},
    {"mirabond_quota_api", "Read the daily quota", "Reads the current user's daily Mirabond quota."},
    {"mirabond_jobs_status_api", "Read the statuses of several jobs",
     "Reads the statuses of several ordinary Mirabond jobs at once."},
    {"mirabond_submit_api", "Submit a job",
     "Submits an ordinary asynchronous Mirabond job and answers with its queue snapshot (202)."},
    {"mirabond_job_status_api", "Read a job's status", "Reads the status of one ordinary Mirabond job."},
    {"mirabond_job_result_api", "Read a job's JSON result",
     "Reads the inline JSON result of an ordinary job, made for the API: 202 while the job is pending, 409 when "
     "its result is a file."},
    {"mirabond_export_api", "Export a job's result",
     "Answers a JSON job with its data and a file job with its download information; 202 while the job is "
     "pending."},
    {"mirabond_listing_analysis_submit_api", "Submit a listing analysis",
     "Submits an asynchronous Listing Analysis job and answers with its queue snapshot (202)."},
    {"mirabond_listing_analysis_status_api", "Read a listing analysis's status",
     "Reads the status of a Listing Analysis job."},
    {"mirabond_listing_analysis_result_api", "Read a listing analysis's result",
     "Reads the final result of a Listing Analysis job; 202 while a JSON result is pending."},
};

// Builds a dict from pairs, keeping references to the nested values. It serves for any small dict,
// not just schemas: answer() uses it for a whole response entry.
py::dict schema(std::initializer_list<std::pair<const char*, py::object>> items) {
    py::dict out;
    for (auto& [k, v] : items) out[k] = v;
    return out;
}

// A new dict at each call, so changing one property's schema can't alter another's.
py::dict text_schema() { return schema({{"type", py::str("string")}}); }

// {success, data, error: {code, message}}: every answer of the routes but
// the two refusals of the principal dependency and the API-key guard.
py::dict envelope_schema() {
    py::dict error_props;
    error_props["code"] = text_schema();
    error_props["message"] = text_schema();
    py::dict props;
    props["success"] = schema({{"type", py::str("boolean")}});
    // No type is given, so data may be any JSON value or null, as its shape differs from route to
    // route.
    props["data"] = schema({{"nullable", py::bool_(true)}});
    // Nullable because a successful answer has no error to describe.
    props["error"] = schema({{"type", py::str("object")}, {"nullable", py::bool_(true)}, {"properties", error_props}});
    py::list required;
    // Just success is required, so a client generated from the schema must cope with data or error
    // being absent.
    required.append("success");
    return schema({{"title", py::str("MirabondResultEnvelope")}, {"type", py::str("object")}, {"properties", props},
                   {"required", required}});
}

// Describes a flat object of strings. No required list is written, so the keys are documented as
// optional: {"detail"} gives one optional string property named detail.
py::dict object_of_texts(const char* title, std::initializer_list<const char*> keys) {
    py::dict props;
    for (const char* k : keys) props[k] = text_schema();
    return schema({{"title", py::str(title)}, {"type", py::str("object")}, {"properties", props}});
}

// summary and value are the keys OpenAPI defines for a named example.
py::dict example_of(const char* summary, py::dict value) {
    py::dict example;
    example["summary"] = summary;
    example["value"] = value;
    return example;
}

// {success: false, data, error: {code, message}}, as the routes answer it.
py::dict failure_example(const char* summary, const char* code, const char* message, py::handle data = py::none()) {
    // Goes through failure_envelope, the builder for the module's own failures, so a change to the
    // envelope's shape shows up in the examples too.
    return example_of(summary, failure_envelope(code, message, data));
}

// The API-key guard's own refusal bodies (its 401 and 503).
py::dict guard_refusal(const char* error, const char* message, const char* reason) {
    // Has no success, data or error object, unlike the envelope; this is why the 401 and 503 need
    // more than one schema.
    py::dict body;
    body["error"] = error;
    body["message"] = message;
    body["reason"] = reason;
    return body;
}

// Wraps a schema as the entry OpenAPI expects for one status: a description, then the content by
// media type. The examples key is left out when there are none, as with both kinds of 202.
py::dict answer(const char* description, py::dict body, py::dict examples = py::dict()) {
    py::dict media;
    media["schema"] = body;
    if (!examples.empty()) media["examples"] = examples;
    py::dict content;
    content["application/json"] = media;
    return schema({{"description", py::str(description)}, {"content", content}});
}

// Three refusers can answer 401, each with its own body, so the schema is an anyOf of three
// shapes. There are four examples because the envelope is shown twice: for a caller without a
// verified e-mail and for an identity the service didn't find.
py::dict refusal_401() {
    py::list shapes;
    shapes.append(envelope_schema());
    shapes.append(object_of_texts("PrincipalRefusal", {"detail"}));
    shapes.append(object_of_texts("ApiKeyRefusal", {"error", "message", "reason"}));
    py::dict principal;
    // A placeholder in angle brackets, since the wording belongs to the host.
    principal["detail"] = "<the host's refusal text>";
    py::dict examples;
    examples["no_verified_email"] =
        failure_example("The caller has no verified e-mail", "authentication_required", kSignInFirst);
    examples["principal_refused"] = example_of("The host's principal dependency refused the request", principal);
    examples["api_key_refused"] = example_of(
        "The API-key guard refused the request",
        guard_refusal("Unauthorized", "Invalid or missing API Key", "invalid_api_key"));
    examples["identity_missing"] = failure_example("The data-collection service found no caller identity",
                                                   "COLLECTOR_MCP_IDENTITY_MISSING", texts::kUpstreamMessage);
    return answer(texts::k401, schema({{"anyOf", shapes}}), examples);
}

// For statuses documented with a single body shape, the envelope; 401 and 503 build their own
// anyOf instead.
py::dict envelope_answer(const char* description, py::dict examples) {
    return answer(description, envelope_schema(), examples);
}

// The key names the example within the examples map and isn't part of the body shown.
py::dict one_example(const char* key, py::dict example) {
    py::dict examples;
    examples[key] = example;
    return examples;
}

// Either the service reports its queue database down, in an envelope, or the API-key guard can't
// reach its verifier and answers in its own shape, hence two schemas.
py::dict unavailable_503() {
    py::list shapes;
    shapes.append(envelope_schema());
    shapes.append(object_of_texts("ApiKeyRefusal", {"error", "message", "reason"}));
    py::dict examples;
    examples["queue_database_unavailable"] = failure_example("The job queue database is unavailable",
                                                             "QUEUE_DATABASE_UNAVAILABLE", texts::kUpstreamMessage);
    examples["verifier_unavailable"] = example_of(
        "The API-key guard could not reach its verification service",
        guard_refusal("Service Unavailable", "API Key verification service temporarily unavailable",
                      "auth_service_unavailable"));
    return answer(texts::k503, schema({{"anyOf", shapes}}), examples);
}

// This failure example carries data, showing that a client still learns the job and its file
// format. The message is the shared kResultNotJson constant, so its text lives in one place.
py::dict not_json_409() {
    py::dict data;
    data["job_id"] = "<job id>";
    data["state"] = "succeeded";
    data["format"] = "xlsx";
    return envelope_answer(texts::k409, one_example("file_result", failure_example(
        "The result is a file", "MIRABOND_RESULT_FORMAT_NOT_JSON", kResultNotJson, data)));
}

}  // namespace

// Builds the responses argument of add_api_route. The result route (200, pending, not_json,
// inputs) gets 202, 401, 403, 404, 409, 502 and 503; the quota route (200, no flags) gets 401,
// 403, 404, 422, 502 and 503. A plain 200 is not added here: the toolkit documents the success
// status itself.
py::dict route_responses(const RouteAnswers& a) {
    py::dict out;
    // Both branches write key 202, so pending has to win: a route that set it along with a success
    // of 202 would show the pending text.
    if (a.pending) out[py::int_(202)] = answer(texts::kPending, envelope_schema());
    else if (a.success == 202) out[py::int_(202)] = answer(texts::kAccepted, envelope_schema());
    out[py::int_(401)] = refusal_401();
    out[py::int_(403)] = envelope_answer(texts::k403, one_example("permission_error", failure_example(
        "The data-collection service refused the call", "PERMISSIONERROR", texts::kUpstreamMessage)));
    out[py::int_(404)] = envelope_answer(texts::k404, one_example("job_not_found", failure_example(
        "The job does not exist", "MIRABOND_TASK_NOT_FOUND", texts::kUpstreamMessage)));
    // Set for the inline result route alone; the export route answers a file job with its download
    // details instead.
    if (a.not_json) out[py::int_(409)] = not_json_409();
    // A route with inputs keeps the toolkit's own 422 (its validation answer).
    if (!a.has_inputs)
        out[py::int_(422)] = envelope_answer(texts::k422, one_example("invalid_arguments", failure_example(
            "The data-collection service refused the arguments", "VALUEERROR", texts::kUpstreamMessage)));
    // Uses the real gateway_failure() envelope, built while the routes are declared, so the
    // example matches what a failed proxy call is answered with.
    out[py::int_(502)] = envelope_answer(
        texts::k502, one_example("call_failed", example_of("The call of the data-collection service failed",
                                                           gateway_failure())));
    out[py::int_(503)] = unavailable_503();
    return out;
}

// Compares the text, not the pointers, so the name may come from any string. The pointers returned
// refer to string literals and stay valid for the life of the program.
std::pair<const char*, const char*> route_text(const char* name) {
    for (const RouteText& t : kRouteTexts)
        if (std::string_view(t.name) == name) return {t.summary, t.description};
    // Thrown while the routes are declared, so a route added without its text stops the import
    // with this message instead of appearing undocumented.
    throw std::logic_error(std::string("no summary for the route ") + name);
}

// Gives each route two documented credential headers, made anew at each call. Either header may
// carry the key, so neither scheme may insist on its own.
py::list credential_carriers() {
    py::module_ security = py::module_::import("fastapi.security");
    py::object Security = py::module_::import("fastapi").attr("Security");
    py::list out;
    // With auto_error off, a missing header yields None; left on, a caller who sends just
    // X-MCP-Proxy-Auth would be refused for lacking Authorization.
    out.append(Security(security.attr("HTTPBearer")(py::arg("scheme_name") = "HarbexBearer",
                                                    py::arg("description") = texts::kBearer,
                                                    py::arg("auto_error") = false)));
    // Declared as an API-key header because OpenAPI's bearer scheme is tied to Authorization; the
    // documented value therefore includes the word Bearer. name is the header itself, scheme_name
    // the label in the documentation.
    out.append(Security(security.attr("APIKeyHeader")(py::arg("name") = "X-MCP-Proxy-Auth",
                                                      py::arg("scheme_name") = "McpProxyAuth",
                                                      py::arg("description") = texts::kProxyAuth,
                                                      py::arg("auto_error") = false)));
    return out;
}

}  // namespace harbex::mirabond_api
