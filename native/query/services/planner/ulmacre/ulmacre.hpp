// Dataset selection: the declarations every file of the module shares. The
// module works on the host's records as Python objects (cards, profiles,
// rules, candidate records), because callers rely on Python's key order,
// equality and in-place changes.
#pragma once

#include "rt/all.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harbex::ulmacre {

using rt::u32;
using rt::u32view;

// Scores and limits, in the order of the module's table.
constexpr long EXPLICIT_ALIAS_SCORE = 100;
constexpr long EXPLICIT_NAME_SCORE = 90;
constexpr long EXPLICIT_DESCRIPTION_SCORE = 80;
constexpr long INTENT_PATTERN_SCORE = 40;
constexpr long DATASET_TEXT_SCORE = 15;
constexpr long FIELD_TEXT_SCORE = 8;
constexpr long DEFAULT_AD_REPORT_SCORE = 15;
constexpr long QUERY_COMPONENT_PENALTY = 50;
constexpr long CLARIFY_SCORE_GAP = 8;
constexpr const char* CONTRACT = "planner_contract_v2";
constexpr long MAX_CANDIDATES = 3;
constexpr long MAX_QUERY_CHARS = 4096;
constexpr size_t MAX_OUTPUT_BYTES = 6000;
constexpr const char* DEFAULT_DATASET_DISPLAY_NAME = "即时综合数据集";
constexpr const char* IDENTIFIER_BOUNDARY = "[a-z0-9_]";

// The host's schema-linking names, the card builder and hollin, bound once
// at import (a missing one fails the import).
struct Host {
    py::module_ schema;
    py::module_ hollin;
    py::module_ index;
    py::object metadata_adapter;
    py::object normalize;
    py::object term_matches;
    py::object validate_rules;
    py::object extract_query_semantics;
    py::object profile_card;
    py::object alias_reference_re;
    py::object max_text_length_obj;
    Py_ssize_t max_text_length = 0;
    py::object field_term_keys_obj;
    std::vector<py::str> field_term_keys;
};

struct HintRow {
    py::tuple row;          // (pattern, targets) as the module exports it
    py::object pattern;     // the re.Pattern, stored without flags
    py::str source;         // its text
    py::tuple targets;
    const rt::Regex* search;  // the same text, searched case-insensitively
};

struct Tables {
    const rt::Regex* technical_dataset_name;
    // The host's ALIAS_REFERENCE_RE (its source and flags), searched here;
    // nullptr when it does not compile here (the host's pattern is asked).
    const rt::Regex* alias_reference = nullptr;
    const rt::Regex* token;
    std::vector<const rt::Regex*> permission_enum_patterns;
    const rt::Regex* component_business_analysis;
    const rt::Regex* enumeration_question;
    const rt::Regex* component_description;
    std::vector<HintRow> hints;
    std::vector<u32> query_prefixes;
    std::vector<u32> query_suffixes;
    std::vector<u32> stop_tokens;
    std::vector<py::str> permission_enum_terms;
    std::vector<u32> default_dataset_rejection_terms;
};

// Dictionary keys made once, so the hot paths do not build them per call.
struct Keys {
    py::str card, domains, slots, slot_modes, text, metrics, terms, description_patterns;
    py::str dataset_alias, dataset_name, dataset_category, description, remarks;
    py::str metric_terms, select_column_terms, score, reasons, grain_coverage, semantic_rank;
    py::str platform, ad_type, grain, fixed, filterable, unsupported, unknown;
    py::str normal, query_component, platform_scope, members, compatibility, ad_type_platform, filter_fields;
    py::str planner_status, dataset_candidates, intent, candidate_ready, clarify_required;
    py::str slot_label_zh, requested_zh, surplus_zh, name_conflict;
};

// Filled by the import, in the order the module lists them.
void bind_host(py::module_& m);
void build_tables(py::module_& m);
// The two patterns compiled among the functions.
void export_function_patterns(py::module_& m);
const Host& host();
const Tables& tables();
const Keys& keys();

