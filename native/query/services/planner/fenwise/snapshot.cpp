// What the guidance works out from the metadata alone, kept across calls:
// the adapter hands out new rows on every call but with the same values (the
// same str and number objects). The values each worked-out step read are
// kept (held, so their ids cannot be reused) and compared with the rows of
// each call; while they are the same objects, the target's rows, their
// validation, kinds, counts, date order and default filters are those
// worked out before, and the records are made from the call's own rows.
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

struct Kept {
    std::shared_ptr<const TargetModel> model;
    Reads reads;
};

struct Snapshot {
    size_t datasets = 0, fields = 0, links = 0;  // the tables' sizes
    Reads reads;
    std::unordered_map<size_t, Kept> targets;  // by the dataset row's position
};

Snapshot*& kept_snapshot() {
    static Snapshot* snapshot = nullptr;
    return snapshot;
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

std::shared_ptr<const TargetModel> target_model(const py::list& datasets, const py::list& fields,
                                                const py::list& links, py::handle dataset) {
    size_t dataset_at = datasets.size();
    for (size_t i = 0; i < datasets.size(); ++i)
        if (PyList_GET_ITEM(datasets.ptr(), i) == dataset.ptr()) dataset_at = i;
    if (dataset_at == datasets.size()) return nullptr;
    Snapshot*& kept = kept_snapshot();
    bool same = false;
    if (kept && kept->datasets == datasets.size() && kept->fields == fields.size() && kept->links == links.size()) {
        size_t at = 0;
        same = read_tables(fields, links, [&](PyObject* v) { return kept->reads.same(at, v); }) &&
               at == kept->reads.size();
    }
    if (!same) {
        auto made = std::make_unique<Snapshot>();
        made->datasets = datasets.size();
        made->fields = fields.size();
        made->links = links.size();
        if (!read_tables(fields, links, [&](PyObject* v) { return made->reads.note(v); })) return nullptr;
        delete kept;
        kept = made.release();
    }
    auto found = kept->targets.find(dataset_at);
    if (found != kept->targets.end()) {
        const Kept& k = found->second;
        size_t at = 0;
        if (read_target(datasets, fields, links, dataset_at, *k.model,
                        [&](PyObject* v) { return k.reads.same(at, v); }) &&
            at == k.reads.size())
            return k.model;
        kept->targets.erase(found);
    }
    auto model = work_out(datasets, fields, links, dataset_at);
    if (!model) return nullptr;
    Kept k;
    if (!read_target(datasets, fields, links, dataset_at, *model, [&](PyObject* v) { return k.reads.note(v); }))
        return nullptr;
    k.model = std::move(model);
    if (kept->targets.size() >= kMaxTargets) kept->targets.clear();
    return kept->targets.emplace(dataset_at, std::move(k)).first->second.model;
}

}  // namespace harbex::fenwise
