// Quota snapshots (counted, empty, tool-level, unlimited) and the result
// envelope of a quota refusal.
#include "quota.hpp"

namespace harbex::quota {

namespace {

// The dict keys, made once as Python strings and shared by the snapshots and envelopes below, so
// that building a dict does not create its keys anew.
struct Keys {
    py::str service{"service"}, limit{"limit"}, used{"used"}, remaining{"remaining"}, failures{"failures"},
        reset_at{"reset_at"}, unlimited{"unlimited"}, success{"success"}, data{"data"}, error{"error"},
        code{"code"}, message{"message"}, quota{"quota"};
};

const Keys& keys() {
    static Keys& k = rt::keep(Keys{});
    return k;
}

// Subclasses pass as well, so True is accepted as a number because Python's bool is an int. A
// Decimal or a numeric string is refused with a type error.
void require_number(py::handle v, const char* name) {
    if (!(PyLong_Check(v.ptr()) || PyFloat_Check(v.ptr()))) rt::type_error(name, "a number", v);
}

// Works on Python numbers, so floats keep their type and large ints cannot overflow. Remaining
// never goes below 0: limit 10 with 7.5 calls leaves 2.5, while limit 5 with 7 calls leaves 0.
py::dict snapshot_of(py::handle service, py::handle limit, py::handle calls, py::handle failures,
                     py::handle reset_at) {
    const Keys& k = keys();
    py::object remaining = py::reinterpret_borrow<py::object>(limit) - py::reinterpret_borrow<py::object>(calls);
    if (remaining < py::int_(0)) remaining = py::int_(0);
    py::dict out;
    out[k.service] = service;
    out[k.limit] = limit;
    out[k.used] = calls;
    out[k.remaining] = remaining;
    out[k.failures] = failures;
    out[k.reset_at] = reset_at;
    return out;
}

}  // namespace

// The same dict as snapshot_of makes, for counts already held as 64-bit integers and a reset time
// already in text form.
py::dict snapshot(py::handle service, std::int64_t limit, std::int64_t calls, std::int64_t failures,
                  const std::string& reset_at) {
    const Keys& k = keys();
    py::dict out;
    out[k.service] = service;
    out[k.limit] = py::int_(limit);
    out[k.used] = py::int_(calls);
    std::int64_t left;
    // The builtin reports overflow instead of wrapping. Limit 9223372036854775807 with calls -1
    // does not fit, so Python ints do the subtraction and give 9223372036854775808. At the other
    // end, the lowest limit with calls 1 overflows downwards and gives 0.
    if (!__builtin_sub_overflow(limit, calls, &left))
        out[k.remaining] = py::int_(left > 0 ? left : 0);
    else  // beyond 64 bits only when limit is far above calls (or far below)
        out[k.remaining] = limit > calls ? py::int_(limit) - py::int_(calls) : py::int_(0);
    out[k.failures] = py::int_(failures);
    out[k.reset_at] = py::str(reset_at);
    return out;
}

// A policy with daily_limit 10 gives used 0 and remaining 10. The reset time is worked out from
// the current moment, not from the policy's timezone field.
py::dict empty_snapshot(py::handle policy) {
    return snapshot_of(policy.attr("service"), policy.attr("daily_limit"), py::int_(0), py::int_(0),
                       reset_at_iso(utc_now()));
}

// For a tool name without a policy: the name stands in for the service, and limit and remaining
// are both 0.
py::dict empty_snapshot_for_tool(py::handle tool_name) {
    py::int_ zero(0);
    return snapshot_of(tool_name, zero, zero, zero, reset_at_iso(utc_now()));
}

py::dict unlimited_snapshot(py::handle service) {
    const Keys& k = keys();
    py::dict out;
    out[k.service] = service;
    // The counted snapshots leave this key out, so its presence tells the two forms apart. None in
    // limit and remaining means no bound, which a 0 would not.
    out[k.unlimited] = py::bool_(true);
    out[k.limit] = py::none();
    out[k.used] = py::int_(0);
    out[k.remaining] = py::none();
    out[k.failures] = py::int_(0);
    out[k.reset_at] = py::none();
    return out;
}

py::dict error_response(py::handle code, py::handle message, py::handle snap) {
    const Keys& k = keys();
    py::dict error;
    error[k.code] = code;
    error[k.message] = message;
    py::dict out;
    out[k.success] = py::bool_(false);
    out[k.data] = py::none();
    out[k.error] = error;
    // The snapshot is stored by reference, so a later change to that dict also shows in the
    // envelope.
    out[k.quota] = snap;
    return out;
}

void export_snapshots(py::module_& m) {
    // The Python entry points check argument types here because the C++ functions behind them do
    // not. Each check names the argument, and the first one that fails decides the error.
    m.def(
        "_snapshot",
        [](py::object service, py::object limit, py::object calls, py::object failures, py::object moment) {
            rt::require_str(service, "service");
            require_number(limit, "limit");
            require_number(calls, "calls");
            require_number(failures, "failures");
            return snapshot_of(service, limit, calls, failures, reset_at_iso(moment));
        },
        py::arg("service"), py::arg("limit"), py::arg("calls"), py::arg("failures"), py::arg("moment"));
    // Takes anything with service and daily_limit attributes; an object without them raises
    // AttributeError.
    m.def("_empty_snapshot", [](py::object policy) { return empty_snapshot(policy); }, py::arg("policy"));
    m.def(
        "_empty_snapshot_for_tool",
        [](py::object tool_name) { return empty_snapshot_for_tool(rt::require_str(tool_name, "tool_name")); },
        py::arg("tool_name"));
    m.def(
        "_unlimited_snapshot",
        [](py::object service) { return unlimited_snapshot(rt::require_str(service, "service")); },
        py::arg("service"));
    m.def(
        "_error_response",
        [](py::object code, py::object message, py::object snap) {
            rt::require_str(code, "code");
            rt::require_str(message, "message");
            rt::require_dict(snap, "snapshot");
            return error_response(code, message, snap);
        },
        py::arg("code"), py::arg("message"), py::arg("snapshot"));
}

}  // namespace harbex::quota