// ---- records (records.cpp) ----
py::object item(py::handle obj, py::handle key);
bool has(py::handle mapping, py::handle key);
bool eq(py::handle a, py::handle b);
// Two exact str objects hold the same text.
bool is_any_set(py::handle value);
py::set new_set(py::handle iterable);
bool subset(py::handle a, py::handle b);
py::set difference(py::handle a, py::handle b);
py::set intersection(py::handle a, py::handle b);
// len(a - b), counted without making the set when both are sets.
long difference_size(py::handle a, py::handle b);
py::list new_list(py::handle iterable);
py::list sorted_list(py::handle iterable);
Py_ssize_t length(py::handle value);
using rt::is_ascii;
void require_set(py::handle value, const char* name);
py::object normalize(py::handle value);
// What a host function answers besides its arguments, as far as it shows:
// the object itself and, for a Python function, its code, defaults, closure
// cells and module globals (the globals dict's version moves on any change,
// a monkeypatched helper too). A result reused across calls is reused only
// while the function is current.
class HostFunction {
public:
    // Takes fn as it stands; false when its answers cannot be told
    // unchanged (another kind of callable, or an interpreter that keeps no
    // version of a dict).
    bool take(py::handle fn);
    // fn is the function taken and nothing it shows has changed since.
    bool current(py::handle fn) const;

private:
    py::object fn_, code_, defaults_, kwdefaults_;
    std::vector<py::object> cells_;
    PyObject* globals_ = nullptr;  // held by fn_
    uint64_t version_ = 0;
};
// The host's normal form of a text read from the question: kept for the
// call only (normalize keeps those of the catalogue's and the rules' texts
// across calls too).
py::str normalize_for_call(py::handle value);
// While one lives, normal forms of texts (and of None) are kept for the rest
// of the call.
class NormalizeMemo {
public:
    NormalizeMemo();
    ~NormalizeMemo();
    NormalizeMemo(const NormalizeMemo&) = delete;
    NormalizeMemo& operator=(const NormalizeMemo&) = delete;

private:
    bool owner_ = false;
};
// The host's normal form, which must be a str.
py::str normalize_str(py::handle value);
// The UTF-32 normal form, kept by the memo (which must live) for the rest of
// the call.
u32view normalize_u32(py::handle value);
// The same with the set of its characters, folded into 64 bits (a text
// holds another only if it holds all of that one's bits).
struct NormalText {
    u32view text;
    uint64_t chars = 0;
    bool may_hold(const NormalText& other) const {
        return other.text.size() <= text.size() && (other.chars & ~chars) == 0;
    }
    bool holds(const NormalText& other) const {
        return may_hold(other) && text.find(other.text) != u32view::npos;
    }
};
// lasting false: a text read from the question, kept for the call only.
NormalText normal_text(py::handle value, bool lasting = true);
// The UTF-32 text of a str, kept the same way.
u32view kept_u32(py::handle text);
// The business hint row already found for a profile and question in this
// call (nullptr when not yet looked up), and the record of one found.
const HintRow* const* memo_hint(py::handle profile, py::handle query);
void keep_hint(py::handle profile, py::handle query, const HintRow* row);
// The business hint rows of the question already found in this call
// (nullptr when not yet), and the record of those found.
const std::vector<const HintRow*>* memo_hint_rows(py::handle query);
void keep_hint_rows(py::handle query, const std::vector<const HintRow*>& rows);
// The platform expansion of a value set already made in this call (the
// call's sets are not changed while it runs), and the record of one made.
const py::object* memo_expansion(py::handle values, py::handle rules);
void keep_expansion(py::handle values, py::handle rules, py::handle expanded);
// The texts of a domain rule that stand for the domain (its terms, then its
// description patterns) and the normal forms of those read so far in this
// call (the call's rules are not changed while it runs).
struct DomainTexts {
    py::object rules, domain;       // what the entry is for (held)
    std::vector<py::object> raws;   // the texts, in the rule's order
    std::vector<NormalText> forms;  // the normal forms of raws[0..forms.size())
};
// The call's entry for a domain of rules (nullptr outside a memo); made is
// set when the entry is new (raws still to be filled).
DomainTexts* memo_domain_texts(py::handle rules, py::handle domain, bool& made);
// A profile and its card as one call reads them: each field looked up once
// (nullptr when absent), the texts' normal forms once asked for. Made only
// for a profile and card that are exact dicts (reading them runs no Python
// code); the call does not change them.
struct CardView {
    enum Field { alias, name, category, description, remarks, count };
    py::object profile;  // held for the call
    PyObject* card = nullptr;
    std::array<PyObject*, count> fields{};
    std::array<std::optional<u32view>, count> texts;
    // The field as item() reads it (the card's own error when absent).
    py::object field(Field f) const;
    // The field as get() reads it (None when absent).
    py::handle field_or_none(Field f) const { return fields[f] ? fields[f] : Py_None; }
    // The normal form's text of field_or_none(f).
    u32view normal(Field f);
};
// The call's view of a profile (nullptr outside a memo or for a profile or
// card that is not an exact dict).
CardView* card_view(py::handle profile);
// fn(*args) for up to four positional arguments.
py::object call(py::handle fn, std::initializer_list<py::handle> args);
bool term_matches(py::handle term, py::handle text);
// term_matches(term, text), text_form being the normal form of text: the
// host's test reads the term in the normal form of the text, so a term
// whose own normal form does not occur there is not present, and the host
// is asked about the others only. term_lasting as normal_text's lasting.
bool term_present(py::handle term, py::handle text, const NormalText& text_form, bool term_lasting = true);
u32 casefold_u32(py::handle text);
py::str slice_chars(py::handle text, Py_ssize_t n);
// prefix + str(value), refused as its UTF-8 form would be.
py::str prefixed(py::handle prefix, py::handle value);
py::str suffixed(py::handle value, py::handle suffix);
// A new record with the keys of shape in its order (their values to be put).
py::dict record_like(py::handle shape);
void put(py::handle record, py::handle key, py::handle value);

