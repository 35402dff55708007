// Dataset field and permission guidance: the operations of the module, one
// file per concern, all working on the host's row records as Python objects.
#pragma once

#include "rt/all.hpp"

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace harbex::fenwise {

using rt::u32;
using rt::u32view;

// ---- tables.cpp: constants and patterns, built once at import.
inline constexpr rt::Literal CONTRACT_TEXT = "fenwise_v1";
inline constexpr rt::Literal FORMULA_RULE_TEXT = "formula_expression_without_extra_aggregation";
inline constexpr rt::Literal SNAPSHOT_RULE_TEXT = "latest_snapshot_no_period_aggregation";
inline constexpr rt::Literal SERVICE_RULE_TEXT = "service_metadata_or_query_contract";
inline constexpr const char* CONTRACT = CONTRACT_TEXT.text;
inline constexpr const char* FORMULA_RULE = FORMULA_RULE_TEXT.text;
inline constexpr const char* SNAPSHOT_RULE = SNAPSHOT_RULE_TEXT.text;
inline constexpr const char* SERVICE_RULE = SERVICE_RULE_TEXT.text;
inline constexpr long long MAX_QUERY_CHARS = 4096;
inline constexpr long long MAX_REQUESTED_FIELDS = 32;
inline constexpr long long MAX_FIELD_TEXT_CHARS = 256;
inline constexpr size_t MAX_CONTRACT_BYTES = 16000;
inline constexpr size_t MAX_FULL_BYTES = 16000;
inline constexpr size_t MAX_DATE_FIELDS = 5;

struct Tables {
    const rt::Regex* ascii_word;
    const rt::Regex* chinese;
    const rt::Regex* department_number;  // used inline, not exported
    const rt::Regex* department_label;   // used inline, not exported
    const rt::Regex* department_value;
    const rt::Regex* department_grouping;
    const rt::Regex* department_negation;
    std::vector<u32> date_name_tokens;
    u32 component_label_suffix;  // the one entry of COMPONENT_FIELD_LABEL_SUFFIXES
    // encode of json.JSONEncoder(sort_keys=True, ensure_ascii=False,
    // default=str): the canonical text of a field row, one encoder for all.
    py::object canonical_encode;
};

const Tables& tables();
void export_tables(py::module_& m);

// The module object, kept at import, so that hollin is reached through the
// module attribute at every call (a host or a test may replace it).
void set_module(py::module_ m);
py::object hollin_function(py::handle name);
// hollin's has_standalone_term_occurrence as the module was loaded with it.
py::handle native_standalone();
template <rt::Literal Name>
py::object hollin_function() {
    return hollin_function(rt::interned<Name>());
}

// ---- rows.cpp: reading row records.
// row[key], a KeyError naming the key when it is missing.
py::object required_slow(py::handle row, py::handle key, const char* name);
inline py::object required(py::handle row, py::handle key, const char* name) {
    if (PyDict_CheckExact(row.ptr())) {
        if (PyObject* v = PyDict_GetItemWithError(row.ptr(), key.ptr())) return py::reinterpret_borrow<py::object>(v);
    }
    return required_slow(row, key, name);
}
// row.get(key, dflt)
py::object optional_slow(py::handle row, py::handle key, py::handle dflt);
inline py::object optional(py::handle row, py::handle key, py::handle dflt) {
    if (PyDict_CheckExact(row.ptr())) {
        if (PyObject* v = PyDict_GetItemWithError(row.ptr(), key.ptr())) return py::reinterpret_borrow<py::object>(v);
        if (!PyErr_Occurred()) return py::reinterpret_borrow<py::object>(dflt);
        throw py::error_already_set();
    }
    return optional_slow(row, key, dflt);
}
// The same with the key's str made once: required<"field_name">(row).
template <rt::Literal Key>
py::object required(py::handle row) {
    return required(row, rt::interned<Key>(), Key.text);
}
template <rt::Literal Key>
py::object optional(py::handle row, py::handle dflt) {
    return optional(row, rt::interned<Key>(), dflt);
}
// object.name(), the name's str made once.
template <rt::Literal Name>
py::object call_method(py::handle object) {
    PyObject* args[] = {object.ptr()};
    PyObject* r = PyObject_VectorcallMethod(rt::interned<Name>().ptr(), args, 1 | PY_VECTORCALL_ARGUMENTS_OFFSET,
                                            nullptr);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// record[key] = value on a dict being made.
inline void set_item(PyObject* record, py::handle key, py::handle value) {
    if (PyDict_SetItem(record, key.ptr(), value.ptr()) < 0) throw py::error_already_set();
}
// The empty str, kept.
py::handle empty_text();
// value is a str equal to the ASCII text.
bool text_equals(py::handle value, const char* text);
// The same against a literal, its interned str tried first.
template <rt::Literal Text>
bool text_is(py::handle value) {
    if (value.ptr() == rt::interned<Text>().ptr()) return true;
    if (!PyUnicode_CheckExact(value.ptr()) || !PyUnicode_IS_ASCII(value.ptr())) return text_equals(value, Text.text);
    constexpr size_t n = sizeof(Text.text) - 1;
    return static_cast<size_t>(PyUnicode_GET_LENGTH(value.ptr())) == n &&
           std::memcmp(PyUnicode_1BYTE_DATA(value.ptr()), Text.text, n) == 0;
}
// A limit as the guidance reads it: int (bool included) or float truncated.
long long number_arg(py::handle value, const char* name);
// str(value) for a value that is not text, "" for null.
py::str text_form(py::handle value);

// ---- text.cpp: normalisation, labels, tokens, identifiers.
py::str normalize(py::handle value);
py::str normalize_case_sensitive(py::handle value);
py::list field_labels(py::handle field);
// Each label _field_labels gives, in order, without the list.
template <class F>
void each_label(py::handle field, F&& take) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
    py::object primary = optional(field, rt::interned<"verbose_name">(), empty_text());
    if (rt::truthy(primary)) take(py::handle(primary));
    py::object alternatives = optional(field, rt::interned<"alt_verbose_names">(), py::none());
    if (rt::is_list(alternatives)) {
        // A list the caller may change while it is read, as a for loop reads it.
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(alternatives.ptr()); ++i) {
            py::object item = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(alternatives.ptr(), i));
            if (item.is_none()) continue;
            py::str label = text_form(item);
            if (rt::truthy(label)) take(py::handle(label));
        }
    }
}
py::set tokens(py::handle value);
// The tokens of a normalised text, in the set's insertion order.
std::vector<u32> token_list(u32view normalized);
bool contains_identifier(u32view text, u32view identifier);

