// What happens next with a plan: build the query, enumerate the user's
// platform permissions first, ask the user, or block; and the three states
// of the model contract that this folds into. Both are exact code tests
// over the records planning produced, with no normalisation.
#include "contract/plan_status.hpp"

#include "plan_records.hpp"
#include "text/field_recognition.hpp"

#include <unordered_set>

namespace harbex::kestrun {

namespace {

// Chooses a plan's next action, folds the finished plan into planned, clarify_required or blocked,
// and words the reasons for the user. next_action() returns at the first rule that matches, so its
// tests run from the most basic obstacle to the finest. status() then reads the stored action
// mostly by its prefix, which makes the ask_user and block_ spellings part of the contract between
// the two. The functions keep no state and are reached through the module bindings at the end.
bool component_usable(py::handle lookup) {
    py::object g = rt::get(lookup, "guidance_status");
    return is_code(g, "permission_enum_only") || is_code(g, "ready");
}

const char* next_action(py::object selection, py::object guidance, py::object platform_scope) {
    if (!is_code(item(selection, "planner_status"), "candidate_ready")) return "ask_user_for_clarification";
    if (guidance.is_none()) return "ask_user_for_clarification";
    py::object g = rt::get(guidance, "guidance_status");
    if (is_code(g, "clarify_required")) return "ask_user_for_field_clarification";
    // A dataset that only enumerates permissions is queried directly, before any platform rule is
    // read.
    if (is_code(g, "permission_enum_only")) return "construct_query";
    if (!rt::truthy(item(platform_scope, "requires_permission_enum_validation"))) return "construct_query";
    // Conflicting polarity is asked about before any permission lookup, since the lookup cannot
    // settle what the user meant.
    if (rt::truthy(rt::get(platform_scope, "polarity_conflict_slots"))) return "ask_user_for_platform_filter_polarity";

    bool requested = rt::truthy(rt::get(platform_scope, "requested_slots"));
    bool excluded = rt::truthy(rt::get(platform_scope, "excluded_slots"));
    py::object lookup = get_or_empty(platform_scope, "component_lookup");
    // Only a question that purely excludes platforms uses the excluded resolution. One requested
    // slot, even beside exclusions, sends it to the general path below.
    if (!requested && excluded) {
        py::object status = rt::get(get_or_empty(platform_scope, "excluded_enum_resolution"), "status");
        // The component is checked before the status, because enumerating permissions needs a
        // usable component to query.
        if (!component_usable(lookup)) return "block_platform_filter_missing_component";
        if (is_code(status, "required")) return "query_platform_permission_enum";
        if (is_code(status, "resolved")) return "construct_query";
        if (is_code(status, "ambiguous")) return "block_platform_enum_ambiguous";
        // A missing or unknown status ends here as not authorized, whereas the general path below
        // ends in ambiguous.
        return "block_platform_scope_not_authorized";
    }
    py::object status = rt::get(get_or_empty(platform_scope, "enum_resolution"), "status");
    // Tested before the component, so an unsupported scope is reported as such even when no
    // component is usable.
    if (is_code(status, "not_applicable")) return "block_platform_scope_unsupported";
    if (!component_usable(lookup)) return "block_platform_filter_missing_component";
    if (is_code(status, "required")) return "query_platform_permission_enum";
    if (is_code(status, "resolved")) return "construct_query";
    if (is_code(status, "no_authorized_overlap")) return "block_platform_scope_not_authorized";
    return "block_platform_enum_ambiguous";
}

const char* status(py::object internal) {
    if (!is_code(rt::get(internal, "data_state"), "ready")) return "blocked";
    py::object selection = get_or_empty(internal, "selection");
    py::object guidance = get_or_empty(internal, "selected_fenwise");
    py::object raw = rt::get(internal, "next_action");
    // A missing action becomes an empty string, matches no prefix and so ends as planned when
    // nothing earlier decided.
    std::string action = raw.is_none() ? std::string() : rt::to_utf8(rt::text_of(raw));
    // Clarification from the selection or guidance outranks a block_ action.
    if (is_code(rt::get(selection, "planner_status"), "clarify_required")) return "clarify_required";
    if (is_code(rt::get(guidance, "guidance_status"), "clarify_required")) return "clarify_required";
    // rfind with position 0 is a starts-with test: ask_user_for_platform_filter_polarity gives
    // clarify_required, while query_platform_permission_enum falls through to planned.
    if (action.rfind("ask_user", 0) == 0) return "clarify_required";
    if (action.rfind("block_", 0) == 0) return "blocked";
    if (action == "refresh_authorized_metadata") return "blocked";
    return "planned";
}

// "business_dataset" has two causes, told apart from the candidates: a
// permission-enumeration component among them, or two datasets sharing one
// Chinese name. Either way the agent gets a sentence it can ask with.
py::object clarification_message(py::object code, py::object selection, py::object dataset_names_zh) {
    if (!is_code(code, "business_dataset"))
        return rt::get(attr("CLARIFICATION_MESSAGES"), code, py::str("需要补充查询条件。"));
    py::object candidates = list_or_empty(selection, "dataset_candidates");
    std::vector<py::object> rows = rt::read_iterable(candidates, "dataset_candidates");
    // A full pass of its own, so a permission component anywhere in the list wins over a name
    // conflict found earlier in it.
    for (const py::object& c : rows)
        if (is_code(rt::get(c, "dataset_category"), "query_component"))
            return item(attr("BUSINESS_DATASET_MESSAGES"), "query_component");
    std::unordered_set<std::string> seen;
    for (const py::object& c : rows) {
        py::str alias = text_at(c, "dataset_alias");
        std::string name = rt::to_utf8(normalize(rt::get(dataset_names_zh, alias, py::str(""))));
        // Datasets without a Chinese name are skipped, or two unnamed ones would count as sharing
        // a name.
        if (name.empty()) continue;
        // insert reports false for a name already seen: with names A, B, A the third row returns
        // the conflict message.
        if (!seen.insert(name).second) return item(attr("BUSINESS_DATASET_MESSAGES"), "name_conflict");
    }
    return item(attr("CLARIFICATION_MESSAGES"), "business_dataset");
}

py::object reason_zh(py::object reasons) {
    std::vector<py::object> labels = rt::read_iterable(attr("CANDIDATE_REASON_LABELS"), "CANDIDATE_REASON_LABELS");
    // Reasons form the outer loop, so the earliest reason with a known prefix decides; for one
    // reason, the earlier label pair wins when two prefixes fit.
    for (const py::object& reason : rt::read_iterable(reasons, "reasons")) {
        py::str text = rt::text_of(reason);
        for (const py::object& pair : labels) {
            py::object prefix = pair[py::int_(0)];
            if (rt::truthy(vcall(attr_of(text, "startswith"), prefix))) return pair[py::int_(1)];
        }
    }
    return py::str("语义相关");
}

}  // namespace

void bind_plan_status(py::module_& m) {
    m.def("_next_action", [](py::object selection, py::object guidance, py::object platform_scope) {
        return py::str(next_action(selection, guidance, platform_scope));
    }, py::arg("selection"), py::arg("guidance"), py::arg("platform_scope"));
    m.def("_status", [](py::object internal) { return py::str(status(internal)); }, py::arg("internal"));
    // The model view calls this by its module name with positional arguments, so the name and
    // argument order must stay in step with that call.
    m.def("_clarification_message", &clarification_message, py::arg("code"), py::arg("selection"),
          py::arg("dataset_names_zh"));
    m.def("_reason_zh", &reason_zh, py::arg("reasons"));
}

}  // namespace harbex::kestrun
