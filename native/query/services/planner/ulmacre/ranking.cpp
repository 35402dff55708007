// The semantic ranking key: seven integers, smaller is better, compared
// element by element before any score.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

py::set names_of(std::initializer_list<py::str> names) {
    py::set out;
    for (const auto& n : names) out.add(n);
    return out;
}

}  // namespace

// True when each requested term is covered, so an empty metric_terms gives true. The hash of the
// card's terms is worked out once and passed to each test; the first uncovered term ends the loop.
bool covers_requested_metrics(py::handle profile, py::handle metric_terms) {
    rt::require_dict(profile, "profile");
    py::object card_terms = item(item(profile, keys().card), keys().metric_terms);
    std::optional<size_t> card_hash = card_terms_hash(card_terms);
    for (auto term : py::reinterpret_borrow<py::iterable>(metric_terms))
        if (!metric_term_is_covered(term, card_terms, card_hash)) return false;
    return true;
}

// Adds up the value counts of the profile's slots that the request does not name: two unnamed
// slots with 3 and 2 values give 5, and naming the first leaves 2.
long unrequested_specificity(py::handle profile, py::handle slots) {
    rt::require_dict(profile, "profile");
    rt::require_dict(slots, "slots");
    const Keys& k = keys();
    long total = 0;
    py::dict supported = rt::require_dict(item(profile, k.slots), "profile slots");
    PyObject *name, *values;
    Py_ssize_t pos = 0;
    while (PyDict_Next(supported.ptr(), &pos, &name, &values)) {
        // PyDict_Next only lends its references, so the pair is held while the look-ups below may
        // run Python code.
        py::object held_name = py::reinterpret_borrow<py::object>(name), held_values = py::reinterpret_borrow<py::object>(values);
        if (has(slots, held_name)) continue;
        // A filterable platform slot with several values costs nothing, while one with a single
        // value still adds 1. The modes are read for the platform slot only.
        if (eq(held_name, k.platform) && eq(item(item(profile, k.slot_modes), k.platform), k.filterable) &&
            length(held_values) > 1)
            continue;
        total += static_cast<long>(length(held_values));
    }
    return total;
}

long unrequested_business_specificity(py::handle profile, py::handle slots) {
    rt::require_dict(profile, "profile");
    rt::require_dict(slots, "slots");
    const Keys& k = keys();
    long total = 0;
    for (const py::str& name : {k.ad_type, k.grain})
        if (!has(slots, name)) total += static_cast<long>(length(item(item(profile, k.slots), name)));
    return total;
}

Rank semantic_rank(py::handle profile, py::handle domains, py::handle slots, py::handle rules, py::handle query,
                   py::handle metric_terms) {
    rt::require_dict(profile, "profile");
    require_set(domains, "domains");
    rt::require_dict(slots, "slots");
    rt::require_dict(rules, "rules");
    rt::require_str(query, "query");
    const Keys& k = keys();
    Rank rank{};
    // Without requested metrics this place is 0 and the card's terms are not read.
    rank[0] = rt::truthy(metric_terms) && !covers_requested_metrics(profile, metric_terms) ? 1 : 0;
    bool hinted_query = !business_hint_rows(query).empty();
    // A profile is looked up only when the query has hint rows, so a query without any leaves
    // rank[1] at 0 for each profile.
    const HintRow* hint_match = hinted_query ? dataset_business_hint_row(profile, query) : nullptr;
    rank[1] = hinted_query && !hint_match ? 1 : 0;
    long filter_penalty = 0;
    py::object modes = item(profile, k.slot_modes);
    PyObject *name, *values;
    Py_ssize_t pos = 0;
    // Two requested values in a filterable slot add 2. A plain dict of modes lacking a requested
    // slot raises KeyError.
    while (PyDict_Next(slots.ptr(), &pos, &name, &values))
        if (eq(item(modes, name), k.filterable)) filter_penalty += static_cast<long>(length(values));
    static const py::set& business_slots = rt::keep(names_of({k.ad_type, k.grain}));
    static const py::set& platform_slot = rt::keep(names_of({k.platform}));
    // The same count is taken over separate slots, so ad_type and grain weigh before the
    // unrequested total and platform after it.
    rank[2] = slot_extra_count(profile, slots, rules, business_slots);
    rank[3] = unrequested_specificity(profile, slots);
    rank[4] = slot_extra_count(profile, slots, rules, platform_slot);
    rank[5] = filter_penalty;
    // One-sided: profile domains {a, b, c} against requested {a, d} give 2, and d is not counted.
    rank[6] = difference_size(item(profile, k.domains), domains);
    return rank;
}

py::tuple rank_tuple(const Rank& rank) {
    py::tuple out(rank.size());
    for (size_t i = 0; i < rank.size(); ++i) {
        PyObject* v = PyLong_FromLong(rank[i]);
        if (!v) throw py::error_already_set();
        // The tuple takes over the reference to v, so v is not released here.
        PyTuple_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), v);
    }
    return out;
}

}  // namespace harbex::ulmacre
