// An agent that gets no executable template and holds no authoritative
// names tends to build queries from memory. Every unplanned dataset query
// therefore carries the only names it may use, the table, alias and fields
// the contract already holds, with a rule that forbids guessing. Adding it
// never changes the status, the next action or the reasons.
#include "contract/fallback_guidance.hpp"

#include "plan_records.hpp"

namespace harbex::kestrun {

namespace {

constexpr const char* kNoGuessPolicy =
    "本次未下发可执行模板。若要继续取数，只能使用 execution_ref.fallback_catalog 中出现的 table_id、dataset_alias 与 "
    "field_name；禁止凭记忆或推测编造数据集名、字段名与枚举值。目录为空时不得构造任何查询，先按 next_action 恢复元数据。";

py::list names(py::handle items) {
    py::list out;
    if (items.is_none() || !rt::truthy(items)) return out;
    for (const py::object& it : rt::read_iterable(items, "items")) {
        if (!rt::is_dict(it)) continue;
        py::object name = rt::get(it, rt::interned<"field_name">());
        if (!rt::truthy(name)) continue;
        py::dict entry;
        put(entry, rt::interned<"field_name">(), rt::text_of(name));
        put(entry, rt::interned<"label_zh">(), text_at(it, rt::interned<"label_zh">()));
        out.append(entry);
    }
    return out;
}

py::object attach_fallback_guidance(py::object contract) {
    if (is_code(rt::get(contract, rt::interned<"status">()), "planned")) return contract;
    if (!is_code(rt::get(contract, rt::interned<"query_mode">()), "dataset_query")) return contract;
    py::object ref = rt::get(contract, rt::interned<"execution_ref">());
    py::object view = rt::get(contract, rt::interned<"model_view">());
    if (!rt::is_dict(ref) || !rt::is_dict(view)) return contract;

    py::list dims = names(rt::get(ref, rt::interned<"dimensions">()));
    py::list metrics = names(rt::get(ref, rt::interned<"metrics">()));
    py::list dates = names(rt::get(ref, rt::interned<"date_fields">()));
    // Date fields alone name nothing to query.
    bool has_fields = !dims.empty() || !metrics.empty();

    py::dict catalog;
    put(catalog, rt::interned<"source">(), has_fields ? "planner_contract" : "unavailable");
    put(catalog, rt::interned<"metadata_version">(), text_at(contract, rt::interned<"metadata_version">()));
    put(catalog, rt::interned<"table_id">(), rt::get(ref, rt::interned<"table_id">()));
    put(catalog, rt::interned<"dataset_alias">(), rt::get(ref, rt::interned<"dataset_alias">()));
    put(catalog, rt::interned<"dimensions">(), dims);
    put(catalog, rt::interned<"metrics">(), metrics);
    put(catalog, rt::interned<"date_fields">(), dates);
    put(ref, rt::interned<"fallback_catalog">(), catalog);
    put(view, rt::interned<"fallback_level">(), has_fields ? "L1_contract_catalog" : "L3_metadata_refresh");
    put(view, rt::interned<"no_guess_policy_zh">(), kNoGuessPolicy);
    return contract;
}

}  // namespace

void bind_fallback_guidance(py::module_& m) {
    m.def("_attach_fallback_guidance", &attach_fallback_guidance, py::arg("contract"));
}

}  // namespace harbex::kestrun
