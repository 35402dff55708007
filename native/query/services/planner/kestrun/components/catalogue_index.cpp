/*
 * Builds a per-dataset index of field names and normalised labels from the catalogue's rows and
 * keeps the latest one. catalogue_index() reuses it while both the table's generation and the rows
 * object are unchanged, and otherwise has index_of() read the rows again.
 */
#include "components/catalogue_index.hpp"

#include "components/enum_access.hpp"
#include "metadata_snapshot.hpp"


namespace harbex::kestrun {

namespace {

struct IndexKeep {
    uint64_t generation = 0;  // 0: nothing kept
    py::object fields;
    std::shared_ptr<const CatalogueIndex> index;  // null: the rows are not plain
};

IndexKeep& index_keep() {
    static IndexKeep& k = rt::keep(IndexKeep());
    return k;
}

// An exact dict's item, or null when absent; false when present and not an
// exact str (None as well when none_ok).
bool plain_text(PyObject* row, py::handle key, bool none_ok, PyObject*& out) {
    // The reference is borrowed from the row. A null result may mean an absent key or a failed
    // lookup, so the error state is checked.
    out = PyDict_GetItemWithError(row, key.ptr());
    if (!out) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return true;
    }
    return PyUnicode_CheckExact(out) || (none_ok && out == Py_None);
}

// One row that is not plain gives null for the whole table, never a partial index. A row without
// an alias goes under the empty string, and a missing name is stored as an empty one.
std::shared_ptr<const CatalogueIndex> index_of(py::handle rows) {
    if (!PyList_CheckExact(rows.ptr())) return nullptr;
    auto made = std::make_shared<CatalogueIndex>();
    CatalogueIndex& out = *made;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(rows.ptr()); ++i) {
        PyObject* row = PyList_GET_ITEM(rows.ptr(), i);
        if (!PyDict_CheckExact(row)) return nullptr;
        PyObject *alias, *name, *label;
        if (!plain_text(row, rt::interned<"dataset_alias">(), false, alias) ||
            !plain_text(row, rt::interned<"field_name">(), false, name) ||
            !plain_text(row, rt::interned<"verbose_name">(), true, label))
            return nullptr;
        DatasetFieldIndex& fields = out.datasets[alias ? rt::to_u32(py::handle(alias)) : rt::u32()];
        fields.field_names.insert(name ? rt::to_u32(py::handle(name)) : rt::u32());
        if (label && label != Py_None && PyUnicode_GET_LENGTH(label) > 0) {
            rt::u32 n = Normalizer()(py::handle(label));
            // Length is tested after normalising, since that form is the one compared.
            if (n.size() >= 2) fields.labels.push_back(std::move(n));
        }
    }
    return made;
}

}  // namespace

const DatasetFieldIndex* CatalogueIndex::of(const rt::u32& alias) const {
    auto found = datasets.find(alias);
    return found == datasets.end() ? nullptr : &found->second;
}

std::shared_ptr<const CatalogueIndex> catalogue_index(py::handle adapter, py::handle fields) {
    uint64_t generation = kept_table_generation(adapter, fields);
    if (!generation) return nullptr;
    IndexKeep& k = index_keep();
    if (k.generation != generation || !k.fields.is(fields)) {
        // Generation is cleared first and set last, so an exception in index_of() leaves nothing
        // marked as kept. A null index is kept too, which spares reading the same unsuitable rows
        // again. Holding fields prevents another object from taking its address and passing the
        // identity test.
        k.generation = 0;
        k.index = index_of(fields);
        k.fields = py::reinterpret_borrow<py::object>(fields);
        k.generation = generation;
    }
    return k.index;
}

}  // namespace harbex::kestrun
