// Datasets the question names: by alias or name written as a whole
// identifier, or by their Chinese description written whole.
#include "ulmacre.hpp"

#include <algorithm>

namespace harbex::ulmacre {

py::dict candidate_record(py::handle card, long score, const char* reason) {
    const Keys& k = keys();
    py::dict record;
    record[k.dataset_alias] = item(card, k.dataset_alias);
    record[k.dataset_name] = item(card, k.dataset_name);
    record[k.dataset_category] = item(card, k.dataset_category);
    record[k.score] = score;
    py::list reasons;
    reasons.append(py::str(reason));
    record[k.reasons] = reasons;
    return record;
}

namespace {

struct Ordered {
    long score;
    u32 folded_alias;
    size_t index;
};

// Best first: higher score, then the case-folded alias in code-point order;
// the sort is stable.
py::list sorted_records(const py::list& records, const std::vector<long>& scores) {
    const Keys& k = keys();
    std::vector<Ordered> order;
    for (size_t i = 0; i < scores.size(); ++i)
        order.push_back({scores[i], casefold_u32(item(records[i], k.dataset_alias)), i});
    std::stable_sort(order.begin(), order.end(), [](const Ordered& a, const Ordered& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.folded_alias < b.folded_alias;
    });
    py::list out;
    for (const auto& o : order) out.append(records[o.index]);
    return out;
}

}  // namespace

namespace {

// Identifiers of ASCII characters and characters without case (CJK
// ideographs, CJK and general punctuation such as the middle dot) are matched
// here without compiling a pattern per identifier: under IGNORECASE re
// matches an ASCII letter by its two cases plus the few letters whose case
// folds onto it (U+0130 and U+0131 for i, U+017F for s, U+212A for k), and a
// character that has no other case (its simple lower and upper case are
// itself) only by itself. The boundary class takes the same letters.
bool caseless_or_ascii(char32_t c) {
    return c < 0x80 || (Py_UNICODE_TOLOWER(static_cast<Py_UCS4>(c)) == static_cast<Py_UCS4>(c) &&
                        Py_UNICODE_TOUPPER(static_cast<Py_UCS4>(c)) == static_cast<Py_UCS4>(c));
}

bool boundary_char(char32_t c) {
    return rt::is_ascii_alnum(c) || c == U'_' || c == 0x130 || c == 0x131 || c == 0x17F ||
           c == 0x212A;
}

bool same_letter(char32_t pattern, char32_t c) {
    if (c == pattern) return true;
    if (!rt::is_ascii_letter(pattern)) return false;
    char32_t lower = rt::ascii_lower(pattern);
    if (c == lower || c == lower - 32) return true;
    return (lower == U'i' && (c == 0x130 || c == 0x131)) || (lower == U's' && c == 0x17F) ||
           (lower == U'k' && c == 0x212A);
}

bool whole_identifier_in(u32view text, u32view needle) {
    if (needle.size() > text.size()) return false;
    for (size_t start = 0; start + needle.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < needle.size() && same_letter(needle[k], text[start + k])) ++k;
        if (k < needle.size()) continue;
        if (start > 0 && boundary_char(text[start - 1])) continue;
        size_t end = start + needle.size();
        if (end < text.size() && boundary_char(text[end])) continue;
        return true;
    }
    return false;
}

}  // namespace

namespace {

bool identifier_in_text(u32view text, py::handle identifier) {
    py::object normalized = normalize(identifier);
    if (normalized.is_none()) return false;
    if (!rt::is_str(normalized)) rt::type_error("normalized identifier", "str", normalized);
    // An exact str's normal form is the memo's own entry, with its text.
    u32view needle = PyUnicode_CheckExact(identifier.ptr()) ? normalize_u32(identifier) : kept_u32(normalized);
    if (needle.empty()) return false;
    if (std::all_of(needle.begin(), needle.end(), caseless_or_ascii)) return whole_identifier_in(text, needle);
    std::string source = std::string("(?<!") + IDENTIFIER_BOUNDARY + ")" + rt::u32to8(rt::re_escape(needle)) + "(?!" +
                         IDENTIFIER_BOUNDARY + ")";
    rt::Regex pattern(source, rt::RE_IGNORECASE);
    return pattern.found_in(text);
}

}  // namespace

