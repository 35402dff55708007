// The host calls of the last plan and its answer. A caller that plans one
// question twice in a row (the same question, candidate limit and default
// recommendation) gets every host call made again, in the same order with
// equal arguments; when every result equals the kept one (same types, same
// values, same key and element order) the answer is the kept one, copied.
// At the first result that differs the plan is worked out as usual, and the
// calls already made again are handed to it in their order instead of being
// made twice.
#include "ulmacre.hpp"

#include <cstring>

namespace harbex::ulmacre {

namespace {

// A value that no one can change: compared by value, passed as it is.
bool is_fixed(PyObject* v) {
    if (PyUnicode_CheckExact(v) || v == Py_None || PyBool_Check(v) || PyLong_CheckExact(v) || PyFloat_CheckExact(v))
        return true;
    if (PyTuple_CheckExact(v)) {
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(v); ++i)
            if (!is_fixed(PyTuple_GET_ITEM(v, i))) return false;
        return true;
    }
    return false;
}

// Equal as the plan reads them: the same exact types, equal values, the same
// key and element order (a set's too).
bool same_value(PyObject* a, PyObject* b) {
    if (Py_TYPE(a) != Py_TYPE(b)) return false;
    if (PyUnicode_CheckExact(a)) return same_str(a, b);
    if (a == b) return is_fixed(a);
    if (PyLong_CheckExact(a)) return PyObject_RichCompareBool(a, b, Py_EQ) == 1;
    if (PyFloat_CheckExact(a)) {
        double x = PyFloat_AS_DOUBLE(a), y = PyFloat_AS_DOUBLE(b);
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (PyDict_CheckExact(a)) {
        if (PyDict_GET_SIZE(a) != PyDict_GET_SIZE(b)) return false;
        Py_ssize_t i = 0, j = 0;
        PyObject *ka, *va, *kb, *vb;
        while (PyDict_Next(a, &i, &ka, &va)) {
            if (!PyDict_Next(b, &j, &kb, &vb)) return false;
            if (!same_value(ka, kb) || !same_value(va, vb)) return false;
        }
        return true;
    }
    if (PyList_CheckExact(a) || PyTuple_CheckExact(a)) {
        Py_ssize_t n = PySequence_Fast_GET_SIZE(a);
        if (n != PySequence_Fast_GET_SIZE(b)) return false;
        for (Py_ssize_t i = 0; i < n; ++i)
            if (!same_value(PySequence_Fast_GET_ITEM(a, i), PySequence_Fast_GET_ITEM(b, i))) return false;
        return true;
    }
    if (PySet_CheckExact(a) || PyFrozenSet_CheckExact(a)) {
        if (PySet_GET_SIZE(a) != PySet_GET_SIZE(b)) return false;
        Py_ssize_t i = 0, j = 0;
        PyObject *x, *y;
        Py_hash_t hx, hy;
        while (_PySet_NextEntry(a, &i, &x, &hx)) {
            if (!_PySet_NextEntry(b, &j, &y, &hy)) return false;
            if (!same_value(x, y)) return false;
        }
        return true;
    }
    return false;
}

// A copy of an answer whose containers are new (nothing when it holds
// something else than plain records, lists, sets and fixed values).
PyObject* copy_of(PyObject* v) {
    if (is_fixed(v)) return Py_NewRef(v);
    if (PyDict_CheckExact(v)) {
        PyObject* out = PyDict_New();
        if (!out) throw py::error_already_set();
        Py_ssize_t i = 0;
        PyObject *k, *x;
        while (PyDict_Next(v, &i, &k, &x)) {
            if (!is_fixed(k)) { Py_DECREF(out); return nullptr; }
            PyObject* c = copy_of(x);
            if (!c) { Py_DECREF(out); return nullptr; }
            int rc = PyDict_SetItem(out, k, c);
            Py_DECREF(c);
            if (rc < 0) { Py_DECREF(out); throw py::error_already_set(); }
        }
        return out;
    }
    if (PyList_CheckExact(v)) {
        Py_ssize_t n = PyList_GET_SIZE(v);
        PyObject* out = PyList_New(n);
        if (!out) throw py::error_already_set();
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject* c = copy_of(PyList_GET_ITEM(v, i));
            if (!c) { Py_DECREF(out); return nullptr; }
            PyList_SET_ITEM(out, i, c);
        }
        return out;
    }
    if (PySet_CheckExact(v)) {
        Py_ssize_t i = 0;
        PyObject* x;
        Py_hash_t h;
        while (_PySet_NextEntry(v, &i, &x, &h))
            if (!is_fixed(x)) return nullptr;
        PyObject* out = PySet_New(v);
        if (!out) throw py::error_already_set();
        return out;
    }
    return nullptr;
}

enum class Kind : uint8_t { call, references };

// An argument: the result of an earlier call, one of the plan's card copies,
// or a fixed value.
struct Arg {
    int ref;  // >= 0: that call's result; <= -2: card copy -2 - ref; -1: value
    PyObject* value;  // held by the log when a value
};

struct Step {
    Kind kind;
    PyObject* fn;      // held
    PyObject* owner;   // the module the function is read from at each call, or null
    PyObject* name;    // its interned name
    uint32_t arg_begin, arg_count;
    PyObject* result;  // held
};

struct Log {
    std::vector<Step> steps;
    std::vector<Arg> args;
    std::vector<std::pair<PyObject*, int>> mutable_results;  // result object -> step
    void clear() {
        for (Step& s : steps) {
            Py_XDECREF(s.fn);
            Py_XDECREF(s.result);
        }
        for (Arg& a : args)
            if (a.ref == -1) Py_DECREF(a.value);
        steps.clear();
        args.clear();
        mutable_results.clear();
    }
    ~Log() { clear(); }
};

// The last plan: its inputs besides the host results, its calls, its answer.
struct Kept {
    Log log;
    py::object query;
    long limit = 0;
    bool recommend = false;
    size_t card_count = 0;
    py::object answer;  // a copy no caller holds
    py::object metric_fn;  // hollin's metric test then (its answers are kept by value)
    bool valid = false;
};

Kept& kept() {
    static Kept& k = rt::keep(Kept{});
    return k;
}

}  // namespace

