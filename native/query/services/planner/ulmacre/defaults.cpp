// The account's default dataset (the instant comprehensive dataset) and the
// default ad report.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

// hollin's metric test is a pure function of the term and the card's terms,
// and a question asks it again for the same cards call after call: its
// answers are kept by value, for the function object they came from.
struct MetricAnswers {
    py::object fn;
    py::dict answers;  // (term, tuple of card terms) -> bool
};
constexpr Py_ssize_t kMaxMetricAnswers = 4096;

// The key of a call, or None when the arguments are not plain texts.
py::object metric_key(py::handle term, py::handle card_terms) {
    if (!PyUnicode_CheckExact(term.ptr()) || !PyList_CheckExact(card_terms.ptr())) return py::none();
    Py_ssize_t n = PyList_GET_SIZE(card_terms.ptr());
    py::tuple terms(n);
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* t = PyList_GET_ITEM(card_terms.ptr(), i);
        if (!PyUnicode_CheckExact(t)) return py::none();
        Py_INCREF(t);
        PyTuple_SET_ITEM(terms.ptr(), i, t);
    }
    return py::make_tuple(term, terms);
}

}  // namespace

bool metric_term_is_covered(py::handle term, py::handle card_terms) {
    static const py::str& name = rt::keep(py::str("metric_term_is_covered"));
    static MetricAnswers& cache = rt::keep(MetricAnswers{});
    py::object fn = host().hollin.attr(name);
    py::object key = metric_key(term, card_terms);
    if (!key.is_none() && fn.ptr() == cache.fn.ptr()) {
        PyObject* hit = PyDict_GetItemWithError(cache.answers.ptr(), key.ptr());
        if (hit) return hit == Py_True;
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    bool covered = rt::truthy(fn(term, card_terms));
    if (key.is_none()) return covered;
    if (fn.ptr() != cache.fn.ptr() || PyDict_GET_SIZE(cache.answers.ptr()) >= kMaxMetricAnswers) {
        cache.answers = py::dict();
        cache.fn = fn;
    }
    if (PyDict_SetItem(cache.answers.ptr(), key.ptr(), covered ? Py_True : Py_False) < 0) throw py::error_already_set();
    return covered;
}

bool is_default_dataset_profile(py::handle profile) {
    const Keys& k = keys();
    static const py::str& name = rt::keep(py::str(DEFAULT_DATASET_DISPLAY_NAME));
    py::object expected = normalize(name);
    py::object card = item(profile, k.card);
    if (!eq(item(card, k.dataset_category), k.normal)) return false;
    return eq(expected, normalize(item(card, k.dataset_name))) || eq(expected, normalize(rt::get(card, k.description)));
}

py::object default_dataset_candidate(py::handle profiles, py::handle domains, py::handle slots, py::handle metrics,
                                     py::handle rules) {
    rt::require_list(profiles, "profiles");
    require_set(domains, "domains");
    rt::require_dict(slots, "slots");
    rt::require_list(metrics, "metrics");
    rt::require_dict(rules, "rules");
    const Keys& k = keys();
    py::object found;
    int count = 0;
    for (auto profile : py::reinterpret_borrow<py::list>(profiles)) {
        if (!is_default_dataset_profile(profile)) continue;
        ++count;
        found = py::reinterpret_borrow<py::object>(profile);
    }
    if (count != 1) return py::none();
    py::object card = item(found, k.card);
    if (!domains_are_covered(found, domains, rules)) return py::none();

    py::set platform_fields = new_set(item(item(rules, k.filter_fields), k.platform));
    py::set select_terms;
    for (auto term : py::reinterpret_borrow<py::iterable>(item(card, k.select_column_terms)))
        select_terms.add(normalize(term));
    for (auto [name, requested] : py::reinterpret_borrow<py::dict>(slots)) {
        if (slot_is_covered(found, name, requested, rules)) continue;
        // A dataset with a column that filters by platform can still narrow
        // to the requested platform.
        if (eq(name, k.platform) && PySet_GET_SIZE(intersection(platform_fields, select_terms).ptr()) > 0) continue;
        return py::none();
    }
    py::object card_metrics = item(card, k.metric_terms);
    for (auto term : py::reinterpret_borrow<py::list>(metrics))
        if (!metric_term_is_covered(term, card_metrics)) return py::none();

    py::dict record = candidate_record(card, EXPLICIT_DESCRIPTION_SCORE, "default_instant_comprehensive");
    record[k.grain_coverage] = extra_slot_terms(found, slots, rules);
    record[k.semantic_rank] = 0;
    return record;
}

bool default_ad_report(py::handle profile, py::handle slots, py::handle query) {
    const Keys& k = keys();
    py::object card = item(profile, k.card);
    u32view description = normalize_u32(rt::get(card, k.description));
    if (!has(slots, k.ad_type)) return false;
    if (has(slots, k.grain)) return false;
    if (!eq(new_set(item(item(profile, k.slots), k.ad_type)), new_set(item(slots, k.ad_type)))) return false;
    if (!rt::ends_with(description, U"广告数据集")) return false;
    return has_chinese_metric_evidence(query, profile);
}

bool has_chinese_metric_evidence(py::handle query, py::handle profile) {
    const Keys& k = keys();
    for (auto term : py::reinterpret_borrow<py::iterable>(item(item(profile, k.card), k.metric_terms))) {
        u32view normalized = normalize_u32(term);
        if (normalized.size() < 2 || is_ascii(normalized)) continue;
        if (term_matches(term, query)) return true;
    }
    return false;
}

}  // namespace harbex::ulmacre