// What the guidance reads of one text, again and again on every call: its
// normal form, and for a label its base name and the tokens of the base.
// Kept across calls for the str object (which the cache holds, so its id
// cannot be reused; a str never changes), so the catalogue's texts, which
// the adapter hands out as the same objects on every call, are worked out
// once. A value that is not a str has the facts of the empty text.
struct TextFacts {
    py::object key;  // the str, held
    py::str normal;  // _normalize of it
    u32 normal_u32;
    // Label parts, made on first use: the base name of the normal form (the
    // normal form itself when it has no bracket and nothing to trim), its
    // length and the tokens of its own normal form, in order.
    bool has_parts = false;
    py::str base;
    u32 base_u32;
    size_t base_size = 0;
    std::vector<u32> base_tokens;
    // As a field name or label of _is_date_field, -1 until asked.
    int date_name = -1;
    int date_label = -1;
    // As a dataset lookup value: the normal form of its trimmed text, none
    // when it trims to nothing.
    bool has_lookup = false;
    std::optional<u32> lookup;
};
const TextFacts& text_facts(py::handle value);
const TextFacts& label_facts(py::handle value);
// The same facts with their label parts made.
const TextFacts& with_parts(const TextFacts& facts);
// One call of the module, for its whole length. Kept facts are let go of
// (once there are many) only when a call starts while no other is under
// way: calls on other threads, or calls made from inside a call through the
// Python code it runs, hold facts that must stay valid.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};
// The label's part before its first bracket, trimmed.
u32 base_name(u32view normalized_label);

// ---- metadata.cpp: the metadata load and the field validation.
struct Target {
    py::object dataset;
    py::list datasets;
    py::list fields;
    py::list select_columns;
    py::list all_fields;
    py::list all_select_columns;
    py::object fingerprint;
};
Target load_target_metadata(py::handle adapter, py::handle lookup);
// Its steps: the adapter's three tables and the lookup (no fingerprint);
// the target's own rows picked out of them.
Target read_target_tables(py::handle adapter, py::handle lookup);
void filter_target_rows(Target& t);
py::object find_dataset(py::handle datasets, py::handle lookup);
py::list derived_component_fields(py::handle dataset, py::handle select_columns);
py::list validated_dataset_fields(py::handle fields, py::handle dataset, py::handle advisory);

