// Reading the engine's refusal out of a query-service result. No shape of
// input is an error: a wrong type anywhere means "no inner failure" or a
// default text.
#include "feyward.hpp"

namespace harbex::feyward {
namespace {

namespace rt = harbex::rt;

constexpr size_t kReasonSlots = 6;
constexpr const char* kDefaultCode = "QUERY_SERVICE_ERROR";
constexpr const char* kDefaultMessage = "取数服务返回失败但未说明原因";

// str(value) of a present, true value, else the default; as UTF-32.
rt::u32 text_or(py::handle record, const char* key, const char* dflt) {
    py::object value = rt::get(record, key);
    if (!rt::truthy(value)) return rt::u8to32(dflt);
    return rt::to_u32(rt::text_of(value));
}

}  // namespace

py::str field_level_reasons(py::handle details) {
    if (!rt::is_dict(details)) return py::str("");
    py::object errors = rt::get(details, "errors");
    if (!rt::is_list(errors)) return py::str("");
    py::list entries = py::reinterpret_borrow<py::list>(errors);
    size_t n = std::min<size_t>(py::len(entries), kReasonSlots);
    rt::u32 line;
    bool first = true;
    for (size_t i = 0; i < n; ++i) {
        py::handle entry = entries[i];
        if (!rt::is_dict(entry)) continue;
        rt::u32 field{rt::strip(text_or(entry, "field", ""))};
        rt::u32 message{rt::strip(text_or(entry, "message", ""))};
        if (message.empty()) continue;
        if (!first) line += U'；';
        first = false;
        if (!field.empty()) line += field + U": ";
        line += message;
    }
    // The engine's texts leave the system here.
    return rt::from_u32(rt::scrub(line));
}

namespace {

// The refusal a flow result already carries (its run_error), read as it was
// written: a record with a code.
py::object carried_refusal(py::handle result) {
    py::object carried = rt::get(result, "run_error");
    if (!rt::is_dict(carried) || !rt::is_str(rt::get(carried, "code")) || !rt::is_str(rt::get(carried, "message")))
        return py::none();
    py::dict out;
    out["code"] = rt::get(carried, "code");
    out["message"] = rt::get(carried, "message");
    out["details"] = rt::get(carried, "details");
    return out;
}

}  // namespace

py::object extract_inner_result_error(py::handle result) {
    if (!rt::is_dict(result)) return py::none();
    if (py::object carried = carried_refusal(result); !carried.is_none()) return carried;
    py::object inner = rt::get(result, "result");
    if (!rt::is_dict(inner)) return py::none();
    py::object success = rt::get(inner, "success");
    if (success.ptr() != Py_False) {
        // A flow result holds the service's answer under "result", and the
        // answer holds the rows (and an inner failure) under its own.
        py::object rows = rt::get(inner, "result");
        if (rt::is_dict(rows) && rt::get(rows, "success").ptr() == Py_False) return extract_inner_result_error(inner);
        return py::none();
    }
    py::object error = rt::get(inner, "error");
    if (!rt::is_dict(error)) error = py::dict();

    rt::u32 message = rt::scrub(rt::strip(text_or(error, "message", kDefaultMessage)));
    py::object details = rt::get(error, "details");
    rt::u32 reasons = rt::to_u32(field_level_reasons(details));
    rt::u32 code = rt::scrub(text_or(error, "code", kDefaultCode));
    if (!reasons.empty()) message += U'（' + reasons + U'）';

    py::dict out;
    out["code"] = rt::from_u32(code);
    out["message"] = rt::from_u32(message);
    out["details"] = details;
    return out;
}

}  // namespace harbex::feyward
