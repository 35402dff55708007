// harbex.query.services.planner.ulmacre: dataset card intake, slot coverage
// and the planner contract; the dataset candidate pipeline plan_query.
#include "ulmacre.hpp"
#include "rt/pyclass.hpp"

#include <climits>

namespace rt = harbex::rt;
namespace ul = harbex::ulmacre;

namespace {

// top_n as plan_query binds it: another kind of number becomes an int (a
// fraction truncated toward zero, a bool 0 or 1); anything else is refused.
long bind_top_n(py::handle value) {
    // A single owning object holds the int on both paths, so the conversion to long below is
    // written once and the reference is released even when a later step throws.
    py::object number;
    // Subclasses of int pass too, and bool is one of them: True takes this path and comes out as 1
    // without touching the numbers module.
    if (PyLong_Check(value.ptr())) {
        number = py::reinterpret_borrow<py::object>(value);
    } else {
        // The class is looked up on the first value that is not an int and then held for good.
        // Releasing the reference on purpose means no destructor touches Python after the
        // interpreter has shut down. If the import throws, the static stays uninitialised and the
        // next call tries again.
        static PyObject* number_abc = py::object(py::module_::import("numbers").attr("Number")).release().ptr();
        // This test must come before the conversion: PyNumber_Long also parses text, so without it
        // the string "3" would be accepted as 3.
        if (!rt::is_instance(value, number_abc)) rt::type_error("top_n", "a number", value);
        // Truncation works on both sides of zero: 2.9 gives 2 and -2.9 gives -2.
        PyObject* converted = PyNumber_Long(value.ptr());
        if (!converted) {
            // A complex value is a Number yet has no int conversion, so Python's TypeError is
            // replaced by one that names the argument. Other errors keep their own type: a NaN
            // leaves as ValueError and an infinity as OverflowError.
            if (PyErr_ExceptionMatches(PyExc_TypeError)) {
                // The pending Python error has to be cleared before a new one is raised in its
                // place.
                PyErr_Clear();
                rt::type_error("top_n", "a number convertible to int", value);
            }
            throw py::error_already_set();
        }
        // PyNumber_Long returns a new reference, so it is taken over here; borrowing it would leak
        // one int per call.
        number = py::reinterpret_steal<py::object>(converted);
    }
    int overflow = 0;
    // An int too large for long is reported through overflow, with -1 returned and no Python
    // exception set. The two overflow tests therefore come before the test for -1, which would
    // otherwise let such a value through as a plain -1.
    long n = PyLong_AsLongAndOverflow(number.ptr(), &overflow);
    // Values out of range are clamped instead of refused: 10**30 becomes LONG_MAX and -10**30
    // becomes LONG_MIN, so the caller sees a very large or very small count and no error.
    if (overflow > 0) return LONG_MAX;
    if (overflow < 0) return LONG_MIN;
    // The result -1 is both a valid top_n and the error mark, and only a pending exception tells
    // them apart. A top_n of -1 is returned as it is.
    if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
    return n;
}

// Both planning entries go through here, so they bind and refuse arguments alike. A null
// unrecommended means the caller wants the one answer only; otherwise it must point to an object
// that outlives the call.
py::object plan_query_checked(py::object query, py::object cards, py::object rules, py::object top_n,
                              py::object recommend_default_dataset, py::object* unrecommended) {
    // The order of the checks decides which error a caller sees: with a wrong top_n and a wrong
    // query together, top_n is reported. Both conversions may run Python code and raise before the
    // other arguments are looked at.
    long n = bind_top_n(top_n);
    bool recommend = rt::truthy(recommend_default_dataset);
    // The three checks cover the outer types only. What the cards and the rules contain is left to
    // the selection itself.
    if (!rt::is_exact_str(query)) rt::type_error("query", "str", query);
    if (!rt::is_exact_list(cards)) rt::type_error("cards", "list", cards);
    if (!rt::is_exact_dict(rules)) rt::type_error("rules", "dict", rules);
    return ul::kept_plan_query(query, cards, rules, n, recommend, unrecommended);
}

py::object plan_query_entry(py::object query, py::object cards, py::object rules, py::object top_n,
                            py::object recommend_default_dataset) {
    return plan_query_checked(query, cards, rules, top_n, recommend_default_dataset, nullptr);
}

// plan_query with the default dataset recommended, and what it answers
// with the recommendation off when that differs (None when it would not):
// one selection for a caller that may need both.
py::tuple plan_query_both(py::object query, py::object cards, py::object rules, py::object top_n) {
    // None is the starting value, so it is also what the caller gets when the selection has no
    // differing answer to store.
    py::object unrecommended = py::none();
    // The recommendation is fixed to true because the second answer is defined against it; a
    // caller who wants only the answer without it uses plan_query with
    // recommend_default_dataset=False.
    py::object selection = plan_query_checked(query, cards, rules, top_n, py::bool_(true), &unrecommended);
    return py::make_tuple(selection, unrecommended);
}

// Every entry that reads normal forms keeps those it meets for its own
// call (NormalizeMemo); plan_query opens its own.
void bind_functions(py::module_& m) {
    // The argument and the result are described to Python readers by the rt::types text, since the
    // lambda's own parameter is a bare object and tells them nothing.
    m.def("load_authorized_cards", [](py::object adapter) { return ul::load_authorized_cards(adapter); },
          "The validated list of the account's authorised dataset cards, built in memory from the adapter's "
          "metadata. Raises ValueError \"invalid_cards:...\" when a card breaks the structure rules; errors of the "
          "card builder reach the caller unchanged.",
          py::arg("adapter"), rt::types("adapter: harbex.query.services.planner.metadata_adapter.MetadataAdapter -> list[dict[str, object]]"));
    m.def("_validate_cards", [](py::object cards) { return ul::validate_cards(cards); }, py::arg("cards"));
    m.def("_validate_string_list", [](py::object value, py::object label) {
        // The label is checked and encoded before validate_string_list runs, so a label that is
        // not a str is reported even when the value is faulty as well.
        return ul::validate_string_list(value, rt::to_utf8(rt::require_str(label, "label")));
    }, py::arg("value"), py::arg("label"));

    m.def("_result", [](py::object status, py::object intent, py::object slots, py::object candidates,
                        py::object missing) { return ul::make_result(status, intent, slots, candidates, missing); },
          py::arg("status"), py::arg("intent"), py::arg("slots"), py::arg("candidates"), py::arg("missing"));
    // override_existing is keyword-only, so a third positional argument raises TypeError. It is
    // read by truthiness, so 1 or a non-empty list counts as true.
    m.def("_with_default_dataset_recommendation", [](py::object result, py::object candidate, py::object override_existing) {
        return ul::with_default_dataset_recommendation(result, candidate, rt::truthy(override_existing));
    }, py::arg("result"), py::arg("candidate"), py::kw_only(), py::arg("override_existing") = false);

    m.def("_covers", [](py::object profile, py::object domains, py::object slots, py::object rules) {
        // Helpers such as kept_u32 throw std::logic_error when no memo is open, so a new entry
        // that reaches them needs this line first. The views they return point into the memo and
        // die with it; only Python objects or plain values may leave the lambda. If a memo is
        // already open on this thread, this one does nothing and the outer one is shared and
        // released by its owner.
        ul::NormalizeMemo memo;
        return ul::covers(profile, domains, slots, rules);
    }, py::arg("profile"), py::arg("domains"), py::arg("slots"), py::arg("rules"));
    m.def("_domains_are_covered", [](py::object profile, py::object domains, py::object rules) {
        ul::NormalizeMemo memo;
        return ul::domains_are_covered(profile, domains, rules);
    }, py::arg("profile"), py::arg("domains"), py::arg("rules"));
    m.def("_slot_is_covered", [](py::object profile, py::object name, py::object requested, py::object rules) {
        // An open memo also changes how term_present works: it first compares normal forms and
        // asks the host's term test only when the text can hold the term. Without a memo each test
        // goes straight to the host.
        ul::NormalizeMemo memo;
        return ul::slot_is_covered(profile, name, requested, rules);
    }, py::arg("profile"), py::arg("name"), py::arg("requested"), py::arg("rules"));
    m.def("_expanded_values", [](py::object name, py::object values, py::object rules) {
        ul::NormalizeMemo memo;
        return ul::expanded_values(name, values, rules);
    }, py::arg("name"), py::arg("values"), py::arg("rules"));
    m.def("_semantics_are_compatible", [](py::object slots, py::object rules) {
        ul::NormalizeMemo memo;
        // The dict check belongs to this binding; _covers hands its slots on unchecked, so a wrong
        // type may surface there with another message.
        return ul::semantics_are_compatible(rt::require_dict(slots, "slots"), rules);
    }, py::arg("slots"), py::arg("rules"));
    m.def("_slot_extra_count", [](py::object profile, py::object slots, py::object rules, py::object names) {
        ul::NormalizeMemo memo;
        return ul::slot_extra_count(profile, rt::require_dict(slots, "slots"), rules, names);
    }, py::arg("profile"), py::arg("slots"), py::arg("rules"), py::arg("names"));

    m.def("_description_candidate_profiles", [](py::object candidates, py::object profiles) {
        return ul::description_candidate_profiles(candidates, profiles);
    }, py::arg("candidates"), py::arg("profiles"));
    m.def("_semantic_query_without_candidate_identity", [](py::object query, py::object candidates, py::object profiles) {
        ul::NormalizeMemo memo;
        return ul::semantic_query_without_candidate_identity(query, candidates, profiles);
    }, py::arg("query"), py::arg("candidates"), py::arg("profiles"));
    m.def("_raw_slot_reading", [](py::object query, py::object rules) { return ul::raw_slot_reading(query, rules); },
          py::arg("query"), py::arg("rules"));
    m.def("_extra_slot_terms", [](py::object profile, py::object slots, py::object rules) {
        ul::NormalizeMemo memo;
        return ul::extra_slot_terms(profile, rt::require_dict(slots, "slots"), rules);
    }, py::arg("profile"), py::arg("slots"), py::arg("rules"));
    m.def("_attach_slot_coverage", [](py::object candidates, py::object profiles, py::object slot_readings,
                                      py::object rules) {
        ul::NormalizeMemo memo;
        // The lambda returns nothing, so Python receives None and any effect can be seen only in
        // the objects passed in.
        ul::attach_slot_coverage(candidates, profiles, slot_readings, rules);
    }, py::arg("candidates"), py::arg("profiles"), py::arg("slot_readings"), py::arg("rules"));

    // The bound function takes plain objects on purpose. With a long parameter pybind11 would
    // refuse a float before bind_top_n could truncate it, whereas here a top_n of 2.9 is accepted
    // and becomes 2.
    m.def("plan_query", &plan_query_entry,
          "The dataset-selection dict (planner_contract_v2) of query over the given cards and intent rules: "
          "candidate_ready with the decided dataset, or clarify_required, with at most MAX_CANDIDATES candidates "
          "and never a dataset outside cards. Raises ValueError with a bare code when the cards are invalid or the "
          "contract would be too large (planner_output_too_large).",
          py::arg("query"), py::arg("cards"), py::arg("rules"),
          py::arg("top_n") = 3, py::kw_only(), py::arg("recommend_default_dataset") = true,
          rt::types("query: str, cards: list[dict[str, object]], rules: dict[str, object], top_n: int, "
                    "recommend_default_dataset: bool -> DatasetSelection"));
    // The result is a pair, the selection and then the differing answer or None. There is no
    // recommend_default_dataset argument to pass.
    m.def("_plan_query_both", &plan_query_both, py::arg("query"), py::arg("cards"), py::arg("rules"),
          py::arg("top_n") = 3);
    m.def("_query_tokens", [](py::object query, py::object matched_terms) {
        // Within the memo, texts are matched by value, so two equal strings are normalised once.
        // Forms of catalogue and rule texts can also outlast the call, as long as the host's
        // normaliser is unchanged.
        ul::NormalizeMemo memo;
        return ul::query_tokens(query, matched_terms);
    }, py::arg("query"), py::arg("matched_terms"));

    m.def("_identifier_in_query", [](py::object query, py::object identifier) {
        ul::NormalizeMemo memo;
        return ul::identifier_in_query(query, identifier);
    }, py::arg("query"), py::arg("identifier"));
    m.def("_explicit_candidates", [](py::object query, py::object profiles) {
        ul::NormalizeMemo memo;
        return ul::explicit_candidates(query, profiles);
    }, py::arg("query"), py::arg("profiles"));
    m.def("_description_candidates", [](py::object query, py::object profiles) {
        ul::NormalizeMemo memo;
        return ul::description_candidates(query, profiles);
    }, py::arg("query"), py::arg("profiles"));
    m.def("_description_candidates_cover_constraints", [](py::object candidates, py::object profiles,
                                                          py::object domains, py::object slots, py::object rules) {
        ul::NormalizeMemo memo;
        return ul::description_candidates_cover_constraints(candidates, profiles, domains, slots, rules);
    }, py::arg("candidates"), py::arg("profiles"), py::arg("domains"), py::arg("slots"), py::arg("rules"));

    m.def("_permission_enum_requested", [](py::object query) {
        ul::NormalizeMemo memo;
        return ul::permission_enum_requested(rt::require_str(query, "query"));
    }, py::arg("query"));
    m.def("_enumeration_question", [](py::object query) {
        ul::NormalizeMemo memo;
        return ul::enumeration_question(rt::require_str(query, "query"));
    }, py::arg("query"));
    ul::export_function_patterns(m);
    m.def("_component_field_terms", [](py::object card) {
        ul::NormalizeMemo memo;
        return ul::component_field_terms(rt::require_dict(card, "card"));
    }, py::arg("card"));
    m.def("_permission_enum_component_candidates", [](py::object query, py::object profiles) {
        ul::NormalizeMemo memo;
        // C++ does not fix the order in which function arguments are evaluated, so when both are
        // of the wrong type, do not rely on which one the error names.
        return ul::permission_enum_component_candidates(rt::require_str(query, "query"),
                                                        rt::require_list(profiles, "profiles"));
    }, py::arg("query"), py::arg("profiles"));

    m.def("_is_default_dataset_profile", [](py::object profile) {
        ul::NormalizeMemo memo;
        return ul::is_default_dataset_profile(rt::require_dict(profile, "profile"));
    }, py::arg("profile"));
    m.def("_default_dataset_candidate", [](py::object profiles, py::object domains, py::object slots,
                                           py::object metrics, py::object rules) {
        ul::NormalizeMemo memo;
        return ul::default_dataset_candidate(profiles, domains, slots, metrics, rules);
    }, py::arg("profiles"), py::arg("domains"), py::arg("slots"), py::arg("metrics"), py::arg("rules"));
    m.def("_default_ad_report", [](py::object profile, py::object slots, py::object query) {
        ul::NormalizeMemo memo;
        return ul::default_ad_report(rt::require_dict(profile, "profile"), rt::require_dict(slots, "slots"),
                                     rt::require_str(query, "query"));
    }, py::arg("profile"), py::arg("slots"), py::arg("query"));
    m.def("_has_chinese_metric_evidence", [](py::object query, py::object profile) {
        ul::NormalizeMemo memo;
        return ul::has_chinese_metric_evidence(rt::require_str(query, "query"), rt::require_dict(profile, "profile"));
    }, py::arg("query"), py::arg("profile"));

    m.def("_business_hint_targets", [](py::object query) {
        ul::NormalizeMemo memo;
        return ul::business_hint_targets(query);
    },
          py::arg("query"));
    m.def("_dataset_business_hint", [](py::object profile, py::object query) {
        ul::NormalizeMemo memo;
        return ul::dataset_business_hint(profile, query);
    }, py::arg("profile"), py::arg("query"));

    // query must be given here, while _semantic_rank defaults it to an empty text. The default for
    // metric_terms is one tuple made at import and shared by the calls, which is sound because a
    // tuple cannot be changed.
    m.def("_score_profile", [](py::object profile, py::object domains, py::object slots, py::object residual_terms,
                               py::object rules, py::object query, py::object metric_terms) {
        ul::NormalizeMemo memo;
        // The C++ score is turned into a Python record inside the return expression, so the
        // conversion finishes while the memo is still open.
        return ul::score_profile(profile, domains, slots, residual_terms, rules, query, metric_terms).record();
    }, py::arg("profile"), py::arg("domains"), py::arg("slots"), py::arg("residual_terms"), py::arg("rules"),
          py::arg("query"), py::arg("metric_terms") = py::tuple());
    m.def("_matching_fragments", [](py::object fragments, py::object text) {
        ul::NormalizeMemo memo;
        return ul::matching_fragments(fragments, text);
    }, py::arg("fragments"), py::arg("text"));

    m.def("_semantic_rank", [](py::object profile, py::object domains, py::object slots, py::object rules,
                               py::object query, py::object metric_terms) {
        ul::NormalizeMemo memo;
        // As with the score, the C++ rank becomes a Python object before the memo closes.
        return ul::rank_tuple(ul::semantic_rank(profile, domains, slots, rules, query, metric_terms));
    }, py::arg("profile"), py::arg("domains"), py::arg("slots"), py::arg("rules"), py::arg("query") = py::str(""),
          py::arg("metric_terms") = py::tuple());
    m.def("_covers_requested_metrics", [](py::object profile, py::object metric_terms) {
        ul::NormalizeMemo memo;
        return ul::covers_requested_metrics(profile, metric_terms);
    }, py::arg("profile"), py::arg("metric_terms"));
    m.def("_unrequested_specificity", [](py::object profile, py::object slots) {
        ul::NormalizeMemo memo;
        return ul::unrequested_specificity(profile, slots);
    }, py::arg("profile"), py::arg("slots"));
    m.def("_unrequested_business_specificity", [](py::object profile, py::object slots) {
        ul::NormalizeMemo memo;
        return ul::unrequested_business_specificity(profile, slots);
    }, py::arg("profile"), py::arg("slots"));
}

}  // namespace