// ---- cards (cards.cpp) ----
py::list validate_string_list(py::handle value, const std::string& label);
py::list validate_cards(py::handle cards);
py::list load_authorized_cards(py::handle adapter);

// ---- card profiles (profiles.cpp) ----
// The host's profile_card of each card under one call's rules; a profile
// made earlier for a card and rules of the same content, by the profiler as
// it stands, is handed out again (a new record holding the given card).
// A copy of a record made of exact dicts, lists and tuples over texts,
// numbers, booleans and None (an empty object for anything else, or for one
// nested deeper than depth), and whether two records hold the same content,
// types and key order included.
py::object content_copy(PyObject* o, int depth);
bool same_content(PyObject* a, PyObject* b, int depth);

class CardProfiles {
public:
    explicit CardProfiles(py::handle rules);
    // index: the card's place in the call's list.
    py::object profile(py::handle card, size_t index);

private:
    py::handle rules_;
    bool reuse_ = false;
};

// ---- contract (contract.cpp) ----
py::dict make_result(py::handle status, py::handle intent, py::handle slots, py::handle candidates, py::handle missing);
py::dict with_default_dataset_recommendation(py::handle result, py::handle candidate, bool override_existing);

// ---- coverage (coverage.cpp) ----
py::object expanded_values(py::handle name, py::handle values, py::handle rules);
// expanded_values of the one-element set of value.
py::object expanded_value(py::handle name, py::handle value, py::handle rules);
// {value} expanded to its platforms <= supported (a set of platforms).
bool platform_within(py::handle value, py::handle supported, py::handle rules);
bool slot_is_covered(py::handle profile, py::handle name, py::handle requested, py::handle rules);
bool domains_are_covered(py::handle profile, py::handle domains, py::handle rules);
bool covers(py::handle profile, py::handle domains, py::handle slots, py::handle rules);
bool semantics_are_compatible(py::handle slots, py::handle rules);
long slot_extra_count(py::handle profile, py::handle slots, py::handle rules, py::handle names);

