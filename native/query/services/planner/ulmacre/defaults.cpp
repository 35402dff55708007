// The account's default dataset (the instant comprehensive dataset) and the
// default ad report.
#include "ulmacre.hpp"

#include <unordered_map>

namespace harbex::ulmacre {

namespace {

// hollin's metric test is a pure function of the term and the card's terms,
// and a question asks it again for the same cards call after call: its
// answers are kept by value (the texts held), for the function object they
// came from.
class MetricAnswers {
public:
    // The kept answer, or nullptr.
    const bool* find(PyObject* fn, size_t hash, PyObject* term, PyObject* terms) const {
        if (fn != fn_.ptr()) return nullptr;
        auto [from, to] = index_.equal_range(hash);
        for (auto it = from; it != to; ++it)
            if (same(entries_[it->second], term, terms)) return &entries_[it->second].covered;
        return nullptr;
    }
    // The texts of a call as they stand before it.
    static std::vector<py::object> texts_of(PyObject* term, PyObject* terms) {
        std::vector<py::object> texts;
        texts.push_back(py::reinterpret_borrow<py::object>(term));
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(terms); ++i)
            texts.push_back(py::reinterpret_borrow<py::object>(PyList_GET_ITEM(terms, i)));
        return texts;
    }
    void add(py::handle fn, size_t hash, std::vector<py::object> texts, bool covered) {
        if (fn.ptr() != fn_.ptr() || entries_.size() >= kMax) {
            entries_.clear();
            index_.clear();
            fn_ = py::reinterpret_borrow<py::object>(fn);
        }
        index_.emplace(hash, entries_.size());
        entries_.push_back({std::move(texts), covered});
    }

private:
    struct Entry {
        std::vector<py::object> texts;  // the term, then the card's terms
        bool covered;
    };
    static bool same(const Entry& e, PyObject* term, PyObject* terms) {
        if (e.texts.size() != static_cast<size_t>(PyList_GET_SIZE(terms)) + 1) return false;
        if (!rt::same_str(e.texts[0].ptr(), term)) return false;
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(terms); ++i)
            if (!PyUnicode_CheckExact(PyList_GET_ITEM(terms, i)) ||
                !rt::same_str(e.texts[static_cast<size_t>(i) + 1].ptr(), PyList_GET_ITEM(terms, i)))
                return false;
        return true;
    }
    static constexpr size_t kMax = 4096;
    py::object fn_;
    std::vector<Entry> entries_;
    std::unordered_multimap<size_t, size_t> index_;
};

size_t mix(size_t h, PyObject* s) {
    Py_hash_t v = PyObject_Hash(s);
    if (v == -1) throw py::error_already_set();
    return (h ^ static_cast<size_t>(v)) * 1099511628211ull;
}

}  // namespace

std::optional<size_t> card_terms_hash(py::handle card_terms) {
    PyObject* terms = card_terms.ptr();
    if (!PyList_CheckExact(terms)) return std::nullopt;
    size_t h = 1469598103934665603ull;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(terms); ++i) {
        PyObject* t = PyList_GET_ITEM(terms, i);
        if (!PyUnicode_CheckExact(t)) return std::nullopt;
        h = mix(h, t);
    }
    return h;
}

// The hash only picks where an answer is kept; an answer stands only for
// texts equal to the ones it was given for.
bool metric_term_is_covered(py::handle term, py::handle card_terms, std::optional<size_t> card_hash) {
    static MetricAnswers& cache = rt::keep(MetricAnswers{});
    py::object fn = host().hollin.attr(rt::interned<"metric_term_is_covered">());
    std::optional<size_t> key;
    if (card_hash && PyUnicode_CheckExact(term.ptr())) key = mix(*card_hash, term.ptr());
    if (key)
        if (const bool* known = cache.find(fn.ptr(), *key, term.ptr(), card_terms.ptr())) return *known;
    if (!key) return rt::truthy(fn(term, card_terms));
    std::vector<py::object> texts = MetricAnswers::texts_of(term.ptr(), card_terms.ptr());
    bool covered = rt::truthy(fn(term, card_terms));
    cache.add(fn, *key, std::move(texts), covered);
    return covered;
}

bool metric_term_is_covered(py::handle term, py::handle card_terms) {
    return metric_term_is_covered(term, card_terms, card_terms_hash(card_terms));
}

bool is_default_dataset_profile(py::handle profile) {
    const Keys& k = keys();
    static const py::str& name = rt::keep(py::str(DEFAULT_DATASET_DISPLAY_NAME));
    py::object expected = normalize(name);
    if (const CardView* view = card_view(profile)) {
        if (!eq(view->field(CardView::category), k.normal)) return false;
        return eq(expected, normalize(view->field(CardView::name))) ||
               eq(expected, normalize(view->field_or_none(CardView::description)));
    }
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
    // The normal forms of the select columns are taken here; their set is
    // made when a slot needs it (at once from a form that is not a text on,
    // as adding it may fail).
    std::vector<py::object> select_forms;
    py::object select_terms;
    auto fill = [&] {
        select_terms = py::set();
        for (const py::object& form : select_forms)
            if (PySet_Add(select_terms.ptr(), form.ptr()) < 0) throw py::error_already_set();
    };
    for (auto term : py::reinterpret_borrow<py::iterable>(item(card, k.select_column_terms))) {
        select_forms.push_back(normalize(term));
        if (!select_terms && !PyUnicode_CheckExact(select_forms.back().ptr())) fill();
        else if (select_terms && PySet_Add(select_terms.ptr(), select_forms.back().ptr()) < 0)
            throw py::error_already_set();
    }
    auto select_set = [&]() -> py::handle {
        if (!select_terms) fill();
        return select_terms;
    };
    for (auto [name, requested] : py::reinterpret_borrow<py::dict>(slots)) {
        if (slot_is_covered(found, name, requested, rules)) continue;
        // A dataset with a column that filters by platform can still narrow
        // to the requested platform.
        if (eq(name, k.platform) && PySet_GET_SIZE(intersection(platform_fields, select_set()).ptr()) > 0) continue;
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
    CardView* view = card_view(profile);
    u32view description = view ? view->normal(CardView::description)
                               : normalize_u32(rt::get(item(profile, k.card), k.description));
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
