// Permission filter scope (which filter columns may be set and through
// which authorised component), the department filter-value intent that
// ranks "dept_name", and the default filters of the dataset and its links.
#include "fenwise.hpp"

#include <algorithm>
#include <optional>

namespace harbex::fenwise {

namespace {

bool in_set(py::handle set, py::handle key) {
    int r = PySet_Contains(set.ptr(), key.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

const char* const kFilterConfigKeys[] = {"type", "operator", "filter_type", "enum_value", "value", "filter_agg"};

bool filter_enabled(py::handle row) {
    if (!rt::is_dict(row)) rt::type_error("field", "dict", row);
    return rt::truthy(optional<"filter_config">(row, py::none()));
}

py::dict default_filter_entry(py::handle row, py::handle source_alias) {
    py::dict entry;
    entry[rt::interned<"field_name">()] = required<"field_name">(row);
    entry[rt::interned<"verbose_name">()] = optional<"verbose_name">(row, empty_text());
    entry[rt::interned<"field_type">()] = optional<"field_type">(row, py::str("dimension"));
    entry[rt::interned<"source_dataset_alias">()] = source_alias;
    py::object config = optional<"filter_config">(row, py::none());
    py::dict compact;
    if (rt::is_dict(config)) {
        for (const char* key : kFilterConfigKeys)
            if (rt::contains(config, key)) compact[key] = config[py::str(key)];
    }
    entry[rt::interned<"filter_config">()] = compact;
    return entry;
}

}  // namespace

bool has_department_filter_value(py::handle query) {
    u32 text = rt::to_u32(rt::require_str(query, "query"));
    const Tables& t = tables();
    if (t.department_number->found_in(text)) return true;
    if (t.department_label->found_in(text)) return true;
    if (t.department_grouping->found_in(text) || t.department_negation->found_in(text)) return false;
    return t.department_value->found_in(text);
}

py::dict permission_scope(py::handle dataset_alias, py::handle datasets, py::handle fields, py::handle select_columns,
                          py::handle query, py::handle explicit_names, py::handle output_mode,
                          py::handle max_components, const ScoredQuery* prepared) {
    rt::require_str(dataset_alias, "dataset_alias");
    rt::require_list(datasets, "datasets");
    rt::require_list(fields, "fields");
    rt::require_list(select_columns, "select_columns");
    rt::require_str(query, "query");
    if (!PyAnySet_Check(explicit_names.ptr())) rt::type_error("explicit_names", "set", explicit_names);
    rt::require_str(output_mode, "output_mode");
    if (!PyLong_Check(max_components.ptr())) rt::type_error("max_components", "int", max_components);
    long long cap = max_components.cast<long long>();

    std::vector<py::object> rows;
    for (py::handle link : select_columns)
        if (rt::py_equal(required<"current_dataset_alias">(link), dataset_alias))
            rows.push_back(py::reinterpret_borrow<py::object>(link));
    py::set distinct;
    std::vector<py::object> columns;
    for (const auto& link : rows) {
        columns.push_back(required<"column_name">(link));
        distinct.add(columns.back());
    }
    if (distinct.size() != columns.size()) throw py::value_error("duplicate_dataset_select_column");

    py::set authorized_aliases;
    for (py::handle row : datasets) authorized_aliases.add(required<"dataset_alias">(row));
    py::set dataset_field_names;
    for (py::handle row : fields)
        if (rt::py_equal(required<"dataset_alias">(row), dataset_alias)) dataset_field_names.add(required<"field_name">(row));
    std::optional<ScoredQuery> own;
    if (!prepared) own = scored_query(normalize(query));
    const ScoredQuery& question = prepared ? *prepared : *own;

    py::object standalone;  // looked up when a column is first scored
    struct Candidate {
        long long score;
        size_t index;
    };
    std::vector<Candidate> ranked;
    for (size_t i = 0; i < rows.size(); ++i) {
        const py::object& column = columns[i];
        long long score;
        if (in_set(explicit_names, column)) {
            score = 1000;
        } else if (text_is<"dept_name">(column) && has_department_filter_value(query)) {
            score = 1000;
        } else {
            // The column as a field of its name and its one label.
            ScoredField field;
            field.name = column;
            field.field_type = py::none();
            py::object label = optional<"verbose_name">(rows[i], empty_text());
            if (rt::truthy(label)) field.labels.push_back(&text_facts(label));
            if (!standalone) standalone = hollin_function<"has_standalone_term_occurrence">();
            score = field_score(field, question, standalone);
        }
        ranked.push_back({score, i});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    bool contract = text_is<"contract">(output_mode);
    std::vector<size_t> relevant;
    for (const auto& c : ranked) {
        if (!contract || c.score > 0 || !in_set(authorized_aliases, required<"component_dataset_alias">(rows[c.index])))
            relevant.push_back(c.index);
    }
    // Python slicing of relevant[:max_components].
    long long n = static_cast<long long>(relevant.size());
    long long take = cap >= 0 ? std::min(cap, n) : std::max(0LL, n + cap);
    relevant.resize(static_cast<size_t>(take));

    py::dict alias_to_table;
    for (py::handle row : datasets) alias_to_table[required<"dataset_alias">(row)] = optional<"table_id">(row, empty_text());

    bool full = text_is<"full">(output_mode);
    py::list filter_fields;
    for (size_t index : relevant) {
        const py::object& link = rows[index];
        py::object component = required<"component_dataset_alias">(link);
        bool available = in_set(authorized_aliases, component);
        py::dict entry;
        entry[rt::interned<"field_name">()] = columns[index];
        entry[rt::interned<"verbose_name">()] = optional<"verbose_name">(link, empty_text());
        entry[rt::interned<"component_status">()] = available ? "component_available" : "blocked_missing_authorized_component";
        if (available) {
            entry[rt::interned<"component_dataset_alias">()] = component;
            entry[rt::interned<"component_table_id">()] = rt::get(alias_to_table, component, py::str(""));
        }
        if (full) {
            entry[rt::interned<"field_in_dataset_fields">()] = in_set(dataset_field_names, columns[index]);
            entry[rt::interned<"explicit_filter_allowed">()] = available;
        }
        filter_fields.append(entry);
    }

    py::list blocked;
    py::set blocked_seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (in_set(authorized_aliases, required<"component_dataset_alias">(rows[i]))) continue;
        if (blocked_seen.contains(columns[i])) continue;
        blocked_seen.add(columns[i]);
        blocked.append(columns[i]);
    }

    py::dict result;
    result[rt::interned<"default_scope">()] = "current_authenticated_account";
    result[rt::interned<"client_may_expand_scope">()] = false;
    result[rt::interned<"default_filter_invention_allowed">()] = false;
    result[rt::interned<"explicit_filter_requires_component_validation">()] = true;
    result[rt::interned<"filter_fields">()] = filter_fields;
    result[rt::interned<"filter_field_count">()] = py::int_(rows.size());
    result[rt::interned<"components_truncated">()] = rows.size() > filter_fields.size();
    result[rt::interned<"blocked_filter_fields">()] = blocked;
    return result;
}

py::list default_filters(py::handle dataset_alias, py::handle fields, py::handle select_columns) {
    rt::require_str(dataset_alias, "dataset_alias");
    rt::require_list(fields, "fields");
    rt::require_list(select_columns, "select_columns");
    py::list result;
    for (py::handle row : fields) {
        if (!rt::is_dict(row)) rt::type_error("field", "dict", row);
        if (rt::py_equal(optional<"dataset_alias">(row, py::none()), dataset_alias) && filter_enabled(row))
            result.append(default_filter_entry(row, dataset_alias));
    }
    py::dict field_index;
    for (py::handle row : fields) {
        if (!filter_enabled(row)) continue;
        py::object alias = optional<"dataset_alias">(row, py::none());
        if (rt::py_equal(alias, dataset_alias)) continue;
        field_index[py::make_tuple(alias, optional<"field_name">(row, py::none()))] = row;
    }
    for (py::handle link : select_columns) {
        if (!rt::py_equal(required<"current_dataset_alias">(link), dataset_alias)) continue;
        py::object component = required<"component_dataset_alias">(link);
        if (!component.is_none() && !rt::is_str(component))
            rt::type_error("component_dataset_alias", "str or None", component);
        py::object key = py::make_tuple(component, required<"column_name">(link));
        py::object row = rt::get(field_index, key, py::none());
        if (row.is_none()) continue;
        result.append(default_filter_entry(row, component));
    }
    return result;
}

}  // namespace harbex::fenwise
