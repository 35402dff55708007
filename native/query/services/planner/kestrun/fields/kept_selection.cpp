// The projection's field selection, kept per question text: which records
// make up the answer is a function of the query and of the label, name and
// source values of the field records it reads, as long as every function it
// reads through is the module's own. A kept answer holds those values (the
// str objects themselves, so nothing it compares with can change) and
// replays the answer on the records of the call at hand.
#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "fields/field_binding.hpp"
#include "fields/field_selection.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

struct Mark {
    PyObject* copy;
    PyObject* record;
};
std::vector<Mark>* g_marks = nullptr;

// Marked copies are noted only while a selection is worked out to be kept.
class MarkScope {
public:
    explicit MarkScope(std::vector<Mark>* marks) : saved_(g_marks) { g_marks = marks; }
    ~MarkScope() { g_marks = saved_; }
    MarkScope(const MarkScope&) = delete;
    MarkScope& operator=(const MarkScope&) = delete;

private:
    std::vector<Mark>* saved_;
};

// hollin's readers as the module loaded with them.
PyObject* g_standalone_reader = nullptr;
PyObject* g_sales_person_reader = nullptr;
PyObject* g_broad_sales_reader = nullptr;
PyObject* g_colloquial_reader = nullptr;

// The lists the selection reads field records from.
enum List : unsigned char { kGuideDims, kGuideMets, kGuideDates, kLabelDims, kLabelMets, kLists };
// How a list or a record's container stood: missing, None, or there.
enum Shape : unsigned char { kMissing, kNone, kThere };

// What one selection reads, borrowed from the call's own arguments.
struct Reading {
    Shape field_guidance = kMissing;
    Shape shape[kLists] = {};
    std::vector<PyObject*> records[kLists];
    std::vector<PyObject*> values;  // the values_read of each record in list order; nullptr when missing
};

