// The account's default dataset (the instant comprehensive dataset) and the
// default ad report.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

bool metric_term_is_covered(py::handle term, py::handle card_terms) {
    return rt::truthy(host().hollin.attr("metric_term_is_covered")(term, card_terms));
}

bool is_default_dataset_profile(py::handle profile) {
    const Keys& k = keys();
    py::object expected = normalize(py::str(DEFAULT_DATASET_DISPLAY_NAME));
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
    u32 description = normalize_u32(rt::get(card, k.description));
    if (!has(slots, k.ad_type)) return false;
    if (has(slots, k.grain)) return false;
    if (!eq(new_set(item(item(profile, k.slots), k.ad_type)), new_set(item(slots, k.ad_type)))) return false;
    if (!rt::ends_with(description, U"广告数据集")) return false;
    return has_chinese_metric_evidence(query, profile);
}

bool has_chinese_metric_evidence(py::handle query, py::handle profile) {
    const Keys& k = keys();
    for (auto term : py::reinterpret_borrow<py::iterable>(item(item(profile, k.card), k.metric_terms))) {
        u32 normalized = normalize_u32(term);
        if (normalized.size() < 2 || is_ascii(normalized)) continue;
        if (term_matches(term, query)) return true;
    }
    return false;
}

}  // namespace harbex::ulmacre
