// What the guidance works out from the metadata alone, kept across calls:
// the adapter hands out new rows on every call but with the same values (the
// same str and number objects). The values each worked-out step read are
// kept (held, so their ids cannot be reused) and compared with the rows of
// each call; while they are the same objects, the target's rows, their
// validation, kinds, counts, date order and default filters are those
// worked out before, and the records are made from the call's own rows.
// An image of the tables as a whole (every value, in order) tells at once
// that a call's tables are the same as the kept ones; what is kept for them
// (the finished records' choices, the scope's and the selection's reading
// of the rows: results.cpp) is used only then.
#include "fenwise.hpp"

#include <memory>
#include <unordered_map>

namespace harbex::fenwise {

namespace {

constexpr size_t kMaxTargets = 64;

// A value compared by identity: one that never changes.
bool leaf(PyObject* v) {
    return v == Py_None || PyUnicode_CheckExact(v) || PyLong_CheckExact(v) || PyFloat_CheckExact(v) || PyBool_Check(v);
}

// The value under key of an exact dict, null when absent.
PyObject* item(PyObject* row, py::handle key) {
    PyObject* v = PyDict_GetItemWithError(row, key.ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// Values read from rows, in reading order, held; reading again gives the
// same objects (or the same absence) exactly when every one is a leaf.
class Reads {
public:
    // Records the value read; false when it cannot be compared later.
    bool note(PyObject* v) {
        if (v && !leaf(v)) return false;
        values_.push_back(v);
        if (v) held_.push_back(py::reinterpret_borrow<py::object>(v));
        return true;
    }
    // Compares, in the same order, with what is read now.
    bool same(size_t& at, PyObject* v) const { return at < values_.size() && values_[at++] == v; }
    size_t size() const { return values_.size(); }

private:
    std::vector<PyObject*> values_;
    std::vector<py::object> held_;
};

// The reads of the tables as a whole, made the same way when they are kept
// and when they are compared: every field row's dataset_alias, field_name
// and whether its filter configuration is enabled; every link's
// current_dataset_alias.
template <class Take>
bool read_tables(const py::list& fields, const py::list& links, Take&& take) {
    for (py::handle row : fields) {
        if (!PyDict_CheckExact(row.ptr())) return false;
        PyObject* config = item(row.ptr(), rt::interned<"filter_config">());
        if (!take(item(row.ptr(), rt::interned<"dataset_alias">())) ||
            !take(item(row.ptr(), rt::interned<"field_name">())) ||
            !take(config && rt::truthy(config) ? Py_True : Py_False))
            return false;
    }
    for (py::handle row : links) {
        if (!PyDict_CheckExact(row.ptr())) return false;
        if (!take(item(row.ptr(), rt::interned<"current_dataset_alias">()))) return false;
    }
    return true;
}

// The reads of one target beyond the tables': its dataset row's
// dataset_alias and dataset_name; each own field row's values that the
// validation, the kinds, the counts and the date order read, and whether it
// is plain JSON; each own link's component alias and column.
template <class Take>
bool read_target(const py::list& datasets, const py::list& fields, const py::list& links, size_t dataset_at,
                 const TargetModel& m, Take&& take) {
    PyObject* dataset = PyList_GET_ITEM(datasets.ptr(), dataset_at);
    if (!PyDict_CheckExact(dataset)) return false;
    if (!take(item(dataset, rt::interned<"dataset_alias">())) ||
        !take(item(dataset, rt::interned<"dataset_name">())))
        return false;
    for (size_t i : m.fields) {
        PyObject* row = PyList_GET_ITEM(fields.ptr(), i);
        if (!take(item(row, rt::interned<"dataset_name">())) ||
            !take(item(row, rt::interned<"field_type">())) ||
            !take(item(row, rt::interned<"verbose_name">())) ||
            !take(item(row, rt::interned<"has_formula_config">())) ||
            !take(item(row, rt::interned<"summary_expression">())) ||
            !take(item(row, rt::interned<"detail_expression">())) ||
            !take(item(row, rt::interned<"snapshot_metric">())) ||
            !take(rt::is_plain_json(row) ? Py_True : Py_False))
            return false;
    }
    for (size_t i : m.links) {
        PyObject* row = PyList_GET_ITEM(links.ptr(), i);
        if (!take(item(row, rt::interned<"component_dataset_alias">())) ||
            !take(item(row, rt::interned<"column_name">())))
            return false;
    }
    return true;
}

// A value the image holds as itself: one that never changes.
bool image_leaf(PyObject* v) {
    return v == Py_None || PyUnicode_CheckExact(v) || PyLong_CheckExact(v) || PyFloat_CheckExact(v) || PyBool_Check(v);
}

// A leaf that Python reads as false.
bool false_leaf(PyObject* v) {
    if (v == Py_None || v == Py_False) return true;
    if (PyUnicode_CheckExact(v)) return PyUnicode_GET_LENGTH(v) == 0;
    if (PyLong_CheckExact(v)) return Py_SIZE(v) == 0;
    return PyFloat_CheckExact(v) && PyFloat_AS_DOUBLE(v) == 0.0;
}

constexpr int kImageDepth = 16;

// The entries of an exact dict in insertion order, read from its table
// without a call per entry: the comparison of an image reads every entry of
// the rows it holds whole on every call. Only for the one interpreter
// layout known here (CPython 3.11's combined tables), checked against
// PyDict_Next on dicts of every kind when first used; PyDict_Next otherwise.
struct Entries {
    PyObject** at = nullptr;  // the first entry's key
    Py_ssize_t count = 0;     // entries, a deleted one's value null
    Py_ssize_t stride = 0;    // pointers per entry
    PyObject* key(Py_ssize_t i) const { return at[i * stride]; }
    PyObject* value(Py_ssize_t i) const { return at[i * stride + 1]; }
};

#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
// The head of a dict's keys object, as CPython 3.11 lays it out.
struct KeysHead {
    Py_ssize_t dk_refcnt;
    uint8_t dk_log2_size;
    uint8_t dk_log2_index_bytes;
    uint8_t dk_kind;  // 0 general (hash, key, value), 1 str keys (key, value), 2 split
    uint32_t dk_version;
    Py_ssize_t dk_usable;
    Py_ssize_t dk_nentries;
    char dk_indices[1];
};

inline bool table_entries(PyObject* dict, Entries& e) {
    auto* mp = reinterpret_cast<PyDictObject*>(dict);
    if (mp->ma_values) return false;
    auto* keys = reinterpret_cast<KeysHead*>(mp->ma_keys);
    char* first = keys->dk_indices + (size_t{1} << keys->dk_log2_index_bytes);
    if (keys->dk_kind == 1) {
        e.at = reinterpret_cast<PyObject**>(first);
        e.stride = 2;
    } else if (keys->dk_kind == 0) {
        e.at = reinterpret_cast<PyObject**>(first) + 1;
        e.stride = 3;
    } else {
        return false;
    }
    e.count = keys->dk_nentries;
    return true;
}

// The table read gives what PyDict_Next gives, in order.
bool reads_as_next(PyObject* dict) {
    Entries e;
    if (!table_entries(dict, e)) return true;
    Py_ssize_t pos = 0, i = 0;
    PyObject *key, *value;
    while (PyDict_Next(dict, &pos, &key, &value)) {
        while (i < e.count && !e.value(i)) ++i;
        if (i >= e.count || e.key(i) != key || e.value(i) != value) return false;
        ++i;
    }
    while (i < e.count && !e.value(i)) ++i;
    return i == e.count;
}

bool layout_checked() {
    py::dict text_keys, mixed, deleted, large;
    for (int i = 0; i < 3; ++i) text_keys[py::str("k" + std::to_string(i))] = py::int_(i);
    mixed[py::int_(1)] = py::str("one");
    mixed[py::str("two")] = py::none();
    mixed[py::make_tuple(3)] = py::int_(3);
    for (int i = 0; i < 6; ++i) deleted[py::str("d" + std::to_string(i))] = py::int_(i);
    PyDict_DelItemString(deleted.ptr(), "d0");
    PyDict_DelItemString(deleted.ptr(), "d3");
    for (int i = 0; i < 300; ++i) large[py::str("l" + std::to_string(i))] = py::int_(i);
    for (PyObject* d : {text_keys.ptr(), mixed.ptr(), deleted.ptr(), large.ptr()})
        if (!reads_as_next(d)) return false;
    Entries e;
    // Each kind was read from its table.
    return table_entries(text_keys.ptr(), e) && e.stride == 2 && table_entries(mixed.ptr(), e) && e.stride == 3;
}

// -1 until checked.
int g_direct_entries = -1;

[[gnu::noinline]] bool direct_entries() {
    if (g_direct_entries < 0) g_direct_entries = layout_checked() ? 1 : 0;
    return g_direct_entries == 1;
}

inline bool entries_of(PyObject* dict, Entries& e) {
    if (g_direct_entries != 1 && !direct_entries()) return false;
    return table_entries(dict, e);
}
#else
inline bool entries_of(PyObject*, Entries&) { return false; }
#endif

// What the guidance on one target reads of the tables, in walk order: the
// rows it reads whole (the target's dataset row, field rows and links, and
// the field rows whose filter configuration is set) as all their values,
// every other row as the few values read of it (dataset rows: alias and
// table; field rows: alias and the unset filter configuration; links: the
// current alias). A leaf (None, a bool, an exact int, float or str) is
// kept as its object (held, so that its id cannot be reused), a missing
// value as 0, a container (an exact dict, list or tuple) as a mark of its
// kind and size followed by its keys and values or its items. Marks are
// odd, object addresses even.
class TargetImage {
public:
    // False when a row read whole holds any other value or nests too deep,
    // or a row is no exact dict.
    bool make(const py::list& datasets, const py::list& fields, const py::list& links, size_t dataset_at) {
        tokens_.clear();
        held_.clear();
        PyObject* alias = PyDict_GetItemWithError(PyList_GET_ITEM(datasets.ptr(), dataset_at),
                                                  rt::interned<"dataset_alias">().ptr());
        bool made = alias && make_table(datasets, kDatasetKeys, [&](PyObject*, size_t i) { return i == dataset_at; }) &&
                    make_table(fields, kFieldKeys, [&](PyObject* row, size_t) {
                        PyObject* own = item(row, rt::interned<"dataset_alias">());
                        PyObject* config = item(row, rt::interned<"filter_config">());
                        // A value that is no leaf makes the image fail.
                        if ((own && !image_leaf(own)) || (config && !false_leaf(config))) return true;
                        return own && rt::py_equal(own, alias);
                    }) &&
                    make_table(links, kLinkKeys, [&](PyObject* row, size_t) {
                        PyObject* current = item(row, rt::interned<"current_dataset_alias">());
                        return current && (!image_leaf(current) || rt::py_equal(current, alias));
                    });
        if (!made) {
            if (PyErr_Occurred()) throw py::error_already_set();
            tokens_.clear();
            held_.clear();
        }
        return made;
    }
    // The tables hold what the image holds.
    bool same(const py::list& datasets, const py::list& fields, const py::list& links) const {
        if (tokens_.empty()) return false;
        const uintptr_t* at = tokens_.data();
        return same_table(datasets, at, kDatasetKeys) && same_table(fields, at, kFieldKeys) &&
               same_table(links, at, kLinkKeys);
    }

private:
    static uintptr_t mark(uintptr_t kind, Py_ssize_t size) { return (static_cast<uintptr_t>(size) << 3) | (kind << 1) | 1; }
    enum : uintptr_t { kDict = 0, kList = 1, kTuple = 2, kPart = 3 };
    // The values read of a row not read whole, by table.
    enum Keys { kDatasetKeys, kFieldKeys, kLinkKeys };
    static size_t part_keys(Keys keys, py::handle (&out)[2]) {
        switch (keys) {
        case kDatasetKeys:
            out[0] = rt::interned<"dataset_alias">();
            out[1] = rt::interned<"table_id">();
            return 2;
        case kFieldKeys:
            out[0] = rt::interned<"dataset_alias">();
            out[1] = rt::interned<"filter_config">();
            return 2;
        default:
            out[0] = rt::interned<"current_dataset_alias">();
            return 1;
        }
    }

    void leaf(PyObject* v) {
        tokens_.push_back(reinterpret_cast<uintptr_t>(v));
        if (v) held_.push_back(py::reinterpret_borrow<py::object>(v));
    }

    template <class Whole>
    bool make_table(const py::list& table, Keys keys, Whole&& whole) {
        Py_ssize_t n = PyList_GET_SIZE(table.ptr());
        tokens_.push_back(mark(kList, n));
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject* row = PyList_GET_ITEM(table.ptr(), i);
            if (!PyDict_CheckExact(row)) return false;
            if (!whole(row, static_cast<size_t>(i))) {
                py::handle names[2];
                size_t count = part_keys(keys, names);
                bool leaves = true;
                PyObject* values[2];
                Py_ssize_t at[2] = {-1, -1};
                for (size_t k = 0; k < count; ++k) {
                    values[k] = item(row, names[k]);
                    if (values[k] && !image_leaf(values[k])) leaves = false;
                }
                // Where each key stands among the row's entries.
                Py_ssize_t pos = 0;
                PyObject *key, *value;
                while (PyDict_Next(row, &pos, &key, &value))
                    for (size_t k = 0; k < count; ++k)
                        if (key == names[k].ptr()) at[k] = pos - 1;
                if (leaves) {
                    tokens_.push_back(mark(kPart, 0));
                    for (size_t k = 0; k < count; ++k) {
                        tokens_.push_back(static_cast<uintptr_t>(at[k]));
                        leaf(values[k]);
                    }
                    continue;
                }
            }
            if (!make_value(row, kImageDepth)) return false;
        }
        return true;
    }

    bool make_value(PyObject* v, int depth) {
        if (image_leaf(v)) {
            leaf(v);
            return true;
        }
        if (depth == 0) return false;
        if (PyDict_CheckExact(v)) {
            tokens_.push_back(mark(kDict, PyDict_GET_SIZE(v)));
            Py_ssize_t pos = 0;
            PyObject *key, *value;
            while (PyDict_Next(v, &pos, &key, &value)) {
                if (!image_leaf(key)) return false;
                leaf(key);
                if (!make_value(value, depth - 1)) return false;
            }
            return true;
        }
        bool list = PyList_CheckExact(v);
        if (!list && !PyTuple_CheckExact(v)) return false;
        Py_ssize_t n = Py_SIZE(v);
        tokens_.push_back(mark(list ? kList : kTuple, n));
        for (Py_ssize_t i = 0; i < n; ++i)
            if (!make_value(list ? PyList_GET_ITEM(v, i) : PyTuple_GET_ITEM(v, i), depth - 1)) return false;
        return true;
    }

    // Every size is checked before its items are read, so the walk never
    // reads past the image's end.
    static bool same_table(const py::list& table, const uintptr_t*& at, Keys keys) {
        Py_ssize_t n = PyList_GET_SIZE(table.ptr());
        if (*at++ != mark(kList, n)) return false;
        py::handle names[2];
        size_t count = part_keys(keys, names);
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject* row = PyList_GET_ITEM(table.ptr(), i);
            if (*at == mark(kPart, 0)) {
                ++at;
                if (!PyDict_CheckExact(row)) return false;
                Entries e;
                bool direct = entries_of(row, e);
                for (size_t k = 0; k < count; ++k) {
                    // The entry where the key stood, when it holds the key
                    // still; a look-up otherwise.
                    Py_ssize_t pos = static_cast<Py_ssize_t>(*at++);
                    PyObject *key, *value = nullptr;
                    if (pos >= 0 && direct) {
                        if (pos < e.count && e.key(pos) == names[k].ptr()) value = e.value(pos);
                        if (!value) value = item(row, names[k]);
                    } else if (pos < 0 || !PyDict_Next(row, &pos, &key, &value) || key != names[k].ptr()) {
                        value = item(row, names[k]);
                    }
                    if (reinterpret_cast<uintptr_t>(value) != *at++) return false;
                }
            } else if (!same_value(row, at)) {
                return false;
            }
        }
        return true;
    }

    static bool same_value(PyObject* v, const uintptr_t*& at) {
        uintptr_t token = *at++;
        if (reinterpret_cast<uintptr_t>(v) == token) return true;
        if (!(token & 1)) return false;
        uintptr_t kind = (token >> 1) & 3;
        Py_ssize_t size = static_cast<Py_ssize_t>(token >> 3);
        if (kind == kDict) {
            if (!PyDict_CheckExact(v) || PyDict_GET_SIZE(v) != size) return false;
            // One entry against the image's next key and value.
            auto same_entry = [&](PyObject* key, PyObject* value) {
                if (reinterpret_cast<uintptr_t>(key) != at[0]) return false;
                if (reinterpret_cast<uintptr_t>(value) == at[1]) {
                    at += 2;
                    return true;
                }
                ++at;
                return same_value(value, at);
            };
            Entries e;
            if (entries_of(v, e)) {
                for (Py_ssize_t i = 0; i < e.count; ++i)
                    if (PyObject* value = e.value(i); value && !same_entry(e.key(i), value)) return false;
                return true;
            }
            Py_ssize_t pos = 0;
            PyObject *key, *value;
            while (PyDict_Next(v, &pos, &key, &value))
                if (!same_entry(key, value)) return false;
            return true;
        }
        bool list = kind == kList;
        if (!(list ? PyList_CheckExact(v) : PyTuple_CheckExact(v)) || Py_SIZE(v) != size) return false;
        PyObject** items = list ? reinterpret_cast<PyListObject*>(v)->ob_item : reinterpret_cast<PyTupleObject*>(v)->ob_item;
        for (Py_ssize_t i = 0; i < size; ++i) {
            if (reinterpret_cast<uintptr_t>(items[i]) == *at) {
                ++at;
                continue;
            }
            if (!same_value(items[i], at)) return false;
        }
        return true;
    }

    std::vector<uintptr_t> tokens_;
    std::vector<py::object> held_;
};

struct Kept {
    std::shared_ptr<const TargetModel> model;
    Reads reads;
    // The image of the tables the model was last found right for, when one
    // could be made, and the records kept for it.
    std::shared_ptr<TargetImage> image;
    std::shared_ptr<KeptResults> results;
    // The snapshot generation the image was last found right under, with
    // the tables themselves (0: none).
    uint64_t generation = 0;
    PyObject *datasets = nullptr, *fields = nullptr, *links = nullptr;  // held by the snapshot's kept tables