// ---- compact.cpp: compact field records and the output-size guard.
bool is_formula(py::handle field);
bool is_snapshot(py::handle field);
// A record's compact JSON size where it is known (bytes), kUnsized where
// only json itself can tell.
inline constexpr size_t kUnsized = static_cast<size_t>(-1);
py::dict compact_field(py::handle field, py::handle selection_source, py::handle output_mode,
                       size_t* bytes = nullptr);
void validate_output_size(py::handle result, py::handle output_mode);
// The same for a record of which some lists have a known size: each the
// value under key of dict (a dict of the record), bytes its compact JSON
// size (the plain check when any is kUnsized).
struct SizedPart {
    py::handle dict, key;
    size_t bytes;
};
void validate_output_size(py::handle result, py::handle output_mode, const std::vector<SizedPart>& parts);

// ---- score.cpp: match score and base-name-only suppression.
long long field_score(py::handle field, py::handle normalized_query, py::handle query_tokens);
py::set base_name_only_field_names(py::handle fields, py::handle normalized_query);

// One field as the score reads it: its normalised labels (_normalize of
// every label _field_labels gives, in order), read once per call of the
// caller.
struct ScoredField {
    py::object name;        // field_name, None when absent
    py::object field_type;  // None when absent
    std::vector<const TextFacts*> labels;
};
ScoredField scored_field(py::handle field);
// hollin's has_standalone_term_occurrence(term, query) for one query and
// one function, by term (held, so its id cannot be reused).
struct StandaloneAnswers {
    py::object query, fn;
    std::unordered_map<PyObject*, std::pair<py::object, bool>> answers;
};
// The question once per call: its normal form as str and as UTF-32, and
// the token set the score counts against: the caller's set (tokens), or the
// question's own _tokens held as text (own_tokens, when has_own_tokens).
struct ScoredQuery {
    py::str normalized;
    u32 text;
    py::handle tokens;
    std::vector<u32> own_tokens;
    bool has_own_tokens = false;
    // hollin's answers for terms standing alone in normalized, shared with
    // the later calls on the same question.
    mutable std::shared_ptr<StandaloneAnswers> alone;
    // The normal form of normalized, made when first needed.
    mutable bool has_again = false;
    mutable u32 again;
};
// The question's own form, tokens included.
ScoredQuery scored_query(const py::str& normalized);
// fn: hollin's has_standalone_term_occurrence, looked up by the caller.
long long field_score(const ScoredField& field, const ScoredQuery& query, py::handle fn);
// fn: hollin's has_standalone_term_occurrence, looked up by the caller.
// query: the question's own form, when normalized_query is its normal form.
py::set base_name_only_field_names(const std::vector<py::object>& rows, const std::vector<ScoredField>& fields,
                                   py::handle normalized_query, py::handle fn, const ScoredQuery* query = nullptr);

// ---- selection.cpp: field selection, requested fields, short labels.
// prepared: the question's own form, when the caller has made it for this
// query already.
// bytes: where given, the compact JSON size of the list made, or kUnsized.
// chosen: where given, the position among fields and the selection source
// (a kept str) of each record of the list made, in order.
using ChosenFields = std::vector<std::pair<size_t, py::handle>>;
// What the selection reads of its rows' labels: each row as the score reads
// it, the set of the normal forms of all labels, and the labels of metric
// rows with their facts, in order.
struct SelectionRows {
    size_t size = 0;
    std::vector<ScoredField> scored;
    py::set exact_labels;
    std::vector<std::pair<py::object, const TextFacts*>> metric_labels;
    // The facts pointed to, where they are the rows' own.
    std::deque<TextFacts> facts;
    // A copy that holds its own facts, to be kept.
    std::shared_ptr<const SelectionRows> kept_copy() const;
    // The compact record of a row for a source and a mode, once made (kept
    // rows only), and its compact JSON size.
    struct Compact {
        py::object record;  // a dict; null until made
        size_t bytes = kUnsized;
    };
    // Its place for one of the selection's own sources; none for another.
    Compact* compact_slot(size_t row, py::handle source, py::handle output_mode) const;
    mutable std::vector<Compact> compacts;
};
// The selection rows of tables known to hold the same values on every call.
struct KeptSelection {
    std::shared_ptr<const SelectionRows> rows;
};
// The compact records of the chosen rows, in order (kept: as for the
// selection).
py::list compact_fields(const py::list& rows, const ChosenFields& chosen, py::handle output_mode,
                        const KeptSelection* kept = nullptr);
