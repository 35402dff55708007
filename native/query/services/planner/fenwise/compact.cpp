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
template <rt::Literal Key>
bool expression_present(py::handle field) {
    py::str text = text_form(optional<Key>(field, empty_text()));
    return !rt::strip(rt::to_u32(text)).empty();
}

}  // namespace

bool is_formula(py::handle field) {
    require_record(field);
    if (text_is<"1">(optional<"has_formula_config">(field, py::none()))) return true;
    return expression_present<"summary_expression">(field) || expression_present<"detail_expression">(field);
}

bool is_snapshot(py::handle field) {
    require_record(field);
    return text_is<"1">(optional<"snapshot_metric">(field, py::none()));
}

py::dict compact_field(py::handle field, py::handle selection_source, py::handle output_mode) {
    require_record(field);
    rt::require_str(selection_source, "selection_source");
    rt::require_str(output_mode, "output_mode");
    bool formula = is_formula(field);
    bool snapshot = is_snapshot(field);
    py::dict result;
    result[rt::interned<"field_name">()] = required<"field_name">(field);
    result[rt::interned<"verbose_name">()] = optional<"verbose_name">(field, empty_text());
    result[rt::interned<"selection_source">()] = selection_source;
    result[rt::interned<"is_formula">()] = formula;
    result[rt::interned<"is_snapshot">()] = snapshot;
    result[rt::interned<"aggregation_policy">()] = formula ? FORMULA_RULE : snapshot ? SNAPSHOT_RULE : SERVICE_RULE;
    bool full = text_is<"full">(output_mode);
    if (full) result[rt::interned<"field_type">()] = required<"field_type">(field);
    if (full && formula) {
        result[rt::interned<"summary_expression">()] = optional<"summary_expression">(field, empty_text());
        result[rt::interned<"detail_expression">()] = optional<"detail_expression">(field, empty_text());
    }
    return result;
}

void validate_output_size(py::handle result, py::handle output_mode) {
    size_t limit = text_is<"contract">(output_mode) ? MAX_CONTRACT_BYTES : MAX_FULL_BYTES;
    if (rt::compact_json_bytes(result) > limit) throw py::value_error("fenwise_output_too_large");
}

}  // namespace harbex::fenwise
