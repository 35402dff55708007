// Questions that ask which values of a permission-governed dimension the
// account may use, and the component datasets that enumerate them.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

bool business_veto(u32view normalized) { return tables().component_business_analysis->found_in(normalized); }

bool is_field_word_separator(char32_t c) { return c == U'和' || c == U'、' || c == U'与' || c == U'及'; }

}  // namespace

bool permission_enum_requested(py::handle query) {
    py::str normalized = normalize_str(query);
    u32 text = rt::to_u32(normalized);
    // The veto comes before the terms and patterns, so a question with a business-analysis wording
    // is refused even if one of them would match.
    if (business_veto(text)) return false;
    // Only a term whose normal form the question holds is the host's to test.
    NormalText form = normal_text(normalized, false);
    for (const py::str& term : tables().permission_enum_terms)
        if (term_present(term, normalized, form)) return true;
    for (const rt::Regex* pattern : tables().permission_enum_patterns)
        if (pattern->found_in(text)) return true;
    return false;
}

bool enumeration_question(py::handle query) {
    u32view text = normalize_u32(query);
    if (business_veto(text)) return false;
    return tables().enumeration_question->found_in(text);
}

// Cuts the "core" group of the description's match into words; a description that does not match
// gives an empty list, so its card can yield no candidate.
py::list component_field_terms(py::handle card) {
    u32view description = normalize_u32(rt::get(card, keys().description));
    py::list words;
    auto m = tables().component_description->match(description);
    if (!m) return words;
    u32view core = m->group("core");
    size_t start = 0;
    // The index runs one past the last character so that the end closes the final word as a
    // separator would.
    for (size_t i = 0; i <= core.size(); ++i) {
        if (i < core.size() && !is_field_word_separator(core[i])) continue;
        // Drops single characters and the empty pieces between adjacent separators: "A和国家" gives
        // only "国家", from start 2 to end 4.
        if (i - start >= 2) words.append(rt::from_u32(core.substr(start, i - start)));
        start = i + 1;
    }
    return words;
}

// Records keep the order of the profiles, all with the same score; the question's wording is not
// tested for a veto here.
py::list permission_enum_component_candidates(py::handle query, py::handle profiles) {
    const Keys& k = keys();
    u32view text = normalize_u32(query);
    py::list out;
    for (auto profile : py::reinterpret_borrow<py::iterable>(profiles)) {
        py::object card = item(profile, k.card);
        if (!eq(item(card, k.dataset_category), k.query_component)) continue;
        for (auto word : component_field_terms(card)) {
            if (text.find(rt::to_u32(word)) != u32::npos) {
                out.append(candidate_record(card, EXPLICIT_NAME_SCORE, "permission_enum_component"));
                // One word found in the question is enough, and stopping here keeps a profile from
                // being listed twice.
                break;
            }
        }
    }
    return out;
}

}  // namespace harbex::ulmacre
