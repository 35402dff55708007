// Selections held between calls. A caller asks the same question of fresh
// copies of the same cards and rules many times (every plan of a model
// contract, a question asked again); the selection is a function of their
// content and of the host functions it calls, so one made under equal
// content, by host functions that are still the ones that answered, is
// handed out again, as a copy of its own.
#include "ulmacre.hpp"

#include <array>

namespace harbex::ulmacre {

namespace {

constexpr int kDepth = 16;        // records nest a few levels; deeper ones are not kept
constexpr size_t kMaxKept = 32;   // the questions held; the oldest goes first

// What a selection calls outside this module, each looked up as plan_query
// looks it up (some bound at import, some on their module at each call):
// the host's functions, and last hollin's check of a metric term.
constexpr size_t kFunctions = 8;
std::array<py::handle, kFunctions> host_functions() {
    const Host& h = host();
    static PyObject* slot_value_label = nullptr;
    static PyObject* slot_label = nullptr;
    static PyObject* metric_term_is_covered = nullptr;
    rt::gil_once(slot_value_label, [] { return py::str("slot_value_label"); });
    rt::gil_once(slot_label, [] { return py::str("slot_label"); });
    rt::gil_once(metric_term_is_covered, [] { return py::str("metric_term_is_covered"); });
    auto attr = [](const py::module_& m, PyObject* name) {
        PyObject* fn = PyObject_GetAttr(m.ptr(), name);
        if (!fn) {
            PyErr_Clear();
            return py::handle();
        }
        py::handle kept(fn);
        Py_DECREF(fn);  // the module holds it
        return kept;
    };
    return {h.validate_rules, h.extract_query_semantics, h.profile_card, h.normalize, h.term_matches,
            attr(h.schema, slot_value_label), attr(h.schema, slot_label), attr(h.hollin, metric_term_is_covered)};
}

struct Entry {
    std::array<HostFunction, kFunctions - 1> fns;
    py::object query, cards, rules;  // the question and copies of the cards' and rules' content
    long top_n = 0;
    bool recommend = false, with_unrecommended = false;
    py::object selection, unrecommended;  // plain copies of the answers

    py::object covered;  // hollin's check, the planner's own: the same object is the same function

    bool current(const std::array<py::handle, kFunctions>& now) const {
        for (size_t i = 0; i + 1 < kFunctions; ++i)
            if (!now[i] || !fns[i].current(now[i])) return false;
        return now[kFunctions - 1] && now[kFunctions - 1].ptr() == covered.ptr();
    }
};

std::vector<Entry>& kept() {
    static std::vector<Entry>* k = new std::vector<Entry>;  // held to the process's end, as the module's tables are
    return *k;
}

}  // namespace

py::object kept_plan_query(py::handle query, py::handle cards, py::handle rules, long top_n,
                           bool recommend_default_dataset, py::object* unrecommended) {
    std::array<py::handle, kFunctions> fns = host_functions();
    std::vector<Entry>& entries = kept();
    // The answers found are taken out before they are copied: a copy may
    // run a collection, and with it code of another thread that keeps.
    py::object found, found_other;
    for (const Entry& e : entries) {
        if (e.top_n != top_n || e.recommend != recommend_default_dataset ||
            e.with_unrecommended != (unrecommended != nullptr) || !rt::same_str(e.query.ptr(), query.ptr()) ||
            !e.current(fns) || !same_content(e.rules.ptr(), rules.ptr(), kDepth) ||
            !same_content(e.cards.ptr(), cards.ptr(), kDepth))
            continue;
        found = e.selection;
        found_other = e.unrecommended;
        break;
    }
    if (found) {
        py::object selection = rt::plain_copy(found);
        py::object other = found_other.is_none() ? py::object(py::none()) : rt::plain_copy(found_other);
        if (selection && other) {
            if (unrecommended) *unrecommended = other;
            return selection;
        }
    }

    // The questions asked of one catalogue under one set of rules share
    // the copies of them.
    Entry made;
    bool keep = PyUnicode_CheckExact(query.ptr());
    for (size_t i = 0; keep && i + 1 < kFunctions; ++i) keep = fns[i] && made.fns[i].take(fns[i]);
    if (keep && fns[kFunctions - 1]) made.covered = py::reinterpret_borrow<py::object>(fns[kFunctions - 1]);
    for (const Entry& e : keep ? entries : std::vector<Entry>()) {
        if (!made.cards && same_content(e.cards.ptr(), cards.ptr(), kDepth)) made.cards = e.cards;
        if (!made.rules && same_content(e.rules.ptr(), rules.ptr(), kDepth)) made.rules = e.rules;
    }
    if (keep) {
        if (!made.cards) made.cards = content_copy(cards.ptr(), kDepth);
        if (!made.rules) made.rules = content_copy(rules.ptr(), kDepth);
        keep = made.cards && made.rules;
    }
    py::object selection = plan_query(query, cards, rules, top_n, recommend_default_dataset, unrecommended);
    // Kept when no host function changed while it ran and both answers are plain data.
    if (!keep || !made.current(host_functions())) return selection;
    made.selection = rt::plain_copy(selection);
    made.unrecommended = !unrecommended || unrecommended->is_none() ? py::object(py::none())
                                                                   : rt::plain_copy(*unrecommended);
    if (!made.selection || !made.unrecommended) return selection;
    made.query = py::reinterpret_borrow<py::object>(query);
    made.top_n = top_n;
    made.recommend = recommend_default_dataset;
    made.with_unrecommended = unrecommended != nullptr;
    if (entries.size() >= kMaxKept) entries.erase(entries.begin());
    entries.push_back(std::move(made));
    return selection;
}

}  // namespace harbex::ulmacre
