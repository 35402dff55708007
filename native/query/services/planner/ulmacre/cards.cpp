// Intake of the authorised dataset cards: every card that reaches selection
// has been checked here, and the checked cards are copies.
#include "ulmacre.hpp"

#include <unordered_map>

namespace harbex::ulmacre {

namespace {

[[noreturn]] void invalid(const std::string& code) { throw py::value_error("invalid_cards:" + code); }

std::string position(size_t i) { return "card_" + std::to_string(i); }

bool is_bad_identity(py::handle value) {
    if (!rt::is_str(value)) return true;
    u32 text = rt::to_u32(value);
    u32view trimmed = rt::strip(text);
    if (trimmed.empty()) return true;
    if (trimmed.size() != text.size()) return true;
    return static_cast<Py_ssize_t>(text.size()) > host().max_text_length;
}

bool is_bad_text(py::handle value) {
    if (!rt::is_str(value)) return true;
    return PyUnicode_GET_LENGTH(value.ptr()) > MAX_QUERY_CHARS;
}

}  // namespace

py::list validate_string_list(py::handle value, const std::string& label) {
    if (value.is_none()) return py::list();
    if (!rt::is_list(value)) invalid(label + "_must_be_string_list");
    py::list list = py::reinterpret_borrow<py::list>(value);
    for (auto entry : list)
        if (!rt::is_str(entry)) invalid(label + "_must_be_string_list");
    return list;
}

py::list validate_cards(py::handle cards) {
    const Keys& k = keys();
    if (!rt::is_list(cards) || PyList_GET_SIZE(cards.ptr()) == 0) invalid("authorized_cards_must_be_non_empty");
    py::list input = py::reinterpret_borrow<py::list>(cards);
    py::list result;
    std::unordered_map<u32, bool> seen_aliases;
    py::str empty("");
    for (size_t i = 0; i < static_cast<size_t>(PyList_GET_SIZE(input.ptr())); ++i) {
        py::object card = input[i];
        if (!rt::is_dict(card)) invalid(position(i) + "_must_be_object");
        py::object alias = rt::get(card, k.dataset_alias);
        py::object name = rt::get(card, k.dataset_name);
        py::object category = rt::get(card, k.dataset_category);
        if (is_bad_identity(alias)) invalid(position(i) + "_bad_alias");
        if (is_bad_identity(name)) invalid(position(i) + "_bad_name");
        if (!eq(category, k.normal) && !eq(category, k.query_component)) invalid(position(i) + "_bad_category");
        if (is_bad_text(rt::get(card, k.description, empty))) invalid(position(i) + "_bad_description");
        if (is_bad_text(rt::get(card, k.remarks, empty))) invalid(position(i) + "_bad_remarks");
        if (!seen_aliases.emplace(casefold_u32(alias), true).second) invalid("duplicate_identifier");
        PyObject* copied = PyDict_Copy(card.ptr());
        if (!copied) throw py::error_already_set();
        py::dict copy = py::reinterpret_steal<py::dict>(copied);
        for (const py::str& key : host().field_term_keys)
            copy[key] = validate_string_list(rt::get(card, key), position(i) + "." + key.cast<std::string>());
        result.append(copy);
    }
    std::unordered_map<u32, int> name_counts;
    std::vector<u32> folded_names;
    for (auto card : result) {
        folded_names.push_back(casefold_u32(item(card, k.dataset_name)));
        ++name_counts[folded_names.back()];
    }
    for (size_t i = 0; i < folded_names.size(); ++i)
        if (name_counts[folded_names[i]] > 1 && PyObject_SetItem(result[i].ptr(), k.name_conflict.ptr(), Py_True) < 0)
            throw py::error_already_set();
    return result;
}

py::list load_authorized_cards(py::handle adapter) {
    py::object cards = host().index.attr("build_cards")(adapter);
    return validate_cards(cards);
}

}  // namespace harbex::ulmacre
