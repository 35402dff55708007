// Intake of the authorised dataset cards: every card that reaches selection
// has been checked here, and the checked cards are copies.
#include "ulmacre.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace harbex::ulmacre {

namespace {

[[noreturn]] void invalid(const std::string& code) { throw py::value_error("invalid_cards:" + code); }

std::string position(size_t i) { return "card_" + std::to_string(i); }

bool is_bad_identity(py::handle value) {
    // Empty, blank at either end (which strip() would change) or too long.
    if (!rt::is_str(value)) return true;
    PyObject* s = value.ptr();
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    if (n == 0) return true;
    if (rt::is_space(PyUnicode_READ_CHAR(s, 0)) || rt::is_space(PyUnicode_READ_CHAR(s, n - 1))) return true;
    return n > host().max_text_length;
}

bool is_bad_text(py::handle value) {
    if (!rt::is_str(value)) return true;
    return PyUnicode_GET_LENGTH(value.ptr()) > MAX_QUERY_CHARS;
}

// Texts seen so far: a short list is searched, a long one hashed.
class SeenTexts {
public:
    // False when the text was seen before.
    bool add(u32 text) {
        if (hashed_.empty() && list_.size() < 32) {
            if (std::find(list_.begin(), list_.end(), text) != list_.end()) return false;
            list_.push_back(std::move(text));
            return true;
        }
        if (hashed_.empty()) hashed_.insert(list_.begin(), list_.end());
        return hashed_.insert(std::move(text)).second;
    }

private:
    std::vector<u32> list_;
    std::unordered_set<u32> hashed_;
};

bool is_string_list(py::handle value) {
    if (!rt::is_list(value)) return false;
    PyObject* list = value.ptr();
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i)
        if (!rt::is_str(PyList_GET_ITEM(list, i))) return false;
    return true;
}

}  // namespace

py::list validate_string_list(py::handle value, const std::string& label) {
    if (value.is_none()) return py::list();
    if (!is_string_list(value)) invalid(label + "_must_be_string_list");
    return py::reinterpret_borrow<py::list>(value);
}

py::list validate_cards(py::handle cards) {
    const Keys& k = keys();
    if (!rt::is_list(cards) || PyList_GET_SIZE(cards.ptr()) == 0) invalid("authorized_cards_must_be_non_empty");
    py::list input = py::reinterpret_borrow<py::list>(cards);
    py::list result;
    SeenTexts aliases;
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
        if (!aliases.add(casefold_u32(alias))) invalid("duplicate_identifier");
        PyObject* copied = PyDict_Copy(card.ptr());
        if (!copied) throw py::error_already_set();
        py::dict copy = py::reinterpret_steal<py::dict>(copied);
        for (const py::str& key : host().field_term_keys) {
            py::object terms = rt::get(card, key);
            if (terms.is_none()) terms = py::list();
            else if (!is_string_list(terms)) invalid(position(i) + "." + rt::to_utf8(key) + "_must_be_string_list");
            if (PyDict_SetItem(copy.ptr(), key.ptr(), terms.ptr()) < 0) throw py::error_already_set();
        }
        result.append(copy);
    }
    std::vector<u32> folded_names;
    std::unordered_map<u32view, int> name_counts;
    for (auto card : result) folded_names.push_back(casefold_u32(item(card, k.dataset_name)));
    for (const u32& name : folded_names) ++name_counts[name];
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
