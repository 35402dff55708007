// Permission filter scope (which filter columns may be set and through
// which authorised component), the department filter-value intent that
// ranks "dept_name", and the default filters of the dataset and its links.
#include "fenwise.hpp"

#include <algorithm>
#include <optional>

namespace harbex::fenwise {

namespace {

// An unhashable key, or one whose hash or comparison raises, gives -1 here and becomes a C++
// exception, so a bad component or column value is reported instead of being taken for absent.
bool in_set(py::handle set, py::handle key) {
    int r = PySet_Contains(set.ptr(), key.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

// A missing, None or empty filter_config all count as not enabled, while a row that is no dict is
// a type error. Callers therefore test this before they index or take a row.
bool filter_enabled(py::handle row) {
    if (!rt::is_dict(row)) rt::type_error("field", "dict", row);
    return rt::truthy(optional<"filter_config">(row, py::none()));
}

// config[key] copied into compact when config holds the key.
template <rt::Literal Key>
void copy_config_key(py::handle config, PyObject* compact) {
    py::handle key = rt::interned<Key>();
    // An exact dict is read directly; a dict subclass takes the path below, so that its own lookup
    // is used. Presence alone decides: a key held with the value None is copied as None, and only
    // an absent key is left out of compact.
    if (PyDict_CheckExact(config.ptr())) {
        PyObject* v = PyDict_GetItemWithError(config.ptr(), key.ptr());
        if (v) set_item(compact, key, v);
        else if (PyErr_Occurred()) throw py::error_already_set();
        return;
    }
    if (rt::contains(config, key)) set_item(compact, key, config[key]);
}

}  // namespace

// Makes the entry for one pair from default_filter_rows. Only field_name is required. Six keys of
// filter_config are carried over and its other keys are dropped; a filter_config that is no dict
// gives an empty dict, so a reader of the entry finds a dict there in either case. The config dict
// is new, but the values in it are shared with the row.
py::dict default_filter_entry(py::handle row, py::handle source_alias) {
    py::dict entry = rt::sized_dict(5);
    PyObject* e = entry.ptr();
    set_item(e, rt::interned<"field_name">(), required<"field_name">(row));
    set_item(e, rt::interned<"verbose_name">(), optional<"verbose_name">(row, empty_text()));
    set_item(e, rt::interned<"field_type">(), optional<"field_type">(row, rt::interned<"dimension">()));
    set_item(e, rt::interned<"source_dataset_alias">(), source_alias);
    py::object config = optional<"filter_config">(row, py::none());
    py::dict compact;
    if (rt::is_dict(config)) {
        PyObject* c = compact.ptr();
        copy_config_key<"type">(config, c);
        copy_config_key<"operator">(config, c);
        copy_config_key<"filter_type">(config, c);
        copy_config_key<"enum_value">(config, c);
        copy_config_key<"value">(config, c);
        copy_config_key<"filter_agg">(config, c);
    }
    set_item(e, rt::interned<"filter_config">(), compact);
    return entry;
}

namespace {

// A key part that a dict key of the pair compares by plain text equality.
bool simple_key(PyObject* v) { return v == Py_None || PyUnicode_CheckExact(v); }

// Both arguments must have passed simple_key, since the length macro is valid only on a str. None
// equals only None, and two strs are equal by text, which is the answer a dict lookup on the tuple
// would give; default_filter_rows relies on that to swap one for the other.
bool same_key(PyObject* a, PyObject* b) {
    if (a == b) return true;
    if (a == Py_None || b == Py_None) return false;
    return PyUnicode_GET_LENGTH(a) == PyUnicode_GET_LENGTH(b) && PyUnicode_Compare(a, b) == 0;
}

}  // namespace

// The order of the tests decides the result. A hit in department_number or department_label
// answers true even when the text also hits department_grouping or department_negation; those two
// only stop a hit in department_value from counting.
bool has_department_filter_value(py::handle query) {
    u32 text = rt::to_u32(rt::require_str(query, "query"));
    const Tables& t = tables();
    if (t.department_number->found_in(text)) return true;
    if (t.department_label->found_in(text)) return true;
    if (t.department_grouping->found_in(text) || t.department_negation->found_in(text)) return false;
    return t.department_value->found_in(text);
}

ScopeRows scope_rows(py::handle dataset_alias, py::handle datasets, py::handle fields, py::handle select_columns,
                     py::handle output_mode) {
    // The vectors rows, columns, labels and components run in parallel: one index names the same
    // link in all four, and relevant_components hands out such indexes.
    ScopeRows s;
    for (py::handle link : select_columns)
        if (rt::py_equal(required<"current_dataset_alias">(link), dataset_alias))
            s.rows.push_back(py::reinterpret_borrow<py::object>(link));
    py::set distinct;
    for (const auto& link : s.rows) {
        s.columns.push_back(required<"column_name">(link));
        distinct.add(s.columns.back());
    }
    // The label and component of an exact dict read now (nothing runs);
    // of any other row where they are used.
    s.labels.resize(s.rows.size());
    s.components.resize(s.rows.size());
    // Stays true only while each row is an exact dict that holds component_dataset_alias, so that
    // label and component are both read here. kept_scope_record refuses to keep anything for rows
    // where it is false.
    s.leaves = true;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        PyObject* row = s.rows[i].ptr();
        if (!PyDict_CheckExact(row)) {
            s.leaves = false;
            continue;
        }
        s.labels[i] = optional<"verbose_name">(row, empty_text());
        PyObject* component = PyDict_GetItemWithError(row, rt::interned<"component_dataset_alias">().ptr());
        if (component) s.components[i] = py::reinterpret_borrow<py::object>(component);
        else if (PyErr_Occurred()) throw py::error_already_set();
        else s.leaves = false;
    }
    // A column linked twice for this dataset is refused: columns a, b, a give a set of 2 against a
    // vector of 3. Later code can thus treat a column name as naming one link.
    if (distinct.size() != s.columns.size()) throw py::value_error("duplicate_dataset_select_column");

    for (py::handle row : datasets) s.authorized_aliases.add(required<"dataset_alias">(row));
    // Only the full mode reads the names; every mode reads the key.
    s.full = text_is<"full">(output_mode);
    s.contract = text_is<"contract">(output_mode);
    for (py::handle row : fields) {
        if (!rt::py_equal(required<"dataset_alias">(row), dataset_alias)) continue;
        py::object name = required<"field_name">(row);
        if (s.full && PySet_Add(s.dataset_field_names.ptr(), name.ptr()) < 0) throw py::error_already_set();
    }
    return s;
}

// Returns indexes into s.rows, best score first, after the contract filter and the cap. The cap is
// applied last, so it cuts the lowest ranked links.
std::vector<size_t> relevant_components(const ScopeRows& s, py::handle query, py::handle explicit_names,
                                        long long cap, const ScoredQuery& question) {
    py::object standalone;  // looked up when a column is first scored
    struct Candidate {
        long long score;
        size_t index;
    };
    std::vector<Candidate> ranked;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const py::object& column = s.columns[i];
        long long score;
        if (in_set(explicit_names, column)) {
            // 1000 ranks above the 100 for a named field and the 80 to 99 bands of field_score, so
            // a column named explicitly comes before the columns found by wording. It also needs
            // no question to Python.
            score = 1000;
        } else if (text_is<"dept_name">(column) && has_department_filter_value(query)) {
            score = 1000;
        } else {
            // The column as a field of its name and its one label.
            ScoredField field;
            // With None as its type the field does not enter the branch for "dimension" in
            // field_score, which could otherwise set the score to 0. An empty label is not passed
            // on, and the column is then scored by its name alone.
            field.name = column;
            field.field_type = py::none();
            py::object label = s.label(i);
            if (rt::truthy(label)) field.labels.push_back(&text_facts(label));
            if (!standalone) standalone = hollin_function<"has_standalone_term_occurrence">();
            score = field_score(field, question, standalone);
        }
        ranked.push_back({score, i});
    }
    // The sort must be stable so that equal scores keep the order of the links: scores 0, 1000,
    // 92, 1000 give the indexes 1, 3, 2, 0.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    std::vector<size_t> relevant;
    for (const auto& c : ranked) {
        // Only contract mode drops links, and only those with a score of 0 whose component is
        // authorised. A link with an unauthorised component stays at score 0, so that its blocked
        // status can still be listed among the filter fields.
        if (!s.contract || c.score > 0 ||
            !in_set(s.authorized_aliases, s.component(c.index)))
            relevant.push_back(c.index);
    }
    // Python slicing of relevant[:max_components].
    long long n = static_cast<long long>(relevant.size());
    // With five links a cap of 3 takes 3, 9 takes 5, -2 takes 3 and -7 takes 0. The clamp at both
    // ends keeps the resize from growing the vector or from getting a negative size.
    long long take = cap >= 0 ? std::min(cap, n) : std::max(0LL, n + cap);
    relevant.resize(static_cast<size_t>(take));
    return relevant;
}

// Only the chosen links get an entry in filter_fields, but filter_field_count and
// blocked_filter_fields cover all links of the dataset, so a small cap does not hide a blocked
// column. The indexes in relevant must come from these same rows.
py::dict scope_record(const ScopeRows& s, py::handle datasets, const std::vector<size_t>& relevant) {
    // dataset_alias -> table_id, a later row winning, made when first needed
    // (once for rows kept with their tables).
    py::dict& alias_to_table = s.alias_to_table;
    bool& alias_to_table_made = s.alias_to_table_made;
    // The list starts with empty slots, one for each index, and the loop must fill them all before
    // the list is handed on.
    py::list filter_fields(static_cast<Py_ssize_t>(relevant.size()));
    Py_ssize_t at = 0;
    for (size_t index : relevant) {
        py::object component = s.component(index);
        bool available = in_set(s.authorized_aliases, component);
        // Seven is the largest entry: three keys for any link, two more when the component is
        // available and two more in full mode.
        py::dict entry = rt::sized_dict(7);
        PyObject* e = entry.ptr();
        set_item(e, rt::interned<"field_name">(), s.columns[index]);
        set_item(e, rt::interned<"verbose_name">(), s.label(index));
        set_item(e, rt::interned<"component_status">(),
                 available ? rt::interned<"component_available">() : rt::interned<"blocked_missing_authorized_component">());
        if (available) {
            if (!alias_to_table_made) {
                for (py::handle row : datasets)
                    if (PyDict_SetItem(alias_to_table.ptr(), required<"dataset_alias">(row).ptr(),
                                       optional<"table_id">(row, empty_text()).ptr()) < 0)
                        throw py::error_already_set();
                // Set only after the loop has finished. If a row raises half way, the flag stays
                // false and the next use goes through the datasets again.
                alias_to_table_made = true;
            }
            set_item(e, rt::interned<"component_dataset_alias">(), component);
            set_item(e, rt::interned<"component_table_id">(), rt::get(alias_to_table, component, empty_text()));
        }
        if (s.full) {
            set_item(e, rt::interned<"field_in_dataset_fields">(),
                     in_set(s.dataset_field_names, s.columns[index]) ? Py_True : Py_False);
            set_item(e, rt::interned<"explicit_filter_allowed">(), available ? Py_True : Py_False);
        }
        // The macro takes over the reference, hence the release; the entry would otherwise be
        // given up twice.
        PyList_SET_ITEM(filter_fields.ptr(), at++, entry.release().ptr());
    }

    py::list blocked;
    py::set blocked_seen;
    // Goes over all links in their own order, not the ranked one, and so includes those that the
    // cap left out.
    for (size_t i = 0; i < s.rows.size(); ++i) {
        if (in_set(s.authorized_aliases, s.component(i))) continue;
        if (in_set(blocked_seen, s.columns[i])) continue;
        if (PySet_Add(blocked_seen.ptr(), s.columns[i].ptr()) < 0) throw py::error_already_set();
        blocked.append(s.columns[i]);
    }

    py::dict result = rt::sized_dict(8);
    PyObject* r = result.ptr();
    set_item(r, rt::interned<"default_scope">(), rt::interned<"current_authenticated_account">());
    set_item(r, rt::interned<"client_may_expand_scope">(), Py_False);
    set_item(r, rt::interned<"default_filter_invention_allowed">(), Py_False);
    set_item(r, rt::interned<"explicit_filter_requires_component_validation">(), Py_True);
    set_item(r, rt::interned<"filter_fields">(), filter_fields);
    set_item(r, rt::interned<"filter_field_count">(), py::int_(s.rows.size()));
    // True whenever fewer links are listed than exist, whether the cap cut them or contract mode
    // dropped them for a score of 0. With 5 links and 3 listed, the count above is 5 and this is
    // True.
    set_item(r, rt::interned<"components_truncated">(), s.rows.size() > relevant.size() ? Py_True : Py_False);
    set_item(r, rt::interned<"blocked_filter_fields">(), blocked);
    return result;
}

// Checks the arguments, then gets the rows, ranks them and makes the record. An image must belong
// to the same tables and output mode as the other arguments, because kept rows bring their own
// full and contract flags and the tables are not read again. When chosen is given it receives the
// ranked indexes.
py::dict permission_scope(py::handle dataset_alias, py::handle datasets, py::handle fields, py::handle select_columns,
                          py::handle query, py::handle explicit_names, py::handle output_mode,
                          py::handle max_components, const ScoredQuery* prepared, std::vector<size_t>* chosen,
                          ImageScope* image) {
    rt::require_str(dataset_alias, "dataset_alias");
    rt::require_list(datasets, "datasets");
    rt::require_list(fields, "fields");
    rt::require_list(select_columns, "select_columns");
    rt::require_str(query, "query");
    // A frozenset passes this check as well as a set.
    if (!PyAnySet_Check(explicit_names.ptr())) rt::type_error("explicit_names", "set", explicit_names);
    rt::require_str(output_mode, "output_mode");
    if (!PyLong_Check(max_components.ptr())) rt::type_error("max_components", "int", max_components);
    long long cap = max_components.cast<long long>();

    // The tables' part kept for these tables, when they are known.
    std::shared_ptr<const ScopeRows> s = image ? image->rows : nullptr;
    if (!s) s = std::make_shared<const ScopeRows>(scope_rows(dataset_alias, datasets, fields, select_columns, output_mode));
    // Declared outside the branch because question refers to it for the rest of the call. It is
    // filled only when the caller has no prepared question.
    std::optional<ScoredQuery> own;
    if (!prepared) own = scored_query(normalize(query));
    const ScoredQuery& question = prepared ? *prepared : *own;
    std::vector<size_t> relevant = relevant_components(*s, query, explicit_names, cap, question);
    py::dict record = image ? kept_scope_record(*image, s, datasets, relevant) : scope_record(*s, datasets, relevant);
    // Moved from only now, since making the record above still reads the indexes.
    if (chosen) *chosen = std::move(relevant);
    return record;
}

// Copies the record, its two lists and the dicts in those lists, so that a caller may change any
// of these without touching the source. The values inside the entries are shared.
py::dict scope_copy(py::handle record) {
    py::dict made = rt::dict_copy(record);
    for (py::handle key : {rt::interned<"filter_fields">(), rt::interned<"blocked_filter_fields">()}) {
        PyObject* list = PyDict_GetItemWithError(made.ptr(), key.ptr());
        if (!list) throw py::error_already_set();
        Py_ssize_t n = PyList_GET_SIZE(list);
        py::list copy(n);
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject* item = PyList_GET_ITEM(list, i);
            // Either branch yields a reference of its own, as the list slot takes one over: a dict
            // is copied, any other item, such as a blocked column name, gets its count raised.
            PyObject* put = PyDict_CheckExact(item) ? PyDict_Copy(item) : (Py_INCREF(item), item);
            if (!put) throw py::error_already_set();
            PyList_SET_ITEM(copy.ptr(), i, put);
        }
        set_item(made.ptr(), key, copy);
    }
    return made;
}

