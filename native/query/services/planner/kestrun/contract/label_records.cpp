#include "contract/label_records.hpp"

#include "metadata_snapshot.hpp"
#include "plan_records.hpp"

#include <algorithm>
#include <vector>

namespace harbex::kestrun {

namespace {

struct CatalogueTexts {
    py::dict names, summaries, display_names;
};

py::str text_or_empty(py::handle v) { return v.is_none() ? py::str("") : text(v); }

// The Chinese name of every dataset and a short summary of its fields.
CatalogueTexts catalogue_texts(py::handle rows, py::handle dataset_rows) {
    CatalogueTexts out;
    for (py::handle row : dataset_rows) {
        py::str alias = text_or_empty(rt::get(row, "dataset_alias"));
        py::str name = text_or_empty(rt::get(row, "description"));
        if (!rt::truthy(name)) name = text_or_empty(rt::get(row, "dataset_name"));
        if (rt::truthy(alias) && rt::truthy(name)) out.names[alias] = name;
        // Business datasets only: a permission component is never offered instead.
        py::str display = text_or_empty(rt::get(row, "display_name_zh"));
        if (rt::truthy(alias) && !equals(rt::get(row, "dataset_category"), "query_component"))
            out.display_names[alias] = rt::truthy(display) ? display : name;
    }

    // Field rows grouped by dataset, groups in order of first appearance.
    py::dict groups;
    for (py::handle row : rows) {
        py::str alias = text_or_empty(rt::get(row, "dataset_alias"));
        if (!groups.contains(alias)) groups[alias] = py::make_tuple(py::list(), py::list());
        py::tuple pair = groups[alias];
        py::list target = equals(rt::get(row, "field_type"), "dimension") ? py::list(pair[0]) : py::list(pair[1]);
        target.append(text_or_empty(rt::get(row, "verbose_name", py::str(""))));
    }
    for (auto kv : groups) {
        py::tuple pair = py::reinterpret_borrow<py::tuple>(kv.second);
        py::list d = pair[0], mt = pair[1];
        py::list examples = py::list(call("_deduplicate", concat(d, mt)));
        std::string summary = std::to_string(d.size()) + " 个维度、" + std::to_string(mt.size()) + " 个指标";
        py::str s = rt::from_utf8(summary);
        if (examples.size() > 0) {
            py::list first;
            for (size_t i = 0; i < examples.size() && i < 3; ++i) first.append(examples[i]);
            s = s + py::str("；代表字段：") + join("、", first);
        }
        out.summaries[kv.first] = s;
    }
    return out;
}

// The catalogue texts depend only on a few values of each row: the last
// ones made are kept with those values (held, so compared by identity or,
// failing that, by value) and served again, as copies, for the same values
// read through the module's own _deduplicate. Rows that are not plain
// dicts of str or None values are worked out afresh.
struct RowKeys {
    const py::handle* keys;
    size_t count;
};
const py::handle* field_keys() {
    static const py::handle keys[] = {rt::interned<"dataset_alias">(), rt::interned<"field_type">(),
                                      rt::interned<"verbose_name">()};
    return keys;
}
const py::handle* dataset_keys() {
    static const py::handle keys[] = {rt::interned<"dataset_alias">(), rt::interned<"description">(),
                                      rt::interned<"dataset_name">(), rt::interned<"display_name_zh">(),
                                      rt::interned<"dataset_category">()};
    return keys;
}

struct TextsKeep {
    PyObject* deduplicate = nullptr;  // the module's own, recorded at load
    PyObject* compact_field = nullptr;  // fenwise's, recorded at load: it leaves the rows as they are
    std::vector<py::object> values;   // absent keys as empty objects
    size_t field_count = 0, dataset_count = 0;
    bool kept = false;
    CatalogueTexts texts;
};

TextsKeep& texts_keep() {
    static TextsKeep& k = rt::keep(TextsKeep());
    return k;
}

// The value under key of a plain row: null when absent; false when the row
// is no exact dict or the value is neither a str nor None.
bool plain_value(PyObject* row, py::handle key, PyObject*& out) {
    out = PyDict_GetItemWithError(row, key.ptr());
    if (!out && PyErr_Occurred()) throw py::error_already_set();
    return !out || out == Py_None || PyUnicode_CheckExact(out);
}

bool same_value(PyObject* a, PyObject* b) {
    if (a == b) return true;
    if (!a || !b || a == Py_None || b == Py_None) return false;
    return rt::same_str(a, b);
}

// The key values of the rows, or false when a row is not plainly readable.
bool row_values(py::handle rows, RowKeys keys, std::vector<py::object>& out, size_t& count) {
    if (!PyList_CheckExact(rows.ptr())) return false;
    count = static_cast<size_t>(PyList_GET_SIZE(rows.ptr()));
    for (size_t i = 0; i < count; ++i) {
        PyObject* row = PyList_GET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(i));
        if (!PyDict_CheckExact(row)) return false;
        for (size_t k = 0; k < keys.count; ++k) {
            PyObject* v;
            if (!plain_value(row, keys.keys[k], v)) return false;
            out.push_back(v ? py::reinterpret_borrow<py::object>(v) : py::object());
        }
    }
    return true;
}

// Whether the rows are plain and hold the kept values from `at` on, which
// moves past them.
bool rows_match(py::handle rows, RowKeys keys, size_t count, const std::vector<py::object>& kept, size_t& at) {
    if (!PyList_CheckExact(rows.ptr()) || static_cast<size_t>(PyList_GET_SIZE(rows.ptr())) != count) return false;
    if (kept.size() - at < count * keys.count) return false;
    for (size_t i = 0; i < count; ++i) {
        PyObject* row = PyList_GET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(i));
        if (!PyDict_CheckExact(row)) return false;
        for (size_t k = 0; k < keys.count; ++k) {
            PyObject* v;
            if (!plain_value(row, keys.keys[k], v) || !same_value(v, kept[at++].ptr())) return false;
        }
    }
    return true;
}

