// The compact field record with its aggregation policy, and the byte cap on
// the finished guidance record.
#include "fenwise.hpp"

namespace harbex::fenwise {

namespace {

void require_record(py::handle field) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
}

// A null expression is the empty text: its text form "None" would make
// every such field a formula.
bool expression_present(py::handle field, const char* key) {
    py::str text = text_form(optional(field, key, py::str("")));
    return !rt::strip(rt::to_u32(text)).empty();
}

}  // namespace

bool is_formula(py::handle field) {
    require_record(field);
    if (text_equals(optional(field, "has_formula_config", py::none()), "1")) return true;
    return expression_present(field, "summary_expression") || expression_present(field, "detail_expression");
}

bool is_snapshot(py::handle field) {
    require_record(field);
    return text_equals(optional(field, "snapshot_metric", py::none()), "1");
}

py::dict compact_field(py::handle field, py::handle selection_source, py::handle output_mode) {
    require_record(field);
    rt::require_str(selection_source, "selection_source");
    rt::require_str(output_mode, "output_mode");
    bool formula = is_formula(field);
    bool snapshot = is_snapshot(field);
    py::dict result;
    result["field_name"] = required(field, "field_name");
    result["verbose_name"] = optional(field, "verbose_name", py::str(""));
    result["selection_source"] = selection_source;
    result["is_formula"] = formula;
    result["is_snapshot"] = snapshot;
    result["aggregation_policy"] = formula ? FORMULA_RULE : snapshot ? SNAPSHOT_RULE : SERVICE_RULE;
    bool full = text_equals(output_mode, "full");
    if (full) result["field_type"] = required(field, "field_type");
    if (full && formula) {
        result["summary_expression"] = optional(field, "summary_expression", py::str(""));
        result["detail_expression"] = optional(field, "detail_expression", py::str(""));
    }
    return result;
}

void validate_output_size(py::handle result, py::handle output_mode) {
    size_t limit = text_equals(output_mode, "contract") ? MAX_CONTRACT_BYTES : MAX_FULL_BYTES;
    if (rt::compact_json_size(result) > limit) throw py::value_error("fenwise_output_too_large");
}

}  // namespace harbex::fenwise