bool identifier_in_query(py::handle query, py::handle identifier) {
    rt::require_str(query, "query");
    rt::require_str(identifier, "identifier");
    return identifier_in_text(rt::to_u32(query), identifier);
}

py::list explicit_candidates(py::handle query, py::handle profiles) {
    rt::require_str(query, "query");
    rt::require_list(profiles, "profiles");
    const Keys& k = keys();
    py::list matches;
    std::vector<long> scores;
    u32view text = kept_u32(query);
    for (auto profile : py::reinterpret_borrow<py::list>(profiles)) {
        const CardView* view = card_view(profile);
        py::object card = view ? py::reinterpret_borrow<py::object>(view->card) : item(profile, k.card);
        py::object alias = view ? view->field(CardView::alias) : item(card, k.dataset_alias);
        py::object name = view ? view->field(CardView::name) : item(card, k.dataset_name);
        rt::require_str(alias, "identifier");
        bool alias_match = identifier_in_text(text, alias);
        rt::require_str(name, "identifier");
        bool name_match = identifier_in_text(text, name);
        if (!alias_match && !name_match) continue;
        long score = alias_match ? EXPLICIT_ALIAS_SCORE : EXPLICIT_NAME_SCORE;
        matches.append(candidate_record(card, score, alias_match ? "explicit_alias" : "explicit_name"));
        scores.push_back(score);
    }
    return sorted_records(matches, scores);
}

py::list description_candidates(py::handle query, py::handle profiles) {
    rt::require_str(query, "query");
    rt::require_list(profiles, "profiles");
    const Keys& k = keys();
    struct Hit {
        size_t start, end;
        py::object profile;
    };
    u32view text = kept_u32(query);
    std::vector<Hit> hits;
    for (auto profile : py::reinterpret_borrow<py::list>(profiles)) {
        CardView* view = card_view(profile);
        u32view description = view ? view->normal(CardView::description)
                                   : normalize_u32(rt::get(item(profile, k.card), k.description));
        if (description.empty() || is_ascii(description)) continue;
        size_t from = 0;
        while ((from = text.find(description, from)) != u32::npos) {
            hits.push_back({from, from + description.size(), py::reinterpret_borrow<py::object>(profile)});
            from += description.size();
        }
    }
    // A description found only inside a longer hit names no dataset of its own.
    std::vector<const Hit*> kept;
    for (const Hit& h : hits) {
        bool nested = false;
        for (const Hit& other : hits) {
            if (other.start <= h.start && other.end >= h.end && other.end - other.start > h.end - h.start) {
                nested = true;
                break;
            }
        }
        if (!nested) kept.push_back(&h);
    }
    py::list records;
    std::vector<long> scores;
    py::set seen;
    for (const Hit* h : kept) {
        py::object card = item(h->profile, k.card);
        py::object alias = item(card, k.dataset_alias);
        if (has(seen, alias)) continue;
        seen.add(alias);
        records.append(candidate_record(card, EXPLICIT_DESCRIPTION_SCORE, "explicit_chinese_description"));
        scores.push_back(EXPLICIT_DESCRIPTION_SCORE);
    }
    return sorted_records(records, scores);
}

bool description_candidates_cover_constraints(py::handle candidates, py::handle profiles, py::handle domains,
                                              py::handle slots, py::handle rules) {
    rt::require_list(candidates, "candidates");
    rt::require_list(profiles, "profiles");
    require_set(domains, "domains");
    rt::require_dict(slots, "slots");
    rt::require_dict(rules, "rules");
    const Keys& k = keys();
    for (auto profile : description_candidate_profiles(candidates, profiles)) {
        if (!domains_are_covered(profile, domains, rules)) return false;
        for (auto [name, requested] : py::reinterpret_borrow<py::dict>(slots)) {
            if (eq(name, k.platform)) continue;
            if (!slot_is_covered(profile, name, requested, rules)) return false;
        }
    }
    return true;
}

}  // namespace harbex::ulmacre
