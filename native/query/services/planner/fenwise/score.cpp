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

bool standalone(py::handle fn, py::handle term, py::handle normalized_query) {
    return rt::truthy(fn(term, normalized_query));
}

// The base name of a normalised label, as str: the label itself when it has
// no bracket and nothing to trim.
py::str base_name_text(const py::str& label, const u32& full) {
    u32 base = base_name(full);
    if (base.size() == full.size()) return label;
    return rt::from_u32(base);
}

}  // namespace

ScoredQuery scored_query(const py::str& normalized) {
    ScoredQuery q;
    q.normalized = normalized;
    q.text = rt::to_u32(normalized);
    q.own_tokens = token_list(rt::normalize_u32(normalized));
    q.has_own_tokens = true;
    return q;
}

ScoredField scored_field(py::handle field) {
    ScoredField f;
    for (py::handle label : field_labels(field)) f.labels.push_back(normalize(label));
    f.name = optional<"field_name">(field, py::none());
    f.field_type = optional<"field_type">(field, py::none());
    return f;
}

long long field_score(const ScoredField& field, const ScoredQuery& query) {
    u32 name = rt::normalize_u32(field.name);

    if (text_equals(field.field_type, "dimension")) {
        static const u32 sales = rt::u8to32("销售"), sales_people = rt::u8to32("销售人员");
        bool sales_person = name == U"team_username" ||
                            std::any_of(field.labels.begin(), field.labels.end(), [](const py::str& l) {
                                u32 text = rt::to_u32(l);
                                return text == sales || text == sales_people;
                            });
        if (sales_person &&
            !rt::truthy(hollin_function<"sales_person_dimension_requested">()(query.normalized)))
            return 0;
    }
    if (!name.empty() && contains_identifier(query.text, name)) return 100;

    py::object fn = hollin_function<"has_standalone_term_occurrence">();
    long long best = 0;
    for (const py::str& label : field.labels) {
        u32 full = rt::to_u32(label);
        long long score;
        if (!full.empty() && standalone(fn, label, query.normalized)) {
            score = 90 + static_cast<long long>(std::min<size_t>(full.size(), 9));
        } else {
            py::str base = base_name_text(label, full);
            size_t base_size = static_cast<size_t>(PyUnicode_GET_LENGTH(base.ptr()));
            if (base_size >= 2 && standalone(fn, base, query.normalized)) {
                score = 80 + static_cast<long long>(std::min<size_t>(base_size, 9));
            } else {
                score = 0;
                if (query.has_own_tokens) {
                    for (const u32& token : token_list(rt::normalize_u32(base)))
                        if (std::find(query.own_tokens.begin(), query.own_tokens.end(), token) != query.own_tokens.end())
                            ++score;
                } else {
                    for (py::handle token : tokens(base)) {
                        int hit = PySet_Contains(query.tokens.ptr(), token.ptr());
                        if (hit < 0) throw py::error_already_set();
                        score += hit;
                    }
                }
            }
        }
        best = std::max(best, score);
    }
    return best;
}

long long field_score(py::handle field, py::handle normalized_query, py::handle query_tokens) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
    if (!rt::is_str(normalized_query)) rt::type_error("normalized_query", "str", normalized_query);
    if (!PyAnySet_Check(query_tokens.ptr())) rt::type_error("query_tokens", "set", query_tokens);
    ScoredQuery query;
    query.normalized = py::reinterpret_borrow<py::str>(normalized_query);
    query.text = rt::to_u32(normalized_query);
    query.tokens = query_tokens;
    return field_score(scored_field(field), query);
}

py::set base_name_only_field_names(const std::vector<py::object>& rows, const std::vector<ScoredField>& fields,
                                   py::handle normalized_query, py::handle fn) {
    struct Row {
        std::vector<const py::str*> labels;  // the non-empty ones
        std::vector<bool> alone;             // each label stands alone in the question
    };
    std::vector<Row> prepared;
    std::unordered_set<u32, U32Hash> exact_labels;
    for (const ScoredField& field : fields) {
        Row r;
        for (const py::str& label : field.labels) {
            if (PyUnicode_GET_LENGTH(label.ptr()) == 0) continue;
            bool alone = standalone(fn, label, normalized_query);
            if (alone) exact_labels.insert(rt::to_u32(label));
            r.labels.push_back(&label);
            r.alone.push_back(alone);
        }
        prepared.push_back(std::move(r));
    }
    py::set demoted;
    if (exact_labels.empty()) return demoted;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = prepared[i];
        if (std::find(r.alone.begin(), r.alone.end(), true) != r.alone.end()) continue;
        for (const py::str* label : r.labels) {
            u32 full = rt::to_u32(*label);
            u32 base = base_name(full);
            if (base.size() >= 2 && exact_labels.count(base) &&
                standalone(fn, base.size() == full.size() ? *label : rt::from_u32(base), normalized_query)) {
                demoted.add(text_form(optional<"field_name">(rows[i], py::none())));
                break;
            }
        }
    }
    return demoted;
}

py::set base_name_only_field_names(py::handle fields, py::handle normalized_query) {
    if (!rt::is_str(normalized_query)) rt::type_error("normalized_query", "str", normalized_query);
    std::vector<py::object> rows = rt::read_iterable(fields, "fields");
    py::object fn = hollin_function<"has_standalone_term_occurrence">();
    std::vector<ScoredField> scored;
    for (const auto& row : rows) scored.push_back(scored_field(row));
    return base_name_only_field_names(rows, scored, normalized_query, fn);
}

}  // namespace harbex::fenwise