struct PlanTrace::State {
    Log fresh;
    Log old;  // the last plan's log while it is compared
    py::object old_answer;
    bool checking = false;
    bool replayable = true;
    size_t pos = 0;
    size_t serve_from = 0, serve_end = 0;  // steps of fresh handed out again
    bool serving = false;
    std::vector<PyObject*> copies;
    PlanTrace* outer = nullptr;
};

namespace {

thread_local PlanTrace* t_trace = nullptr;

}  // namespace

PlanTrace::PlanTrace(py::handle query, long limit, bool recommend) : s_(new State) {
    Kept& k = kept();
    s_->outer = t_trace;
    t_trace = this;
    metric_fn_ = host().hollin.attr(rt::interned<"metric_term_is_covered">());
    if (k.valid && !s_->outer && same_str(k.query.ptr(), query.ptr()) && k.limit == limit && k.recommend == recommend &&
        k.metric_fn.ptr() == metric_fn_.ptr()) {
        std::swap(s_->old.steps, k.log.steps);
        std::swap(s_->old.args, k.log.args);
        std::swap(s_->old.mutable_results, k.log.mutable_results);
        s_->old_answer = std::move(k.answer);
        s_->checking = true;
    }
    if (!s_->outer) {
        k.valid = false;
        // Reuse the kept vectors' room for this plan's log.
        k.log.clear();
        std::swap(s_->fresh.steps, k.log.steps);
        std::swap(s_->fresh.args, k.log.args);
    }
    query_ = py::reinterpret_borrow<py::object>(query);
    limit_ = limit;
    recommend_ = recommend;
}

PlanTrace::~PlanTrace() { t_trace = s_->outer; }

void PlanTrace::set_copies(const py::list& cards) {
    s_->copies.clear();
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(cards.ptr()); ++i) s_->copies.push_back(PyList_GET_ITEM(cards.ptr(), i));
}

