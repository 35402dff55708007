#include "metadata_snapshot.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

enum Read { kDatasets, kFields, kLinks, kReads };

using Tables = std::array<py::object, kReads>;

// A set of object addresses: open addressing in one array, so that a walk
// over an answer's containers allocates nothing per container.
class PointerSet {
public:
    // False when p was in the set already.
    bool insert(PyObject* p) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t at = slot_of(p);
        if (slots_[at] == p) return false;
        slots_[at] = p;
        ++count_;
        return true;
    }
    bool contains(PyObject* p) const { return count_ && slots_[slot_of(p)] == p; }
    // Emptied; the array is kept for the next use.
    void clear() {
        if (count_) std::fill(slots_.begin(), slots_.end(), nullptr);
        count_ = 0;
    }

private:
    size_t slot_of(PyObject* p) const {
        size_t mask = slots_.size() - 1;
        auto h = reinterpret_cast<uintptr_t>(p);
        size_t at = ((h >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (slots_[at] && slots_[at] != p) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<PyObject*> old(slots_.size() ? slots_.size() * 2 : 64, nullptr);
        old.swap(slots_);
        count_ = 0;
        for (PyObject* p : old)
            if (p) {
                slots_[slot_of(p)] = p;
                ++count_;
            }
    }

    std::vector<PyObject*> slots_;
    size_t count_ = 0;
};

// The tables of the last model-contract call, with the adapter (weakly: its
// end drops them) and the fingerprint they were read under.
struct KeptTables {
    py::object adapter_ref;  // a weak reference
    py::object fingerprint;  // a str
    Tables tables;
    PointerSet containers;  // every dict and list the tables hold
    uint64_t generation = 1;  // moves on whenever the kept tables change

    void clear() {
        ++generation;
        adapter_ref = py::object();
        fingerprint = py::object();
        tables = Tables();
        containers.clear();
    }
};

KeptTables& kept_tables() {
    static KeptTables& k = rt::keep(KeptTables());
    return k;
}

// Calls visit on each value a dict, list or tuple holds, until it answers true.
template <class Visit>
bool any_item(PyObject* v, Visit&& visit) {
    if (PyDict_Check(v)) {
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        while (PyDict_Next(v, &pos, &key, &value))
            if (visit(value)) return true;
    } else if (PyList_Check(v)) {
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(v); ++i)
            if (visit(PyList_GET_ITEM(v, i))) return true;
    } else if (PyTuple_Check(v)) {
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(v); ++i)
            if (visit(PyTuple_GET_ITEM(v, i))) return true;
    }
    return false;
}

bool is_container(PyObject* v) { return PyDict_Check(v) || PyList_Check(v) || PyTuple_Check(v); }

void collect_containers(PyObject* v, PointerSet& out) {
    if (!is_container(v) || !out.insert(v)) return;
    any_item(v, [&](PyObject* item) {
        collect_containers(item, out);
        return false;
    });
}

// Whether any dict or list reachable from v is one of the tables' own.
bool holds_any(PyObject* v, const PointerSet& tables, PointerSet& seen) {
    if (!is_container(v)) return false;
    if (!PyTuple_Check(v) && tables.contains(v)) return true;
    if (!seen.insert(v)) return false;
    return any_item(v, [&](PyObject* item) { return holds_any(item, tables, seen); });
}

const std::array<const char*, kReads> kNames = {"datasets_rows", "fields_rows", "select_columns_rows"};

class MetadataSnapshot {
public:
    MetadataSnapshot(py::object adapter, bool across_calls)
        : adapter_(std::move(adapter)), across_calls_(across_calls) {}

    // The adapter's answer to one read, asked once; an error is the
    // adapter's and nothing is kept of it.
    py::object read(Read which) {
        py::object& table = tables_[which];
        if (!table) {
            if (across_calls_ && !looked_) take_kept();
            if (!table) {
                py::object rows = call(kNames[which]);
                rt::require_rows(rows, kNames[which]);
                table = std::move(rows);
            }
        }
        return table;
    }

    // The answer to a read already asked in this call (borrowed), or null.
    PyObject* read_already(Read which) const { return tables_[which].ptr(); }

    py::object fingerprint() {
        if (!fingerprint_) fingerprint_ = call("fingerprint");
        return fingerprint_;
    }

    py::object forward(const py::str& name) const { return adapter_.attr(name); }

