// Python record and set operations as the selection code uses them, and the
// calls into the host's normaliser and term test.
#include "ulmacre.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <memory>
#include <tuple>

namespace harbex::ulmacre {

py::object item(py::handle obj, py::handle key) {
    if (PyDict_CheckExact(obj.ptr()) && PyUnicode_CheckExact(key.ptr())) {
        PyObject* found = PyDict_GetItemWithError(obj.ptr(), key.ptr());
        if (found) return py::reinterpret_borrow<py::object>(found);
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    PyObject* v = PyObject_GetItem(obj.ptr(), key.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

bool has(py::handle mapping, py::handle key) {
    int r = PyDict_CheckExact(mapping.ptr()) ? PyDict_Contains(mapping.ptr(), key.ptr())
                                             : PySequence_Contains(mapping.ptr(), key.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

bool eq(py::handle a, py::handle b) {
    PyObject *x = a.ptr(), *y = b.ptr();
    if (x == y) return true;
    if (PyUnicode_CheckExact(x) && PyUnicode_CheckExact(y)) return rt::same_str(x, y);
    return rt::py_equal(a, b);
}

bool is_any_set(py::handle value) { return PyAnySet_Check(value.ptr()); }

py::set new_set(py::handle iterable) {
    PyObject* s = PySet_New(iterable.ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::set>(s);
}

namespace {

py::object as_set(py::handle value) {
    if (is_any_set(value)) return py::reinterpret_borrow<py::object>(value);
    return new_set(value);
}

py::set binary(py::handle a, py::handle b, PyObject* (*op)(PyObject*, PyObject*)) {
    py::object sa = as_set(a), sb = as_set(b);
    PyObject* r = op(sa.ptr(), sb.ptr());
    if (!r) throw py::error_already_set();
    py::object out = py::reinterpret_steal<py::object>(r);
    if (!PySet_Check(out.ptr())) return new_set(out);
    return py::reinterpret_steal<py::set>(out.release());
}

}  // namespace

bool subset(py::handle a, py::handle b) {
    py::object sa = as_set(a), sb = as_set(b);
    int r = PyObject_RichCompareBool(sa.ptr(), sb.ptr(), Py_LE);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::set difference(py::handle a, py::handle b) { return binary(a, b, PyNumber_Subtract); }
py::set intersection(py::handle a, py::handle b) { return binary(a, b, PyNumber_And); }

long difference_size(py::handle a, py::handle b) {
    if (!PyAnySet_Check(a.ptr()) || !PyAnySet_Check(b.ptr()))
        return static_cast<long>(PySet_GET_SIZE(difference(a, b).ptr()));
    long n = 0;
    Py_ssize_t pos = 0;
    PyObject* value;
    Py_hash_t hash;
    while (_PySet_NextEntry(a.ptr(), &pos, &value, &hash)) {
        int r = PySet_Contains(b.ptr(), value);
        if (r < 0) throw py::error_already_set();
        if (!r) ++n;
    }
    return n;
}

py::list new_list(py::handle iterable) {
    PyObject* l = PySequence_List(iterable.ptr());
    if (!l) throw py::error_already_set();
    return py::reinterpret_steal<py::list>(l);
}

py::list sorted_list(py::handle iterable) {
    PyObject* l = PySequence_List(iterable.ptr());
    if (!l) throw py::error_already_set();
    py::list out = py::reinterpret_steal<py::list>(l);
    if (PyList_Sort(out.ptr()) < 0) throw py::error_already_set();
    return out;
}

Py_ssize_t length(py::handle value) {
    if (PyAnySet_CheckExact(value.ptr())) return PySet_GET_SIZE(value.ptr());
    Py_ssize_t n = PyObject_Length(value.ptr());
    if (n < 0) throw py::error_already_set();
    return n;
}

void require_set(py::handle value, const char* name) {
    if (!is_any_set(value)) rt::type_error(name, "set", value);
}

namespace {

// UTF-32 texts of the call, in chunks that never move, so that the views
// handed out stay valid while the memo lives.
class Arena {
public:
    // The text alone, copied as a plain widening loop.
    u32view add(PyObject* str) {
        size_t n = static_cast<size_t>(PyUnicode_GET_LENGTH(str));
        char32_t* out = room(n);
        const void* data = PyUnicode_DATA(str);
        switch (PyUnicode_KIND(str)) {
            case PyUnicode_1BYTE_KIND: std::copy_n(static_cast<const Py_UCS1*>(data), n, out); break;
            case PyUnicode_2BYTE_KIND: std::copy_n(static_cast<const Py_UCS2*>(data), n, out); break;
            default: std::copy_n(static_cast<const Py_UCS4*>(data), n, out); break;
        }
        return u32view(out, n);
    }
    // Empty again, keeping the first chunk.
    void clear() {
        if (chunks_.size() > 1) chunks_.resize(1);
        size_ = chunks_.empty() ? 0 : first_size_;
        used_ = 0;
    }

private:
    char32_t* room(size_t n) {
        if (chunks_.empty() || used_ + n > size_) {
            size_ = std::max<size_t>(n, 2048);
            chunks_.emplace_back(new char32_t[size_]);
            if (chunks_.size() == 1) first_size_ = size_;
            used_ = 0;
        }
        char32_t* out = chunks_.back().get() + used_;
        used_ += n;
        return out;
    }
    std::vector<std::unique_ptr<char32_t[]>> chunks_;
    size_t size_ = 0, used_ = 0, first_size_ = 0;
};

// str object -> its UTF-32 text, open addressing on the object's address.
class TextTable {
public:
    TextTable() : slots_(256) {}
    // The slot of key: its text when found, or an empty slot to fill.
    std::pair<PyObject*, u32view>& slot(PyObject* key) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        return probe(slots_, key);
    }
    void added() { ++count_; }
    void clear() {
        if (count_ == 0) return;
        std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
    }

private:
    using Slot = std::pair<PyObject*, u32view>;
    static Slot& probe(std::vector<Slot>& slots, PyObject* key) {
        size_t mask = slots.size() - 1;
        size_t i = (reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >> 40 & mask;
        while (slots[i].first && slots[i].first != key) i = (i + 1) & mask;
        return slots[i];
    }
    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2);
        for (const Slot& s : slots_)
            if (s.first) probe(bigger, s.first) = s;
        slots_ = std::move(bigger);
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The normal forms met during one call, keyed by the text's value (equal
// texts share one normal form, as dict keys do), with the UTF-32 form of
// each once asked for.
// The UTF-32 form of a normal form kept across calls and the set of its
// characters, made once (shared by the call's entries that use it, so that
// emptying the kept table during a call leaves them their text).
struct LastingText {
    u32 text;
    uint64_t chars = 0;
    bool has_text = false, has_chars = false;
};

struct Form {
    PyObject* key = nullptr;   // an exact str or None, held
    Py_hash_t hash = 0;
    PyObject* form = nullptr;  // the host's normal form, held
    bool has_text = false;
    bool has_chars = false;  // normal.chars taken (only the containment tests need them)
    NormalText normal;
    std::shared_ptr<LastingText> lasting;  // a normal form kept across calls: its text
};

// Keys are exact texts or None.
bool same_text(PyObject* a, PyObject* b) {
    if (a == b) return true;
    if (a == Py_None || b == Py_None) return false;
    return rt::same_str(a, b);
}

class FormTable {
public:
    FormTable() : slots_(256) {}
    FormTable(const FormTable&) = delete;
    FormTable& operator=(const FormTable&) = delete;
    ~FormTable() { clear(); }
    void clear() {
        if (count_ == 0) return;
        for (Form& f : slots_) {
            PyObject *key = f.key, *form = f.form;
            f = Form{};
            Py_XDECREF(key);
            Py_XDECREF(form);
        }
        count_ = 0;
    }
    // The entry of key (found, or an empty slot for it).
    Form& find(PyObject* key, Py_hash_t hash) {
        size_t mask = slots_.size() - 1;
        size_t i = static_cast<size_t>(hash) * 0x9E3779B97F4A7C15ull >> 32 & mask;
        while (slots_[i].key && !(slots_[i].hash == hash && same_text(slots_[i].key, key))) i = (i + 1) & mask;
        return slots_[i];
    }
    // Fills an empty slot found by find; the slot must not have moved since.
    Form& fill(Form& slot, PyObject* key, Py_hash_t hash, PyObject* form) {
        Py_INCREF(key);
        Py_INCREF(form);
        slot.key = key;
        slot.hash = hash;
        slot.form = form;
        if (2 * ++count_ <= slots_.size()) return slot;
        grow();
        return find(key, hash);
    }

private:
    void grow() {
        std::vector<Form> old(slots_.size() * 2);
        old.swap(slots_);
        for (Form& f : old)
            if (f.key) find(f.key, f.hash) = f;
        for (Form& f : old) f.key = f.form = nullptr;  // moved
    }
    std::vector<Form> slots_;
    size_t count_ = 0;
};

// Beside the normal forms, the UTF-32 form of other texts of the call (by
// object), the business hint of each profile and the platform expansions of
// the call.
struct Memo {
    FormTable forms;
    TextTable texts;            // the objects are held by `held`
    std::vector<py::object> held;
    Arena arena;
    std::vector<std::tuple<py::object, py::object, const HintRow*>> hints;  // (profile, query) -> row
    std::vector<std::tuple<py::object, py::object, py::object>> expansions;  // (values, rules) -> expanded
    py::object hint_query;  // the question the business hint rows were found for
    std::vector<const HintRow*> hint_rows;
    std::vector<std::unique_ptr<DomainTexts>> domain_texts;
    std::vector<std::unique_ptr<CardView>> views;
    size_t last_view = 0;

    // Empty again for the next call; what it held is released.
    void clear() {
        views.clear();
        last_view = 0;
        domain_texts.clear();
        expansions.clear();
        hint_query = py::object();
        hint_rows.clear();
        hints.clear();
        arena.clear();
        texts.clear();
        held.clear();
        forms.clear();
    }
};

// The normal forms of the catalogue's and the rules' texts, kept from one
// call to the next (they repeat across calls), for the host's normaliser as
// it stands: another function, or a change to the one bound, starts afresh.
// The question and the texts read from it are kept for their call only.
struct Lasting {
    HostFunction fn;
    FormTable forms;
    size_t count = 0;
    static constexpr size_t kMax = 4096;  // then emptied: a long-running process reads many catalogues

    // The table, valid for the normaliser bound now; nullptr when its
    // results cannot be told unchanged.
    FormTable* table() {
        if (!fn.current(host().normalize)) {
            forms.clear();
            count = 0;
            if (!fn.take(host().normalize)) return nullptr;
        }
        if (count >= kMax) {
            forms.clear();
            count = 0;
        }
        return &forms;
    }
};

Lasting& lasting() {
    static Lasting* kept = new Lasting;  // held to the process's end, as the module's tables are
    return *kept;
}

thread_local Memo* t_own = nullptr;
// The memo the thread that opened one last has, read without a thread-local
// look-up; every access holds the GIL.
Memo* g_last = nullptr;
pthread_t g_last_thread;

Memo* current_memo() {
    if (g_last && pthread_equal(g_last_thread, pthread_self())) return g_last;
    return t_own;
}

Py_hash_t text_hash(PyObject* value) {
    if (value == Py_None) return 0x5bd1e995;
    Py_hash_t h = reinterpret_cast<PyASCIIObject*>(value)->hash;  // a str keeps its hash once made
    if (h != -1) return h;
    h = PyObject_Hash(value);
    if (h == -1) throw py::error_already_set();
    return h;
}

// The memo's entry for value, normalised by the host when first met in
// the call and not kept from an earlier one (or not to be kept: lasting
// false).
Form& form_of(Memo* memo, py::handle value, bool lasting_form = true) {
    PyObject* key = value.ptr();
    Py_hash_t hash = text_hash(key);
    Form& slot = memo->forms.find(key, hash);
    if (slot.key) return slot;
    FormTable* kept = lasting_form ? lasting().table() : nullptr;
    if (kept) {
        Form& known = kept->find(key, hash);
        if (known.key) {
            std::shared_ptr<LastingText> text = known.lasting;
            Form& filled = memo->forms.fill(slot, key, hash, known.form);
            filled.lasting = std::move(text);
            return filled;
        }
    }
    PyObject* r = PyObject_CallOneArg(host().normalize.ptr(), key);
    if (!r) throw py::error_already_set();
    py::object result = py::reinterpret_steal<py::object>(r);
    std::shared_ptr<LastingText> text;
    if (kept && lasting().fn.current(host().normalize)) {  // unchanged while it ran
        Form& empty = kept->find(key, hash);
        if (!empty.key) {
            text = std::make_shared<LastingText>();
            kept->fill(empty, key, hash, result.ptr()).lasting = text;
            ++lasting().count;
        }
    }
    // The call ran Python code: find the slot again.
    Form& empty = memo->forms.find(key, hash);
    if (empty.key) return empty;
    Form& filled = memo->forms.fill(empty, key, hash, result.ptr());
    filled.lasting = std::move(text);
    return filled;
}

bool memoized(Memo* memo, py::handle value) {
    return memo && (PyUnicode_CheckExact(value.ptr()) || value.is_none());
}

}  // namespace

// A call's memo is made when the call starts and released when it ends,
// tables and texts with it. Kept from one call to the next, its blocks stay
// among the host's short-lived ones and leave the allocator's heap in pieces
// that the host's larger allocations then pay to search, far more than
// making the memo again costs.
NormalizeMemo::NormalizeMemo() {
    if (t_own) return;
    Memo* memo = new Memo;
    memo->held.reserve(128);
    t_own = memo;
    g_last = memo;
    g_last_thread = pthread_self();
    owner_ = true;
}

NormalizeMemo::~NormalizeMemo() {
    if (!owner_) return;
    Memo* memo = t_own;
    t_own = nullptr;
    if (g_last == memo) g_last = nullptr;
    memo->clear();
    delete memo;
}

bool HostFunction::take(py::handle fn) {
    fn_ = code_ = defaults_ = kwdefaults_ = py::object();
    cells_.clear();
    globals_ = nullptr;
#if PY_VERSION_HEX < 0x030C0000
    PyObject* f = fn.ptr();
    if (PyCFunction_Check(f)) {
        fn_ = py::reinterpret_borrow<py::object>(fn);
        return true;
    }
    if (!PyFunction_Check(f)) return false;
    auto held = [](PyObject* o) { return py::reinterpret_borrow<py::object>(o ? o : Py_None); };
    code_ = held(PyFunction_GET_CODE(f));
    defaults_ = held(PyFunction_GET_DEFAULTS(f));
    kwdefaults_ = held(PyFunction_GET_KW_DEFAULTS(f));
    if (PyObject* closure = PyFunction_GET_CLOSURE(f))
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(closure); ++i)
            cells_.push_back(held(PyCell_GET(PyTuple_GET_ITEM(closure, i))));
    globals_ = PyFunction_GET_GLOBALS(f);
    if (!PyDict_CheckExact(globals_)) return false;
    version_ = reinterpret_cast<PyDictObject*>(globals_)->ma_version_tag;
    fn_ = py::reinterpret_borrow<py::object>(fn);
    return true;
#else
    (void)fn;
    return false;  // the globals' version is not there to read
#endif
}

bool HostFunction::current(py::handle fn) const {
    if (!fn_ || fn.ptr() != fn_.ptr()) return false;
#if PY_VERSION_HEX < 0x030C0000
    PyObject* f = fn.ptr();
    if (!globals_) return true;  // a builtin
    auto same = [](PyObject* o, const py::object& kept) { return (o ? o : Py_None) == kept.ptr(); };
    if (!same(PyFunction_GET_CODE(f), code_) || !same(PyFunction_GET_DEFAULTS(f), defaults_) ||
        !same(PyFunction_GET_KW_DEFAULTS(f), kwdefaults_) || PyFunction_GET_GLOBALS(f) != globals_ ||
        reinterpret_cast<PyDictObject*>(globals_)->ma_version_tag != version_)
        return false;
    PyObject* closure = PyFunction_GET_CLOSURE(f);
    size_t n = closure ? static_cast<size_t>(PyTuple_GET_SIZE(closure)) : 0;
    if (n != cells_.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (!same(PyCell_GET(PyTuple_GET_ITEM(closure, static_cast<Py_ssize_t>(i))), cells_[i])) return false;
    return true;
#else
    return false;
#endif
}

py::object normalize(py::handle value) {
    // Texts and None (an absent description or remarks) are kept.
    Memo* memo = current_memo();
    if (memoized(memo, value)) return py::reinterpret_borrow<py::object>(form_of(memo, value).form);
    PyObject* r = PyObject_CallOneArg(host().normalize.ptr(), value.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::str normalize_for_call(py::handle value) {
    Memo* memo = current_memo();
    py::object n = memoized(memo, value) ? py::reinterpret_borrow<py::object>(form_of(memo, value, false).form)
                                         : normalize(value);
    if (!rt::is_str(n)) rt::type_error("normalize() result", "str", n);
    return py::reinterpret_steal<py::str>(n.release());
}

py::str normalize_str(py::handle value) {
    py::object n = normalize(value);
    if (!rt::is_str(n)) rt::type_error("normalize() result", "str", n);
    return py::reinterpret_steal<py::str>(n.release());
}

u32view kept_u32(py::handle text) {
    Memo* memo = current_memo();
    if (!memo) throw std::logic_error("kept_u32 outside a NormalizeMemo");
    if (!PyUnicode_Check(text.ptr())) throw py::type_error("expected str");
    auto& slot = memo->texts.slot(text.ptr());
    if (!slot.first) {
        memo->held.push_back(py::reinterpret_borrow<py::object>(text));  // keeps the key's object alive
        slot = {text.ptr(), memo->arena.add(text.ptr())};
        memo->texts.added();
    }
    return slot.second;
}

namespace {

uint64_t chars_of(u32view text) {
    uint64_t chars = 0;
    for (char32_t c : text) chars |= uint64_t{1} << (c & 63);
    return chars;
}

}  // namespace

namespace {

// The UTF-32 text of an entry's normal form, copied when first asked for.
u32view form_text(Memo* memo, Form& f) {
    if (!f.has_text) {
        if (!PyUnicode_Check(f.form)) rt::type_error("normalize() result", "str", f.form);
        if (LastingText* kept = f.lasting.get()) {
            if (!kept->has_text) {
                u32view copied = memo->arena.add(f.form);  // the same widening, kept beyond the call
                kept->text.assign(copied.begin(), copied.end());
                kept->has_text = true;
            }
            f.normal.text = kept->text;
        } else {
            f.normal.text = memo->arena.add(f.form);
        }
        f.has_text = true;
    }
    return f.normal.text;
}

// The set of the entry's characters, worked out once for a lasting form.
uint64_t form_chars(const Form& f) {
    LastingText* kept = f.lasting.get();
    if (kept && kept->has_chars) return kept->chars;
    uint64_t chars = chars_of(f.normal.text);
    if (kept) {
        kept->chars = chars;
        kept->has_chars = true;
    }
    return chars;
}

}  // namespace

NormalText normal_text(py::handle value, bool lasting_form) {
    Memo* memo = current_memo();
    if (!memoized(memo, value)) {
        u32view text = kept_u32(normalize_str(value));
        return {text, chars_of(text)};
    }
    Form& f = form_of(memo, value, lasting_form);
    form_text(memo, f);
    if (!f.has_chars) {
        f.normal.chars = form_chars(f);
        f.has_chars = true;
    }
    return f.normal;
}

u32view normalize_u32(py::handle value) {
    Memo* memo = current_memo();
    if (!memoized(memo, value)) return kept_u32(normalize_str(value));
    return form_text(memo, form_of(memo, value));
}

const HintRow* const* memo_hint(py::handle profile, py::handle query) {
    Memo* memo = current_memo();
    if (!memo) return nullptr;
    for (const auto& [p, q, row] : memo->hints)
        if (p.ptr() == profile.ptr() && q.ptr() == query.ptr()) return &row;
    return nullptr;
}

const std::vector<const HintRow*>* memo_hint_rows(py::handle query) {
    Memo* memo = current_memo();
    if (!memo || memo->hint_query.ptr() != query.ptr()) return nullptr;
    return &memo->hint_rows;
}

void keep_hint_rows(py::handle query, const std::vector<const HintRow*>& rows) {
    Memo* memo = current_memo();
    if (!memo) return;
    memo->hint_query = py::reinterpret_borrow<py::object>(query);
    memo->hint_rows = rows;
}

const py::object* memo_expansion(py::handle values, py::handle rules) {
    Memo* memo = current_memo();
    if (!memo) return nullptr;
    for (const auto& [v, r, expanded] : memo->expansions)
        if (v.ptr() == values.ptr() && r.ptr() == rules.ptr()) return &expanded;
    return nullptr;
}

void keep_expansion(py::handle values, py::handle rules, py::handle expanded) {
    Memo* memo = current_memo();
    if (memo)
        memo->expansions.emplace_back(py::reinterpret_borrow<py::object>(values),
                                        py::reinterpret_borrow<py::object>(rules),
                                        py::reinterpret_borrow<py::object>(expanded));
}

DomainTexts* memo_domain_texts(py::handle rules, py::handle domain, bool& made) {
    made = false;
    Memo* memo = current_memo();
    if (!memo) return nullptr;
    for (const auto& e : memo->domain_texts)
        if (e->rules.ptr() == rules.ptr() && e->domain.ptr() == domain.ptr()) return e.get();
    auto e = std::make_unique<DomainTexts>();
    e->rules = py::reinterpret_borrow<py::object>(rules);
    e->domain = py::reinterpret_borrow<py::object>(domain);
    memo->domain_texts.push_back(std::move(e));
    made = true;
    return memo->domain_texts.back().get();
}

CardView* card_view(py::handle profile) {
    Memo* memo = current_memo();
    if (!memo) return nullptr;
    // A profile is mostly asked for again, or the next one after it: the
    // search starts at the last one found.
    auto& views = memo->views;
    size_t n = views.size(), last = memo->last_view;
    for (size_t at = last; at < n; ++at)
        if (views[at]->profile.ptr() == profile.ptr()) {
            memo->last_view = at;
            return views[at].get();
        }
    for (size_t at = 0; at < last && at < n; ++at)
        if (views[at]->profile.ptr() == profile.ptr()) {
            memo->last_view = at;
            return views[at].get();
        }
    if (!PyDict_CheckExact(profile.ptr())) return nullptr;
    const Keys& k = keys();
    auto read = [](PyObject* dict, const py::str& key) {
        PyObject* v = PyDict_GetItemWithError(dict, key.ptr());
        if (!v && PyErr_Occurred()) throw py::error_already_set();
        return v;
    };
    PyObject* card = read(profile.ptr(), k.card);
    if (!card || !PyDict_CheckExact(card)) return nullptr;
    auto view = std::make_unique<CardView>();
    view->profile = py::reinterpret_borrow<py::object>(profile);
    view->card = card;
    const py::str* names[CardView::count] = {&k.dataset_alias, &k.dataset_name, &k.dataset_category, &k.description,
                                             &k.remarks};
    for (size_t f = 0; f < CardView::count; ++f) view->fields[f] = read(card, *names[f]);
    memo->views.push_back(std::move(view));
    memo->last_view = memo->views.size() - 1;
    return memo->views.back().get();
}

py::object CardView::field(Field f) const {
    if (fields[f]) return py::reinterpret_borrow<py::object>(fields[f]);
    const Keys& k = keys();
    const py::str* names[count] = {&k.dataset_alias, &k.dataset_name, &k.dataset_category, &k.description, &k.remarks};
    return item(card, *names[f]);  // raises as the card does
}

u32view CardView::normal(Field f) {
    if (!texts[f]) texts[f] = normalize_u32(field_or_none(f));
    return *texts[f];
}

void keep_hint(py::handle profile, py::handle query, const HintRow* row) {
    Memo* memo = current_memo();
    if (memo)
        memo->hints.emplace_back(py::reinterpret_borrow<py::object>(profile), py::reinterpret_borrow<py::object>(query),
                                   row);
}

py::object call(py::handle fn, std::initializer_list<py::handle> args) {
    PyObject* items[4];
    if (args.size() > 4) throw std::logic_error("call() takes at most four arguments");
    size_t n = 0;
    for (py::handle a : args) items[n++] = a.ptr();
    PyObject* r = PyObject_Vectorcall(fn.ptr(), items, n, nullptr);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

bool term_present(py::handle term, py::handle text, const NormalText& text_form, bool term_lasting) {
    if (current_memo() && !text_form.holds(normal_text(term, term_lasting))) return false;
    return term_matches(term, text);
}

bool term_matches(py::handle term, py::handle text) {
    PyObject* args[] = {term.ptr(), text.ptr()};
    PyObject* r = PyObject_Vectorcall(host().term_matches.ptr(), args, 2, nullptr);
    if (!r) throw py::error_already_set();
    return rt::truthy(py::reinterpret_steal<py::object>(r));
}

namespace {

bool has_surrogate(PyObject* s) {
    if (PyUnicode_KIND(s) != PyUnicode_2BYTE_KIND) return false;
    const Py_UCS2* data = PyUnicode_2BYTE_DATA(s);
    for (Py_ssize_t i = 0, n = PyUnicode_GET_LENGTH(s); i < n; ++i)
        if (data[i] >= 0xD800 && data[i] <= 0xDFFF) return true;
    return false;
}

}  // namespace

namespace {

// str(value); a text without a UTF-8 form is refused with the error of
// encoding it.
py::str utf8_text(py::handle value) {
    py::str text = rt::text_of(value);
    if (has_surrogate(text.ptr())) (void)rt::to_utf8(text);
    return text;
}

py::str concat(py::handle a, py::handle b) {
    PyObject* r = PyUnicode_Concat(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(r);
}

}  // namespace

py::str prefixed(py::handle prefix, py::handle value) { return concat(prefix, utf8_text(value)); }
py::str suffixed(py::handle value, py::handle suffix) { return concat(utf8_text(value), suffix); }

py::dict record_like(py::handle shape) {
    PyObject* d = PyDict_Copy(shape.ptr());
    if (!d) throw py::error_already_set();
    return py::reinterpret_steal<py::dict>(d);
}

void put(py::handle record, py::handle key, py::handle value) {
    if (PyDict_SetItem(record.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

u32 casefold_u32(py::handle text) {
    // ASCII text folds to its lower case.
    PyObject* s = text.ptr();
    if (PyUnicode_Check(s) && PyUnicode_IS_ASCII(s)) {
        const Py_UCS1* data = PyUnicode_1BYTE_DATA(s);
        u32 out(static_cast<size_t>(PyUnicode_GET_LENGTH(s)), U'\0');
        for (size_t i = 0; i < out.size(); ++i) out[i] = rt::ascii_lower(data[i]);
        return out;
    }
    return rt::to_u32(rt::casefold(text));
}

py::str slice_chars(py::handle text, Py_ssize_t n) {
    PyObject* s = PyUnicode_Substring(text.ptr(), 0, n);
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

}  // namespace harbex::ulmacre
