// Tool result envelopes to HTTP answers: the status mapping, task status
// shaping and inline JSON results.
#include "mirabond.hpp"

namespace harbex::mirabond_api {

// Turns the envelope dicts of tool calls, with success, data and error, into JSON responses. A
// success keeps the status its caller chose, while a failure takes its status from the error code.
// For inline results, a task status is sorted into pending, ended without a result, wrong format
// or ready, and the table is fetched with a second tool call only when the status does not carry
// it. Shaping works on shallow copies, so the caller's dicts stay as they were.
Handles& handles() {
    static Handles& h = rt::keep(Handles{});
    return h;
}

const rt::Logger& log() {
    static const rt::Logger& logger = rt::keep(rt::Logger("harbex.api.mirabond"));
    return logger;
}

py::object json_response(py::handle status, py::handle content) {
    return handles().JSONResponse(py::arg("status_code") = status, py::arg("content") = content);
}

py::object json_response(int status, py::handle content) { return json_response(py::int_(status), content); }

py::dict failure_envelope(const char* code, const char* message, py::handle data) {
    py::dict error;
    error["code"] = code;
    error["message"] = message;
    py::dict out;
    out["success"] = false;
    out["data"] = data;
    out["error"] = error;
    return out;
}

py::dict gateway_failure() { return failure_envelope("COLLECTOR_MCP_CALL_FAILED", "数据采集服务调用失败，请稍后重试"); }

// None stands for a call that gave no envelope. It becomes the generic failure here, because
// result_response accepts only a dict.
py::object or_gateway_failure(py::object result) { return result.is_none() ? py::object(gateway_failure()) : result; }

namespace {

// Compares identity with Python's True, so 1 or "true" in an envelope does not count as success.
bool exactly_true(py::handle value) { return value.ptr() == Py_True; }

// Falsy values such as None become "", and " Running " becomes "running", so states and formats
// can be compared with plain lower-case literals.
py::str normalised(py::handle value) {
    if (!rt::truthy(value)) return py::str("");
    return rt::lower(rt::strip(rt::text_of(value)));
}

// The code is trimmed and upper-cased first, so " valueerror " gives 422. Most names must match in
// full; only the two permission words at the 403 step may stand anywhere in the code, as in
// "TASK_FORBIDDEN".
int error_status_code(py::object code) {
    rt::require_str(code, "code");
    py::str c = rt::upper(rt::strip(code));
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (rt::py_equal(c, py::str(n))) return true;
        return false;
    };
    auto holds = [&](const char* part) { return rt::contains(c, py::str(part)); };
    if (is({"AUTHENTICATION_REQUIRED", "COLLECTOR_MCP_IDENTITY_MISSING"})) return 401;
    if (is({"PERMISSIONERROR", "TOOLERROR"})) return 403;
    if (holds("FORBIDDEN") || holds("PERMISSION_DENIED")) return 403;
    if (is({"FILENOTFOUNDERROR", "MIRABOND_TASK_NOT_FOUND"})) return 404;
    if (is({"COLLECTOR_MCP_CONFIG_MISSING", "COLLECTOR_MCP_CONFIG_INVALID", "COLLECTOR_MCP_UNAVAILABLE",
            "COLLECTOR_MODULE_NOT_READY", "QUEUE_DATABASE_UNAVAILABLE"}))
        return 503;
    if (is({"VALUEERROR", "VALIDATIONERROR"})) return 422;
    // An unlisted code counts as an upstream failure. COLLECTOR_MCP_CALL_FAILED ends here too, so
    // gateway_failure() is answered with 502.
    return 502;
}

// Only the outer dict is copied: the new data replaces the old in the copy, and the other values
// are shared with the original.
py::dict copy_with_data(py::handle result, py::handle data) {
    py::dict copy(py::reinterpret_borrow<py::dict>(result).attr("copy")());
    copy["data"] = data;
    return copy;
}

// The order of the checks matters: pending and failed tasks are answered before the format is
// looked at, so they never get the 409 meant for a finished task with another format.
rt::Async<py::object> json_result_response(py::object result, py::object requested_format) {
    rt::require_dict(result, "result");
    if (!requested_format.is_none()) rt::require_str(requested_format, "requested_format");
    // The 200 has no effect here: without success, result_response derives the status from the
    // error code.
    if (!exactly_true(rt::get(result, "success"))) co_return result_response(result, py::int_(200));
    py::object status = rt::get(result, "data");
    if (!rt::is_dict(status))
        co_return json_response(502, failure_envelope("MIRABOND_RESULT_INVALID", "数据采集服务返回了无效的任务结果"));
    if (task_is_pending(status)) co_return result_response(copy_with_data(result, strip_json_export(status)), py::int_(202));
    py::str state = normalised(rt::get(status, "state"));
    // The tool call itself succeeded, so a failed or cancelled task is reported with 200 and its
    // state in the body. A failed flag of True is enough, whatever the state says.
    if (rt::py_equal(state, py::str("failed")) || rt::py_equal(state, py::str("cancelled")) ||
        exactly_true(rt::get(status, "failed")))
        co_return result_response(copy_with_data(result, strip_json_export(status)), py::int_(200));
    // A requested format wins over the one found in the status. "xls" is folded into "xlsx" here
    // because a requested value has not been through export_format.
    py::str effective = rt::truthy(requested_format) ? normalised(requested_format) : export_format(status);
    if (rt::py_equal(effective, py::str("xls"))) effective = py::str("xlsx");
    if (!rt::py_equal(effective, py::str("json"))) {
        py::dict data;
        data["job_id"] = rt::get(status, "job_id");
        data["state"] = rt::get(status, "state");
        // When neither the request nor the export names a format, the answer carries None instead
        // of an empty string.
        data["format"] = PyUnicode_GetLength(effective.ptr()) ? py::object(effective) : py::object(py::none());
        co_return json_response(409, failure_envelope("MIRABOND_RESULT_FORMAT_NOT_JSON", kResultNotJson, data));
    }
    py::object exported = rt::get(status, "export");
    py::object json_data = rt::is_dict(exported) ? rt::get(exported, "json_data") : py::object(py::none());
    // The status had no inline table, so the export tool is asked for it by job_id. If its data is
    // not a dict, json_data stays None and the shape check below answers 502.
    if (json_data.is_none()) {
        py::object job_id = rt::get(status, "job_id");
        py::dict kwargs;
        kwargs["job_id"] = rt::truthy(job_id) ? rt::text_of(job_id) : py::str("");
        py::object answer = or_gateway_failure(co_await call_tool("mirabond_export", kwargs));
        if (!rt::is_dict(answer) || !exactly_true(rt::get(answer, "success")))
            co_return result_response(answer, py::int_(200));
        py::object data = rt::get(answer, "data");
        if (rt::is_dict(data)) json_data = rt::get(data, "json_data");
    }
    if (!rt::is_dict(json_data) || !rt::is_list(rt::get(json_data, "columns")) || !rt::is_list(rt::get(json_data, "rows")))
        co_return json_response(502, failure_envelope("MIRABOND_FORMATTED_RESULT_MISSING", "米拉邦任务缺少格式化 JSON 结果"));
    py::dict contract;
    // Only these keys are taken over, which leaves the export entry out, so the table appears
    // once, under result.
    for (const char* key : {"job_id", "scenario", "site", "period", "state", "stage", "ready", "row_count"})
        contract[key] = rt::get(status, key);
    contract["result"] = json_data;
    py::dict body;
    body["success"] = true;
    body["data"] = contract;
    body["error"] = py::none();
    co_return json_response(200, body);
}

}  // namespace

