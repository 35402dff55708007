// The query template is the executable payload of a planned question, in
// the host's simple-query shape. This file creates it; later steps (order
// and limit, component filters, per-currency copies, the run options) only
// write into the same format. Key order is part of the format: serialised
// JSON follows it.
#include "contract/query_template.hpp"

#include "plan_records.hpp"

#include <utility>

namespace harbex::kestrun {

namespace {

// str(value).strip() of each value, empty results dropped, order and
// repetitions kept.
py::list cleaned_values(py::handle values) {
    // None gives an empty list, the same as an absent platform argument. Because repetitions stay,
    // the caller's size test counts them: ["a", " a "] cleans to two entries, not one.
    py::list out;
    if (values.is_none()) return out;
    for (const py::object& v : rt::read_iterable(values, "values")) {
        py::str s = rt::strip(rt::text_of(v));
        if (PyUnicode_GET_LENGTH(s.ptr()) > 0) out.append(s);
    }
    return out;
}

py::dict filter_entry(py::handle field, const char* op, py::handle value) {
    py::dict f;
    put(f, rt::interned<"field">(), field);
    put(f, rt::interned<"operator">(), op);
    put(f, rt::interned<"value">(), value);
    return f;
}

// Builds the dict in two stages: the fixed keys from tableId to limit go in first, then the
// optional parts are added by what the scope, platform and currency arguments hold. The result is
// None when there is no table to query, so a caller must test for that before writing into it.
py::object build_query_template(py::object table_id, py::object dimensions, py::object metrics,
                                py::object date_fields, py::object scope, py::object platform_values,
                                py::object global_currency, py::object excluded_platform_values) {
    // The type checks run before the table_id test, so a wrongly typed argument is reported even
    // in a call that would otherwise return None.
    rt::require_list(dimensions, "dimensions");
    rt::require_list(metrics, "metrics");
    rt::require_list(date_fields, "date_fields");
    if (!scope.is_none() && !rt::is_dict(scope)) rt::type_error("scope", "dict or None", scope);
    if (!platform_values.is_none() && !rt::is_list(platform_values))
        rt::type_error("platform_values", "list or None", platform_values);
    if (!global_currency.is_none() && !rt::is_str(global_currency))
        rt::type_error("global_currency", "str or None", global_currency);
    if (!excluded_platform_values.is_none() && !rt::is_list(excluded_platform_values))
        rt::type_error("excluded_platform_values", "list or None", excluded_platform_values);

    if (table_id.is_none() || rt::py_equal(table_id, lit<"">())) return py::none();

    py::list dims;
    for (py::handle d : dimensions) {
        // The alias repeats the field name, so a result column carries the same name as the field
        // it came from.
        py::object name = item(d, rt::interned<"field_name">());
        py::dict e;
        put(e, rt::interned<"field">(), name);
        put(e, rt::interned<"alias">(), name);
        dims.append(e);
    }
    py::list mets;
    // A plain metric becomes field, alias and aggregation "SUM". With either flag truthy the
    // aggregation key is left out altogether rather than set to None.
    for (py::handle d : metrics) {
        py::object name = item(d, rt::interned<"field_name">());
        py::dict e;
        put(e, rt::interned<"field">(), name);
        put(e, rt::interned<"alias">(), name);
        // Formula and snapshot metrics keep the query service's own definition.
        if (!rt::truthy(rt::get(d, rt::interned<"is_formula">())) && !rt::truthy(rt::get(d, rt::interned<"is_snapshot">()))) e[rt::interned<"aggregation">()] = lit<"SUM">();
        mets.append(e);
    }
    // Just the first date field drives the date filters; further entries in date_fields are
    // ignored. An empty list leaves None, which the dated test below turns into a template without
    // a date range.
    py::object date_field = py::none();
    if (!py::list(date_fields).empty()) date_field = item(py::list(date_fields)[0], rt::interned<"field_name">());

    py::dict t;
    put(t, rt::interned<"tableId">(), table_id);
    put(t, rt::interned<"dimensions">(), dims);
    put(t, rt::interned<"metrics">(), mets);
    // The list goes into the template while still empty and is filled further down through this
    // same variable. That works because the dict holds this very list; replacing the variable with
    // a new list later would leave the template's filters empty.
    py::list filters;
    put(t, rt::interned<"filters">(), filters);
    // orderBy and limit are present from the start as None. Assigning to an existing dict key
    // keeps its position, so a later step can fill them without changing the serialised order.
    put(t, rt::interned<"orderBy">(), py::none());
    put(t, rt::interned<"limit">(), py::none());

    // A date range needs a non-empty string as field name and a truthy start in the scope. If
    // either is absent, the comparison period is skipped too, since it is handled inside the same
    // branch.
    bool dated = rt::is_str(date_field) && PyUnicode_GET_LENGTH(date_field.ptr()) > 0;
    if (dated && !scope.is_none() && rt::truthy(scope) && rt::truthy(rt::get(scope, rt::interned<"start">()))) {
        // Both bounds are inclusive, so the start and end days belong to the range. Once a start
        // is given, end is read with item rather than get.
        filters.append(filter_entry(date_field, ">=", rt::get(scope, rt::interned<"start">())));
        filters.append(filter_entry(date_field, "<=", item(scope, rt::interned<"end">())));
        // The comparison period is not a filter: it goes under its own key, on the same date
        // field, and the key is missing when there is nothing to compare.
        py::object comparison = rt::get(scope, rt::interned<"comparison">());
        if (rt::truthy(comparison)) {
            py::dict c;
            put(c, rt::interned<"field">(), date_field);
            put(c, rt::interned<"startDate">(), item(comparison, rt::interned<"start">()));
            put(c, rt::interned<"endDate">(), item(comparison, rt::interned<"end">()));
            put(t, rt::interned<"dataComparison">(), c);
        }
    }

    // The operator follows the number of values left after cleaning: ["a", ""] gives "=" with the
    // bare string "a", while ["a", "b"] gives "in" with the list. An inclusion list of blanks
    // cleans to nothing, so the exclusions then apply.
    py::str platform_field("platform_name");
    py::list kept = cleaned_values(platform_values);
    py::list excluded = cleaned_values(excluded_platform_values);
    // An inclusion always wins over exclusions.
    if (kept.size() == 1) filters.append(filter_entry(platform_field, "=", kept[0]));
    else if (kept.size() > 1) filters.append(filter_entry(platform_field, "in", kept));
    else if (excluded.size() == 1) filters.append(filter_entry(platform_field, "!=", excluded[0]));
    else if (excluded.size() > 1) filters.append(filter_entry(platform_field, "not_in", excluded));

    // Without a currency the key is absent, not None. The text is not stripped here, unlike the
    // platform values.
    if (!global_currency.is_none() && PyUnicode_GET_LENGTH(global_currency.ptr()) > 0)
        put(t, rt::interned<"globalCurrency">(), global_currency);
    return t;
}

// Reduces field records to what the query step needs, in input order. The first record with a
// given name wins; later ones with that name are dropped even if their label or flags differ.
py::list execution_fields(py::object fields) {
    py::list out;
    py::set seen;
    for (const py::object& rec : rt::read_iterable(fields, "fields")) {
        py::str name = text_at(rec, rt::interned<"field_name">());
        if (PyUnicode_GET_LENGTH(name.ptr()) == 0 || seen.contains(name)) continue;
        seen.add(name);
        py::dict e;
        put(e, rt::interned<"field_name">(), name);
        put(e, rt::interned<"label_zh">(), text_at(rec, rt::interned<"verbose_name">()));
        // The flags are reduced to plain booleans by truthiness, and both keys are written for
        // ordinary fields too; aggregation_policy appears just for formulas and snapshots.
        bool formula = rt::truthy(rt::get(rec, rt::interned<"is_formula">()));
        bool snapshot = rt::truthy(rt::get(rec, rt::interned<"is_snapshot">()));
        put(e, rt::interned<"is_formula">(), formula);
        put(e, rt::interned<"is_snapshot">(), snapshot);
        // Tells the query step not to aggregate a formula a second time and
        // not to add a snapshot up across periods.
        if (formula || snapshot) e[rt::interned<"aggregation_policy">()] = rt::get(rec, rt::interned<"aggregation_policy">());
        out.append(e);
    }
    return out;
}

// Key and default are template arguments, so both are interned literals and a call site names them
// next to each other.
template <rt::Literal Key, rt::Literal Default>
py::object get_default(py::handle rec) {
    return rt::get(rec, rt::interned<Key>(), rt::interned<Default>());
}

// Turns each default filter entry into a flat ref, with no deduplication and no cap. The field
// name and label come from the entry itself, the operator, values and types from its
// filter_config.
py::list default_filters_ref(py::object guidance) {
    rt::require_dict(guidance, "guidance");
    py::list out;
    for (const py::object& entry : rt::read_iterable(list_or_empty(guidance, rt::interned<"default_filters">()), "default_filters")) {
        py::object config = get_or_empty(entry, rt::interned<"filter_config">());
        py::object values;
        // A truthy enum_value takes precedence over value. An empty enum_value list is falsy, so
        // value is then consulted.
        py::object enum_value = rt::get(config, rt::interned<"enum_value">());
        py::object value = rt::get(config, rt::interned<"value">());
        // The values are the field's own; the plan holds a copy of a list,
        // so a caller that changes the plan changes no metadata row.
        if (rt::truthy(enum_value)) {
            values = rt::is_list(enum_value) ? rt::list_copy(enum_value) : enum_value;
        } else if (!value.is_none() && !rt::py_equal(value, lit<"">())) {
            if (rt::is_list(value)) {
                values = rt::list_copy(value);
            } else {
                // A single value is wrapped in a list. The test above excludes None and "" rather
                // than anything falsy, so a value of 0 survives as [0].
                py::list one;
                one.append(value);
                values = one;
            }
        } else {
            values = py::list();
        }
        py::dict ref;
        put(ref, rt::interned<"field_name">(), item(entry, rt::interned<"field_name">()));
        put(ref, rt::interned<"label_zh">(), get_default<"verbose_name", "">(entry));
        put(ref, rt::interned<"operator">(), get_default<"operator", "equals">(config));
        put(ref, rt::interned<"values">(), values);
        put(ref, rt::interned<"type">(), get_default<"type", "required">(config));
        put(ref, rt::interned<"filter_type">(), get_default<"filter_type", "enum">(config));
        put(ref, rt::interned<"filter_agg">(), get_default<"filter_agg", "none">(config));
        out.append(ref);
    }
    return out;
}

// Lists the permission scope's filter fields that have a usable component, in their given order. A
// missing scope or an empty field list ends early, before the cap is looked up.
py::list filter_components(py::object guidance) {
    rt::require_dict(guidance, "guidance");
    py::list out;
    py::object scope = get_or_empty(guidance, rt::interned<"permission_scope">());
    py::object fields = rt::get(scope, rt::interned<"filter_fields">());
    if (!rt::truthy(fields)) return out;
    py::object cap = module_attr_k<"MAX_FILTER_COMPONENTS">();
    for (const py::object& f : rt::read_iterable(fields, "filter_fields")) {
        py::object alias = rt::get(f, rt::interned<"component_dataset_alias">());
        // Both conditions are needed: the status must be component_available and the alias must be
        // truthy. Skipped fields do not count towards the cap.
        if (!is_code(rt::get(f, rt::interned<"component_status">()), "component_available") || !rt::truthy(alias)) continue;
        py::dict ref;
        put(ref, rt::interned<"field_name">(), get_default<"field_name", "">(f));
        put(ref, rt::interned<"label_zh">(), get_default<"verbose_name", "">(f));
        put(ref, rt::interned<"component_dataset_alias">(), alias);
        put(ref, rt::interned<"component_table_id">(), get_default<"component_table_id", "">(f));
        out.append(ref);
        // The size is compared after the append, so a cap of 3 ends the loop right after the third
        // ref and later fields are not examined.
        int reached = PyObject_RichCompareBool(py::int_(out.size()).ptr(), cap.ptr(), Py_GE);
        // The comparison returns -1 with a Python error set, for instance when the cap cannot be
        // ordered against an int. Without this check -1 would count as true and end the loop with
        // that error still pending.
        if (reached < 0) throw py::error_already_set();
        if (reached) break;
    }
    return out;
}

}  // namespace

// The implementations sit in the unnamed namespace, so these wrappers are what other source files
// can link to. Python defaults do not apply on this path: a C++ caller passes all eight arguments,
// with py::none() for the optional ones.
py::object build_query_template_body(py::object table_id, py::object dimensions, py::object metrics,
                                     py::object date_fields, py::object scope, py::object platform_values,
                                     py::object global_currency, py::object excluded_platform_values) {
    return build_query_template(std::move(table_id), std::move(dimensions), std::move(metrics), std::move(date_fields),
                                std::move(scope), std::move(platform_values), std::move(global_currency),
                                std::move(excluded_platform_values));
}
py::list filter_components_body(py::object guidance) { return filter_components(std::move(guidance)); }
py::list default_filters_ref_body(py::object guidance) { return default_filters_ref(std::move(guidance)); }

py::list execution_fields_of(py::object fields) { return execution_fields(std::move(fields)); }

void bind_query_template(py::module_& m) {
    // Python reaches the same functions as the wrappers above, so a change to one shows on both
    // paths. excluded_platform_values is keyword-only; passing it as an eighth positional argument
    // raises TypeError.
    m.def("_build_query_template", &build_query_template, py::arg("table_id"), py::arg("dimensions"),
          py::arg("metrics"), py::arg("date_fields"), py::arg("scope"), py::arg("platform_values") = py::none(),
          py::arg("global_currency") = py::none(), py::kw_only(), py::arg("excluded_platform_values") = py::none());
    m.def("_execution_fields", &execution_fields, py::arg("fields"));
    m.def("_default_filters_ref", &default_filters_ref, py::arg("guidance"));
    m.def("_filter_components", &filter_components, py::arg("guidance"));
}

}  // namespace harbex::kestrun
