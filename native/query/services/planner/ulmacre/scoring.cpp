// The residual words of a question and the additive score of one profile.
#include "ulmacre.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace harbex::ulmacre {

namespace {

// Empty text counts as all digits; query_tokens drops pieces shorter than two characters before it
// asks.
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
        // A str subclass passes this test too. One item of another type sends the whole list, not
        // just the rest, to Python's join.
        if (!PyUnicode_Check(s)) {
            py::list items;
            for (const py::object& t : texts) items.append(t);
            return py::str(" ").attr("join")(items);
        }
        // The blank goes in before every item but the first, even beside an empty text, so "a",
        // "", "b" gives two blanks between a and b, as join does.
        if (i > 0) out.push_back(U' ');
        size_t at = out.size(), n = static_cast<size_t>(PyUnicode_GET_LENGTH(s));
        out.resize(at + n);
        const void* data = PyUnicode_DATA(s);
        // CPython stores a text with 1, 2 or 4 bytes for each character, so the copy must read the
        // width the text has; copy_n widens each unit to one char32_t.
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

// Finds the tokens of the normalised question, strips at most one prefix and one suffix from each,
// cuts the matched terms out of the non-ASCII ones, and filters what is left. The result holds
// each word once, in the order of first appearance.
py::list query_tokens(py::handle query, py::handle matched_terms) {
    if (!rt::is_exact_str(query)) rt::type_error("query", "str", query);
    if (!PySet_CheckExact(matched_terms.ptr())) rt::type_error("matched_terms", "set", matched_terms);
    const Tables& t = tables();
    u32view text = normalize_u32(query);

    std::vector<u32view> terms;  // the matched terms, normalised, each once (kept by the memo)
    for (auto term : py::reinterpret_borrow<py::iterable>(matched_terms)) {
        u32view normalized = normalize_u32(term);
        if (std::find(terms.begin(), terms.end(), normalized) == terms.end()) terms.push_back(normalized);
    }
    // Longest first; equal lengths in code-point order, so the outcome does
    // not depend on the set's iteration order. Only those that can cut a
    // token (not empty, not ASCII) are kept.
    std::vector<u32view> replaced;
    for (u32view term : terms)
        if (!term.empty() && !is_ascii(term)) replaced.push_back(term);
    // Were a two-character term cut first, a four-character term that starts with it would leave
    // its last two characters behind as a residual word.
    std::sort(replaced.begin(), replaced.end(), [](u32view a, u32view b) {
        if (a.size() != b.size()) return a.size() > b.size();
        return a < b;
    });

    std::vector<u32> result;
    for (const auto& m : t.token->find_all(text)) {
        u32 token(m.group());
        // The first entry that fits is taken and the search stops, so the table's order decides
        // when one prefix is the beginning of another.
        for (const u32& prefix : t.query_prefixes)
            if (rt::starts_with(token, prefix)) { token.erase(0, prefix.size()); break; }
        // Works on what the prefix step left. A token may end up empty here; it then yields no
        // piece that passes the length test below.
        for (const u32& suffix : t.query_suffixes)
            if (rt::ends_with(token, suffix)) { token.erase(token.size() - suffix.size()); break; }
        std::vector<u32> pieces;
        if (is_ascii(token)) {
            pieces.push_back(token);
        } else {
            for (u32view term : replaced) {
                size_t from = 0, at = token.find(term);
                if (at == u32::npos) continue;
                u32 out;
                // Each round copies the text before the match, then a blank, and goes on after the
                // match. With a two-character term at position 3 of a seven-character token, out
                // gets characters 0 to 2, a blank, and then 5 and 6 from the append after the
                // loop. Empty terms were left out above, so from moves forward each time.
                for (; at != u32::npos; at = token.find(term, from)) {
                    out.append(token, from, at - from);
                    // The blank keeps the two sides apart; joined directly, they could form a word
                    // the question does not contain, or a match for a later, shorter term.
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
            // ASCII terms are not cut out of tokens, they only remove a piece equal to them: the
            // matched term "ad" drops the piece "ad" but leaves "adset". The search runs over
            // terms, not replaced, because replaced holds no ASCII term.
            if (is_ascii(piece) && std::find(terms.begin(), terms.end(), piece) != terms.end()) continue;
            result.push_back(piece);
        }
    }
    py::list out;
    for (const u32& piece : result) out.append(rt::from_u32(piece));
    return out;
}

// Returns the fragments themselves, not their normal forms, in list order and with duplicates
// kept. The text is normalised once for all of them.
py::list matching_fragments(py::handle fragments, py::handle text) {
    rt::require_list(fragments, "fragments");
    rt::require_str(text, "text");
    py::object normalized = normalize(text);
    // What the host's test reads: the normal form of the text handed to it.
    NormalText form = normal_text(normalized);
    py::list out;
    for (auto fragment : py::reinterpret_borrow<py::list>(fragments))
        if (term_present(fragment, normalized, form, false)) out.append(fragment);
    return out;
}

namespace {

// " ".join of a card's field terms. The host's copies of a card share the
// term texts, so the text is kept across calls for the terms it was made
// of (held, compared by identity).
class FieldTexts {
public:
    py::str get(const std::vector<PyObject*>& terms) {
        size_t h = 1469598103934665603ull;
        // The hash mixes the addresses in order and only rules entries out quickly; same() makes
        // the decision, so a collision cannot return the wrong text.
        for (PyObject* t : terms) h = (h ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
        for (const Entry& e : entries_)
            if (e.hash == h && same(e, terms)) return e.text;
        std::vector<py::object> texts;
        for (PyObject* t : terms) texts.push_back(py::reinterpret_borrow<py::object>(t));
        py::str text = blank_joined(texts);
        // At 64 entries the whole table is dropped, which bounds both the linear search and the
        // number of terms held alive.
        if (entries_.size() >= kMax) entries_.clear();
        entries_.push_back({h, std::move(texts), text});
        return text;
    }

private:
    struct Entry {
        size_t hash;
        // These references must be owned: if a term were freed, a new object could take its
        // address and match this entry with a different text.
        std::vector<py::object> terms;
        py::str text;
    };
    // Equal texts in different objects count as different here, which costs a new join but cannot
    // give a wrong result.
    static bool same(const Entry& e, const std::vector<PyObject*>& terms) {
        if (e.terms.size() != terms.size()) return false;
        for (size_t i = 0; i < terms.size(); ++i)
            if (e.terms[i].ptr() != terms[i]) return false;
        return true;
    }
    static constexpr size_t kMax = 64;
    std::vector<Entry> entries_;
};

py::str field_text(py::handle card) {
    static FieldTexts& kept = rt::keep(FieldTexts{});
    // The term list of one call, reused when reading the card runs no Python
    // code (a dict's text keys).
    static std::vector<PyObject*>& shared = rt::keep(std::vector<PyObject*>{});
    std::vector<PyObject*> own;
    // Reading a card that is not an exact dict may run Python code that comes back into this
    // function and would overwrite the shared list, so such a card gets a list of its own.
    std::vector<PyObject*>& terms = PyDict_CheckExact(card.ptr()) ? shared : own;
    terms.clear();
    bool plain = true;
    // Keeps the values read from the card alive while terms holds borrowed pointers into them.
    std::vector<py::object> lists;
    lists.reserve(host().field_term_keys.size());
    for (const py::str& key : host().field_term_keys) {
        lists.push_back(item(card, key));
        PyObject* list = lists.back().ptr();
        // The loop goes on after a value that is not a list, because the slow path below needs the
        // values of all keys.
        if (!PyList_CheckExact(list)) { plain = false; continue; }
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
            PyObject* t = PyList_GET_ITEM(list, i);
            // Only exact str terms go to the kept texts, where an unchanged object must mean an
            // unchanged text.
            if (!PyUnicode_CheckExact(t)) plain = false;
            terms.push_back(t);
        }
    }
    if (plain) return kept.get(terms);
    // Starts again from the values read, iterating each as Python would, so a value that cannot be
    // iterated or a term that is not a str raises Python's own error.
    std::vector<py::object> texts;
    for (const py::object& list : lists)
        for (auto term : py::reinterpret_borrow<py::iterable>(list)) texts.push_back(py::reinterpret_borrow<py::object>(term));
    return blank_joined(texts);
}

const py::dict& scored_shape() {
    // The keys are entered in the order in which Scored::record puts them; the two lists must be
    // changed together.
    static const py::dict& shape = rt::keep([] {
        const Keys& k = keys();
        py::dict d;
        for (const py::str& key : {k.dataset_alias, k.dataset_name, k.dataset_category, k.score, k.reasons,
                                   k.grain_coverage, k.semantic_rank})
            d[key] = py::none();
        return d;
    }());
    return shape;
}

// The one value two exact sets share (an empty object when they share
// none), the very object a & b would hold; nothing when they share more or
// are not both exact sets.
std::optional<py::object> single_common(py::handle a, py::handle b) {
    // Callers must tell three outcomes apart: {a, b} and {b, c} give b, {a} and {c} give an
    // optional that holds an empty object, and {a, b} with itself gives nullopt at the second
    // shared value.
    if (!PyAnySet_CheckExact(a.ptr()) || !PyAnySet_CheckExact(b.ptr())) return std::nullopt;
    // a & b takes the values of b, or of a when b is the larger.
    PyObject *read = b.ptr(), *other = a.ptr();
    if (PySet_GET_SIZE(b.ptr()) > PySet_GET_SIZE(a.ptr())) std::swap(read, other);
    Py_ssize_t pos = 0;
    PyObject* value;
    Py_hash_t hash;
    py::object found;
    while (_PySet_NextEntry(read, &pos, &value, &hash)) {
        int r = PySet_Contains(other, value);
        if (r < 0) throw py::error_already_set();
        if (!r) continue;
        if (found) return std::nullopt;
        found = py::reinterpret_borrow<py::object>(value);
    }
    return found;
}

// The values of a set, sorted as sorted() sorts them (texts directly).
py::list sorted_values(py::handle values) {
    // A single value needs no sorting; an empty set and anything that is not an exact set go
    // through sorted_list.
    if (PyAnySet_CheckExact(values.ptr()) && PySet_GET_SIZE(values.ptr()) == 1) return new_list(values);
    return sorted_list(values);
}

}  // namespace

// Adds up points in a fixed sequence: domains, slots, dataset text, field text, component penalty,
// default report, business hint. The reasons list follows that sequence. The grain coverage and
// the rank are worked out separately at the end and do not change the score.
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
    // Points and their reason are added together, so each gain in score can be read back from the
    // list.
    auto earn = [&](long points, py::handle reason) {
        score += points;
        if (PyList_Append(reasons.ptr(), reason.ptr()) < 0) throw py::error_already_set();
    };

    py::object profile_domains = item(profile, k.domains);
    // No requested domains means nothing to share, so the step is skipped; a profile value that is
    // not a set still goes on, to be handled by the intersection.
    if (PySet_GET_SIZE(domains.ptr()) > 0 || !is_any_set(profile_domains)) {
        // One shared domain needs no set of them, nor sorting.
        std::optional<py::object> shared = single_common(domains, profile_domains);
        // No value here means several shared domains or a type other than an exact set, and needs
        // the full intersection; a present but empty object means none shared and earns nothing.
        if (shared) {
            if (*shared) earn(INTENT_PATTERN_SCORE, prefixed(rt::interned<"domain:">(), *shared));
        } else {
            for (auto domain : sorted_list(intersection(domains, profile_domains)))
                earn(INTENT_PATTERN_SCORE, prefixed(rt::interned<"domain:">(), domain));
        }
    }

    py::object supported_slots = item(profile, k.slots);
    py::object modes = item(profile, k.slot_modes);
    PyObject *slot_name, *requested;
    Py_ssize_t pos = 0;
    while (PyDict_Next(slots.ptr(), &pos, &slot_name, &requested)) {
        py::object name = py::reinterpret_borrow<py::object>(slot_name);
        py::object supported = item(supported_slots, name);
        py::str slot_prefix = suffixed(name, rt::interned<":">());
        bool platform = eq(name, k.platform);
        // Filled at the first requested value, so a slot with no values causes no expansion and
        // one with many causes a single one.
        py::object supported_expanded;  // the same for every value
        for (auto value : sorted_values(requested)) {
            bool value_is_supported;
            // Outside the platform slot, a set of supported values is tested by plain membership,
            // without expanding either side. The platform slot, or support that is not a set, goes
            // through the rules.
            if (!platform && PyAnySet_Check(supported.ptr())) {
                if (!supported_expanded) supported_expanded = supported;
                int r = PySet_Contains(supported.ptr(), value.ptr());
                if (r < 0) throw py::error_already_set();
                value_is_supported = r != 0;
            } else {
                if (!supported_expanded) supported_expanded = expanded_values(name, supported, rules);
                value_is_supported = platform && PySet_Check(supported_expanded.ptr())
                                         ? platform_within(value, supported_expanded, rules)
                                         : subset(expanded_value(name, value, rules), supported_expanded);
            }
            // Empty support earns nothing whatever the test said. The test has already run by now,
            // so an error it raises comes out even then.
            if (!rt::truthy(supported) || !value_is_supported) continue;
            py::str reason = prefixed(slot_prefix, value);
            // The slot's mode picks both points and wording: a value "x" of slot "s" earns
            // FIELD_TEXT_SCORE as "filter:s:x" when filterable, and DATASET_TEXT_SCORE as "s:x"
            // otherwise.
            if (eq(item(modes, name), k.filterable)) {
                PyObject* r = PyUnicode_Concat(rt::interned<"filter:">().ptr(), reason.ptr());
                if (!r) throw py::error_already_set();
                earn(FIELD_TEXT_SCORE, py::reinterpret_steal<py::str>(r));
            } else {
                earn(DATASET_TEXT_SCORE, reason);
            }
        }
    }

    // At most two fragments earn points for one text, the earliest in residual_terms: three
    // matches give twice the points and two reasons. The limit of 48 shortens only the reason, not
    // what is matched.
    auto first_two = [&](py::handle text, py::handle prefix, long points) {
        py::list found = matching_fragments(residual_terms, text);
        for (Py_ssize_t i = 0; i < std::min<Py_ssize_t>(2, PyList_GET_SIZE(found.ptr())); ++i)
            earn(points, prefixed(prefix, slice_chars(PyList_GET_ITEM(found.ptr(), i), 48)));
    };
    first_two(item(profile, k.text), rt::interned<"text:">(), DATASET_TEXT_SCORE);
    // Independent of the call before it, so a fragment found in both texts earns points twice,
    // under "text:" and under "field:".
    first_two(field_text(card), rt::interned<"field:">(), FIELD_TEXT_SCORE);

    if (eq(item(card, k.dataset_category), k.query_component)) {
        // Does not go through earn, since this reason goes with a deduction. Nothing keeps the
        // score from falling below zero.
        score -= QUERY_COMPONENT_PENALTY;
        if (PyList_Append(reasons.ptr(), rt::interned<"component_penalty">().ptr()) < 0) throw py::error_already_set();
    }
    if (default_ad_report(profile, slots, query)) earn(DEFAULT_AD_REPORT_SCORE, rt::interned<"default_ad_report">());
    if (const HintRow* hint = dataset_business_hint_row(profile, query))
        earn(EXPLICIT_DESCRIPTION_SCORE, prefixed(rt::interned<"business_hint:">(), hint->source));

    Scored scored;
    const CardView* view = card_view(profile);
    // Without a card view the three fields are read from the card itself.
    scored.alias = view ? view->field(CardView::alias) : item(card, k.dataset_alias);
    scored.name = view ? view->field(CardView::name) : item(card, k.dataset_name);
    scored.category = view ? view->field(CardView::category) : item(card, k.dataset_category);
    scored.score = score;
    scored.reasons = reasons;
    scored.grain_coverage = extra_slot_terms(profile, slots, rules);
    scored.rank = semantic_rank(profile, domains, slots, rules, query, metric_terms);
    return scored;
}

// The score and rank stay C++ values until this point and become Python objects only when a record
// is asked for.
py::dict Scored::record() const {
    const Keys& k = keys();
    py::dict record = record_like(scored_shape());
    put(record, k.dataset_alias, alias);
    put(record, k.dataset_name, name);
    put(record, k.dataset_category, category);
    put(record, k.score, py::int_(score));
    put(record, k.reasons, reasons);
    put(record, k.grain_coverage, grain_coverage);
    put(record, k.semantic_rank, rank_tuple(rank));
    return record;
}

}  // namespace harbex::ulmacre