// field_values: the field rows' key values when the caller read them all
// already (the rows then are a list of plain rows), or null.
CatalogueTexts kept_catalogue_texts(py::handle rows, py::handle dataset_rows,
                                    const std::vector<PyObject*>* field_values = nullptr) {
    TextsKeep& k = texts_keep();
    if (module_attr("_deduplicate").ptr() != k.deduplicate) return catalogue_texts(rows, dataset_rows);
    RowKeys fkeys{field_keys(), 3}, dkeys{dataset_keys(), 5};
    size_t at = 0;
    bool fields_match = false;
    if (field_values) {
        fields_match = field_values->size() == k.field_count * fkeys.count &&
                       k.values.size() >= field_values->size();
        for (size_t i = 0; fields_match && i < field_values->size(); ++i)
            fields_match = same_value((*field_values)[i], k.values[i].ptr());
        at = field_values->size();
    } else {
        fields_match = rows_match(rows, fkeys, k.field_count, k.values, at);
    }
    bool hit = k.kept && fields_match && rows_match(dataset_rows, dkeys, k.dataset_count, k.values, at) &&
               at == k.values.size();
    if (!hit) {
        std::vector<py::object> values;
        size_t fields = 0, datasets = 0;
        if (field_values) {
            values.reserve(field_values->size());
            for (PyObject* v : *field_values)
                values.push_back(v ? py::reinterpret_borrow<py::object>(v) : py::object());
            fields = field_values->size() / fkeys.count;
        } else if (!row_values(rows, fkeys, values, fields)) {
            return catalogue_texts(rows, dataset_rows);
        }
        if (!row_values(dataset_rows, dkeys, values, datasets)) return catalogue_texts(rows, dataset_rows);
        k.kept = false;
        k.texts = catalogue_texts(rows, dataset_rows);
        k.values = std::move(values);
        k.field_count = fields;
        k.dataset_count = datasets;
        k.kept = true;
    }
    return {rt::dict_copy(k.texts.names), rt::dict_copy(k.texts.summaries), rt::dict_copy(k.texts.display_names)};
}