// kept: where given, the rows' labels kept for these rows, used and kept.
py::list select_fields(py::handle fields, py::handle query, py::handle limit, py::handle explicit_names,
                       py::handle output_mode, const ScoredQuery* prepared = nullptr, size_t* bytes = nullptr,
                       ChosenFields* chosen = nullptr, KeptSelection* kept = nullptr);
std::pair<py::set, py::list> resolve_requested_fields(py::handle fields, py::handle requested_fields);
// Its steps: the caller's names checked and copied into a list; the names
// bound to the fields.
py::list requested_names(py::handle requested_fields);
std::pair<py::set, py::list> resolve_requested_names(py::handle fields, const py::list& requested);
py::set component_short_label_fields(py::handle fields, py::handle query);

// ---- dates.cpp
bool is_date_field(py::handle field);
py::list ordered_date_fields(py::handle dimensions);
// The positions of the date rows among rows, in the order of the date
// fields; and the date entry of one.
std::vector<size_t> ordered_date_rows(const std::vector<py::object>& rows);
py::dict date_entry(py::handle row);

// ---- scope.cpp: department intent, permission scope, default filters.
bool has_department_filter_value(py::handle query);
// Its steps: the dataset's links and what the scope reads of the tables;
// the links the question makes relevant, in order; the record of those.
struct ScopeRows {
    std::vector<py::object> rows, columns;  // the dataset's links and their columns
    // Each link's label and component, where read when the rows were (null
    // otherwise); leaves: all of them were, every component present.
    std::vector<py::object> labels, components;
    bool leaves = false;
    py::set authorized_aliases, dataset_field_names;
    bool full = false, contract = false;
    // The datasets' table by alias, once made.
    mutable py::dict alias_to_table;
    mutable bool alias_to_table_made = false;
    py::object label(size_t i) const {
        return labels[i] ? labels[i] : optional<"verbose_name">(rows[i], empty_text());
    }
    py::object component(size_t i) const {
        return components[i] ? components[i] : required<"component_dataset_alias">(rows[i]);
    }
};
// The scope's part of tables known to hold the same values on every call
// (an image's, snapshot.cpp): the rows read of them and records made, by
// the links chosen.
struct ImageScope {
    std::shared_ptr<const ScopeRows> rows;
    std::vector<std::pair<std::vector<size_t>, py::dict>> records;
};
// chosen: where given, the positions among the dataset's links of the
// filter fields the record lists, in order. image: where given, the
// scope's part of these tables, used and kept.
py::dict permission_scope(py::handle dataset_alias, py::handle datasets, py::handle fields, py::handle select_columns,
                          py::handle query, py::handle explicit_names, py::handle output_mode,
                          py::handle max_components, const ScoredQuery* prepared = nullptr,
                          std::vector<size_t>* chosen = nullptr, ImageScope* image = nullptr);
// A scope record's copy: its lists and the dicts they hold are its own.
py::dict scope_copy(py::handle record);
// The record of the relevant links, made or copied from image.
py::dict kept_scope_record(ImageScope& image, const std::shared_ptr<const ScopeRows>& s, py::handle datasets,
                           const std::vector<size_t>& relevant);
ScopeRows scope_rows(py::handle dataset_alias, py::handle datasets, py::handle fields, py::handle select_columns,
                     py::handle output_mode);
std::vector<size_t> relevant_components(const ScopeRows& s, py::handle query, py::handle explicit_names,
                                        long long cap, const ScoredQuery& question);
py::dict scope_record(const ScopeRows& s, py::handle datasets, const std::vector<size_t>& relevant);
py::list default_filters(py::handle dataset_alias, py::handle fields, py::handle select_columns);
// The rows the default filters are made of, each with its source alias, in
// order; and the entry of one.
std::vector<std::pair<py::object, py::object>> default_filter_rows(py::handle dataset_alias, py::handle fields,
                                                                   py::handle select_columns);