namespace {

Arg classify(PlanTrace::State& s, PyObject* v) {
    if (is_fixed(v)) return {-1, v};
    for (auto it = s.fresh.mutable_results.rbegin(); it != s.fresh.mutable_results.rend(); ++it)
        if (it->first == v) return {it->second, nullptr};
    for (size_t i = 0; i < s.copies.size(); ++i)
        if (s.copies[i] == v) return {-2 - static_cast<int>(i), nullptr};
    s.replayable = false;
    return {-1, nullptr};
}

bool same_arg(const Arg& a, const Arg& b) {
    if (a.ref != b.ref) return false;
    if (a.ref != -1) return true;
    return a.value && b.value && same_value(a.value, b.value);
}

bool same_call(const Log& la, const Step& a, const Log& lb, const Step& b) {
    if (a.kind != b.kind || a.fn != b.fn || a.arg_count != b.arg_count) return false;
    for (uint32_t i = 0; i < a.arg_count; ++i)
        if (!same_arg(la.args[a.arg_begin + i], lb.args[b.arg_begin + i])) return false;
    return true;
}

bool same_result(PyObject* fresh, PyObject* old) {
    if (!fresh || !old) return fresh == old;
    return same_value(fresh, old);
}

// Adds a step to the plan's log (its arguments classified; the result held).
void add_step(PlanTrace::State& s, Kind kind, PyObject* fn, PyObject* owner, PyObject* name, PyObject* const* args,
              size_t n, PyObject* result) {
    Step st{kind, Py_NewRef(fn), owner, name, static_cast<uint32_t>(s.fresh.args.size()), static_cast<uint32_t>(n),
            Py_XNewRef(result)};
    for (size_t i = 0; i < n; ++i) {
        Arg a = classify(s, args[i]);
        if (a.ref == -1) {
            if (!a.value) a.value = Py_None;
            Py_INCREF(a.value);
        }
        s.fresh.args.push_back(a);
    }
    if (result && !is_fixed(result)) s.fresh.mutable_results.emplace_back(result, static_cast<int>(s.fresh.steps.size()));
    s.fresh.steps.push_back(st);
}

// Whether the step just added agrees with the last plan's step at the same
// place (which stops the comparison when not).
void compare_last(PlanTrace::State& s) {
    if (!s.checking) return;
    size_t i = s.fresh.steps.size() - 1;
    if (i >= s.old.steps.size() || !same_call(s.fresh, s.fresh.steps[i], s.old, s.old.steps[i]) ||
        !same_result(s.fresh.steps[i].result, s.old.steps[i].result))
        s.checking = false;
}

}  // namespace

PlanTrace* PlanTrace::current() { return t_trace; }

// A step handed out again during the usual plan after a replay stopped.
PyObject* PlanTrace::served(int kind, PyObject* fn, PyObject* const* args, size_t n) {
    State& s = *s_;
    if (!s.serving) return nullptr;
    if (s.serve_from >= s.serve_end) {
        s.serving = false;
        return nullptr;
    }
    const Step& st = s.fresh.steps[s.serve_from];
    bool agrees = static_cast<int>(st.kind) == kind && st.fn == fn && st.arg_count == n;
    for (size_t i = 0; agrees && i < n; ++i) {
        const Arg& kept_arg = s.fresh.args[st.arg_begin + i];
        PyObject* v = args[i];
        if (kept_arg.ref >= 0) agrees = s.fresh.steps[static_cast<size_t>(kept_arg.ref)].result == v;
        else if (kept_arg.ref <= -2) agrees = s.copies[static_cast<size_t>(-2 - kept_arg.ref)] == v;
        else agrees = is_fixed(v) && same_value(kept_arg.value, v);
    }
    if (!agrees) {
        // Not the call made again: it is made as asked, and this plan is not kept.
        s.serving = false;
        s.replayable = false;
        return nullptr;
    }
    ++s.serve_from;
    return Py_NewRef(st.result);
}

void PlanTrace::record(int kind, PyObject* fn, PyObject* owner, PyObject* name, PyObject* const* args, size_t n,
                       PyObject* result) {
    State& s = *s_;
    if (s.serving) return;  // the step is in the log already
    add_step(s, static_cast<Kind>(kind), fn, owner, name, args, n, result);
    compare_last(s);
}

bool PlanTrace::serving() const { return s_->serving; }

namespace {

// The texts of the pattern's matches in query, as finditer and group(0) give them.
py::list alias_reference_texts(PyObject* pattern, PyObject* query) {
    py::list texts;
    py::object matches = py::reinterpret_borrow<py::object>(pattern).attr(rt::interned<"finditer">())(
        py::reinterpret_borrow<py::object>(query));
    for (auto m : matches) texts.append(m.attr(rt::interned<"group">())(0));
    return texts;
}

PyObject* invoke(Kind kind, PyObject* fn, PyObject* const* args, size_t n) {
    if (kind == Kind::references) {
        py::list texts = alias_reference_texts(fn, args[0]);
        return texts.release().ptr();
    }
    return PyObject_Vectorcall(fn, args, n, nullptr);
}

}  // namespace