// The label records made of tables the metadata snapshot kept across
// calls, one entry per selected dataset, with what they were made of:
// served again, as copies, while the snapshot hands out the same kept tables
// (the same adapter under the same fingerprint), for the same selected
// dataset and through the same functions. Only records made of plain rows
// into flat dicts are kept.
struct LabelsEntry {
    py::object selected;
    std::vector<py::object> dims, mets;
    CatalogueTexts texts;
};

struct LabelsKeep {
    uint64_t generation = 0;  // the kept tables' (0: nothing kept)
    py::object rows, datasets;
    PyObject* compact = nullptr;
    PyObject* deduplicate = nullptr;
    std::vector<LabelsEntry> entries;
    static constexpr size_t kMax = 64;  // datasets selected over the same tables

    bool holds(uint64_t g, py::handle r, py::handle d, py::handle c) const {
        return generation == g && rows.ptr() == r.ptr() && datasets.ptr() == d.ptr() && compact == c.ptr() &&
               deduplicate == texts_keep().deduplicate;
    }
    const LabelsEntry* find(py::handle selected) const {
        for (const LabelsEntry& e : entries)
            if (rt::same_str(e.selected.ptr(), selected.ptr())) return &e;
        return nullptr;
    }
};

LabelsKeep& labels_keep() {
    static LabelsKeep& k = rt::keep(LabelsKeep());
    return k;
}

// Copies of flat records; false when one is not an exact dict of values
// that hold no container.
bool flat_copies(py::handle records, std::vector<py::object>& out) {
    for (py::handle r : records) {
        if (!PyDict_CheckExact(r.ptr())) return false;
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        while (PyDict_Next(r.ptr(), &pos, &key, &value))
            if (PyDict_Check(value) || PyList_Check(value) || PyTuple_Check(value) || PyAnySet_Check(value)) return false;
        out.push_back(rt::dict_copy(r));
    }
    return true;
}

CatalogueTexts texts_copy(const CatalogueTexts& t) {
    return {rt::dict_copy(t.names), rt::dict_copy(t.summaries), rt::dict_copy(t.display_names)};
}

}  // namespace

