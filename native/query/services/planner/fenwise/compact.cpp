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
    py::object value = optional<Key>(field, empty_text());
    if (PyUnicode_CheckExact(value.ptr())) {
        // strip() of a str is not empty when any character is not white space.
        PyObject* s = value.ptr();
        const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
        const int kind = PyUnicode_KIND(s);
        const void* data = PyUnicode_DATA(s);
        for (Py_ssize_t i = 0; i < n; ++i)
            if (!rt::is_space(PyUnicode_READ(kind, data, i))) return true;
        return false;
    }
    py::str text = text_form(value);
    return !rt::strip(rt::to_u32(text)).empty();
}

void set_item(PyObject* record, py::handle key, py::handle value) {
    if (PyDict_SetItem(record, key.ptr(), value.ptr()) < 0) throw py::error_already_set();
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
    bool full = text_is<"full">(output_mode);
    py::dict result = rt::sized_dict(full ? (formula ? 9 : 7) : 6);
    PyObject* r = result.ptr();
    set_item(r, rt::interned<"field_name">(), required<"field_name">(field));
    set_item(r, rt::interned<"verbose_name">(), optional<"verbose_name">(field, empty_text()));
    set_item(r, rt::interned<"selection_source">(), selection_source);
    set_item(r, rt::interned<"is_formula">(), formula ? Py_True : Py_False);
    set_item(r, rt::interned<"is_snapshot">(), snapshot ? Py_True : Py_False);
    set_item(r, rt::interned<"aggregation_policy">(),
             formula    ? rt::interned<FORMULA_RULE_TEXT>()
             : snapshot ? rt::interned<SNAPSHOT_RULE_TEXT>()
                        : rt::interned<SERVICE_RULE_TEXT>());
    if (full) set_item(r, rt::interned<"field_type">(), required<"field_type">(field));
    if (full && formula) {
        set_item(r, rt::interned<"summary_expression">(), optional<"summary_expression">(field, empty_text()));
        set_item(r, rt::interned<"detail_expression">(), optional<"detail_expression">(field, empty_text()));
    }
    return result;
}

void validate_output_size(py::handle result, py::handle output_mode) {
    size_t limit = text_is<"contract">(output_mode) ? MAX_CONTRACT_BYTES : MAX_FULL_BYTES;
    if (rt::compact_json_bytes(result) > limit) throw py::value_error("fenwise_output_too_large");
}

}  // namespace harbex::fenwise
