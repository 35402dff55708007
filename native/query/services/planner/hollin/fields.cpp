#include "fields.hpp"

#include "gates.hpp"
#include "occurrence.hpp"

#include <unordered_set>
#include <utility>

namespace harbex::hollin {

namespace {

void add_if_absent(py::dict& matched, const std::string& field, const std::string& wording) {
    py::str key(field);
    if (!matched.contains(key)) matched[key] = py::str(wording);
}

}  // namespace

NormalizedText::NormalizedText(u32 normalized)
    : text(std::move(normalized)),
      same_again(rt::normalize_keeps(text.data(), PyUnicode_4BYTE_KIND, text.size())) {
    if (!same_again) again = rt::normalize_u32(rt::from_u32(text));
}

py::dict requested_canonical_fields(const NormalizedText& normalized, const std::vector<py::object>& protected_terms) {
    const u32view text = normalized.text;
    const Vocabulary& v = vocabulary();
    py::dict matched;
    std::vector<u32> protected_normalized;
    protected_normalized.reserve(protected_terms.size());
    for (const auto& item : protected_terms) protected_normalized.push_back(rt::normalize_u32(item));

    const rt::CharSet chars(text);
    for (const auto& field : v.field_query_terms) {
        for (const auto& w : field.wordings) {
            if (chars.may_contain(w.normalized) && has_uncovered_occurrence(w.normalized, text, protected_normalized)) {
                add_if_absent(matched, field.field, w.text);
                break;
            }
        }
    }
    for (const auto& derived : v.derived_metric_components) {
        const u32& label = derived.label.normalized;
        if (!chars.may_contain(label) || !rt::contains(text, label)) continue;
        bool vetoed = false;
        for (const u32& p : protected_normalized) {
            if (rt::contains(p, label)) {
                vetoed = true;
                break;
            }
        }
        if (vetoed) continue;
        for (const auto& f : derived.fields) add_if_absent(matched, f, derived.label.text);
    }
    // The broad and colloquial readings normalise the text once more, as
    // their public functions do.
    const u32view again = normalized.normalized_again();
    if (has_broad_sales_metric_intent(again))
        for (const auto& f : v.broad_sales_metric_fields) add_if_absent(matched, f, "销售情况");
    py::dict colloquial = colloquial_metric_fields(again);
    for (auto item : colloquial)
        if (!matched.contains(item.first)) matched[item.first] = item.second;
    return matched;
}

py::dict colloquial_metric_fields(u32view text) {
    py::dict matched;
    if (!gate::colloquial(text)) return matched;
    for (const auto& row : vocabulary().colloquial_metric_patterns)
        if (row.re->found_in(text)) add_if_absent(matched, row.field, row.wording);
    return matched;
}

bool has_broad_sales_metric_intent(u32view text) {
    if (!gate::broad_sales(text)) return false;
    return vocabulary().broad_sales_metric_re->found_in(text);
}

py::dict dimension_alias_fields(u32view text) {
    py::dict matched;
    const rt::CharSet chars(text);
    for (const auto& field : vocabulary().dimension_query_terms) {
        for (const auto& w : field.wordings) {
            if (chars.may_contain(w.normalized) && rt::contains(text, w.normalized)) {
                add_if_absent(matched, field.field, w.text);
                break;
            }
        }
    }
    return matched;
}

bool sales_person_dimension_requested(u32view text) {
    if (rt::contains(text, U"team_username")) return true;
    if (!gate::sales_person_context(text)) return false;
    for (const u32& noun : vocabulary().sales_person_nouns)
        if (rt::contains(text, noun)) return true;
    return vocabulary().sales_person_context_re->found_in(text);
}

bool metric_term_is_covered(u32view requested, const std::vector<u32>& card_terms_normalized) {
    std::unordered_set<u32> terms;
    for (const u32& t : card_terms_normalized)
        if (!t.empty()) terms.insert(t);
    if (terms.count(u32(requested))) return true;
    for (const auto& field : vocabulary().field_query_terms) {
        for (const auto& w : field.wordings) {
            if (w.normalized == requested) return terms.count(field.normalized_name) > 0;
        }
    }
    return false;
}

}  // namespace harbex::hollin