// The selected dataset's fields as compact records, and the Chinese name and
// a short summary of every dataset, for the projection's texts.
LabelRecords label_records(py::handle adapter, py::handle internal) {
    LabelRecords out;
    py::list dims, mets;
    rt::set_item<"dimensions">(out.authorized_fields, dims);
    rt::set_item<"metrics">(out.authorized_fields, mets);
    if (!equals(rt::get<"data_state">(internal), "ready")) return out;

    py::object rows = adapter_table(adapter, AdapterTable::fields);
    out.field_rows = rows;
    py::object selected =
        rt::get<"dataset_alias">(sub_dict(sub_dict(internal, "selected_fenwise"), "dataset"), rt::interned<"">());
    py::str selected_alias = text(selected);
    py::object compact = bound_attr("fenwise", "_compact_field");

    // The records of the kept tables, made before.
    uint64_t generation = kept_table_generation(adapter, rows);
    py::object dataset_rows;
    bool keepable = false;
    if (generation) {
        dataset_rows = adapter_table(adapter, AdapterTable::datasets);
        keepable = kept_table_generation(adapter, dataset_rows) == generation &&
                   PyUnicode_CheckExact(selected_alias.ptr()) && compact.ptr() == texts_keep().compact_field &&
                   module_attr("_deduplicate").ptr() == texts_keep().deduplicate;
        const LabelsKeep& k = labels_keep();
        const LabelsEntry* e = keepable && k.holds(generation, rows, dataset_rows, compact) ? k.find(selected_alias) : nullptr;
        if (e) {
            for (const py::object& r : e->dims) dims.append(rt::dict_copy(r));
            for (const py::object& r : e->mets) mets.append(rt::dict_copy(r));
            CatalogueTexts texts = texts_copy(e->texts);
            out.names = texts.names;
            out.summaries = texts.summaries;
            out.display_names = texts.display_names;
            return out;
        }
    }
    py::handle source = rt::interned<"authorized_query_label">(), mode = rt::interned<"contract">();
    bool any_selected = rt::truthy(selected_alias);
    py::handle dimension = rt::interned<"dimension">();
    auto take = [&](py::handle row, PyObject* read_type = nullptr) {
        py::object type = read_type ? py::reinterpret_borrow<py::object>(read_type)
                                    : py::object(py::reinterpret_borrow<py::object>(row)[rt::interned<"field_type">()]);
        bool is_dimension = PyUnicode_CheckExact(type.ptr()) ? rt::str_equals(type, dimension)
                                                             : rt::py_equal(type, dimension);
        (is_dimension ? dims : mets).append(vcall(compact, row, source, mode));
    };
    // The key values of every row, read once here for the catalogue texts
    // too, while every row is a plain one (see kept_catalogue_texts).
    std::vector<PyObject*> field_values;  // borrowed: the rows hold them
    bool plain = PyList_CheckExact(rows.ptr());
    if (plain && PyUnicode_CheckExact(selected_alias.ptr())) {
        // The rows as a list of dicts: read in place (a row's alias is a str
        // compared as a str, anything else as Python compares it).
        field_values.reserve(static_cast<size_t>(PyList_GET_SIZE(rows.ptr())) * 3);
        const py::handle* keys = field_keys();
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(rows.ptr()); ++i) {
            py::object row = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(rows.ptr(), i));
            if (PyDict_CheckExact(row.ptr())) {
                PyObject* read[3];
                for (int k = 0; k < 3; ++k)
                    if (!plain_value(row.ptr(), keys[k], read[k])) plain = false;
                if (plain) field_values.insert(field_values.end(), read, read + 3);
                if (!any_selected) continue;
                PyObject* alias = read[0];
                if (!alias) continue;  // None equals no text
                if (PyUnicode_CheckExact(alias) ? !rt::same_str(alias, selected_alias.ptr())
                                                : !rt::py_equal(alias, selected_alias))
                    continue;
                take(row, read[1]);
                continue;
            }
            plain = false;
            if (!any_selected) continue;
            if (!rt::py_equal(rt::get<"dataset_alias">(row), selected_alias)) continue;
            take(row);
        }
    } else {
        plain = false;
        for (py::handle row : rows) {
            if (!any_selected || !rt::py_equal(rt::get<"dataset_alias">(row), selected_alias)) continue;
            take(row);
        }
    }

    // Values read before the compact records were made stand for the rows
    // only while no other function made them.
    plain = plain && compact.ptr() == texts_keep().compact_field;
    if (!dataset_rows) dataset_rows = adapter_table(adapter, AdapterTable::datasets);
    CatalogueTexts texts = kept_catalogue_texts(rows, dataset_rows, plain ? &field_values : nullptr);
    out.names = texts.names;
    out.summaries = texts.summaries;
    out.display_names = texts.display_names;

    // Kept for the next call over the same kept tables.
    if (keepable && plain) {
        LabelsKeep& k = labels_keep();
        LabelsEntry e;
        e.selected = selected_alias;
        if (flat_copies(dims, e.dims) && flat_copies(mets, e.mets)) {
            e.texts = texts_copy(texts);
            if (!k.holds(generation, rows, dataset_rows, compact) || k.entries.size() >= LabelsKeep::kMax) {
                k.generation = 0;
                k.entries.clear();
                k.rows = rows;
                k.datasets = dataset_rows;
                k.compact = compact.ptr();
                k.deduplicate = texts_keep().deduplicate;
            }
            auto same = std::find_if(k.entries.begin(), k.entries.end(), [&](const LabelsEntry& o) {
                return rt::same_str(o.selected.ptr(), selected_alias.ptr());
            });
            if (same != k.entries.end()) *same = std::move(e);
            else k.entries.push_back(std::move(e));
            k.generation = generation;
        }
    }
    return out;
}

void adopt_label_records(py::module_& m) {
    texts_keep().deduplicate = m.attr("_deduplicate").ptr();
    texts_keep().compact_field = py::object(m.attr("fenwise").attr("_compact_field")).release().ptr();  // held
}

}  // namespace harbex::kestrun