    // The kept tables' generation when `table` is one of them and this call
    // took them; 0 otherwise.
    uint64_t kept_generation_of(py::handle table) const {
        if (!reused_) return 0;
        const KeptTables& k = kept_tables();
        for (int i = 0; i < kReads; ++i)
            if (k.tables[i] && k.tables[i].ptr() == table.ptr() && tables_[i].ptr() == table.ptr()) return k.generation;
        return 0;
    }

    // The kept tables' generation when every table of this call is one it
    // took from the last call (the same adapter under the same
    // fingerprint), so that what the other modules work out of the three
    // tables can be kept with it; 0 otherwise.
    uint64_t tables_generation() const {
        if (!reused_) return 0;
        const KeptTables& k = kept_tables();
        for (int i = 0; i < kReads; ++i)
            if (!k.tables[i] || tables_[i].ptr() != k.tables[i].ptr()) return 0;
        return k.generation;
    }

    // The tables read, kept for the next call over the same adapter.
    void release(py::handle answer, const AnswerContainers* containers) {
        KeptTables& k = kept_tables();
        if (!across_calls_ || !looked_ || !fingerprint_ || !PyUnicode_CheckExact(fingerprint_.ptr())) return;
        if (!reused_ || !kept_here(k, fingerprint_)) {
            PyObject* ref = PyWeakref_NewRef(adapter_.ptr(), forget_callback());
            k.clear();
            if (!ref) {
                PyErr_Clear();  // an adapter that cannot be referenced weakly is read afresh each call
                return;
            }
            k.adapter_ref = py::reinterpret_steal<py::object>(ref);
            k.fingerprint = fingerprint_;
        }
        // The tables this call read afresh join the kept ones.
        for (int i = 0; i < kReads; ++i)
            if (!k.tables[i] && tables_[i]) {
                ++k.generation;
                k.tables[i] = tables_[i];
                collect_containers(tables_[i].ptr(), k.containers);
            }
        bool held;
        if (containers && containers->walked) {
            held = std::any_of(containers->found.begin(), containers->found.end(),
                               [&](PyObject* v) { return !PyTuple_Check(v) && k.containers.contains(v); });
        } else {
            static PointerSet& seen = rt::keep(PointerSet());
            held = holds_any(answer.ptr(), k.containers, seen);
            seen.clear();
        }
        if (held) k.clear();
    }

private:
    // One of the adapter's reads. An adapter that lacks one (None, an
    // object of another kind) is named as the caller's argument.
    py::object call(const char* name) {
        try {
            return adapter_.attr(name)();
        } catch (py::error_already_set& e) {
            if (e.matches(PyExc_AttributeError)) require_adapter(adapter_);
            throw;
        }
    }

    // Whether the kept tables are this adapter's, read under this fingerprint.
    bool kept_here(const KeptTables& k, const py::object& fp) const {
        return k.adapter_ref && PyWeakref_GetObject(k.adapter_ref.ptr()) == adapter_.ptr() &&
               PyUnicode_CheckExact(fp.ptr()) && rt::same_str(fp.ptr(), k.fingerprint.ptr());
    }

    // The kept tables, when they are this adapter's under this fingerprint.
    void take_kept() {
        looked_ = true;
        KeptTables& k = kept_tables();
        if (!kept_here(k, fingerprint())) {
            k.clear();
            return;
        }
        reused_ = true;
        tables_ = k.tables;
    }

    static PyObject* forget_callback() {
        static PyObject* callback = nullptr;
        rt::gil_once(callback, [] {
            return py::cpp_function([](py::handle) { kept_tables().clear(); });
        });
        return callback;
    }

    py::object adapter_;
    bool across_calls_;
    bool looked_ = false;  // whether the kept tables were looked at
    bool reused_ = false;
    Tables tables_;
    py::object fingerprint_;
};

}  // namespace

void require_adapter(py::handle adapter) {
    for (py::handle name : {rt::interned<"datasets_rows">(), rt::interned<"fields_rows">(),
                            rt::interned<"select_columns_rows">(), rt::interned<"fingerprint">()}) {
        int has = PyObject_HasAttr(adapter.ptr(), name.ptr());
        if (has <= 0) rt::type_error("adapter", "a metadata adapter", adapter);
    }
}

// The snapshot class and its reads as the module's load left them.
struct SnapshotReads {
    PyTypeObject* type = nullptr;
    std::array<py::object, kReads> reads;  // the class's attributes
};