// ---- masking (masking.cpp) ----
py::list description_candidate_profiles(py::handle candidates, py::handle profiles);
py::str semantic_query_without_candidate_identity(py::handle query, py::handle candidates, py::handle profiles);
py::dict slot_reading(py::handle semantics);
py::dict raw_slot_reading(py::handle query, py::handle rules);
py::dict extra_slot_terms(py::handle profile, py::handle slots, py::handle rules);
void attach_slot_coverage(py::handle candidates, py::handle profiles, py::handle slot_readings, py::handle rules);

// ---- identifiers and descriptions (identifiers.cpp) ----
bool identifier_in_query(py::handle query, py::handle identifier);
py::list explicit_candidates(py::handle query, py::handle profiles);
py::list description_candidates(py::handle query, py::handle profiles);
bool description_candidates_cover_constraints(py::handle candidates, py::handle profiles, py::handle domains,
                                              py::handle slots, py::handle rules);
// A new candidate record with the five keys every builder starts with.
py::dict candidate_record(py::handle card, long score, const char* reason);

// ---- permission enumeration (enumeration.cpp) ----
bool permission_enum_requested(py::handle query);
bool enumeration_question(py::handle query);
py::list component_field_terms(py::handle card);
py::list permission_enum_component_candidates(py::handle query, py::handle profiles);

// ---- defaults (defaults.cpp) ----
bool is_default_dataset_profile(py::handle profile);
py::object default_dataset_candidate(py::handle profiles, py::handle domains, py::handle slots, py::handle metrics,
                                     py::handle rules);
bool default_ad_report(py::handle profile, py::handle slots, py::handle query);
bool has_chinese_metric_evidence(py::handle query, py::handle profile);
bool metric_term_is_covered(py::handle term, py::handle card_terms);
// The same with the hash of the card's terms worked out once for several
// terms (nothing when they are not a list of plain texts).
std::optional<size_t> card_terms_hash(py::handle card_terms);
bool metric_term_is_covered(py::handle term, py::handle card_terms, std::optional<size_t> card_hash);

// ---- business hints (hints.cpp) ----
// The rows the question hits (kept until the next question is asked).
const std::vector<const HintRow*>& business_hint_rows(py::handle query);
py::list business_hint_targets(py::handle query);
const HintRow* dataset_business_hint_row(py::handle profile, py::handle query);
py::object dataset_business_hint(py::handle profile, py::handle query);

// ---- residual tokens and scoring (scoring.cpp) ----
py::list query_tokens(py::handle query, py::handle matched_terms);
py::list matching_fragments(py::handle fragments, py::handle text);

using Rank = std::array<long, 7>;
// A scored profile; its record is made only for the candidates that are
// handed out.
struct Scored {
    py::object alias, name, category;
    long score;
    py::list reasons;
    py::object grain_coverage;
    Rank rank;
    // {dataset_alias, dataset_name, dataset_category, score, reasons,
    // grain_coverage, _semantic_rank}
    py::dict record() const;
};
Scored score_profile(py::handle profile, py::handle domains, py::handle slots, py::handle residual_terms,
                     py::handle rules, py::handle query, py::handle metric_terms);

// ---- ranking key (ranking.cpp) ----
Rank semantic_rank(py::handle profile, py::handle domains, py::handle slots, py::handle rules, py::handle query,
                   py::handle metric_terms);
py::tuple rank_tuple(const Rank& rank);
bool covers_requested_metrics(py::handle profile, py::handle metric_terms);
long unrequested_specificity(py::handle profile, py::handle slots);
long unrequested_business_specificity(py::handle profile, py::handle slots);

// ---- the entry (plan.cpp) ----
// With unrecommended given, a recommended default dataset also leaves there
// the answer the same call would give with recommend_default_dataset off
// (the recommendation changes nothing else); it is left alone otherwise.
py::dict plan_query(py::handle query, py::handle cards, py::handle rules, long top_n, bool recommend_default_dataset,
                    py::object* unrecommended = nullptr);
// plan_query as answered before for a question, cards, rules, top_n and
// recommendation of the same content, while every host function it calls is
// the one that answered then; otherwise plan_query itself, its answer kept.
py::object kept_plan_query(py::handle query, py::handle cards, py::handle rules, long top_n,
                           bool recommend_default_dataset, py::object* unrecommended);

}  // namespace harbex::ulmacre
