// The target's metadata from one snapshot of the adapter: dataset lookup by
// alias, synthetic dimensions of a component dataset without field rows,
// and the validation and de-duplication of the dataset's field rows.
#include "fenwise.hpp"

#include <optional>
#include <string_view>
#include <unordered_set>

namespace harbex::fenwise {

namespace {

py::list as_list(py::handle rows, const char* name) {
    if (rt::is_list(rows)) return py::reinterpret_borrow<py::list>(rows);
    py::list out;
    for (auto& item : rt::read_iterable(rows, name)) out.append(item);
    return out;
}

// The row's JSON with every record's keys sorted and values JSON cannot
// represent in their text form (the encoder is made at import).
py::object canonical_text(py::handle row) { return tables().canonical_encode(row); }

// Every row (an exact dict) holds a field_name that is an exact str, and no
// two hold the same.
bool distinct_text_names(const py::list& rows) {
    py::set names;
    for (py::handle row : rows) {
        PyObject* name = PyDict_GetItemWithError(row.ptr(), rt::interned<"field_name">().ptr());
        if (!name) {
            if (PyErr_Occurred()) throw py::error_already_set();
            return false;
        }
        if (!PyUnicode_CheckExact(name)) return false;
        if (PySet_Contains(names.ptr(), name)) return false;
        if (PySet_Add(names.ptr(), name) < 0) throw py::error_already_set();
    }
    return true;
}

}  // namespace

py::object find_dataset(py::handle datasets, py::handle lookup) {
    if (!rt::is_dict(lookup)) rt::type_error("lookup", "dict", lookup);
    if (!rt::is_list(datasets)) rt::type_error("datasets", "list", datasets);
    py::handle key = rt::interned<"dataset_alias">();
    PyObject* given = PyDict_CheckExact(lookup.ptr()) && PyDict_GET_SIZE(lookup.ptr()) == 1
                          ? PyDict_GetItemWithError(lookup.ptr(), key.ptr())
                          : nullptr;
    if (!given && PyErr_Occurred()) throw py::error_already_set();
    py::object wanted;
    if (given) {
        wanted = py::reinterpret_borrow<py::object>(given);
    } else {
        py::dict look = py::reinterpret_borrow<py::dict>(lookup);
        if (look.size() != 1 || !look.contains(key)) throw py::value_error("lookup_requires_dataset_alias");
        wanted = look[key];
    }
    // The normal form of the trimmed alias, kept with the alias's facts;
    // none for an alias that trims to nothing.
    const TextFacts& facts = text_facts(wanted);
    const std::optional<u32>* needle;
    std::optional<u32> own;
    auto needle_of = [](py::handle text) -> std::optional<u32> {
        u32 value = u32(rt::strip(rt::to_u32(text)));
        if (value.empty()) return std::nullopt;
        return rt::normalize_u32(rt::from_u32(value));
    };
    if (PyUnicode_CheckExact(wanted.ptr()) && facts.key.is(wanted)) {
        if (!facts.has_lookup) {
            TextFacts& kept = const_cast<TextFacts&>(facts);
            kept.lookup = needle_of(wanted);
            kept.has_lookup = true;
        }
        needle = &facts.lookup;
    } else {
        own = needle_of(rt::text_of(wanted));
        needle = &own;
    }
    if (!*needle) throw py::value_error("lookup_value_required");
    // The first match and whether there is another, the list read as a for
    // loop reads it (a row's own get may change it).
    py::object found;
    bool ambiguous = false;
    auto take = [&](py::handle row) {
        if (text_facts(optional<"dataset_alias">(row, empty_text())).normal_u32 != **needle) return;
        if (found) ambiguous = true;
        else found = py::reinterpret_borrow<py::object>(row);
    };
    PyObject* list = datasets.ptr();
    if (PyList_CheckExact(list)) {
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i)
            take(py::reinterpret_borrow<py::object>(PyList_GET_ITEM(list, i)));
    } else {
        for (py::handle row : datasets) take(row);
    }
    if (!found) rt::raise(PyExc_LookupError, "dataset_not_found_in_current_scope");
    if (ambiguous) throw py::value_error("ambiguous_dataset_lookup");
    return found;
}

Target read_target_tables(py::handle adapter, py::handle lookup) {
    if (!rt::is_dict(lookup)) rt::type_error("lookup", "dict", lookup);
    Target t;
    py::object datasets;
    try {
        datasets = call_method<"datasets_rows">(adapter);
    } catch (py::error_already_set& e) {
        // An adapter that is none is named as the caller's argument.
        if (e.matches(PyExc_AttributeError))
            rt::require_methods(adapter, "adapter", "a metadata adapter",
                                {"datasets_rows", "fields_rows", "select_columns_rows", "fingerprint"});
        throw;
    }
    rt::require_rows(datasets, "datasets_rows");
    if (!rt::is_list(datasets)) rt::type_error("datasets", "list", datasets);
    t.datasets = py::reinterpret_borrow<py::list>(datasets);
    t.dataset = find_dataset(t.datasets, lookup);
    py::object fields = call_method<"fields_rows">(adapter);
    rt::require_rows(fields, "fields_rows");
    t.all_fields = as_list(fields, "fields");
    py::object links = call_method<"select_columns_rows">(adapter);
    rt::require_rows(links, "select_columns_rows");
    t.all_select_columns = as_list(links, "select_columns");
    return t;
}