py::object result_response(py::object result, py::object success_status_code) {
    rt::require_dict(result, "result");
    if (!rt::is_int(success_status_code)) rt::type_error("success_status_code", "int", success_status_code);
    if (exactly_true(rt::get(result, "success"))) return json_response(py::handle(success_status_code), result);
    py::object error = rt::get(result, "error");
    // An error that is not a dict is treated as empty, so the lookup finds no code and the
    // fallback code below leads to 502.
    if (!rt::is_dict(error)) error = py::dict();
    py::object code = rt::get(error, "code");
    py::str code_text = rt::truthy(code) ? rt::text_of(code) : py::str("COLLECTOR_MCP_CALL_FAILED");
    return json_response(error_status_code(code_text), result);
}

// Queued and running are pending whatever ready says. Otherwise ready must be exactly False and
// the state not a final one: state "exporting" with ready False is pending, but with ready None it
// is not.
bool task_is_pending(py::object status) {
    rt::require_dict(status, "status");
    py::str state = normalised(rt::get(status, "state"));
    for (const char* s : {"queued", "running"})
        if (rt::py_equal(state, py::str(s))) return true;
    if (rt::get(status, "ready").ptr() != Py_False) return false;
    for (const char* s : {"succeeded", "failed", "cancelled"})
        if (rt::py_equal(state, py::str(s))) return false;
    return true;
}