namespace {

// The number of different choices kept for one image. On reaching it the whole list is dropped, so
// the 65th choice starts a new list.
constexpr size_t kMaxScopeRecords = 64;

}  // namespace

// Records are found by their chosen indexes, and both ways out keep the stored one private: a hit
// returns a copy, and a miss stores a copy and returns the fresh record.
py::dict kept_scope_record(ImageScope& image, const std::shared_ptr<const ScopeRows>& s, py::handle datasets,
                           const std::vector<size_t>& relevant) {
    if (image.rows == s)
        for (const auto& [chosen, record] : image.records)
            if (chosen == relevant) return scope_copy(record);
    py::dict record = scope_record(*s, datasets, relevant);
    // Kept once every value it reads is read: the tables hold the same
    // values on every call the image matches.
    if (!s->leaves) return record;
    // The indexes mean something only for the rows they were chosen from, so the records go when
    // the rows change. The comparison is by identity: rows read again count as new even with equal
    // values.
    if (image.rows != s) {
        image.rows = s;
        image.records.clear();
    }
    if (image.records.size() >= kMaxScopeRecords) image.records.clear();
    image.records.emplace_back(relevant, scope_copy(record));
    return record;
}

// Returns each row with the alias it is taken from: first the dataset's own enabled fields in
// their order, then one row for each link that leads to an enabled field of another dataset. A
// link that finds none is passed over without an error.
std::vector<std::pair<py::object, py::object>> default_filter_rows(py::handle dataset_alias, py::handle fields,
                                                                   py::handle select_columns) {
    std::vector<std::pair<py::object, py::object>> result;
    // An entry reads the row's field_name first: a row without it fails
    // where its entry would be made.
    auto take = [&](py::handle row, py::handle source) {
        required<"field_name">(row);
        result.emplace_back(py::reinterpret_borrow<py::object>(row), py::reinterpret_borrow<py::object>(source));
    };
    // The enabled rows of other datasets, keyed by (dataset_alias,
    // field_name), the later row winning: while every key part is null or a
    // str, a list searched from its end; any other key goes through a dict.
    struct Indexed {
        PyObject* alias;
        PyObject* name;
        PyObject* row;
    };
    std::vector<Indexed> index;
    std::vector<py::object> held;  // the key parts read through a mapping's get
    bool simple = true;
    for (py::handle row : fields) {
        if (!rt::is_dict(row)) rt::type_error("field", "dict", row);
        py::object alias = optional<"dataset_alias">(row, py::none());
        if (!filter_enabled(row)) continue;
        if (rt::py_equal(alias, dataset_alias)) {
            take(row, dataset_alias);
            continue;
        }
        py::object name = optional<"field_name">(row, py::none());
        simple = simple && simple_key(alias.ptr()) && simple_key(name.ptr());
        // The raw pointers must be taken before the moves below, which leave alias and name empty.
        // They stay valid because held then owns both objects.
        index.push_back({alias.ptr(), name.ptr(), row.ptr()});
        held.push_back(std::move(alias));
        held.push_back(std::move(name));
    }
    py::dict field_index;
    // Filled from front to back, so a later row overwrites an earlier one with the same pair, the
    // same winner as in the search from the end.
    if (!simple)
        for (const Indexed& i : index)
            field_index[py::make_tuple(py::handle(i.alias), py::handle(i.name))] = py::handle(i.row);
    for (py::handle link : select_columns) {
        if (!rt::py_equal(required<"current_dataset_alias">(link), dataset_alias)) continue;
        py::object component = required<"component_dataset_alias">(link);
        rt::require_str_or_none(component, "component_dataset_alias");
        py::object column = required<"column_name">(link);
        py::handle row;
        if (simple && simple_key(component.ptr()) && simple_key(column.ptr())) {
            for (auto i = index.rbegin(); i != index.rend(); ++i) {
                if (same_key(i->alias, component.ptr()) && same_key(i->name, column.ptr())) {
                    row = i->row;
                    break;
                }
            }
        } else {
            // A link can bring the first key that is not simple, for example a str subclass. The
            // dict is then built once, and the later links use it too.
            if (simple) {
                for (const Indexed& i : index)
                    field_index[py::make_tuple(py::handle(i.alias), py::handle(i.name))] = py::handle(i.row);
                simple = false;
            }
            py::object found = rt::get(field_index, py::make_tuple(component, column), py::none());
            // field_index still holds the row after found is gone, so the plain handle stays valid
            // for take below.
            if (!found.is_none()) row = found;
        }
        if (!row) continue;
        take(row, component);
    }
    return result;
}

// All rows are chosen before the first entry is made, so a link without a required key fails
// before any entry is built.
py::list default_filters(py::handle dataset_alias, py::handle fields, py::handle select_columns) {
    rt::require_str(dataset_alias, "dataset_alias");
    rt::require_list(fields, "fields");
    rt::require_list(select_columns, "select_columns");
    py::list result;
    for (const auto& [row, source] : default_filter_rows(dataset_alias, fields, select_columns))
        result.append(default_filter_entry(row, source));
    return result;
}

}  // namespace harbex::fenwise
