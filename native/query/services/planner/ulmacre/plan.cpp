// plan_query: the explicit-identifier phase, the description and
// permission-enumeration phases, then the default dataset, the scope checks,
// scoring and the decision. Every answer is a planner_contract_v2 record;
// asking is preferred to guessing.
#include "ulmacre.hpp"

#include <algorithm>

namespace harbex::ulmacre {

namespace {

// The input of one plan_query call, passed by const reference through the phases. It is filled
// step by step, and the phases start only when normalized_query has been set.
struct Request {
    py::str query;
    py::str normalized_query;
    // The smaller of top_n and MAX_CANDIDATES, with top_n already known to be 1 or more.
    long candidate_limit;
    py::object validated_rules;
    // One profile for each validated card, in the order of the cards.
    py::list profiles;
    bool recommend_default_dataset;
    // Where the answer without the recommendation is put when the default
    // dataset was recommended (nullptr: nobody asks for it).
    py::object* unrecommended = nullptr;
};

// The semantics a phase decided on, with the two readings it keeps.
struct Reading {
    py::object semantics;
    py::set domains;
    py::dict slots;
    // Returns the slots as the semantics hold them, not the sets in the slots field. Answers carry
    // this form, while the coverage checks use the sets.
    py::object contract_slots() const { return item(semantics, keys().slots); }
};

// The domains and slots are gathered into containers of their own, so the phases can test
// membership while the semantics stay as the host returned them.
Reading read_semantics(py::handle text, py::handle rules) {
    Reading r;
    r.semantics = call(host().extract_query_semantics, {text, rules});
    r.domains = new_set(item(r.semantics, keys().domains));
    r.slots = slot_reading(r.semantics);
    return r;
}

// The datasets a question names (by identifier or description) are read out
// of it before its slots are: their identity text is no filter. Their
// coverage is disclosed from the masked and the unmasked reading.
Reading read_named(py::handle normalized_query, py::handle named, py::handle profiles, py::handle rules) {
    py::str masked = semantic_query_without_candidate_identity(normalized_query, named, profiles);
    Reading reading = read_semantics(masked, rules);
    py::list readings;
    // The masked reading goes first, and attach_slot_coverage lets the first win when two
    // surpluses are equally long.
    readings.append(reading.slots);
    readings.append(raw_slot_reading(normalized_query, rules));
    // Changes the records in named. This has to happen before an answer is built, because the
    // answer holds the same record objects.
    attach_slot_coverage(named, profiles, readings, rules);
    return reading;
}

// The records must be a list, as the cast does not check it. The new list shares the records with
// the old one, so coverage attached to them shows in both.
py::list leading(py::handle records, long limit) {
    py::list list = py::reinterpret_borrow<py::list>(records);
    py::list out;
    for (Py_ssize_t i = 0; i < std::min<Py_ssize_t>(limit, PyList_GET_SIZE(list.ptr())); ++i)
        out.append(PyList_GET_ITEM(list.ptr(), i));
    return out;
}

// The interned str of one of this file's literals (kept by its address).
py::handle literal(const char* text) {
    // Pass string literals alone: the address is the key, so a reused buffer with new text would
    // return the old string. The same text at two addresses just gives two entries for one
    // interned str.
    static std::vector<std::pair<const char*, PyObject*>>& made = rt::keep(std::vector<std::pair<const char*, PyObject*>>{});
    for (const auto& [at, str] : made)
        if (at == text) return str;
    PyObject* str = PyUnicode_InternFromString(text);
    if (!str) throw py::error_already_set();
    made.emplace_back(text, str);
    return str;
}

py::dict result(const char* status, py::handle intent, py::handle slots, py::handle candidates, const char* missing) {
    // A null missing becomes None, which is how the ready answers say that nothing is lacking.
    return make_result(literal(status), intent, slots, candidates, missing ? literal(missing) : py::handle(Py_None));
}

py::dict result(const char* status, const char* intent, py::handle slots, py::handle candidates, const char* missing) {
    return result(status, literal(intent), slots, candidates, missing);
}

// The category of a profile's card.
py::object category_of(py::handle profile) {
    // The native view of the card is used when there is one; otherwise the category is read from
    // the card's dict.
    if (const CardView* view = card_view(profile)) return view->field(CardView::category);
    return item(item(profile, keys().card), keys().dataset_category);
}

py::list one(py::handle record) {
    py::list out;
    out.append(record);
    return out;
}

// A component dataset the user named or described is accepted for any
// listing question: the user has written the dataset out.
bool component_blocked(py::handle top, py::handle query) {
    return eq(item(top, keys().dataset_category), keys().query_component) && !permission_enum_requested(query) &&
           !enumeration_question(query);
}

// ---- the explicit-identifier phase ----

std::optional<py::dict> explicit_phase(const Request& r) {
    // An unknown reference ends the phase before candidates are looked up. nullopt means that the
    // question names no dataset, and plan_query goes on to the next phase.
    const Keys& k = keys();
    // The account's case-folded aliases and names, worked out only when the
    // question refers to an identifier at all.
    auto authorized = [&](const py::str& key) {
        std::vector<u32> folded;
        for (auto profile : r.profiles) folded.push_back(casefold_u32(item(item(profile, k.card), key)));
        return folded;
    };
    auto outside = [](const std::vector<u32>& folded, u32view reference) {
        return std::find(folded.begin(), folded.end(), reference) == folded.end();
    };
    bool out_of_scope = false;
    std::vector<u32> references;
    // Without a native pattern the host's Python regex does the search. Both branches collect the
    // text of the whole match.
    if (const rt::Regex* pattern = tables().alias_reference) {
        for (const auto& m : pattern->find_all(kept_u32(r.normalized_query))) references.emplace_back(m.group());
    } else {
        py::object matches = call(host().alias_reference_re.attr(rt::interned<"finditer">()), {r.normalized_query});
        for (auto m : matches) references.push_back(rt::to_u32(m.attr(rt::interned<"group">())(0)));
    }
    if (!references.empty()) {
        std::vector<u32> folded = authorized(k.dataset_alias);
        // One reference outside the cards is enough. A question that names an available dataset
        // and an unavailable one is answered as out of scope, without candidates.
        for (const u32& reference : references)
            if (outside(folded, reference)) { out_of_scope = true; break; }
    }
    // The names are searched after the aliases passed, and they are compared with the cards'
    // dataset names, not their aliases.
    if (!out_of_scope) {
        u32view text = kept_u32(r.normalized_query);
        std::vector<rt::Match> names = tables().technical_dataset_name->find_all(text);
        if (!names.empty()) {
            std::vector<u32> folded = authorized(k.dataset_name);
            for (const auto& m : names)
                if (outside(folded, m.group())) { out_of_scope = true; break; }
        }
    }
    if (out_of_scope)
        return result("clarify_required", "direct_dataset", py::dict(), py::list(), "dataset_not_available_in_current_scope");

    py::list named = explicit_candidates(r.normalized_query, r.profiles);
    if (PyList_GET_SIZE(named.ptr()) == 0) return std::nullopt;

    // Must come before the lead list is used in an answer, since it also writes the coverage into
    // the named records.
    Reading reading = read_named(r.normalized_query, named, r.profiles, r.validated_rules);

    py::object top = named[0];
    py::list lead = leading(named, r.candidate_limit);
    // Several named datasets or a blocked component are settled before the constraints, so such a
    // question is asked about the dataset even if its constraints fail too.
    if (PyList_GET_SIZE(named.ptr()) > 1 || component_blocked(top, r.query))
        return result("clarify_required", "direct_dataset", reading.contract_slots(), lead, "business_dataset");
    if (!description_candidates_cover_constraints(named, r.profiles, reading.domains, reading.slots, r.validated_rules))
        return result("clarify_required", "direct_dataset", reading.contract_slots(), lead, "dataset_constraints");
    // Exactly one dataset is left here, so lead holds that single record.
    return result("candidate_ready", "direct_dataset", reading.contract_slots(), lead, nullptr);
}

// ---- the description and permission-enumeration phases ----

struct Handover {
    // Filled by middle_phase and complete when that returns nullopt; default_allowed is set in its
    // last step. scoring_phase is the sole reader.
    Reading reading;
    bool specialized_hint;
    bool default_allowed;
};

// A plain substring test without word boundaries; an empty phrase list gives false.
bool contains_any(u32view text, const std::vector<u32>& phrases) {
    for (const u32& phrase : phrases)
        if (text.find(phrase) != u32::npos) return true;
    return false;
}

std::optional<py::dict> middle_phase(const Request& r, Handover& out) {
    const Keys& k = keys();
    bool rejected = contains_any(kept_u32(r.normalized_query), tables().default_dataset_rejection_terms);
    // Runs on the normalised question, while the hint and permission checks further down take the
    // question as written.
    py::list matches = description_candidates(r.normalized_query, r.profiles);
    if (rejected) {
        // A question that tells the default dataset off never gets it, not
        // even as a description hit.
        py::set default_aliases;
        for (auto profile : r.profiles)
            if (is_default_dataset_profile(profile)) default_aliases.add(item(item(profile, k.card), k.dataset_alias));
        py::list kept;
        for (auto record : matches)
            if (!has(default_aliases, item(record, k.dataset_alias))) kept.append(record);
        matches = kept;
    }

    if (PyList_GET_SIZE(matches.ptr()) > 0) {
        // Read after the rejected default has been filtered out, so its identity text is not
        // masked and it gets no coverage.
        Reading reading = read_named(r.normalized_query, matches, r.profiles, r.validated_rules);
        py::object top = matches[0];
        // Unlike the explicit phase, the constraints are checked before the component block, so a
        // blocked component that also misses a constraint is reported as dataset_constraints.
        if (PyList_GET_SIZE(matches.ptr()) > 1)
            return result("clarify_required", "direct_description", reading.contract_slots(),
                          leading(matches, r.candidate_limit), "dataset_selection");
        if (!description_candidates_cover_constraints(matches, r.profiles, reading.domains, reading.slots,
                                                      r.validated_rules))
            return result("clarify_required", "direct_description", reading.contract_slots(), one(top),
                          "dataset_constraints");
        if (component_blocked(top, r.query))
            return result("clarify_required", "direct_description", reading.contract_slots(), one(top),
                          "business_dataset");
        return result("candidate_ready", "direct_description", reading.contract_slots(), one(top), nullptr);
    }

    // No dataset was named, so nothing is masked and the question is read as written. This reading
    // is handed to the scoring phase and is not made twice.
    out.reading = read_semantics(r.query, r.validated_rules);
    out.specialized_hint = false;
    for (auto profile : r.profiles)
        if (dataset_business_hint_row(profile, r.query)) { out.specialized_hint = true; break; }

    // One component answers the question and several make it ask. With none the question goes on
    // to the scoring phase like any other.
    if (permission_enum_requested(r.query)) {
        py::list components = permission_enum_component_candidates(r.query, r.profiles);
        Py_ssize_t n = PyList_GET_SIZE(components.ptr());
        if (n == 1)
            return result("candidate_ready", "permission_enum", out.reading.contract_slots(), components, nullptr);
        if (n > 1)
            return result("clarify_required", "permission_enum", out.reading.contract_slots(),
                          leading(components, r.candidate_limit), "dataset_selection");
    }
    // The default needs three things at once: the caller wants it, the question does not reject
    // it, and no profile has a business hint for the question.
    out.default_allowed = r.recommend_default_dataset && !rejected && !out.specialized_hint;
    return std::nullopt;
}

// ---- the default dataset, scope checks, scoring and decision ----

struct ByScore {
    // Higher scores sort first. Scores 5, 7, 5 with aliases c, b, a give b, a, c.
    bool operator()(const std::pair<Scored*, u32>& a, const std::pair<Scored*, u32>& b) const {
        if (a.first->score != b.first->score) return a.first->score > b.first->score;
        return a.second < b.second;
    }
};

// Highest score first; equal scores by the case-folded alias, so the order
// never depends on the order of the cards.
std::vector<Scored*> by_score(std::vector<Scored*> records) {
    std::vector<std::pair<Scored*, u32>> keyed;
    // The alias is folded once for each record, not in every comparison. The pointers refer to the
    // caller's vector, which must not grow while they are in use.
    for (Scored* s : records) keyed.emplace_back(s, casefold_u32(s->alias));
    std::stable_sort(keyed.begin(), keyed.end(), ByScore());
    std::vector<Scored*> out;
    for (auto& [s, _] : keyed) out.push_back(s);
    return out;
}

py::list records_of(const std::vector<Scored*>& scored, long limit) {
    py::list out;
    // Stops at the shorter of the list and the limit, so a limit beyond the end is harmless.
    for (size_t i = 0; i < scored.size() && static_cast<long>(i) < limit; ++i) out.append(scored[i]->record());
    return out;
}

// First offers a default, then collects the terms already understood, then goes through exits U1
// to U3 for a question without domain or slot and T1 to T7 for the rest. The first exit that
// applies answers, so their order matters.
py::dict scoring_phase(const Request& r, const Handover& h) {
    const Keys& k = keys();
    const Reading& reading = h.reading;
    py::object rules = r.validated_rules;
    py::object contract_slots = reading.contract_slots();
    py::list metrics = new_list(item(reading.semantics, k.metrics));

    // Stays None when the default is not allowed, and prefer_default below is then false.
    py::object default_candidate = py::none();
    if (h.default_allowed)
        default_candidate =
            default_dataset_candidate(r.profiles, reading.domains, reading.slots, metrics, rules);

    Py_ssize_t domain_count = PySet_GET_SIZE(reading.domains.ptr());
    // No domain gives typed_selection, one gives the text of that domain, two or more give mixed.
    py::str intent = domain_count == 0   ? py::reinterpret_borrow<py::str>(literal("typed_selection"))
                     : domain_count == 1 ? py::str(rt::text_of(*reading.domains.begin()))
                                         : py::reinterpret_borrow<py::str>(literal("mixed"));
    bool has_metric = PyList_GET_SIZE(metrics.ptr()) > 0;

    // Gathers what the question has already been understood by. query_tokens receives it, so that
    // the residual terms can be scored apart from domains, metrics and slots.
    py::set matched_terms;
    py::object rule_domains = item(rules, k.domains);
    // The form of the question is made once and reused for each term tested below.
    NormalText query_form = normal_text(r.query, false);
    for (auto domain : reading.domains)
        for (auto term : py::reinterpret_borrow<py::iterable>(item(item(rule_domains, domain), k.terms)))
            if (term_present(term, r.query, query_form)) matched_terms.add(term);
    for (auto metric : metrics) matched_terms.add(rt::text_of(metric));
    py::object rule_slots = item(rules, k.slots);
    for (auto [slot, values] : reading.slots) {
        py::object slot_rules = item(rule_slots, slot);
        for (auto value : py::reinterpret_borrow<py::iterable>(values))
            for (auto term : py::reinterpret_borrow<py::iterable>(item(item(slot_rules, value), k.terms)))
                if (term_present(term, r.query, query_form)) matched_terms.add(term);
    }
    py::list residual_terms = query_tokens(r.query, matched_terms);

    auto finish = [&](py::dict contract, bool override_existing) {
        py::dict answer = with_default_dataset_recommendation(contract, default_candidate, override_existing);
        // Identity tells whether a recommendation was added. This relies on a changed answer being
        // a new dict: if the contract were changed in place, the saved second answer would carry
        // the recommendation too.
        if (r.unrecommended && answer.ptr() != contract.ptr()) *r.unrecommended = contract;
        return answer;
    };
    auto score = [&](py::handle profile, py::handle domains, py::handle slots) {
        return score_profile(profile, domains, slots, residual_terms, rules, r.query, metrics);
    };

    // With neither domain nor slot there is nothing to filter on, so the normal datasets are
    // scored with empty sets and the residual terms and metrics have to tell them apart.
    if (domain_count == 0 && PyDict_GET_SIZE(reading.slots.ptr()) == 0) {
        std::vector<Scored> all;
        for (auto profile : r.profiles)
            if (eq(category_of(profile), k.normal))
                all.push_back(score(profile, py::set(), py::dict()));
        std::vector<Scored*> pointers;
        // Pointers are taken once the vector is full, because growth would move its elements.
        for (auto& s : all) pointers.push_back(&s);
        std::vector<Scored*> ranked = by_score(pointers);
        // A best score of zero or less means nothing in the question points to a dataset, so no
        // candidates are shown.
        if (ranked.empty() || ranked[0]->score <= 0)  // U1
            return finish(result("clarify_required", intent, contract_slots, py::list(), "business_scope"), false);
        // A lone dataset is measured against zero. Scores 9 and 6 give a gap of 3, a single score
        // of 9 gives 9.
        long gap = ranked.size() >= 2 ? ranked[0]->score - ranked[1]->score : ranked[0]->score;
        if (gap >= CLARIFY_SCORE_GAP)  // U2
            return finish(result("candidate_ready", intent, contract_slots, records_of(ranked, r.candidate_limit),
                                 nullptr),
                          true);
        return finish(result("clarify_required", intent, contract_slots, records_of(ranked, r.candidate_limit),
                             "dataset_selection"),
                      false);  // U3
    }

    // A platform by itself does not say what the user wants to know. A metric or a business hint
    // lifts this, and the question goes on.
    bool only_platform = domain_count == 0 && PyDict_GET_SIZE(reading.slots.ptr()) == 1 && has(reading.slots, k.platform);
    if (!h.specialized_hint && !has_metric && only_platform)  // T1
        return finish(result("clarify_required", intent, contract_slots, py::list(), "business_scope"), false);
    // The case without domain and slots has returned above, so this one catches a single domain
    // alone. Two domains without slots go on to the coverage check.
    if (!h.specialized_hint && !has_metric && PyDict_GET_SIZE(reading.slots.ptr()) == 0 && domain_count <= 1)  // T2
        return finish(result("clarify_required", intent, contract_slots, py::list(), "business_scope"), false);
    // Returns without finish, so no recommendation is added and the caller's second answer stays
    // None.
    if (!semantics_are_compatible(reading.slots, rules))  // T3: no dataset can answer it, the default neither
        return result("clarify_required", intent, contract_slots, py::list(), "incompatible_scope");

    std::vector<py::object> eligible;
    for (auto profile : r.profiles)
        if (eq(category_of(profile), k.normal) &&
            covers(profile, reading.domains, reading.slots, rules))
            eligible.push_back(py::reinterpret_borrow<py::object>(profile));
    if (eligible.empty())  // T4
        return finish(result("clarify_required", intent, contract_slots, py::list(), "dataset_constraints"), false);

    // When the question gives neither ad type nor grain and each covering dataset is narrower than
    // what was asked, picking one would add a limit the user did not state. One dataset without
    // such extras is enough to go on.
    if (!has(reading.slots, k.ad_type) && !has(reading.slots, k.grain)) {
        bool all_specific = true;
        for (const auto& profile : eligible)
            if (unrequested_business_specificity(profile, reading.slots) == 0) { all_specific = false; break; }
        if (all_specific)  // T5
            return finish(result("clarify_required", intent, contract_slots, py::list(), "dataset_constraints"),
                          false);
    }

    std::vector<Scored> scored;
    for (const auto& profile : eligible) scored.push_back(score(profile, reading.domains, reading.slots));
    // The list is not empty, since T4 has returned otherwise. Rank comes before score: a dataset
    // with a better rank and score 3 beats one with a worse rank and score 9.
    Rank best = scored[0].rank;
    for (const auto& s : scored) best = std::min(best, s.rank);
    std::vector<Scored*> contenders;
    // Pointers into scored, which must not grow from here on.
    for (auto& s : scored)
        if (s.rank == best) contenders.push_back(&s);
    contenders = by_score(contenders);
    // With a default candidate, override_existing is passed as true at both exits below, so it
    // also applies to an answer that is already ready.
    bool prefer_default = !default_candidate.is_none();
    // A sole best rank decides the question whatever its score is.
    if (contenders.size() == 1)  // T6
        return finish(result("candidate_ready", intent, contract_slots, records_of(contenders, 1), nullptr),
                      prefer_default);
    // At least two contenders share the best rank here and are sorted, so the gap is zero or more.
    // Equal scores give zero.
    long gap = contenders[0]->score - contenders[1]->score;
    bool ready = gap >= CLARIFY_SCORE_GAP;  // T7
    return finish(result(ready ? "candidate_ready" : "clarify_required", intent, contract_slots,
                         records_of(contenders, r.candidate_limit), ready ? nullptr : "dataset_selection"),
                  prefer_default);
}

}  // namespace

py::dict plan_query(py::handle query, py::handle cards, py::handle rules, long top_n, bool recommend_default_dataset,
                    py::object* unrecommended) {
    // The order of the checks decides which error a caller sees: type, length and cut characters
    // of the question, then top_n, then the rules, then the cards.
    if (!rt::is_str(query)) throw py::type_error("query_must_be_string");
    if (PyUnicode_GET_LENGTH(query.ptr()) > MAX_QUERY_CHARS) harbex::rt::raise_query_too_long(MAX_QUERY_CHARS);
    // The selection reads the question without normalising it: a cut
    // character is refused here, as the normal forms refuse it elsewhere.
    if (rt::first_surrogate(query) >= 0) rt::text_u32(query);
    if (top_n < 1) harbex::rt::raise_coded(PyExc_ValueError, "invalid_top_n", "top_n must be 1 or more (the dataset candidates kept); pass a larger number or leave the default");

    // Opened before the cards are read and declared before the request, so it outlives everything
    // the phases work with.
    NormalizeMemo memo;
    Request r;
    r.query = py::reinterpret_borrow<py::str>(query);
    r.candidate_limit = std::min(top_n, MAX_CANDIDATES);
    r.recommend_default_dataset = recommend_default_dataset;
    r.unrecommended = unrecommended;
    // Rules and cards are validated before the blank question is answered, so invalid cards raise
    // even when the question is empty.
    r.validated_rules = call(host().validate_rules, {rules});
    py::list validated_cards = validate_cards(cards);
    // The profiles are made for these rules, and each card is passed with its position in the
    // validated list.
    CardProfiles profiles(r.validated_rules);
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(validated_cards.ptr()); ++i)
        r.profiles.append(profiles.profile(PyList_GET_ITEM(validated_cards.ptr(), i), static_cast<size_t>(i)));

    // A question of nothing but blanks is no error; the answer asks for the query with intent
    // unknown.
    if (rt::strip(rt::to_u32(query)).empty())
        return result("clarify_required", "unknown", py::dict(), py::list(), "query");
    r.normalized_query = normalize_for_call(query);

    // The phases run from the most certain evidence to the least, and the first answer stands. A
    // dataset named outright is therefore not outscored by another.
    if (auto answer = explicit_phase(r)) return *answer;
    Handover handover;
    if (auto answer = middle_phase(r, handover)) return *answer;
    // Both earlier phases gave no answer, so the handover is complete. This phase has no way to
    // decline and always returns a contract.
    return scoring_phase(r, handover);
}

}  // namespace harbex::ulmacre
