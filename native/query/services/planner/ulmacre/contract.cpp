// The dataset-selection contract: assembly, the public form of candidate
// records and the output cap, and the rebuild around the default dataset.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

// A key that is not a string, or is the empty string, counts as public. The length is tested first
// because reading character 0 needs one to exist.
bool is_internal_key(py::handle key) {
    if (!rt::is_str(key)) return false;
    return PyUnicode_GET_LENGTH(key.ptr()) > 0 && PyUnicode_READ_CHAR(key.ptr(), 0) == U'_';
}

// Only the record's own keys are filtered: {"_score": 3, "dataset_alias": "a"} leaves
// {"dataset_alias": "a"}, while underscore keys inside a nested value stay.
py::dict public_candidate(py::handle record) {
    if (!rt::is_dict(record)) rt::type_error("candidate", "dict", record);
    py::dict out = rt::sized_dict(PyDict_GET_SIZE(record.ptr()));
    PyObject *key, *value;
    Py_ssize_t pos = 0;
    while (PyDict_Next(record.ptr(), &pos, &key, &value)) {
        if (is_internal_key(key)) continue;
        // The key and value are held across the insertion, which may run
        // Python code.
        py::object k = py::reinterpret_borrow<py::object>(key), v = py::reinterpret_borrow<py::object>(value);
        put(out, k, v);
    }
    return out;
}

// A contract whose compact UTF-8 JSON passes the cap is returned as built;
// nothing is ever truncated to fit.
void guard_size(size_t bytes) {
    // A contract of exactly MAX_OUTPUT_BYTES still passes.
    if (bytes > MAX_OUTPUT_BYTES) harbex::rt::raise_coded(PyExc_ValueError, "planner_output_too_large", "the contract is larger than " + std::to_string(MAX_OUTPUT_BYTES) + " bytes of compact JSON (MAX_OUTPUT_BYTES); ask a narrower question or a smaller top_n");
}

py::str kept_str(const char* text) { return py::reinterpret_steal<py::str>(PyUnicode_InternFromString(text)); }

struct ContractTexts {
    py::str contract = kept_str("contract"), contract_name = kept_str(CONTRACT);
    py::str execution = kept_str("query_execution_allowed"), missing = kept_str("missing_information");
    py::str next_action = kept_str("next_action"), query = kept_str("query");
    py::str get_fenwise = kept_str("get_fenwise"), clarify_query = kept_str("clarify_query");
    py::str clarify_dataset = kept_str("clarify_dataset");
};

const ContractTexts& texts() {
    // Built on first use, since Python strings cannot be made before the interpreter runs.
    static const ContractTexts& t = rt::keep(ContractTexts{});
    return t;
}

// The keys of a contract, in its order.
const py::dict& contract_shape() {
    // The None values only hold the places. assemble fills each of these keys, so a key added here
    // needs its own put there.
    static const py::dict& shape = rt::keep([] {
        const ContractTexts& t = texts();
        const Keys& k = keys();
        py::dict d;
        for (const py::str& key : {t.contract, k.planner_status, t.execution, k.intent, k.slots, k.dataset_candidates,
                                   t.missing, t.next_action})
            d[key] = py::none();
        return d;
    }());
    return shape;
}

// The contract and the size of its compact JSON (guarded).
py::dict assemble(py::handle status, py::handle intent, py::handle slots, py::handle candidates, py::handle missing,
                  size_t& bytes) {
    rt::require_str(status, "status");
    rt::require_str(intent, "intent");
    rt::require_dict(slots, "slots");
    py::list list = rt::require_list(candidates, "candidates");
    if (!missing.is_none()) rt::require_str(missing, "missing");
    const Keys& k = keys();

    py::list public_candidates;
    // Candidates past the cap are dropped in the caller's order, so the best must come first. The
    // dropped ones are not even checked to be dicts.
    Py_ssize_t taken = std::min<Py_ssize_t>(PyList_GET_SIZE(list.ptr()), MAX_CANDIDATES);
    for (Py_ssize_t i = 0; i < taken; ++i) public_candidates.append(public_candidate(PyList_GET_ITEM(list.ptr(), i)));

    const ContractTexts& t = texts();
    py::dict contract = record_like(contract_shape());
    put(contract, t.contract, t.contract_name);
    put(contract, k.planner_status, status);
    put(contract, t.execution, py::handle(Py_False));
    put(contract, k.intent, intent);
    put(contract, k.slots, slots);
    put(contract, k.dataset_candidates, public_candidates);
    py::list missing_information;
    // An empty string counts as None, so the list holds one entry or none.
    if (!missing.is_none() && PyUnicode_GET_LENGTH(missing.ptr()) > 0) missing_information.append(missing);
    put(contract, t.missing, missing_information);
    // Status is asked first: a ready contract gets get_fenwise whatever is missing. Otherwise
    // missing "query" gives clarify_query, and anything else, None included, gives
    // clarify_dataset.
    const py::str& next_action = eq(status, k.candidate_ready)                  ? t.get_fenwise
                                 : (!missing.is_none() && eq(missing, t.query)) ? t.clarify_query
                                                                                : t.clarify_dataset;
    put(contract, t.next_action, next_action);
    // Measured after the last put. A key put in later is not in this count, and its caller must
    // add the bytes and guard again.
    bytes = rt::compact_json_bytes(contract);
    guard_size(bytes);
    return contract;
}