SnapshotReads& snapshot_reads() {
    static SnapshotReads& r = rt::keep(SnapshotReads());
    return r;
}

bool is_metadata_snapshot(py::handle adapter) {
    PyTypeObject* type = snapshot_reads().type;
    return (type && Py_TYPE(adapter.ptr()) == type) || py::isinstance<MetadataSnapshot>(adapter);
}

py::object adapter_table(py::handle adapter, AdapterTable table) {
    const int which = static_cast<int>(table);
    const SnapshotReads& r = snapshot_reads();
    py::handle name = which == kDatasets ? rt::interned<"datasets_rows">()
                      : which == kFields ? rt::interned<"fields_rows">()
                                         : rt::interned<"select_columns_rows">();
    if (r.type && Py_TYPE(adapter.ptr()) == r.type) {
        PyObject* now = PyDict_GetItemWithError(r.type->tp_dict, name.ptr());
        if (!now && PyErr_Occurred()) throw py::error_already_set();
        auto* inst = reinterpret_cast<py::detail::instance*>(adapter.ptr());
        void* value = inst->get_value_and_holder(nullptr, false).value_ptr();
        // Only a table read already: a first read runs the adapter, and its
        // errors come as the Python call gives them.
        PyObject* held = value ? static_cast<MetadataSnapshot*>(value)->read_already(static_cast<Read>(which)) : nullptr;
        if (now && now == r.reads[which].ptr() && held) return py::reinterpret_borrow<py::object>(held);
    }
    PyObject* rows = PyObject_CallMethodNoArgs(adapter.ptr(), name.ptr());
    if (!rows) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(rows);
}

void note_snapshot_reads(py::module_& m) {
    py::object cls = m.attr("_MetadataSnapshot");
    SnapshotReads& r = snapshot_reads();
    r.type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    for (int i = 0; i < kReads; ++i) {
        PyObject* read = PyDict_GetItemString(r.type->tp_dict, kNames[i]);
        r.reads[i] = py::reinterpret_borrow<py::object>(read);
    }
}

py::object metadata_snapshot(py::object adapter, bool across_calls) {
    if (is_metadata_snapshot(adapter)) return adapter;
    require_adapter(adapter);
    return py::cast(MetadataSnapshot(std::move(adapter), across_calls));
}

namespace {

// The snapshot an object of the class holds, read off the instance when it
// is of the class itself (no look-up of the type's caster, which every
// reader of a kept table would pay), as pybind11 gives it otherwise.
MetadataSnapshot& snapshot_of(py::handle snapshot) {
    const SnapshotReads& r = snapshot_reads();
    if (r.type && Py_TYPE(snapshot.ptr()) == r.type) {
        auto* inst = reinterpret_cast<py::detail::instance*>(snapshot.ptr());
        if (void* value = inst->get_value_and_holder(nullptr, false).value_ptr())
            return *static_cast<MetadataSnapshot*>(value);
    }
    return py::cast<MetadataSnapshot&>(snapshot);
}

}  // namespace

uint64_t kept_table_generation(py::handle snapshot, py::handle table) {
    return is_metadata_snapshot(snapshot) ? std::as_const(snapshot_of(snapshot)).kept_generation_of(table) : 0;
}

void release_metadata_snapshot(py::handle snapshot, py::handle answer, const AnswerContainers* containers) {
    if (is_metadata_snapshot(snapshot)) snapshot_of(snapshot).release(answer, containers);
}

void bind_metadata_snapshot(py::module_& m) {
    py::class_<MetadataSnapshot>(m, "_MetadataSnapshot",
                                 "The metadata adapter of one planning call: each table read once.")
        .def("datasets_rows", [](MetadataSnapshot& s) { return s.read(kDatasets); })
        .def("fields_rows", [](MetadataSnapshot& s) { return s.read(kFields); })
        .def("select_columns_rows", [](MetadataSnapshot& s) { return s.read(kLinks); })
        .def("fingerprint", [](MetadataSnapshot& s) { return s.fingerprint(); })
        .def("_kept_tables_generation", [](const MetadataSnapshot& s) { return s.tables_generation(); })
        .def("__getattr__", [](const MetadataSnapshot& s, const py::str& name) { return s.forward(name); });
}

}  // namespace harbex::kestrun
