// The residual words of a question and the additive score of one profile.
#include "ulmacre.hpp"

#include <algorithm>

namespace harbex::ulmacre {

namespace {

bool all_digits(u32view text) {
    for (char32_t c : text)
        if (!rt::is_digit(c)) return false;
    return true;
}

// " ".join(texts), written out directly when every item is a str (Python's
// join itself otherwise, for its error).
py::str blank_joined(const std::vector<py::object>& texts) {
    u32 out;
    for (size_t i = 0; i < texts.size(); ++i) {
        PyObject* s = texts[i].ptr();
        if (!PyUnicode_Check(s)) {
            py::list items;
            for (const py::object& t : texts) items.append(t);
            return py::str(" ").attr("join")(items);
        }
        if (i > 0) out.push_back(U' ');
        size_t at = out.size(), n = static_cast<size_t>(PyUnicode_GET_LENGTH(s));
        out.resize(at + n);
        const void* data = PyUnicode_DATA(s);
        switch (PyUnicode_KIND(s)) {
            case PyUnicode_1BYTE_KIND: std::copy_n(static_cast<const Py_UCS1*>(data), n, out.data() + at); break;
            case PyUnicode_2BYTE_KIND: std::copy_n(static_cast<const Py_UCS2*>(data), n, out.data() + at); break;
            default: std::copy_n(static_cast<const Py_UCS4*>(data), n, out.data() + at); break;
        }
    }
    return rt::from_u32(out);
}

bool listed(const std::vector<u32>& table, u32view text) {
    for (const u32& entry : table)
        if (entry == text) return true;
    return false;
}

}  // namespace

py::list query_tokens(py::handle query, py::handle matched_terms) {
    if (!rt::is_exact_str(query)) rt::type_error("query", "str", query);
    if (!PySet_CheckExact(matched_terms.ptr())) rt::type_error("matched_terms", "set", matched_terms);
    const Tables& t = tables();
    u32view text = normalize_u32(query);

    std::vector<u32> terms;  // the matched terms, normalised, each once
    for (auto term : py::reinterpret_borrow<py::iterable>(matched_terms)) {
        u32view normalized = normalize_u32(term);
        if (std::find(terms.begin(), terms.end(), normalized) == terms.end()) terms.emplace_back(normalized);
    }
    // Longest first; equal lengths in code-point order, so the outcome does
    // not depend on the set's iteration order.
    std::vector<u32> replaced = terms;
    std::sort(replaced.begin(), replaced.end(), [](const u32& a, const u32& b) {
        if (a.size() != b.size()) return a.size() > b.size();
        return a < b;
    });

    std::vector<u32> result;
    for (const auto& m : t.token->find_all(text)) {
        u32 token(m.group());
        for (const u32& prefix : t.query_prefixes)
            if (rt::starts_with(token, prefix)) { token.erase(0, prefix.size()); break; }
        for (const u32& suffix : t.query_suffixes)
            if (rt::ends_with(token, suffix)) { token.erase(token.size() - suffix.size()); break; }
        std::vector<u32> pieces;
        if (is_ascii(token)) {
            pieces.push_back(token);
        } else {
            for (const u32& term : replaced) {
                if (term.empty() || is_ascii(term)) continue;
                u32 out;
                size_t from = 0, at;
                while ((at = token.find(term, from)) != u32::npos) {
                    out.append(token, from, at - from);
                    out.push_back(U' ');
                    from = at + term.size();
                }
                out.append(token, from, u32::npos);
                token = std::move(out);
            }
            for (u32view piece : rt::split_ws(token)) pieces.emplace_back(piece);
        }
        for (const u32& piece : pieces) {
            if (piece.size() < 2 || all_digits(piece) || listed(t.stop_tokens, piece)) continue;
            if (std::find(result.begin(), result.end(), piece) != result.end()) continue;
            if (is_ascii(piece) && listed(terms, piece)) continue;
            result.push_back(piece);
        }
    }
    py::list out;
    for (const u32& piece : result) out.append(rt::from_u32(piece));
    return out;
}

py::list matching_fragments(py::handle fragments, py::handle text) {
    rt::require_list(fragments, "fragments");
    rt::require_str(text, "text");
    py::object normalized = normalize(text);
    py::list out;
    for (auto fragment : py::reinterpret_borrow<py::list>(fragments))
        if (term_matches(fragment, normalized)) out.append(fragment);
    return out;
}

Scored score_profile(py::handle profile, py::handle domains, py::handle slots, py::handle residual_terms,
                     py::handle rules, py::handle query, py::handle metric_terms) {
    rt::require_dict(profile, "profile");
    require_set(domains, "domains");
    rt::require_dict(slots, "slots");
    rt::require_list(residual_terms, "residual_terms");
    rt::require_dict(rules, "rules");
    rt::require_str(query, "query");
    const Keys& k = keys();
    py::object card = item(profile, k.card);
    long score = 0;
    py::list reasons;
    auto earn = [&](long points, py::handle reason) {
        score += points;
        reasons.append(reason);
    };
    auto joined = [](const char* prefix, py::handle text) {
        return py::str(std::string(prefix) + rt::to_utf8(rt::text_of(text)));
    };

    for (auto domain : sorted_list(intersection(domains, item(profile, k.domains))))
        earn(INTENT_PATTERN_SCORE, joined("domain:", domain));

    py::object supported_slots = item(profile, k.slots);
    py::object modes = item(profile, k.slot_modes);
    for (auto [slot_name, requested] : py::reinterpret_borrow<py::dict>(slots)) {
        py::object supported = item(supported_slots, slot_name);
        std::string slot_text = rt::to_utf8(rt::text_of(slot_name));
        py::object supported_expanded;  // the same for every value
        for (auto value : sorted_list(requested)) {
            py::object value_expanded = expanded_value(slot_name, value, rules);
            if (!supported_expanded) supported_expanded = expanded_values(slot_name, supported, rules);
            bool value_is_supported = subset(value_expanded, supported_expanded);
            if (!rt::truthy(supported) || !value_is_supported) continue;
            std::string reason = slot_text + ":" + rt::to_utf8(rt::text_of(value));
            if (eq(item(modes, slot_name), k.filterable)) earn(FIELD_TEXT_SCORE, py::str("filter:" + reason));
            else earn(DATASET_TEXT_SCORE, py::str(reason));
        }
    }

    auto first_two = [&](py::handle text) {
        py::list found = matching_fragments(residual_terms, text);
        py::list two;
        for (Py_ssize_t i = 0; i < std::min<Py_ssize_t>(2, PyList_GET_SIZE(found.ptr())); ++i)
            two.append(PyList_GET_ITEM(found.ptr(), i));
        return two;
    };
    for (auto term : first_two(item(profile, k.text))) earn(DATASET_TEXT_SCORE, joined("text:", slice_chars(term, 48)));

    std::vector<py::object> field_terms;
    for (const py::str& key : host().field_term_keys)
        for (auto term : py::reinterpret_borrow<py::iterable>(item(card, key)))
            field_terms.push_back(py::reinterpret_borrow<py::object>(term));
    py::str field_text = blank_joined(field_terms);
    for (auto term : first_two(field_text)) earn(FIELD_TEXT_SCORE, joined("field:", slice_chars(term, 48)));

    if (eq(item(card, k.dataset_category), k.query_component)) {
        score -= QUERY_COMPONENT_PENALTY;
        reasons.append(py::str("component_penalty"));
    }
    if (default_ad_report(profile, slots, query)) earn(DEFAULT_AD_REPORT_SCORE, py::str("default_ad_report"));
    if (const HintRow* hint = dataset_business_hint_row(profile, query))
        earn(EXPLICIT_DESCRIPTION_SCORE, joined("business_hint:", hint->source));

    py::dict record;
    record[k.dataset_alias] = item(card, k.dataset_alias);
    record[k.dataset_name] = item(card, k.dataset_name);
    record[k.dataset_category] = item(card, k.dataset_category);
    record[k.score] = score;
    record[k.reasons] = reasons;
    record[k.grain_coverage] = extra_slot_terms(profile, slots, rules);
    Rank rank = semantic_rank(profile, domains, slots, rules, query, metric_terms);
    record[k.semantic_rank] = rank_tuple(rank);
    return {record, score, rank};
}

}  // namespace harbex::ulmacre
