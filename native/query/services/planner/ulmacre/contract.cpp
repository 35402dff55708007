// The dataset-selection contract: assembly, the public form of candidate
// records and the output cap, and the rebuild around the default dataset.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

bool is_internal_key(py::handle key) {
    if (!rt::is_str(key)) return false;
    return PyUnicode_GET_LENGTH(key.ptr()) > 0 && PyUnicode_READ_CHAR(key.ptr(), 0) == U'_';
}

py::dict public_candidate(py::handle record) {
    if (!rt::is_dict(record)) rt::type_error("candidate", "dict", record);
    py::dict out;
    for (auto [key, value] : py::reinterpret_borrow<py::dict>(record))
        if (!is_internal_key(key)) out[key] = value;
    return out;
}

// A contract whose compact UTF-8 JSON passes the cap is returned as built;
// nothing is ever truncated to fit.
void guard_size(py::handle contract) {
    if (rt::compact_json_bytes(contract) > MAX_OUTPUT_BYTES) throw py::value_error("planner_output_too_large");
}

}  // namespace

py::dict make_result(py::handle status, py::handle intent, py::handle slots, py::handle candidates,
                     py::handle missing) {
    rt::require_str(status, "status");
    rt::require_str(intent, "intent");
    rt::require_dict(slots, "slots");
    py::list list = rt::require_list(candidates, "candidates");
    if (!missing.is_none()) rt::require_str(missing, "missing");
    const Keys& k = keys();

    py::list public_candidates;
    Py_ssize_t taken = std::min<Py_ssize_t>(PyList_GET_SIZE(list.ptr()), MAX_CANDIDATES);
    for (Py_ssize_t i = 0; i < taken; ++i) public_candidates.append(public_candidate(PyList_GET_ITEM(list.ptr(), i)));

    py::dict contract;
    contract["contract"] = py::str(CONTRACT);
    contract[k.planner_status] = status;
    contract["query_execution_allowed"] = false;
    contract[k.intent] = intent;
    contract[k.slots] = slots;
    contract[k.dataset_candidates] = public_candidates;
    py::list missing_information;
    if (!missing.is_none() && PyUnicode_GET_LENGTH(missing.ptr()) > 0) missing_information.append(missing);
    contract["missing_information"] = missing_information;
    const char* next_action = eq(status, k.candidate_ready) ? "get_fenwise"
                              : (!missing.is_none() && eq(missing, py::str("query"))) ? "clarify_query"
                                                                                      : "clarify_dataset";
    contract["next_action"] = py::str(next_action);
    guard_size(contract);
    return contract;
}

py::dict with_default_dataset_recommendation(py::handle result, py::handle candidate, bool override_existing) {
    py::dict given = rt::require_dict(result, "result");
    if (candidate.is_none()) return given;
    rt::require_dict(candidate, "candidate");
    const Keys& k = keys();

    py::object existing = rt::get(given, k.dataset_candidates);
    bool has_existing = rt::truthy(existing);
    if (!override_existing && eq(rt::get(given, k.planner_status), k.candidate_ready) && has_existing) {
        py::object first = item(existing, py::int_(0));
        if (!eq(rt::get(first, k.dataset_alias), rt::get(candidate, k.dataset_alias))) return given;
    }

    py::object intent = rt::get(given, k.intent);
    py::str intent_text = rt::truthy(intent) ? rt::text_of(intent) : py::str("typed_selection");
    py::object slots = rt::get(given, k.slots);
    PyObject* slots_copy = rt::truthy(slots) ? PyDict_Copy(rt::require_dict(slots, "slots").ptr()) : PyDict_New();
    if (!slots_copy) throw py::error_already_set();
    py::list only;
    only.append(candidate);
    py::dict rebuilt = make_result(k.candidate_ready, intent_text, py::reinterpret_steal<py::dict>(slots_copy), only,
                                   py::none());
    py::dict recommendation;
    recommendation["kind"] = py::str("instant_comprehensive");
    recommendation["confirmation_required"] = false;
    recommendation["auto_selected"] = true;
    rebuilt["default_dataset_recommendation"] = recommendation;
    // The cap holds for the contract as it leaves, recommendation included.
    guard_size(rebuilt);
    return rebuilt;
}

}  // namespace harbex::ulmacre
