// The dataset's date dimensions, the business date anchor first: date_id,
// then a field labelled exactly 日期, then metadata order.
#include "fenwise.hpp"

#include <algorithm>

namespace harbex::fenwise {

bool is_date_field(py::handle field) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
    u32 name = rt::to_u32(rt::casefold(text_form(optional<"field_name">(field, empty_text()))));
    const auto& date_tokens = tables().date_name_tokens;
    for (u32view token : rt::split(name, U"_"))
        if (std::find(date_tokens.begin(), date_tokens.end(), token) != date_tokens.end()) return true;
    u32 label = rt::to_u32(text_form(optional<"verbose_name">(field, empty_text())));
    static const u32 date_word = rt::u8to32("日期"), time_word = rt::u8to32("时间");
    return rt::contains(label, date_word) || rt::contains(label, time_word);
}

py::list ordered_date_fields(py::handle dimensions) {
    std::vector<py::dict> entries;
    for (auto& row : rt::read_iterable(dimensions, "dimensions")) {
        if (!is_date_field(row)) continue;
        py::dict entry;
        entry[rt::interned<"field_name">()] = required<"field_name">(row);
        entry[rt::interned<"verbose_name">()] = optional<"verbose_name">(row, empty_text());
        entries.push_back(entry);
    }
    struct Keyed {
        int rank;
        size_t position;
        size_t order;
    };
    std::vector<Keyed> keys;
    static const u32 date_label = rt::u8to32("日期");
    for (size_t i = 0; i < entries.size(); ++i) {
        int rank = text_is<"date_id">(entries[i]["field_name"])                       ? 0
                   : rt::normalize_u32(entries[i]["verbose_name"]) == date_label ? 1
                                                                                          : 2;
        size_t position = i;
        for (size_t j = 0; j < i; ++j) {
            if (rt::py_equal(entries[j], entries[i])) {
                position = j;
                break;
            }
        }
        keys.push_back({rank, position, i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.position < b.position;
    });
    py::list out;
    for (const auto& k : keys) out.append(entries[k.order]);
    return out;
}

}  // namespace harbex::fenwise
