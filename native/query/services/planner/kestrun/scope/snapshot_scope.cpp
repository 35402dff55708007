// A snapshot metric is a level measured once a day (stock on hand), which
// the query service would add up over every day of a window. The window is
// therefore narrowed to one day: the latest complete snapshot day, which is
// yesterday for a window that reaches today (today alone included: 当前库存,
// 今天的库存), the last day of a window that lies wholly in the past, and the
// first day of one that starts after today. A comparison period always takes its own last day, so both
// periods are measured alike.
#include "scope/scope_checks.hpp"

#include "plan_records.hpp"

namespace harbex::kestrun {

namespace {

py::object iso_date(py::handle text) { return module_attr_k<"date_type">().attr(rt::interned<"fromisoformat">())(text); }

bool earlier(py::handle a, py::handle b) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_LT);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::dict snapshot_scope(py::object scope) {
    rt::require_dict(scope, "scope");
    py::object start_text = item(scope, rt::interned<"start">());
    py::object end_text = item(scope, rt::interned<"end">());
    py::object start = iso_date(start_text);
    py::object end = iso_date(end_text);
    py::object reference = iso_date(item(scope, rt::interned<"reference_date">()));
    py::object yesterday = reference - module_attr_k<"timedelta">()(py::arg("days") = 1);

    py::object day;
    if (earlier(end, yesterday)) day = end;
    else day = earlier(reference, start) ? start : yesterday;
    py::str iso = day.attr(rt::interned<"isoformat">())();

    py::dict out = copy_dict(scope);
    put(out, rt::interned<"start">(), iso);
    put(out, rt::interned<"end">(), iso);
    out[rt::interned<"label_zh">()] = lit<"快照口径：最新完整快照日 ">() + iso + lit<"（请求窗口 ">() + rt::text_of(start_text) +
                      lit<" ~ ">() + rt::text_of(end_text) + lit<"）">();

    py::object comparison = rt::get(scope, rt::interned<"comparison">());
    if (rt::is_dict(comparison) && rt::truthy(rt::get(comparison, rt::interned<"end">()))) {
        py::object cmp_end = rt::get(comparison, rt::interned<"end">());
        py::dict moved = copy_dict(comparison);
        put(moved, rt::interned<"start">(), cmp_end);
        put(moved, rt::interned<"end">(), cmp_end);
        py::object own = rt::get(comparison, rt::interned<"label_zh">());
        py::str label = rt::truthy(own) ? rt::text_of(own) : lit<"对比周期">();
        put(moved, rt::interned<"label_zh">(), label + lit<"（取该周期末日 ">() + rt::text_of(cmp_end) + lit<" 的快照）">());
        put(out, rt::interned<"comparison">(), moved);
    }
    return out;
}

}  // namespace

void bind_snapshot_scope(py::module_& m) { m.def("_snapshot_scope", &snapshot_scope, py::arg("scope")); }

}  // namespace harbex::kestrun
