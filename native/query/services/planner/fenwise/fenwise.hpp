// Dataset field and permission guidance: the operations of the module, one
// file per concern, all working on the host's row records as Python objects.
#pragma once

#include "rt/all.hpp"

#include <string>
#include <utility>
#include <vector>

namespace harbex::fenwise {

using rt::u32;
using rt::u32view;

// ---- tables.cpp: constants and patterns, built once at import.
inline constexpr const char* CONTRACT = "fenwise_v1";
inline constexpr const char* FORMULA_RULE = "formula_expression_without_extra_aggregation";
inline constexpr const char* SNAPSHOT_RULE = "latest_snapshot_no_period_aggregation";
inline constexpr const char* SERVICE_RULE = "service_metadata_or_query_contract";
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
template <rt::Literal Name>
py::object hollin_function() {
    return hollin_function(rt::interned<Name>());
}

// ---- rows.cpp: reading row records.
// row[key], a KeyError naming the key when it is missing.
py::object required(py::handle row, py::handle key, const char* name);
// row.get(key, dflt)
py::object optional(py::handle row, py::handle key, py::handle dflt);
// The same with the key's str made once: required<"field_name">(row).
template <rt::Literal Key>
py::object required(py::handle row) {
    return required(row, rt::interned<Key>(), Key.text);
}
template <rt::Literal Key>
py::object optional(py::handle row, py::handle dflt) {
    return optional(row, rt::interned<Key>(), dflt);
}
// The empty str, kept.
py::handle empty_text();
// value is a str equal to the ASCII text.
bool text_equals(py::handle value, const char* text);
// A limit as the guidance reads it: int (bool included) or float truncated.
long long number_arg(py::handle value, const char* name);
// str(value) for a value that is not text, "" for null.
py::str text_form(py::handle value);

// ---- text.cpp: normalisation, labels, tokens, identifiers.
py::str normalize(py::handle value);
py::str normalize_case_sensitive(py::handle value);
py::list field_labels(py::handle field);
py::set tokens(py::handle value);
// The tokens of a normalised text, in the set's insertion order.
std::vector<u32> token_list(u32view normalized);
bool contains_identifier(u32view text, u32view identifier);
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
py::object find_dataset(py::handle datasets, py::handle lookup);
py::list derived_component_fields(py::handle dataset, py::handle select_columns);
py::list validated_dataset_fields(py::handle fields, py::handle dataset, py::handle advisory);

// ---- compact.cpp: compact field records and the output-size guard.
bool is_formula(py::handle field);
bool is_snapshot(py::handle field);
py::dict compact_field(py::handle field, py::handle selection_source, py::handle output_mode);
void validate_output_size(py::handle result, py::handle output_mode);

// ---- score.cpp: match score and base-name-only suppression.
long long field_score(py::handle field, py::handle normalized_query, py::handle query_tokens);
py::set base_name_only_field_names(py::handle fields, py::handle normalized_query);

// One field as the score reads it: its normalised labels (_normalize of
// every label _field_labels gives, in order), read once per call of the
// caller.
struct ScoredField {
    py::object name;        // field_name, None when absent
    py::object field_type;  // None when absent
    std::vector<py::str> labels;
};
ScoredField scored_field(py::handle field);
// The question once per call: its normal form as str and UTF-32, its tokens
// (and, when they are its own _tokens, the same as text).
struct ScoredQuery {
    py::str normalized;
    u32 text;
    py::handle tokens;
    std::vector<u32> own_tokens;
    bool has_own_tokens = false;
};
// The question's own form, tokens included.
ScoredQuery scored_query(const py::str& normalized);
long long field_score(const ScoredField& field, const ScoredQuery& query);
// fn: hollin's has_standalone_term_occurrence, looked up by the caller.
py::set base_name_only_field_names(const std::vector<py::object>& rows, const std::vector<ScoredField>& fields,
                                   py::handle normalized_query, py::handle fn);

// ---- selection.cpp: field selection, requested fields, short labels.
// prepared: the question's own form, when the caller has made it for this
// query already.
py::list select_fields(py::handle fields, py::handle query, py::handle limit, py::handle explicit_names,
                       py::handle output_mode, const ScoredQuery* prepared = nullptr);
std::pair<py::set, py::list> resolve_requested_fields(py::handle fields, py::handle requested_fields);
py::set component_short_label_fields(py::handle fields, py::handle query);

// ---- dates.cpp
bool is_date_field(py::handle field);
py::list ordered_date_fields(py::handle dimensions);

// ---- scope.cpp: department intent, permission scope, default filters.
bool has_department_filter_value(py::handle query);
py::dict permission_scope(py::handle dataset_alias, py::handle datasets, py::handle fields, py::handle select_columns,
                          py::handle query, py::handle explicit_names, py::handle output_mode,
                          py::handle max_components, const ScoredQuery* prepared = nullptr);
py::list default_filters(py::handle dataset_alias, py::handle fields, py::handle select_columns);

// ---- guidance.cpp: the entry.
py::dict build_guidance(py::handle adapter, py::handle dataset_alias, py::handle query, py::handle requested_fields,
                        py::handle output_mode, py::handle max_dimensions, py::handle max_metrics,
                        py::handle max_components);

}  // namespace harbex::fenwise
