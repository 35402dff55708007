// The dataset's date dimensions, the business date anchor first: date_id,
// then a field labelled exactly 日期, then metadata order.
#include "fenwise.hpp"

#include <algorithm>

namespace harbex::fenwise {

// The name decides first and the label is read only when the name is no date. Each answer is
// stored in the text's shared TextFacts, where -1 means not asked yet, so later rows with the same
// kept text skip the search.
bool is_date_field(py::handle field) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
    const TextFacts& name = text_facts(text_form(optional<"field_name">(field, empty_text())));
    if (name.date_name < 0) {
        // Whole tokens between underscores must match: were "date" in the table, order_date would
        // hit and updated would not.
        u32 folded = rt::to_u32(rt::casefold(name.key));
        const auto& date_tokens = tables().date_name_tokens;
        bool hit = false;
        for (u32view token : rt::split(folded, U"_"))
            if (std::find(date_tokens.begin(), date_tokens.end(), token) != date_tokens.end()) hit = true;
        const_cast<TextFacts&>(name).date_name = hit;
    }
    if (name.date_name) return true;
    const TextFacts& label = text_facts(text_form(optional<"verbose_name">(field, empty_text())));
    if (label.date_label < 0) {
        static const u32 date_word = rt::u8to32("日期"), time_word = rt::u8to32("时间");
        // The word may stand anywhere in the label, so 下单日期 counts as a date here although it does
        // not earn rank 1 in ordered_date_rows.
        u32 text = rt::to_u32(label.key);
        const_cast<TextFacts&>(label).date_label = rt::contains(text, date_word) || rt::contains(text, time_word);
    }
    return label.date_label;
}

py::dict date_entry(py::handle row) {
    py::dict entry = rt::sized_dict(2);
    if (PyDict_SetItem(entry.ptr(), rt::interned<"field_name">().ptr(), required<"field_name">(row).ptr()) < 0 ||
        PyDict_SetItem(entry.ptr(), rt::interned<"verbose_name">().ptr(),
                       optional<"verbose_name">(row, empty_text()).ptr()) < 0)
        throw py::error_already_set();
    return entry;
}

std::vector<size_t> ordered_date_rows(const std::vector<py::object>& rows) {
    // The entry of each date row, as its two values.
    struct Entry {
        size_t row;
        py::object name, label;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!is_date_field(rows[i])) continue;
        // A row can pass on its label alone, so a missing field_name surfaces here as a KeyError.
        py::object name = required<"field_name">(rows[i]);
        entries.push_back({i, std::move(name), optional<"verbose_name">(rows[i], empty_text())});
    }
    struct Keyed {
        int rank;
        size_t position;
        size_t order;
    };
    std::vector<Keyed> keys;
    static const u32 date_label = rt::u8to32("日期");
    for (size_t i = 0; i < entries.size(); ++i) {
        // The label must equal 日期 as a whole once normalised; 下单日期 gets rank 2.
        int rank = text_is<"date_id">(entries[i].name)                              ? 0
                   : text_facts(entries[i].label).normal_u32 == date_label ? 1
                                                                             : 2;
        // The position of the first entry equal to this one.
        size_t position = i;
        // Equal entries share the first one's position, which brings duplicates together: A, B, A
        // of one rank get 0, 1, 0 and come out A, A, B.
        for (size_t j = 0; j < i; ++j) {
            if (rt::py_equal(entries[j].name, entries[i].name) && rt::py_equal(entries[j].label, entries[i].label)) {
                position = j;
                break;
            }
        }
        keys.push_back({rank, position, i});
    }
    // Stability keeps duplicates, which tie on both rank and position, in metadata order.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.position < b.position;
    });
    std::vector<size_t> out;
    out.reserve(keys.size());
    // order indexes entries, whose row leads back to the caller's rows.
    for (const auto& k : keys) out.push_back(entries[k.order].row);
    return out;
}

// Duplicates each give an entry and no cap is applied here.
py::list ordered_date_fields(py::handle dimensions) {
    std::vector<py::object> rows = rt::read_iterable(dimensions, "dimensions");
    py::list out;
    for (size_t i : ordered_date_rows(rows)) out.append(date_entry(rows[i]));
    return out;
}

}  // namespace harbex::fenwise