std::optional<py::dict> PlanTrace::replay() {
    State& s = *s_;
    if (!s.checking || !s.replayable) return std::nullopt;
    size_t start = s.fresh.steps.size();
    bool done = start == s.old.steps.size();
    std::vector<PyObject*> args;
    for (size_t j = start; j < s.old.steps.size(); ++j) {
        const Step& st = s.old.steps[j];
        PyObject* fn = st.fn;
        py::object looked_up;
        if (st.owner) {
            PyObject* f = PyObject_GetAttr(st.owner, st.name);
            if (!f) throw py::error_already_set();
            looked_up = py::reinterpret_steal<py::object>(f);
            if (f != fn) break;  // a replaced function: the plan calls it itself
        }
        args.clear();
        bool complete = true;
        for (uint32_t i = 0; i < st.arg_count && complete; ++i) {
            const Arg& a = s.old.args[st.arg_begin + i];
            if (a.ref >= 0) args.push_back(s.fresh.steps[static_cast<size_t>(a.ref)].result);
            else if (a.ref <= -2) {
                size_t c = static_cast<size_t>(-2 - a.ref);
                if (c >= s.copies.size()) complete = false;
                else args.push_back(s.copies[c]);
            } else args.push_back(a.value);
        }
        if (!complete) break;
        PyObject* r = invoke(st.kind, fn, args.data(), args.size());
        if (!r) {
            // The plan meets this error at this call itself.
            PyErr_Clear();
            break;
        }
        py::object result = py::reinterpret_steal<py::object>(r);
        add_step(s, st.kind, fn, st.owner, st.name, args.data(), args.size(), r);
        if (!same_result(r, st.result)) break;
        if (j + 1 == s.old.steps.size()) done = true;
    }
    if (done && s.replayable && s.old_answer) {
        if (PyObject* answer = copy_of(s.old_answer.ptr())) {
            // Kept for the next plan as it was; this caller gets its copy.
            finish_with(s.old_answer);
            return py::reinterpret_steal<py::dict>(answer);
        }
    }
    s.checking = false;
    s.serving = true;
    s.serve_from = start;
    s.serve_end = s.fresh.steps.size();
    return std::nullopt;
}

void PlanTrace::finish_with(const py::object& answer) {
    State& s = *s_;
    if (s.outer || !s.replayable) return;
    Kept& k = kept();
    k.log.clear();
    std::swap(k.log.steps, s.fresh.steps);
    std::swap(k.log.args, s.fresh.args);
    std::swap(k.log.mutable_results, s.fresh.mutable_results);
    k.query = query_;
    k.limit = limit_;
    k.recommend = recommend_;
    k.answer = answer;
    k.metric_fn = metric_fn_;
    k.valid = true;
}

py::dict PlanTrace::finish(py::dict answer) {
    State& s = *s_;
    if (s.outer || !s.replayable || (s.serving && s.serve_from < s.serve_end)) return answer;
    PyObject* copy = copy_of(answer.ptr());
    if (!copy) return answer;
    finish_with(py::reinterpret_steal<py::object>(copy));
    return answer;
}

py::list alias_references(py::handle query) {
    PyObject* fn = host().alias_reference_re.ptr();
    PyObject* args[] = {query.ptr()};
    PlanTrace* t = PlanTrace::current();
    if (t) {
        if (PyObject* r = t->served(1, fn, args, 1)) return py::reinterpret_steal<py::list>(r);
    }
    py::list texts = alias_reference_texts(fn, query.ptr());
    if (t) t->record(1, fn, nullptr, nullptr, args, 1, texts.ptr());
    return texts;
}

py::object host_call(PyObject* fn, PyObject* const* args, size_t n, PyObject* owner, PyObject* name) {
    PlanTrace* t = PlanTrace::current();
    if (t) {
        if (PyObject* r = t->served(0, fn, args, n)) return py::reinterpret_steal<py::object>(r);
    }
    PyObject* r = PyObject_Vectorcall(fn, args, n, nullptr);
    if (!r) throw py::error_already_set();
    py::object result = py::reinterpret_steal<py::object>(r);
    if (t) t->record(0, fn, owner, name, args, n, r);
    return result;
}

}  // namespace harbex::ulmacre
