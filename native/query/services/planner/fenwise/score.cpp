// How strongly the question names one field (technical name, whole label,
// base name, shared tokens), and the fields reached only through a base
// name that is another field's whole label.
#include "fenwise.hpp"

#include <algorithm>
#include <unordered_set>

namespace harbex::fenwise {

namespace {

struct U32Hash {
    size_t operator()(const u32& s) const { return std::hash<std::u32string>()(s); }
};

bool standalone(py::handle fn, const u32& term, py::handle normalized_query) {
    return rt::truthy(fn(rt::from_u32(term), normalized_query));
}

std::vector<u32> normalized_labels(py::handle field) {
    std::vector<u32> out;
    for (py::handle label : field_labels(field)) out.push_back(rt::normalize_u32(label));
    return out;
}

}  // namespace

long long field_score(py::handle field, py::handle normalized_query, py::handle query_tokens) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
    if (!rt::is_str(normalized_query)) rt::type_error("normalized_query", "str", normalized_query);
    if (!PyAnySet_Check(query_tokens.ptr())) rt::type_error("query_tokens", "set", query_tokens);

    u32 name = rt::normalize_u32(optional<"field_name">(field, py::none()));
    std::vector<u32> labels = normalized_labels(field);

    if (text_equals(optional<"field_type">(field, py::none()), "dimension")) {
        static const u32 sales = rt::u8to32("销售"), sales_people = rt::u8to32("销售人员");
        bool sales_person = name == U"team_username" ||
                            std::any_of(labels.begin(), labels.end(),
                                        [](const u32& l) { return l == sales || l == sales_people; });
        if (sales_person && !rt::truthy(hollin_function("sales_person_dimension_requested")(normalized_query)))
            return 0;
    }
    u32 query = rt::to_u32(normalized_query);
    if (!name.empty() && contains_identifier(query, name)) return 100;

    py::object fn = hollin_function("has_standalone_term_occurrence");
    long long best = 0;
    for (const u32& full : labels) {
        u32 base = base_name(full);
        long long score;
        if (!full.empty() && standalone(fn, full, normalized_query)) {
            score = 90 + static_cast<long long>(std::min<size_t>(full.size(), 9));
        } else if (base.size() >= 2 && standalone(fn, base, normalized_query)) {
            score = 80 + static_cast<long long>(std::min<size_t>(base.size(), 9));
        } else {
            score = 0;
            for (py::handle token : tokens(rt::from_u32(base))) {
                int hit = PySet_Contains(query_tokens.ptr(), token.ptr());
                if (hit < 0) throw py::error_already_set();
                score += hit;
            }
        }
        best = std::max(best, score);
    }
    return best;
}

py::set base_name_only_field_names(py::handle fields, py::handle normalized_query) {
    if (!rt::is_str(normalized_query)) rt::type_error("normalized_query", "str", normalized_query);
    std::vector<py::object> rows = rt::read_iterable(fields, "fields");
    py::object fn = hollin_function("has_standalone_term_occurrence");

    struct Row {
        std::vector<u32> labels;
        std::vector<bool> alone;  // each label stands alone in the question
    };
    std::vector<Row> prepared;
    std::unordered_set<u32, U32Hash> exact_labels;
    for (const auto& row : rows) {
        Row r;
        for (u32& label : normalized_labels(row)) {
            if (label.empty()) continue;
            bool alone = standalone(fn, label, normalized_query);
            if (alone) exact_labels.insert(label);
            r.labels.push_back(std::move(label));
            r.alone.push_back(alone);
        }
        prepared.push_back(std::move(r));
    }
    py::set demoted;
    if (exact_labels.empty()) return demoted;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = prepared[i];
        if (std::find(r.alone.begin(), r.alone.end(), true) != r.alone.end()) continue;
        for (const u32& label : r.labels) {
            u32 base = base_name(label);
            if (base.size() >= 2 && exact_labels.count(base) && standalone(fn, base, normalized_query)) {
                demoted.add(text_form(optional<"field_name">(rows[i], py::none())));
                break;
            }
        }
    }
    return demoted;
}

}  // namespace harbex::fenwise