    bool seen_under(uint64_t g, const py::list& d, const py::list& f, const py::list& l) const {
        return g && generation == g && datasets == d.ptr() && fields == f.ptr() && links == l.ptr();
    }
    void note(uint64_t g, const py::list& d, const py::list& f, const py::list& l) {
        generation = g;
        datasets = d.ptr();
        fields = f.ptr();
        links = l.ptr();
    }
};

struct Snapshot {
    size_t datasets = 0, fields = 0, links = 0;  // the tables' sizes
    Reads reads;
    std::unordered_map<size_t, Kept> targets;  // by the dataset row's position
};

std::shared_ptr<Snapshot>& kept_snapshot() {
    static auto* snapshot = new std::shared_ptr<Snapshot>();
    return *snapshot;
}

std::vector<py::object> rows_at(const py::list& table, const std::vector<size_t>& at) {
    std::vector<py::object> out;
    out.reserve(at.size());
    for (size_t i : at) out.push_back(py::reinterpret_borrow<py::object>(PyList_GET_ITEM(table.ptr(), i)));
    return out;
}

// The positions of rows (objects of table) in table.
std::vector<size_t> positions(const std::unordered_map<PyObject*, size_t>& index, const py::list& rows) {
    std::vector<size_t> out;
    out.reserve(rows.size());
    for (py::handle row : rows) out.push_back(index.at(row.ptr()));
    return out;
}

std::unique_ptr<TargetModel> work_out(const py::list& datasets, const py::list& fields, const py::list& links,
                                      size_t dataset_at) {
    try {
        auto m = std::make_unique<TargetModel>();
        py::handle dataset = PyList_GET_ITEM(datasets.ptr(), dataset_at);
        py::object alias = required<"dataset_alias">(dataset);
        std::unordered_map<PyObject*, size_t> index;
        for (size_t i = 0; i < fields.size(); ++i) {
            py::handle row = PyList_GET_ITEM(fields.ptr(), i);
            index.emplace(row.ptr(), i);
            if (rt::py_equal(required<"dataset_alias">(row), alias)) m->fields.push_back(i);
        }
        for (size_t i = 0; i < links.size(); ++i)
            if (rt::py_equal(required<"current_dataset_alias">(PyList_GET_ITEM(links.ptr(), i)), alias))
                m->links.push_back(i);
        // Synthetic component fields are new records on every call.
        if (m->fields.empty()) return nullptr;
        py::list own;
        for (size_t i : m->fields) own.append(PyList_GET_ITEM(fields.ptr(), i));
        // Only plain rows with distinct text names are kept: the validation
        // then reads nothing else of a row (two rows are never the same), and
        // no Python code runs while the model is worked out.
        py::set names;
        for (py::handle row : own) {
            if (!rt::is_plain_json(row)) return nullptr;
            PyObject* name = item(row.ptr(), rt::interned<"field_name">());
            if (!name || !PyUnicode_CheckExact(name) || PySet_Contains(names.ptr(), name) != 0) return nullptr;
            if (PySet_Add(names.ptr(), name) < 0) throw py::error_already_set();
        }
        py::dict advisory;
        py::list validated = validated_dataset_fields(own, dataset, advisory);
        m->dataset_fields = positions(index, validated);
        py::object deduped = rt::get(advisory, rt::interned<"duplicate_fields_deduped_count">(), py::none());
        m->deduped = deduped.is_none() ? py::object(py::int_(0)) : deduped;
        for (size_t i : m->dataset_fields) {
            py::handle row = PyList_GET_ITEM(fields.ptr(), i);
            py::object type = required<"field_type">(row);
            if (text_is<"dimension">(type)) m->dimensions.push_back(i);
            else if (text_is<"metric">(type)) m->metrics.push_back(i);
        }
        for (size_t i : m->metrics) {
            py::handle row = PyList_GET_ITEM(fields.ptr(), i);
            if (is_formula(row)) ++m->formula_count;
            if (is_snapshot(row)) ++m->snapshot_count;
        }
        for (size_t i : ordered_date_rows(rows_at(fields, m->dimensions))) m->dates.push_back(m->dimensions[i]);
        py::list target_links;
        for (size_t i : m->links) target_links.append(PyList_GET_ITEM(links.ptr(), i));
        for (auto& [row, source] : default_filter_rows(alias, fields, target_links))
            m->default_filters.emplace_back(index.at(row.ptr()), std::move(source));
        return m;
    } catch (const std::exception&) {
        // The steps fail again, in their own order, when the call takes them.
        return nullptr;
    }
}

}  // namespace

uint64_t kept_tables_generation(py::handle adapter) {
    return rt::type_method_count(adapter, rt::interned<"_kept_tables_generation">());
}

TargetView target_view(const py::list& datasets, const py::list& fields, const py::list& links, py::handle dataset,
                       uint64_t generation) {
    TargetView view;
    size_t dataset_at = datasets.size();
    for (size_t i = 0; i < datasets.size(); ++i)
        if (PyList_GET_ITEM(datasets.ptr(), i) == dataset.ptr()) dataset_at = i;
    if (dataset_at == datasets.size()) return view;
    view.dataset_at = dataset_at;
    // Held for the call: a call made meanwhile may replace the kept one.
    std::shared_ptr<Snapshot> kept = kept_snapshot();
    if (kept) {
        // The tables hold what the target's image holds: everything its
        // model and its records were made of is the same.
        auto found = kept->targets.find(dataset_at);
        if (found != kept->targets.end() && found->second.image &&
            (found->second.seen_under(generation, datasets, fields, links) ||
             found->second.image->same(datasets, fields, links))) {
            found->second.note(generation, datasets, fields, links);
            view.model = found->second.model;
            view.results = found->second.results;
            return view;
        }
    }
    bool same = false;
    if (kept && kept->datasets == datasets.size() && kept->fields == fields.size() && kept->links == links.size()) {
        size_t at = 0;
        same = read_tables(fields, links, [&](PyObject* v) { return kept->reads.same(at, v); }) &&
               at == kept->reads.size();
    }
    if (!same) {
        auto made = std::make_shared<Snapshot>();
        made->datasets = datasets.size();
        made->fields = fields.size();
        made->links = links.size();
        if (!read_tables(fields, links, [&](PyObject* v) { return made->reads.note(v); })) return view;
        kept = std::move(made);
        kept_snapshot() = kept;
    }
    Kept* target = nullptr;
    auto found = kept->targets.find(dataset_at);
    if (found != kept->targets.end()) {
        Kept& k = found->second;
        size_t at = 0;
        if (read_target(datasets, fields, links, dataset_at, *k.model, [&](PyObject* v) { return k.reads.same(at, v); }) &&
            at == k.reads.size())
            target = &k;
        else
            kept->targets.erase(found);
    }
    if (!target) {
        auto made = work_out(datasets, fields, links, dataset_at);
        if (!made) return view;
        Kept k;
        if (!read_target(datasets, fields, links, dataset_at, *made, [&](PyObject* v) { return k.reads.note(v); }))
            return view;
        k.model = std::move(made);
        if (kept->targets.size() >= kMaxTargets) kept->targets.clear();
        target = &kept->targets.emplace(dataset_at, std::move(k)).first->second;
    }
    // The tables as they are now, and no records made of others.
    auto image = std::make_shared<TargetImage>();
    if (image->make(datasets, fields, links, dataset_at)) {
        target->image = std::move(image);
        target->results = new_kept_results();
        target->note(generation, datasets, fields, links);
        view.results = target->results;
    } else {
        target->image.reset();
        target->results.reset();
        target->note(0, datasets, fields, links);
    }
    view.model = target->model;
    return view;
}

}  // namespace harbex::fenwise