py::dict recommendation_block() {
    py::dict recommendation = rt::sized_dict(3);
    put(recommendation, rt::interned<"kind">(), rt::interned<"instant_comprehensive">());
    put(recommendation, rt::interned<"confirmation_required">(), py::handle(Py_False));
    put(recommendation, rt::interned<"auto_selected">(), py::handle(Py_True));
    return recommendation;
}

// What the recommendation adds to a contract's compact JSON: a comma and
// its entry.
size_t recommendation_bytes() {
    static const size_t bytes = [] {
        // The entry is measured inside a dict of its own, then the two braces come off and the
        // joining comma goes on: {"a":1} is 7 bytes and adds ,"a":1 to a contract, which is 6. The
        // key must stay the one with_default_dataset_recommendation puts. One measurement serves
        // every call because the block is constant.
        py::dict only;
        only["default_dataset_recommendation"] = recommendation_block();
        return rt::compact_json_bytes(only) - 2 + 1;
    }();
    return bytes;
}

}  // namespace

py::dict make_result(py::handle status, py::handle intent, py::handle slots, py::handle candidates,
                     py::handle missing) {
    size_t bytes = 0;
    return assemble(status, intent, slots, candidates, missing, bytes);
}

py::dict with_default_dataset_recommendation(py::handle result, py::handle candidate, bool override_existing) {
    py::dict given = rt::require_dict(result, "result");
    if (candidate.is_none()) return given;
    rt::require_dict(candidate, "candidate");
    const Keys& k = keys();

    py::object existing = rt::get(given, k.dataset_candidates);
    bool has_existing = rt::truthy(existing);
    // Without override, a ready contract led by another dataset is returned as it came. If its
    // first alias equals the candidate's, it is rebuilt and its other candidates are lost. A
    // contract that is not ready, or has no candidates, is always rebuilt.
    if (!override_existing && eq(rt::get(given, k.planner_status), k.candidate_ready) && has_existing) {
        py::object first = item(existing, py::int_(0));
        if (!eq(rt::get(first, k.dataset_alias), rt::get(candidate, k.dataset_alias))) return given;
    }

    py::object intent = rt::get(given, k.intent);
    // assemble takes only a string intent, so an absent or empty one becomes typed_selection and
    // other values are turned into text.
    py::str intent_text = rt::truthy(intent) ? rt::text_of(intent) : py::str("typed_selection");
    py::object slots = rt::get(given, k.slots);
    // The copy keeps the rebuilt contract from sharing the given slots dict, though nested values
    // are still shared. Either branch yields a new reference, which the assemble call below takes
    // over.
    PyObject* slots_copy = rt::truthy(slots) ? PyDict_Copy(rt::require_dict(slots, "slots").ptr()) : PyDict_New();
    if (!slots_copy) throw py::error_already_set();
    py::list only;
    only.append(candidate);
    size_t bytes = 0;
    // Only intent and slots carry over from the given contract. Passing None for missing clears
    // missing_information, and the ready status sets get_fenwise.
    py::dict rebuilt = assemble(k.candidate_ready, intent_text, py::reinterpret_steal<py::dict>(slots_copy), only,
                                py::none(), bytes);
    put(rebuilt, rt::interned<"default_dataset_recommendation">(), recommendation_block());
    // The cap holds for the contract as it leaves, recommendation included.
    guard_size(bytes + recommendation_bytes());
    return rebuilt;
}

}  // namespace harbex::ulmacre