PyObject* lookup(PyObject* dict, py::handle key) {
    PyObject* v = PyDict_GetItemWithError(dict, key.ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// False when the inputs are not of the plain kinds a kept answer covers
// (exact dicts and lists, str or None values).
// The values read of each record: label and name, and the source of a
// guidance entry (a marked copy of a label record sets its own; a date
// field is read for its label alone).
size_t values_read(List slot) {
    if (slot == kGuideDates) return 1;
    return slot == kGuideDims || slot == kGuideMets ? 3 : 2;
}

bool read_list(PyObject* owner, py::handle key, List slot, Reading& r) {
    PyObject* list = owner ? lookup(owner, key) : nullptr;
    if (!list) return true;
    if (list == Py_None) {
        r.shape[slot] = kNone;
        return true;
    }
    if (!PyList_CheckExact(list)) return false;
    r.shape[slot] = kThere;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        PyObject* rec = PyList_GET_ITEM(list, i);
        if (!PyDict_CheckExact(rec)) return false;
        r.records[slot].push_back(rec);
        const py::handle keys[] = {rt::interned<"verbose_name">(), rt::interned<"field_name">(),
                                   rt::interned<"selection_source">()};
        for (size_t k = 0; k < values_read(slot); ++k) {
            PyObject* v = lookup(rec, keys[k]);
            if (v && v != Py_None && !PyUnicode_CheckExact(v)) return false;
            r.values.push_back(v);
        }
    }
    return true;
}

bool read_inputs(py::handle guidance, py::handle labels, Reading& r) {
    if (!PyDict_CheckExact(guidance.ptr()) || !PyDict_CheckExact(labels.ptr())) return false;
    PyObject* fg = lookup(guidance.ptr(), rt::interned<"field_guidance">());
    if (fg == Py_None) {
        r.field_guidance = kNone;
        fg = nullptr;
    } else if (fg) {
        if (!PyDict_CheckExact(fg)) return false;
        r.field_guidance = kThere;
    }
    return read_list(fg, rt::interned<"dimensions">(), kGuideDims, r) &&
           read_list(fg, rt::interned<"metrics">(), kGuideMets, r) &&
           read_list(fg, rt::interned<"date_fields">(), kGuideDates, r) &&
           read_list(labels.ptr(), rt::interned<"dimensions">(), kLabelDims, r) &&
           read_list(labels.ptr(), rt::interned<"metrics">(), kLabelMets, r);
}

// An English grouping (by country) reads the component specs' table, which
// a kept answer does not cover: such questions are worked out every time.
bool names_english_grouping(py::handle query) {
    rt::u32 q = question_text(query).points();
    for (char32_t& c : q) {
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
        if (c >= U'A' && c <= U'Z') c += 32;
    }
    return q.find(U"by") != rt::u32::npos || q.find(U"per") != rt::u32::npos;
}

// Every function the selection reads through is the module's own, and the
// readers of hollin and corlith it reaches are the ones loaded with.
bool readers_are_own() {
    if (!(own<"_selected_fields">() && own<"_ambiguous_natural_field_labels">() && own<"_requested_fields">() &&
          own<"_natural_base_field_matches">() && own<"_effective_negated_spans">() && own<"_guidance_field_labels">() &&
          own<"_is_broad_sales_dimension_false_positive">() && own<"_label_is_negated">() && own<"_is_swallowed">() &&
          own<"_is_swallowed_by_union">() && own<"_is_sales_person_dimension">() && corlith_reader_is_own()))
        return false;
    py::object h = bound_attr_k<"fenwise", "hollin">();
    return g_standalone_reader && attr_k<"has_standalone_term_occurrence">(h).ptr() == g_standalone_reader &&
           attr_k<"sales_person_dimension_requested">(h).ptr() == g_sales_person_reader;
}

struct Kept {
    struct Ref {
        List list;
        unsigned index;
        py::object mark;  // the selection source of a marked copy; none for the record itself
    };
    py::object max_recommended;
    Shape field_guidance;
    Shape shape[kLists];
    size_t sizes[kLists];
    std::vector<py::object> values;
    std::vector<Ref> out[4];
    std::vector<py::object> ambiguous;
};

// Question text -> its kept answers, or None while it was met only once.
// One text can be selected over several datasets' guidance in one call (a
// question two datasets could answer): each reading keeps an answer of its
// own, so that they do not push each other out call after call.
constexpr size_t kMaxKept = 256;
constexpr size_t kKeptPerText = 4;
PyObject* g_index = nullptr;
std::vector<std::vector<std::unique_ptr<Kept>>>* g_kept = nullptr;

bool same_value(PyObject* kept, PyObject* now) {
    if (kept == now) return true;
    if (!kept || !now || !PyUnicode_CheckExact(kept) || !PyUnicode_CheckExact(now)) return false;
    int c = PyUnicode_Compare(kept, now);
    if (c == -1 && PyErr_Occurred()) throw py::error_already_set();
    return c == 0;
}

bool matches(const Kept& k, const Reading& r, PyObject* max_recommended) {
    if (k.max_recommended.ptr() != max_recommended || k.field_guidance != r.field_guidance) return false;
    for (int i = 0; i < kLists; ++i)
        if (k.shape[i] != r.shape[i] || k.sizes[i] != r.records[i].size()) return false;
    if (k.values.size() != r.values.size()) return false;
    for (size_t i = 0; i < r.values.size(); ++i)
        if (!same_value(k.values[i].ptr(), r.values[i])) return false;
    return true;
}

FieldSelection replay(const Kept& k, const Reading& r) {
    py::list out[4];
    for (int i = 0; i < 4; ++i)
        for (const Kept::Ref& ref : k.out[i]) {
            PyObject* rec = r.records[ref.list][ref.index];
            if (!ref.mark) {
                out[i].append(rec);
                continue;
            }
            py::dict copy = copy_dict(rec);
            put(copy, rt::interned<"selection_source">(), ref.mark);
            out[i].append(copy);
        }
    py::list ambiguous;
    for (const py::object& a : k.ambiguous) ambiguous.append(a);
    return {py::make_tuple(out[0], out[1], out[2], out[3]), ambiguous};
}

// The kept form of a worked-out answer; null when some record of it cannot
// be named by list and position (a record met twice, a copy of no record).
std::unique_ptr<Kept> keep(const FieldSelection& s, const Reading& r, const std::vector<Mark>& marks,
                           PyObject* max_recommended) {
    if (PyTuple_GET_SIZE(s.selected.ptr()) != 4 || !PyList_CheckExact(s.ambiguous.ptr())) return nullptr;
    std::unordered_map<PyObject*, std::pair<List, unsigned>> where;
    for (int l = 0; l < kLists; ++l)
        for (size_t i = 0; i < r.records[l].size(); ++i)
            if (!where.emplace(r.records[l][i], std::pair{static_cast<List>(l), static_cast<unsigned>(i)}).second)
                return nullptr;
    auto k = std::make_unique<Kept>();
    k->max_recommended = py::reinterpret_borrow<py::object>(max_recommended);
    k->field_guidance = r.field_guidance;
    for (int l = 0; l < kLists; ++l) {
        k->shape[l] = r.shape[l];
        k->sizes[l] = r.records[l].size();
    }
    for (PyObject* v : r.values) k->values.push_back(py::reinterpret_borrow<py::object>(v));
    for (int i = 0; i < 4; ++i) {
        PyObject* list = PyTuple_GET_ITEM(s.selected.ptr(), i);
        if (!PyList_CheckExact(list)) return nullptr;
        for (Py_ssize_t j = 0; j < PyList_GET_SIZE(list); ++j) {
            PyObject* rec = PyList_GET_ITEM(list, j);
            if (auto it = where.find(rec); it != where.end()) {
                k->out[i].push_back({it->second.first, it->second.second, py::object()});
                continue;
            }
            // The latest copy made at this address is the one alive.
            auto m = std::find_if(marks.rbegin(), marks.rend(), [&](const Mark& x) { return x.copy == rec; });
            if (m == marks.rend()) return nullptr;
            auto it = where.find(m->record);
            if (it == where.end() || it->second.first == kGuideDates) return nullptr;
            PyObject* mark = lookup(rec, rt::interned<"selection_source">());
            if (!mark || !PyUnicode_CheckExact(mark)) return nullptr;
            k->out[i].push_back({it->second.first, it->second.second, py::reinterpret_borrow<py::object>(mark)});
        }
    }
    for (Py_ssize_t j = 0; j < PyList_GET_SIZE(s.ambiguous.ptr()); ++j) {
        PyObject* a = PyList_GET_ITEM(s.ambiguous.ptr(), j);
        if (!PyUnicode_CheckExact(a)) return nullptr;
        k->ambiguous.push_back(py::reinterpret_borrow<py::object>(a));
    }
    return k;
}

FieldSelection worked_out(py::handle guidance, py::handle query, py::handle labels) {
    std::optional<RequestedFieldsReuse> reuse;
    std::optional<NaturalMatchesReuse> natural_reuse;
    if (own<"_selected_fields">() && own<"_ambiguous_natural_field_labels">()) {
        if (own<"_requested_fields">()) reuse.emplace(guidance, query);
        if (own<"_natural_base_field_matches">()) natural_reuse.emplace(labels, query);
    }
    py::tuple selected = py::tuple(callk<"_selected_fields">(guidance, query, labels));
    if (selected.size() != 4)
        throw py::value_error("_selected_fields: expected 4 values, got " + std::to_string(selected.size()));
    py::object ambiguous = callk<"_ambiguous_natural_field_labels">(guidance, query, labels);
    return {selected, ambiguous};
}

}  // namespace

