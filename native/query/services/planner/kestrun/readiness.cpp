// Before planning, the user's authorised metadata must be usable: datasets
// and fields both present. When it is not, it is refreshed once, through the
// callback the planning entry injects; metadata still empty after that is
// answered with the refresh contract, which names the command that restores
// it by hand.
#include "readiness.hpp"

#include "plan_records.hpp"

namespace harbex::kestrun {

namespace {

bool ready(py::handle adapter) {
    if (!rt::truthy(adapter.attr("datasets_rows")())) return false;
    return rt::truthy(adapter.attr("fields_rows")());
}

py::tuple ensure_ready_adapter(py::object adapter, py::object refresh_fn) {
    if (ready(adapter)) return py::make_tuple(adapter, true, false);
    if (refresh_fn.is_none()) return py::make_tuple(adapter, false, false);
    py::object payload = refresh_fn();
    // Never a second refresh, whatever the first one gave.
    if (!payload.is_none()) adapter = attr("MetadataAdapter")(payload);
    return py::make_tuple(adapter, ready(adapter), true);
}

py::dict refresh_contract(py::object recovery_state) {
    rt::require_str(recovery_state, "recovery_state");
    py::object table = attr("_REFRESH_RECOVERY");
    py::object entry = rt::get(table, recovery_state);
    if (entry.is_none()) entry = item(table, "refresh_failed");
    py::object hint = entry[py::int_(0)];
    py::object command = entry[py::int_(1)];
    py::dict out;
    out["contract"] = attr("INTERNAL_CONTRACT");
    out["query_execution_allowed"] = false;
    out["data_state"] = "missing";
    out["metadata_version"] = "";
    out["selection"] = py::none();
    out["selected_fenwise"] = py::none();
    out["requested_platform_scope"] = py::none();
    out["next_action"] = "refresh_authorized_metadata";
    out["recovery_state"] = recovery_state;
    out["recovery_command"] = command;
    out["recovery_hint_zh"] = hint;
    return out;
}

// Read anew on every call: the resource ships with the installed package
// and is found relative to it, never to the working folder.
py::object load_rules_resource() {
    py::object resource = attr("files")("harbex.query.services.planner.resources").attr("joinpath")("intent_rules.json");
    py::object text = resource.attr("read_text")(py::arg("encoding") = "utf-8");
    py::object rules = attr("json").attr("loads")(text);
    if (rules.is_none() || rt::is_dict(rules)) return rules;
    throw py::type_error("intent_rules.json must hold a JSON object, not " + rt::type_name(rules));
}

}  // namespace

py::list deduplicate(py::handle values) {
    py::list out;
    py::set seen;
    for (const py::object& v : rt::read_iterable(values, "values")) {
        if (!rt::truthy(v)) continue;
        if (seen.contains(v)) continue;
        seen.add(v);
        out.append(v);
    }
    return out;
}

void bind_readiness(py::module_& m) {
    m.def("_ensure_ready_adapter", &ensure_ready_adapter, py::arg("adapter"), py::arg("refresh_fn"));
    m.def("_refresh_contract", &refresh_contract, py::arg("recovery_state") = "refresh_failed");
    m.def("_load_rules_resource", &load_rules_resource);
    m.def("_deduplicate", [](py::object values) { return deduplicate(values); }, py::arg("values"));
}

}  // namespace harbex::kestrun