// This body runs once, on first import. An exception from any step makes the import fail, so no
// caller gets a half-filled module.
PYBIND11_MODULE(ulmacre, m) {
    m.doc() = "Dataset selection: card intake, slot coverage, the planner contract and plan_query.";
    // The normaliser and the term test are reached through host(), so the binding to the host
    // comes first, ahead of any function that could call them.
    ul::bind_host(m);
    ul::build_tables(m);
    // The dataset-selection contract as a host reads it; the candidates' and
    // the slots' records vary with the cards.
    rt::declare_types(m, R"(
from typing import Literal, TypedDict

class DatasetSelection(TypedDict, total=False):
    """The dataset-selection contract ("planner_contract_v2"): planner_status "candidate_ready" with the decided
    dataset first among dataset_candidates, or "clarify_required" with what is missing; the intent and slots
    read from the question, and the next action."""
    contract: str
    planner_status: Literal["candidate_ready", "clarify_required"]
    query_execution_allowed: bool
    intent: str | None
    slots: dict[str, object]
    dataset_candidates: list[dict[str, object]]
    missing_information: list[object]
    next_action: Literal["get_fenwise", "clarify_dataset", "clarify_query"]
    default_dataset_recommendation: dict[str, object]
)");
    // The signature text of plan_query names DatasetSelection, declared just above, so renaming
    // the type means changing both places.
    bind_functions(m);
    // This comes last, when m already holds its functions; one bound after this call would not be
    // there when it runs.
    rt::call_interface(m);
}