void note_marked_copy(py::handle copy, py::handle record) {
    if (g_marks) g_marks->push_back({copy.ptr(), record.ptr()});
}

bool standalone_reader_is_own() {
    return g_standalone_reader &&
           attr_k<"has_standalone_term_occurrence">(bound_attr_k<"fenwise", "hollin">()).ptr() == g_standalone_reader;
}

void record_selection_readers(py::module_& m) {
    record_own<"_is_swallowed", "_is_swallowed_by_union", "_is_sales_person_dimension">(m);
    py::object h = m.attr(rt::interned<"fenwise">()).attr(rt::interned<"hollin">());
    g_standalone_reader = py::object(h.attr(rt::interned<"has_standalone_term_occurrence">())).release().ptr();
    g_sales_person_reader = py::object(h.attr(rt::interned<"sales_person_dimension_requested">())).release().ptr();
    g_broad_sales_reader = py::object(h.attr(rt::interned<"has_broad_sales_metric_intent">())).release().ptr();
    g_colloquial_reader = py::object(h.attr(rt::interned<"colloquial_metric_fields">())).release().ptr();
}

bool metric_word_readers_are_own(py::handle h) {
    return g_broad_sales_reader && attr_k<"has_broad_sales_metric_intent">(h).ptr() == g_broad_sales_reader &&
           attr_k<"colloquial_metric_fields">(h).ptr() == g_colloquial_reader;
}

FieldSelection select_fields(py::handle guidance, py::handle query, py::handle labels) {
    if (!PyUnicode_CheckExact(query.ptr())) return worked_out(guidance, query, labels);
    if (!g_index) {
        g_index = PyDict_New();
        if (!g_index) throw py::error_already_set();
        g_kept = new std::vector<std::vector<std::unique_ptr<Kept>>>();
    }
    PyObject* slot = lookup(g_index, query);
    if (!slot) {
        // Met for the first time: worked out only, and noted.
        FieldSelection s = worked_out(guidance, query, labels);
        if (static_cast<size_t>(PyDict_GET_SIZE(g_index)) >= kMaxKept) {
            PyDict_Clear(g_index);
            g_kept->clear();
        }
        if (PyDict_SetItem(g_index, query.ptr(), Py_None) < 0) throw py::error_already_set();
        return s;
    }
    Reading reading;
    if (names_english_grouping(query) || !readers_are_own() || !read_inputs(guidance, labels, reading))
        return worked_out(guidance, query, labels);
    py::object max_recommended = module_attr_k<"MAX_RECOMMENDED_FIELDS">();
    if (slot != Py_None)
        for (const std::unique_ptr<Kept>& k : (*g_kept)[PyLong_AsSize_t(slot)])
            if (matches(*k, reading, max_recommended.ptr())) return replay(*k, reading);
    std::vector<Mark> marks;
    FieldSelection s;
    {
        MarkScope scope(&marks);
        s = worked_out(guidance, query, labels);
    }
    std::unique_ptr<Kept> kept = keep(s, reading, marks, max_recommended.ptr());
    if (!kept) return s;
    py::object index = py::reinterpret_borrow<py::object>(slot);  // the dict may drop it below
    if (slot != Py_None) {
        std::vector<std::unique_ptr<Kept>>& answers = (*g_kept)[PyLong_AsSize_t(slot)];
        if (answers.size() >= kKeptPerText) answers.erase(answers.begin());
        answers.push_back(std::move(kept));
    } else {
        py::int_ at(g_kept->size());
        g_kept->emplace_back().push_back(std::move(kept));
        if (PyDict_SetItem(g_index, query.ptr(), at.ptr()) < 0) throw py::error_already_set();
    }
    return s;
}

}  // namespace harbex::kestrun