py::dict default_filter_entry(py::handle row, py::handle source_alias);

// ---- results.cpp: what is kept for tables known to hold the same values
// on every call: the finished records' choices, the scope's and the
// selection's reading of the rows.
// What a record is made of beyond the tables: the found dataset row's
// position, the question, the requested names, the mode and the limits.
struct ResultKey {
    size_t dataset_at = 0;
    py::object query;                   // an exact str
    std::vector<py::object> requested;  // exact strs
    bool full = false;
    long long max_dimensions = 0, max_metrics = 0, max_components = 0;
};
class KeptResults;
// The hollin functions looked up while a record is made, by name, in order.
struct HollinAsked {
    std::vector<std::pair<py::object, py::object>> asked;
    bool mixed = false;  // one name gave two functions
    void note(py::handle name, py::handle fn);
};
// Records every hollin function looked up while it lives (the one made last
// wins; the one before it is restored).
class HollinRecording {
public:
    explicit HollinRecording(HollinAsked& asked);
    ~HollinRecording();
    HollinRecording(const HollinRecording&) = delete;
    HollinRecording& operator=(const HollinRecording&) = delete;
};
HollinAsked* hollin_recording();

// ---- snapshot.cpp: what is worked out from the metadata alone, kept.
// Positions are of rows in the adapter's tables of the call.
struct TargetModel {
    std::vector<size_t> fields, links;  // the target's own field rows and links
    std::vector<size_t> dataset_fields;  // after validation
    py::object deduped;                  // the advisory's count, 0 when none
    std::vector<size_t> dimensions, metrics;
    size_t formula_count = 0, snapshot_count = 0;
    std::vector<size_t> dates;  // the date rows among the dimensions, ordered
    std::vector<std::pair<size_t, py::object>> default_filters;  // row and source alias
};
// The target's model for these tables (dataset: the found row of datasets),
// or none when the guidance has to take its steps over the rows; and, when
// the tables hold the very values of the kept ones, what is kept for them.
// Shared, so that a call that replaces the kept snapshot while another is
// under way leaves that one's model and records alive.
struct TargetView {
    std::shared_ptr<const TargetModel> model;
    std::shared_ptr<KeptResults> results;
    size_t dataset_at = 0;
};
// generation: the kept tables' generation of the planning call's metadata
// snapshot when these are its kept tables (0 otherwise); a target's image
// made under it needs no second look while it stands.
TargetView target_view(const py::list& datasets, const py::list& fields, const py::list& links, py::handle dataset,
                       uint64_t generation = 0);
// That generation, as the snapshot's own method answers; 0 for any other adapter.
uint64_t kept_tables_generation(py::handle adapter);

// What the steps chose for a record: the selected dimensions and metrics
// (position among the kind's rows, source), the scope's filter fields
// (position among the dataset's links), the unknown requested names
// (position among the requested).
struct KeptChoices {
    ChosenFields dimensions, metrics;
    std::vector<size_t> scope, unknown;
    // The record made of these choices the first time they were used again,
    // never handed out: a record of the same texts (the tables hold the very
    // values it was made of), copied for a call with the call's own
    // fingerprint, mode and requested names.
    mutable py::object record;
};
// The choices kept for key, none when no record is kept for it, it was made
// with another fingerprint or a hollin function it asked is another now.
std::shared_ptr<const KeptChoices> kept_choices(const KeptResults& kept, const ResultKey& key,
                                                py::handle fingerprint);
// Keeps the choices of a record made for key by the functions asked, with
// the fingerprint and the unknown names (of key's requested) it holds.
void keep_choices(KeptResults& kept, ResultKey key, const HollinAsked& asked, py::handle fingerprint,
                  const py::list& unknown, KeptChoices choices);
std::shared_ptr<KeptResults> new_kept_results();
// The scope's part of the tables the records are kept for, by mode; the
// selection's, by kind.
ImageScope& image_scope(KeptResults& kept, bool full);
KeptSelection& kept_selection(KeptResults& kept, bool metrics);

// ---- guidance.cpp: the entry.
// The borrower's mark for the next call (loan.hpp).
int& lend_next();
py::dict build_guidance(py::handle adapter, py::handle dataset_alias, py::handle query, py::handle requested_fields,
                        py::handle output_mode, py::handle max_dimensions, py::handle max_metrics,
                        py::handle max_components);

}  // namespace harbex::fenwise