void filter_target_rows(Target& t) {
    py::object alias = required<"dataset_alias">(t.dataset);
    for (py::handle row : t.all_fields)
        if (rt::py_equal(required<"dataset_alias">(row), alias)) t.fields.append(row);
    for (py::handle row : t.all_select_columns)
        if (rt::py_equal(required<"current_dataset_alias">(row), alias)) t.select_columns.append(row);
}

Target load_target_metadata(py::handle adapter, py::handle lookup) {
    Target t = read_target_tables(adapter, lookup);
    filter_target_rows(t);
    t.fingerprint = call_method<"fingerprint">(adapter);
    return t;
}

py::list derived_component_fields(py::handle dataset, py::handle select_columns) {
    py::list derived;
    if (!text_is<"query_component">(optional<"dataset_category">(dataset, py::none()))) return derived;
    py::object own_alias = optional<"dataset_alias">(dataset, py::none());
    py::set seen;
    for (auto& relation : rt::read_iterable(select_columns, "select_columns")) {
        if (!rt::py_equal(optional<"component_dataset_alias">(relation, py::none()), own_alias)) continue;
        py::str field_name = text_form(optional<"column_name">(relation, empty_text()));
        if (py::len(field_name) == 0 || seen.contains(field_name)) continue;
        seen.add(field_name);
        py::dict field;
        field[rt::interned<"dataset_alias">()] = required<"dataset_alias">(dataset);
        field[rt::interned<"dataset_name">()] = required<"dataset_name">(dataset);
        field[rt::interned<"field_name">()] = field_name;
        field[rt::interned<"verbose_name">()] = optional<"verbose_name">(relation, empty_text());
        field[rt::interned<"field_type">()] = rt::interned<"dimension">();
        field[rt::interned<"summary_expression">()] = empty_text();
        field[rt::interned<"detail_expression">()] = empty_text();
        field[rt::interned<"snapshot_metric">()] = rt::interned<"0">();
        field[rt::interned<"has_formula_config">()] = rt::interned<"0">();
        field[rt::interned<"filter_config">()] = py::none();
        field[rt::interned<"derived_from">()] = rt::interned<"backend_query_metadata_select_columns">();
        derived.append(field);
    }
    return derived;
}

py::list validated_dataset_fields(py::handle fields, py::handle dataset, py::handle advisory) {
    if (!advisory.is_none() && !rt::is_dict(advisory)) rt::type_error("advisory", "dict or None", advisory);
    py::object alias = required<"dataset_alias">(dataset);
    py::list selected;
    for (auto& row : rt::read_iterable(fields, "fields"))
        if (rt::py_equal(required<"dataset_alias">(row), alias)) selected.append(row);
    if (selected.size() == 0) throw py::value_error("dataset_has_no_fields");

    // The first of identical rows wins and keeps its place; identity is the
    // row's JSON with every record's keys sorted. Rows of plain values have
    // their text written here (none is needed when their field names are
    // distinct texts, which no two equal texts can hold); any other row set
    // goes through json.
    py::list deduped;
    bool plain = true;
    for (size_t i = 0; i < selected.size() && plain; ++i) plain = rt::is_plain_json(selected[i]);
    if (plain && distinct_text_names(selected)) {
        deduped = selected;
    } else if (plain) {
        std::vector<std::u32string> texts(selected.size());
        std::unordered_set<std::u32string_view> seen;
        for (size_t i = 0; i < texts.size(); ++i) {
            rt::plain_json(selected[i], true, false, texts[i]);
            if (seen.insert(texts[i]).second) deduped.append(selected[i]);
        }
    } else {
        py::dict deduped_by_key;
        for (py::handle row : selected) {
            py::object key = canonical_text(row);
            if (!deduped_by_key.contains(key)) deduped_by_key[key] = row;
        }
        for (auto item : deduped_by_key) deduped.append(item.second);
    }
    size_t removed = selected.size() - deduped.size();
    if (removed != 0 && !advisory.is_none())
        advisory.cast<py::dict>()[rt::interned<"duplicate_fields_deduped_count">()] = py::int_(removed);

    py::set names;
    size_t count = 0;
    for (py::handle row : deduped) {
        names.add(required<"field_name">(row));
        ++count;
    }
    if (names.size() != count) throw py::value_error("duplicate_dataset_field");
    py::object dataset_name = required<"dataset_name">(dataset);
    for (py::handle row : deduped)
        if (!rt::py_equal(required<"dataset_name">(row), dataset_name)) throw py::value_error("field_dataset_name_mismatch");
    return deduped;
}

}  // namespace harbex::fenwise
