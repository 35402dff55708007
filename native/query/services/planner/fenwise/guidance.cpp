// build_guidance: the argument checks, then the fixed pipeline over one
// metadata snapshot, then the size guard on the finished record.
#include "fenwise.hpp"

namespace harbex::fenwise {

namespace {

py::list rows_of_type(const py::list& rows, const char* type) {
    py::list out;
    for (py::handle row : rows)
        if (text_equals(required<"field_type">(row), type)) out.append(row);
    return out;
}

py::list first(const py::list& rows, size_t n) {
    py::list out;
    for (size_t i = 0; i < rows.size() && i < n; ++i) out.append(rows[i]);
    return out;
}

}  // namespace

py::dict build_guidance(py::handle adapter, py::handle dataset_alias, py::handle query, py::handle requested_fields,
                        py::handle output_mode, py::handle max_dimensions_arg, py::handle max_metrics_arg,
                        py::handle max_components_arg) {
    rt::require_str(query, "query");
    rt::require_str(dataset_alias, "dataset_alias");
    rt::require_str(output_mode, "output_mode");
    long long max_dimensions = number_arg(max_dimensions_arg, "max_dimensions");
    long long max_metrics = number_arg(max_metrics_arg, "max_metrics");
    long long max_components = number_arg(max_components_arg, "max_components");
    if (PyUnicode_GET_LENGTH(query.ptr()) > MAX_QUERY_CHARS) throw py::value_error("query_too_long");
    bool full = text_is<"full">(output_mode);
    if (!full && !text_is<"contract">(output_mode)) throw py::value_error("unsupported_output_mode");
    if (max_dimensions < 1 || max_metrics < 1 || max_components < 1) throw py::value_error("invalid_output_limit");

    py::dict lookup;
    lookup[rt::interned<"dataset_alias">()] = dataset_alias;
    Target t = load_target_metadata(adapter, lookup);
    py::object alias = required<"dataset_alias">(t.dataset);
    py::list fields = t.fields;
    if (fields.size() == 0) fields = derived_component_fields(t.dataset, t.all_select_columns);

    py::dict dedup_advisory;
    py::list dataset_fields = validated_dataset_fields(fields, t.dataset, dedup_advisory);
    auto [explicit_names, unknown_fields] = resolve_requested_fields(dataset_fields, requested_fields);
    py::object category = optional<"dataset_category">(t.dataset, empty_text());
    bool component = text_is<"query_component">(category);
    if (component)
        for (py::handle name : component_short_label_fields(dataset_fields, query)) explicit_names.add(name);

    py::list dimensions = rows_of_type(dataset_fields, "dimension");
    py::list metrics = rows_of_type(dataset_fields, "metric");
    // The question's own form is made once for both selections and the scope.
    ScoredQuery question = scored_query(normalize(query));
    py::list selected_dimensions =
        select_fields(dimensions, query, py::int_(max_dimensions), explicit_names, output_mode, &question);
    py::list selected_metrics =
        select_fields(metrics, query, py::int_(max_metrics), explicit_names, output_mode, &question);

    bool unresolved = unknown_fields.size() > 0;
    const char* status = unresolved ? "clarify_required" : component ? "permission_enum_only" : "ready";
    const char* next_action = unresolved   ? "clarify_fields"
                              : component  ? "permission_enum_lookup_only"
                                           : "validate_filters_then_construct_query";

    py::dict record;
    record[rt::interned<"contract">()] = CONTRACT;
    record[rt::interned<"guidance_status">()] = status;
    record[rt::interned<"query_execution_allowed">()] = false;
    record[rt::interned<"metadata_fingerprint">()] = t.fingerprint;

    py::dict dataset;
    dataset[rt::interned<"dataset_alias">()] = alias;
    dataset[rt::interned<"dataset_name">()] = optional<"dataset_name">(t.dataset, empty_text());
    dataset[rt::interned<"display_name_zh">()] = optional<"description">(t.dataset, empty_text());
    dataset[rt::interned<"table_id">()] = optional<"table_id">(t.dataset, empty_text());
    dataset[rt::interned<"dataset_category">()] = category;
    record[rt::interned<"dataset">()] = dataset;

    size_t formula_count = 0, snapshot_count = 0;
    for (py::handle row : metrics) {
        if (is_formula(row)) ++formula_count;
        if (is_snapshot(row)) ++snapshot_count;
    }
    py::dict guidance;
    guidance[rt::interned<"output_mode">()] = output_mode;
    guidance[rt::interned<"dimensions">()] = selected_dimensions;
    guidance[rt::interned<"metrics">()] = selected_metrics;
    guidance[rt::interned<"dimension_count">()] = py::int_(dimensions.size());
    guidance[rt::interned<"metric_count">()] = py::int_(metrics.size());
    guidance[rt::interned<"formula_field_count">()] = py::int_(formula_count);
    guidance[rt::interned<"snapshot_field_count">()] = py::int_(snapshot_count);
    guidance[rt::interned<"formula_rule">()] = FORMULA_RULE;
    guidance[rt::interned<"snapshot_rule">()] = SNAPSHOT_RULE;
    guidance[rt::interned<"unknown_requested_fields">()] = unknown_fields;
    guidance[rt::interned<"duplicate_fields_deduped_count">()] = rt::get(dedup_advisory, "duplicate_fields_deduped_count", py::int_(0));
    guidance[rt::interned<"date_fields">()] = first(ordered_date_fields(dimensions), MAX_DATE_FIELDS);
    guidance[rt::interned<"truncated">()] = selected_dimensions.size() < dimensions.size() || selected_metrics.size() < metrics.size();
    record[rt::interned<"field_guidance">()] = guidance;

    record[rt::interned<"permission_scope">()] = permission_scope(alias, t.datasets, fields, t.select_columns, query, explicit_names,
                                                  output_mode, py::int_(max_components), &question);
    record[rt::interned<"default_filters">()] = default_filters(alias, t.all_fields, t.select_columns);
    py::list missing;
    if (unresolved) missing.append("fields");
    record[rt::interned<"missing_information">()] = missing;
    record[rt::interned<"next_action">()] = next_action;

    validate_output_size(record, output_mode);
    return record;
}

}  // namespace harbex::fenwise
