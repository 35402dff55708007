// Finished guidance records kept for the tables they were made from: a call
// whose tables hold the very values of the kept ones (snapshot.cpp), on the
// same dataset, question, requested names, mode and limits, and whose hollin
// functions are the ones the record asked, gets a new record made from the
// kept one. Containers of the tables that the record holds are the call's
// own again, as the steps would have put them in.
#include "fenwise.hpp"

#include <algorithm>

namespace harbex::fenwise {

namespace {

// Per thread: another thread's call may run while this one runs Python code.
thread_local HollinAsked* g_recording = nullptr;

}  // namespace

void HollinAsked::note(py::handle name, py::handle fn) {
    for (const auto& [n, f] : asked) {
        if (n.ptr() != name.ptr() && !rt::py_equal(n, name)) continue;
        if (!f.is(fn)) mixed = true;
        return;
    }
    asked.emplace_back(py::reinterpret_borrow<py::object>(name), py::reinterpret_borrow<py::object>(fn));
}

namespace {

thread_local HollinAsked* g_previous_recordings[64];
thread_local int g_recording_depth = 0;

}  // namespace

HollinRecording::HollinRecording(HollinAsked& asked) {
    // Deeper nesting than this records into nothing new: the outer
    // recording is kept, which only asks more.
    if (g_recording_depth < 64) g_previous_recordings[g_recording_depth] = g_recording;
    ++g_recording_depth;
    g_recording = &asked;
}

HollinRecording::~HollinRecording() {
    --g_recording_depth;
    g_recording = g_recording_depth < 64 ? g_previous_recordings[g_recording_depth] : nullptr;
}

HollinAsked* hollin_recording() { return g_recording; }

namespace {

// One container of a kept record: its private copy, or the position of the
// tables' container it is; and its children that are containers, by key
// (a dict) or index (a list).
struct Node {
    py::object copy;
    long long table = -1;
    std::vector<std::pair<py::object, Node>> by_key;
    std::vector<std::pair<Py_ssize_t, Node>> by_index;
};

struct KeptResult {
    ResultKey key;
    // The fingerprint it was made with: the size cap counts it, so another
    // one needs the steps again.
    py::object fingerprint;
    std::vector<std::pair<py::object, py::object>> asked;
    Node root;
    std::vector<size_t> unknown;  // positions of the unknown names among the requested
};

constexpr size_t kMaxKeptResults = 64;

bool plain_leaf(PyObject* v) {
    return v == Py_None || PyUnicode_CheckExact(v) || PyLong_CheckExact(v) || PyFloat_CheckExact(v) || PyBool_Check(v);
}

bool same_text(const py::object& a, const py::object& b) {
    if (a.ptr() == b.ptr()) return true;
    return PyUnicode_GET_LENGTH(a.ptr()) == PyUnicode_GET_LENGTH(b.ptr()) && PyUnicode_Compare(a.ptr(), b.ptr()) == 0;
}

bool same_key(const ResultKey& a, const ResultKey& b) {
    if (a.dataset_at != b.dataset_at || a.full != b.full || a.max_dimensions != b.max_dimensions ||
        a.max_metrics != b.max_metrics || a.max_components != b.max_components ||
        a.requested.size() != b.requested.size() || !same_text(a.query, b.query))
        return false;
    for (size_t i = 0; i < a.requested.size(); ++i)
        if (!same_text(a.requested[i], b.requested[i])) return false;
    return true;
}

// The slots a call fills with its own objects: the record's fingerprint,
// and the guidance's mode and unknown requested names.
struct Slots {
    PyObject* record;
    PyObject* guidance;
    bool skipped(PyObject* dict, PyObject* key) const {
        if (dict == record) return key == rt::interned<"metadata_fingerprint">().ptr();
        return dict == guidance && (key == rt::interned<"output_mode">().ptr() ||
                                    key == rt::interned<"unknown_requested_fields">().ptr());
    }
};

class Copier {
public:
    Copier(const std::vector<PyObject*>& containers, Slots slots) : slots_(slots) {
        tables_.reserve(containers.size());
        for (size_t i = 0; i < containers.size(); ++i) tables_.emplace_back(containers[i], i);
        // The first position of a container the tables hold twice.
        std::stable_sort(tables_.begin(), tables_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // False when the record holds a container twice or a value that is
    // neither a plain leaf nor a dict or list of its own.
    bool copy(PyObject* v, Node& node) {
        if (!copy_value(v, node)) return false;
        std::sort(seen_.begin(), seen_.end());
        return std::adjacent_find(seen_.begin(), seen_.end()) == seen_.end();
    }

private:
    bool copy_value(PyObject* v, Node& node) {
        seen_.push_back(v);
        auto table = std::lower_bound(tables_.begin(), tables_.end(), v,
                                      [](const auto& entry, PyObject* p) { return entry.first < p; });
        if (table != tables_.end() && table->first == v) {
            node.table = static_cast<long long>(table->second);
            return true;
        }
        if (PyDict_CheckExact(v)) {
            PyObject* made = PyDict_Copy(v);
            if (!made) throw py::error_already_set();
            node.copy = py::reinterpret_steal<py::object>(made);
            Py_ssize_t pos = 0;
            PyObject *key, *value;
            while (PyDict_Next(v, &pos, &key, &value)) {
                if (slots_.skipped(v, key)) {
                    set_item(made, key, Py_None);
                    continue;
                }
                if (plain_leaf(value)) continue;
                node.by_key.emplace_back(py::reinterpret_borrow<py::object>(key), Node());
                Node& child = node.by_key.back().second;
                if (!copy_value(value, child)) return false;
                set_item(made, key, child.copy ? child.copy.ptr() : Py_None);
            }
            return true;
        }
        if (PyList_CheckExact(v)) {
            Py_ssize_t n = PyList_GET_SIZE(v);
            PyObject* made = PyList_GetSlice(v, 0, n);
            if (!made) throw py::error_already_set();
            node.copy = py::reinterpret_steal<py::object>(made);
            for (Py_ssize_t i = 0; i < n; ++i) {
                PyObject* item = PyList_GET_ITEM(v, i);
                if (plain_leaf(item)) continue;
                node.by_index.emplace_back(i, Node());
                Node& child = node.by_index.back().second;
                if (!copy_value(item, child)) return false;
                PyObject* put = child.copy ? child.copy.ptr() : Py_None;
                Py_INCREF(put);
                PyList_SetItem(made, i, put);
            }
            return true;
        }
        return false;
    }

    Slots slots_;
    std::vector<std::pair<PyObject*, size_t>> tables_;  // by address
    std::vector<PyObject*> seen_;
};

PyObject* made_anew(const Node& node, const std::vector<PyObject*>& containers) {
    if (node.table >= 0) {
        PyObject* own = containers[static_cast<size_t>(node.table)];
        Py_INCREF(own);
        return own;
    }
    PyObject* kept = node.copy.ptr();
    if (PyDict_CheckExact(kept)) {
        py::object made = py::reinterpret_steal<py::object>(PyDict_Copy(kept));
        if (!made) throw py::error_already_set();
        for (const auto& [key, child] : node.by_key) {
            py::object value = py::reinterpret_steal<py::object>(made_anew(child, containers));
            set_item(made.ptr(), key, value);
        }
        return made.release().ptr();
    }
    py::object made = py::reinterpret_steal<py::object>(PyList_GetSlice(kept, 0, PyList_GET_SIZE(kept)));
    if (!made) throw py::error_already_set();
    for (const auto& [index, child] : node.by_index)
        PyList_SetItem(made.ptr(), index, made_anew(child, containers));
    return made.release().ptr();
}

}  // namespace

// Each entry shared, so that a call using one keeps it while the Python
// code it runs (a collection's finaliser) may change the list.
class KeptResults {
public:
    std::vector<std::shared_ptr<const KeptResult>> entries;
};

std::shared_ptr<KeptResults> new_kept_results() { return std::make_shared<KeptResults>(); }

py::object kept_result(const KeptResults& kept, const ResultKey& key, const TargetView& view, py::handle fingerprint,
                       py::handle output_mode) {
    std::shared_ptr<const KeptResult> found;
    for (const auto& entry : kept.entries)
        if (same_key(entry->key, key)) {
            found = entry;
            break;
        }
    if (found) {
        const KeptResult& entry = *found;
        if (!PyUnicode_CheckExact(fingerprint.ptr()) || !same_text(entry.fingerprint, py::reinterpret_borrow<py::object>(fingerprint)))
            return py::object();
        for (const auto& [name, fn] : entry.asked)
            if (!hollin_function(name).is(fn)) return py::object();
        py::object record = py::reinterpret_steal<py::object>(made_anew(entry.root, view.containers));
        set_item(record.ptr(), rt::interned<"metadata_fingerprint">(), fingerprint);
        PyObject* guidance = PyDict_GetItemWithError(record.ptr(), rt::interned<"field_guidance">().ptr());
        if (!guidance) throw py::error_already_set();
        set_item(guidance, rt::interned<"output_mode">(), output_mode);
        py::list unknown(static_cast<Py_ssize_t>(entry.unknown.size()));
        for (size_t i = 0; i < entry.unknown.size(); ++i) {
            PyObject* name = key.requested[entry.unknown[i]].ptr();
            Py_INCREF(name);
            PyList_SET_ITEM(unknown.ptr(), static_cast<Py_ssize_t>(i), name);
        }
        set_item(guidance, rt::interned<"unknown_requested_fields">(), unknown);
        return record;
    }
    return py::object();
}

void keep_result(KeptResults& kept, ResultKey key, const HollinAsked& asked, py::handle record,
                 const TargetView& view) {
    if (asked.mixed || !PyDict_CheckExact(record.ptr())) return;
    PyObject* fingerprint = PyDict_GetItemWithError(record.ptr(), rt::interned<"metadata_fingerprint">().ptr());
    if (!fingerprint || !PyUnicode_CheckExact(fingerprint)) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return;
    }
    PyObject* guidance = PyDict_GetItemWithError(record.ptr(), rt::interned<"field_guidance">().ptr());
    if (!guidance || !PyDict_CheckExact(guidance)) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return;
    }
    auto made = std::make_shared<KeptResult>();
    KeptResult& entry = *made;
    PyObject* unknown = PyDict_GetItemWithError(guidance, rt::interned<"unknown_requested_fields">().ptr());
    if (!unknown || !PyList_CheckExact(unknown)) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return;
    }
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(unknown); ++i) {
        PyObject* name = PyList_GET_ITEM(unknown, i);
        size_t at = 0;
        while (at < key.requested.size() && key.requested[at].ptr() != name) ++at;
        if (at == key.requested.size()) return;
        entry.unknown.push_back(at);
    }
    Copier copier(view.containers, Slots{record.ptr(), guidance});
    if (!copier.copy(record.ptr(), entry.root) || !entry.root.copy) return;
    entry.asked = asked.asked;
    entry.fingerprint = py::reinterpret_borrow<py::object>(fingerprint);
    auto& entries = kept.entries;
    for (auto i = entries.begin(); i != entries.end(); ++i)
        if (same_key((*i)->key, key)) {
            entries.erase(i);
            break;
        }
    if (entries.size() >= kMaxKeptResults) entries.clear();
    entry.key = std::move(key);
    entries.push_back(std::move(made));
}

}  // namespace harbex::fenwise