// An explicit format comes first, even an unknown one; the file name is used only when it is
// empty. "Report.XLS" gives "xlsx", and "" means that the format could not be told.
py::str export_format(py::object status) {
    rt::require_dict(status, "status");
    py::object exported = rt::get(status, "export");
    if (!rt::is_dict(exported)) return py::str("");
    py::str value = normalised(rt::get(exported, "format"));
    if (PyUnicode_GetLength(value.ptr()) > 0) return rt::py_equal(value, py::str("xls")) ? py::str("xlsx") : value;
    rt::u32 name = rt::to_u32(normalised(rt::get(exported, "filename")));
    if (rt::ends_with(name, U".json")) return py::str("json");
    if (rt::ends_with(name, U".xls") || rt::ends_with(name, U".xlsx")) return py::str("xlsx");
    return py::str("");
}

py::dict strip_json_export(py::object status) {
    rt::require_dict(status, "status");
    py::dict copy(status.attr("copy")());
    // Other export formats keep their entry; only a JSON export is dropped from the copy.
    if (rt::py_equal(export_format(copy), py::str("json"))) copy.attr("pop")("export", py::none());
    return copy;
}

// Handles both a job list and a single task status as data. Failed envelopes and data that is not
// a dict come back as the same object, uncopied.
py::object strip_json_exports(py::object result) {
    rt::require_dict(result, "result");
    if (!exactly_true(rt::get(result, "success"))) return result;
    py::object data = rt::get(result, "data");
    if (!rt::is_dict(data)) return result;
    py::dict copy(data.attr("copy")());
    py::object jobs = rt::get(copy, "jobs");
    py::object shaped;
    if (rt::is_list(jobs)) {
        py::list stripped;
        // Entries that are not dicts are kept in place, so the list keeps its length and order.
        for (auto item : jobs)
            stripped.append(rt::is_dict(item) ? py::object(strip_json_export(py::reinterpret_borrow<py::object>(item)))
                                              : py::reinterpret_borrow<py::object>(item));
        copy["jobs"] = stripped;
        shaped = copy;
    } else {
        shaped = strip_json_export(copy);
    }
    return copy_with_data(result, shaped);
}

void export_answers(py::module_& m) {
    // The default of 200 serves Python callers; the calls above pass the status themselves.
    m.def("_result_response", &result_response, py::arg("result"), py::arg("success_status_code") = 200);
    m.def("_error_status_code", &error_status_code, py::arg("code"));
    m.def("_task_is_pending", &task_is_pending, py::arg("status"));
    m.def("_export_format", &export_format, py::arg("status"));
    m.def("_strip_json_export", &strip_json_export, py::arg("status"));
    m.def("_strip_json_exports", &strip_json_exports, py::arg("result"));
    rt::def_async(m, "_json_result_response", &json_result_response, py::arg("result"), py::kw_only(),
                  py::arg("requested_format") = py::none());
}

}  // namespace harbex::mirabond_api
