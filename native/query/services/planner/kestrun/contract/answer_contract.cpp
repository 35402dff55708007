// The planner never narrows or widens a question silently: every deviation
// between what was asked and what the query delivers reaches the final
// answer as a mandatory Chinese disclosure. A dataset that covers more of a
// slot than was asked is worded by the slot: a finer grain aggregates to the
// requested one, while a platform or ad type that cannot be filtered means
// the figures are totals that include the extra values.
#include "contract/answer_contract.hpp"

#include "plan_records.hpp"
#include "readiness.hpp"

#include <utility>

namespace harbex::kestrun {

namespace {

// The text form of a list element: a str as it is, anything else as its
// JSON form would write it (an int without a decimal point).
py::str element_text(py::handle v) {
    if (rt::is_str(v)) return py::reinterpret_borrow<py::str>(v);
    if (rt::is_int(v) || rt::is_float(v)) return rt::json_compact(v);
    return rt::text_of(v);
}

py::str joined(py::handle values, const char* sep) {
    py::list parts;
    if (!values.is_none() && rt::truthy(values))
        for (const py::object& v : rt::read_iterable(values, "values")) parts.append(element_text(v));
    return py::str(sep).attr(rt::interned<"join">())(parts);
}

py::dict answer_contract(py::object status, py::object clarification_reasons, py::object platform_filter_state,
                         py::object guidance) {
    rt::require_str(status, "status");
    rt::require_list(clarification_reasons, "clarification_reasons");
    rt::require_str(platform_filter_state, "platform_filter_state");
    rt::require_dict(guidance, "guidance");

    py::list codes;
    if (is_code(platform_filter_state, "requires_permission_enum")) codes.append("permission_enum_required");
    bool constraints = false;
    for (py::handle r : clarification_reasons) constraints = constraints || is_code(r, "dataset_constraints");
    if (constraints) codes.append("dataset_confirmation_required");
    if (is_code(rt::get(guidance, rt::interned<"guidance_status">()), "clarify_required")) codes.append("field_confirmation_required");
    if (is_code(status, "blocked")) codes.append("blocked_reason_required");

    py::object messages = module_attr_k<"DISCLOSURE_MESSAGES">();
    py::list required;
    for (py::handle code : deduplicate(codes)) {
        py::object sentence = rt::get(messages, code);
        if (!sentence.is_none() || rt::contains(messages, code)) required.append(sentence);
    }
    py::dict out;
    put(out, rt::interned<"required_disclosures_zh">(), required);
    // A new list each time: callers must never reach the module's table.
    PyObject* forbidden = PySequence_List(module_attr_k<"FORBIDDEN_OUTPUT_MESSAGES">().ptr());
    if (!forbidden) throw py::error_already_set();
    put(out, rt::interned<"forbidden_outputs_zh">(), py::reinterpret_steal<py::list>(forbidden));
    put(out, rt::interned<"technical_identifiers_user_visible">(), false);
    put(out, rt::interned<"user_visible_language">(), lit<"zh-CN">());
    return out;
}

py::str slot_surplus_disclosure_zh(py::object slot_name, py::object detail) {
    rt::require_str(slot_name, "slot_name");
    rt::require_dict(detail, "detail");
    py::object own = rt::get(detail, rt::interned<"slot_label_zh">());
    bool has_label = !own.is_none() && !rt::py_equal(own, lit<"">());
    std::string label = rt::to_utf8(has_label ? rt::text_of(own) : py::str(slot_name));
    std::string surplus = rt::to_utf8(joined(rt::get(detail, rt::interned<"surplus_zh">()), "、"));
    if (is_code(slot_name, "grain"))
        return rt::from_utf8("所选数据集的" + label + "比请求更细，额外覆盖：" + surplus +
                             "；结论中必须说明这一口径差异，不得把更细粒度的明细当成请求粒度的汇总。");
    std::string requested = rt::to_utf8(joined(rt::get(detail, rt::interned<"requested_zh">()), "、"));
    return rt::from_utf8("所选数据集无法按" + label + "筛选，返回数据已包含 " + surplus +
                         "，是把这些一起算进来的合计；结论中必须说明这一范围差异，不得当作纯 " + requested + " 的数据汇报。");
}

py::list default_filters_zh(py::object refs) {
    rt::require_list(refs, "refs");
    py::object operators = module_attr_k<"_FILTER_OPERATOR_ZH">();
    py::list out;
    for (py::handle ref : refs) {
        py::object op = item(ref, rt::interned<"operator">());
        py::object word = rt::get(operators, op);
        std::string op_text = rt::to_utf8(word.is_none() && !rt::contains(operators, op) ? rt::text_of(op)
                                                                                          : rt::text_of(word));
        std::string values = rt::to_utf8(joined(item(ref, rt::interned<"values">()), "、"));
        if (values.empty()) values = "-";
        std::string kind = is_code(item(ref, rt::interned<"type">()), "required") ? "强制" : "可选";
        py::object label = item(ref, rt::interned<"label_zh">());
        std::string name = rt::to_utf8(rt::truthy(label) ? rt::text_of(label) : rt::text_of(item(ref, rt::interned<"field_name">())));
        out.append(rt::from_utf8(name + " " + op_text + " " + values + "（" + kind + "）"));
    }
    return out;
}

}  // namespace

py::dict answer_contract_body(py::object status, py::object clarification_reasons, py::object platform_filter_state,
                              py::object guidance) {
    return answer_contract(std::move(status), std::move(clarification_reasons), std::move(platform_filter_state),
                           std::move(guidance));
}
py::list default_filters_zh_body(py::object refs) { return default_filters_zh(std::move(refs)); }

void bind_answer_contract(py::module_& m) {
    m.def("_answer_contract", &answer_contract, py::arg("status"), py::arg("clarification_reasons"),
          py::arg("platform_filter_state"), py::arg("guidance"));
    m.def("_slot_surplus_disclosure_zh", &slot_surplus_disclosure_zh, py::arg("slot_name"), py::arg("detail"));
    m.def("_default_filters_zh", &default_filters_zh, py::arg("refs"));
}

}  // namespace harbex::kestrun
