// Intake of the authorised dataset cards: every card that reaches selection
// has been checked here, and the checked cards are copies.
#include "ulmacre.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace harbex::ulmacre {

namespace {

[[noreturn]] void invalid(const std::string& code) { throw py::value_error("invalid_cards:" + code); }

std::string position(size_t i) { return "card_" + std::to_string(i); }

bool is_bad_identity(py::handle value) {
    // Empty, blank at either end (which strip() would change) or too long.
    if (!rt::is_str(value)) return true;
    PyObject* s = value.ptr();
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    if (n == 0) return true;
    if (rt::is_space(PyUnicode_READ_CHAR(s, 0)) || rt::is_space(PyUnicode_READ_CHAR(s, n - 1))) return true;
    return n > host().max_text_length;
}

bool is_bad_text(py::handle value) {
    if (!rt::is_str(value)) return true;
    return PyUnicode_GET_LENGTH(value.ptr()) > MAX_QUERY_CHARS;
}

// Whether two texts are equal once case-folded; ASCII texts are compared
// as they stand, letter case aside.
bool same_folded(PyObject* a, PyObject* b) {
    if (PyUnicode_IS_ASCII(a) && PyUnicode_IS_ASCII(b)) {
        Py_ssize_t n = PyUnicode_GET_LENGTH(a);
        if (n != PyUnicode_GET_LENGTH(b)) return false;
        const Py_UCS1 *x = PyUnicode_1BYTE_DATA(a), *y = PyUnicode_1BYTE_DATA(b);
        for (Py_ssize_t i = 0; i < n; ++i)
            if (rt::ascii_lower(x[i]) != rt::ascii_lower(y[i])) return false;
        return true;
    }
    return casefold_u32(a) == casefold_u32(b);
}

// For each text, whether another of them is equal to it once case-folded
// (each pair compared while there are few, the folded texts counted when
// there are many).
std::vector<bool> folded_repeats(const std::vector<PyObject*>& texts) {
    size_t n = texts.size();
    std::vector<bool> out(n, false);
    if (n <= 32) {
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (same_folded(texts[i], texts[j])) out[i] = out[j] = true;
        return out;
    }
    std::vector<u32> folded;
    for (PyObject* t : texts) folded.push_back(casefold_u32(t));
    std::unordered_map<u32view, int> counts;
    for (const u32& f : folded) ++counts[f];
    for (size_t i = 0; i < n; ++i) out[i] = counts[folded[i]] > 1;
    return out;
}

bool is_string_list(py::handle value) {
    if (!rt::is_list(value)) return false;
    PyObject* list = value.ptr();
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i)
        if (!rt::is_str(PyList_GET_ITEM(list, i))) return false;
    return true;
}

}  // namespace

py::list validate_string_list(py::handle value, const std::string& label) {
    if (value.is_none()) return py::list();
    if (!is_string_list(value)) invalid(label + "_must_be_string_list");
    return py::reinterpret_borrow<py::list>(value);
}

namespace {

// card.get(key, dflt) of a dict, borrowed.
PyObject* field(PyObject* card, py::handle key, PyObject* dflt = Py_None) {
    PyObject* v = PyDict_GetItemWithError(card, key.ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v ? v : dflt;
}

// The checked copies load_authorized_cards handed out last, with the
// version each dict had then (CPython changes a dict's version on every
// change) and its term lists. Selection checks that very list again: while
// the copies are unchanged only their term lists (which the caller shares)
// can have changed.
class Issued {
public:
    void record(const py::list& copies) {
        entries_.clear();
#if PY_VERSION_HEX < 0x030C0000
        Py_ssize_t n = PyList_GET_SIZE(copies.ptr());
        if (n > kMax) return;
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject* copy = PyList_GET_ITEM(copies.ptr(), i);
            Entry e{py::reinterpret_borrow<py::object>(copy), version(copy), {}};
            for (size_t j = 0; j < host().field_term_keys.size() && j < e.lists.size(); ++j)
                e.lists[j] = field(copy, host().field_term_keys[j]);
            entries_.push_back(std::move(e));
        }
#else
        (void)copies;
#endif
    }
    // Whether cards is the last list handed out, each copy unchanged.
    bool unchanged(PyObject* cards) const {
        if (entries_.empty() || host().field_term_keys.size() > 3) return false;
        Py_ssize_t n = PyList_GET_SIZE(cards);
        if (static_cast<size_t>(n) != entries_.size()) return false;
        for (Py_ssize_t i = 0; i < n; ++i) {
            const Entry& e = entries_[static_cast<size_t>(i)];
            PyObject* card = PyList_GET_ITEM(cards, i);
            if (card != e.copy.ptr() || version(card) != e.version) return false;
        }
        return true;
    }
    const std::array<PyObject*, 3>& lists(size_t i) const { return entries_[i].lists; }

private:
    struct Entry {
        py::object copy;
        uint64_t version;
        std::array<PyObject*, 3> lists;  // held by the unchanged copy
    };
    static uint64_t version(PyObject* dict) {
#if PY_VERSION_HEX < 0x030C0000
        return reinterpret_cast<PyDictObject*>(dict)->ma_version_tag;
#else
        (void)dict;
        return 0;
#endif
    }
    static constexpr Py_ssize_t kMax = 256;
    std::vector<Entry> entries_;
};

Issued& issued() {
    static Issued& kept = rt::keep(Issued{});
    return kept;
}

// The copies of cards that are the checked copies handed out last and
// unchanged: every check gives what it gave then, but for the term lists.
py::list copies_of_issued(py::handle cards) {
    const Issued& known = issued();
    Py_ssize_t n = PyList_GET_SIZE(cards.ptr());
    py::list result;
    for (Py_ssize_t i = 0; i < n; ++i) {
        const auto& lists = known.lists(static_cast<size_t>(i));
        for (size_t j = 0; j < host().field_term_keys.size(); ++j)
            if (!is_string_list(lists[j]))
                invalid(position(static_cast<size_t>(i)) + "." + rt::to_utf8(host().field_term_keys[j]) +
                        "_must_be_string_list");
        PyObject* copied = PyDict_Copy(PyList_GET_ITEM(cards.ptr(), i));
        if (!copied) throw py::error_already_set();
        py::object copy = py::reinterpret_steal<py::object>(copied);
        if (PyList_Append(result.ptr(), copy.ptr()) < 0) throw py::error_already_set();
    }
    return result;
}

}  // namespace

py::list validate_cards(py::handle cards) {
    const Keys& k = keys();
    if (!rt::is_list(cards) || PyList_GET_SIZE(cards.ptr()) == 0) invalid("authorized_cards_must_be_non_empty");
    if (issued().unchanged(cards.ptr())) return copies_of_issued(cards);
    PyObject* input = cards.ptr();
    py::list result;
    std::vector<py::object> aliases, names;  // held: a check may run Python code
    std::unordered_set<u32> many_aliases;
    PyObject* empty = rt::interned<"">().ptr();
    for (size_t i = 0; i < static_cast<size_t>(PyList_GET_SIZE(input)); ++i) {
        py::object card = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(input, static_cast<Py_ssize_t>(i)));
        if (!rt::is_dict(card)) invalid(position(i) + "_must_be_object");
        py::object alias = py::reinterpret_borrow<py::object>(field(card.ptr(), k.dataset_alias));
        py::object name = py::reinterpret_borrow<py::object>(field(card.ptr(), k.dataset_name));
        py::object category = py::reinterpret_borrow<py::object>(field(card.ptr(), k.dataset_category));
        if (is_bad_identity(alias)) invalid(position(i) + "_bad_alias");
        if (is_bad_identity(name)) invalid(position(i) + "_bad_name");
        if (!eq(category, k.normal) && !eq(category, k.query_component)) invalid(position(i) + "_bad_category");
        if (is_bad_text(field(card.ptr(), k.description, empty))) invalid(position(i) + "_bad_description");
        if (is_bad_text(field(card.ptr(), k.remarks, empty))) invalid(position(i) + "_bad_remarks");
        bool repeated = false;
        if (aliases.size() < 32) {
            for (const py::object& seen : aliases)
                if (same_folded(seen.ptr(), alias.ptr())) { repeated = true; break; }
        } else {
            if (many_aliases.empty())
                for (const py::object& seen : aliases) many_aliases.insert(casefold_u32(seen));
            repeated = !many_aliases.insert(casefold_u32(alias)).second;
        }
        if (repeated) invalid("duplicate_identifier");
        aliases.push_back(alias);
        PyObject* copied = PyDict_Copy(card.ptr());
        if (!copied) throw py::error_already_set();
        py::dict copy = py::reinterpret_steal<py::dict>(copied);
        for (const py::str& key : host().field_term_keys) {
            PyObject* terms = field(card.ptr(), key);
            if (terms != Py_None && !is_string_list(terms))
                invalid(position(i) + "." + rt::to_utf8(key) + "_must_be_string_list");
            // A plain dict's copy holds this very list under the key already.
            if (terms != Py_None && PyDict_CheckExact(card.ptr())) continue;
            py::object list = terms == Py_None ? py::list() : py::reinterpret_borrow<py::object>(terms);
            if (PyDict_SetItem(copy.ptr(), key.ptr(), list.ptr()) < 0) throw py::error_already_set();
        }
        if (PyList_Append(result.ptr(), copy.ptr()) < 0) throw py::error_already_set();
    }
    std::vector<PyObject*> name_texts;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(result.ptr()); ++i) {
        names.push_back(item(PyList_GET_ITEM(result.ptr(), i), k.dataset_name));
        name_texts.push_back(names.back().ptr());
    }
    std::vector<bool> conflicts = folded_repeats(name_texts);
    for (size_t i = 0; i < names.size(); ++i)
        if (conflicts[i] && PyObject_SetItem(PyList_GET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i)),
                                             k.name_conflict.ptr(), Py_True) < 0)
            throw py::error_already_set();
    return result;
}

namespace {

// The generation of the three metadata tables a planning call's snapshot
// took from the call before it (the same adapter under the same
// fingerprint), as the snapshot's own method answers; 0 for any other
// adapter, which is read afresh. The method is looked up on the type only:
// an adapter's own attribute look-up is never asked.
uint64_t tables_generation(py::handle adapter) {
    return rt::type_method_count(adapter, rt::interned<"_kept_tables_generation">());
}

// The checked cards of the last call whose snapshot held kept tables: the
// host's card builder answers the same for the same tables, so while they
// stay kept (and the builder is the one that answered) the cards come from
// here instead of being built and checked again. The kept cards themselves
// are never handed out: copies are, their term lists copied too, and the
// copies handed out last are handed out again while nothing has changed
// them (each dict as it was issued, each term list holding the kept list's
// very items), so that nothing a caller changes reaches the next call.
struct KeptCards {
    uint64_t generation = 0;
    HostFunction fn;
    py::list cards;  // empty: none kept
    py::list handed;  // the copies handed out last (empty: none)
    // Each term list of the handed copies beside the kept card's own (both
    // held by their cards); while a copy's dict is unchanged it holds that
    // very list still.
    std::vector<std::pair<PyObject*, PyObject*>> terms;

    void clear() {
        generation = 0;
        cards = py::list();
        hand(py::list());
    }

    // `copies` (of the kept cards) is what is handed out now.
    void hand(py::list copies) {
        handed = std::move(copies);
        terms.clear();
        Py_ssize_t n = PyList_GET_SIZE(handed.ptr());
        if (n != PyList_GET_SIZE(cards.ptr())) return;
        for (Py_ssize_t i = 0; i < n; ++i)
            for (const py::str& key : host().field_term_keys)
                terms.emplace_back(field(PyList_GET_ITEM(cards.ptr(), i), key),
                                   field(PyList_GET_ITEM(handed.ptr(), i), key));
    }

    // The copies handed out last, unchanged since.
    bool handed_unchanged() const {
        Py_ssize_t n = PyList_GET_SIZE(cards.ptr());
        if (n == 0 || PyList_GET_SIZE(handed.ptr()) != n || !issued().unchanged(handed.ptr()) ||
            terms.size() != static_cast<size_t>(n) * host().field_term_keys.size())
            return false;
        for (const auto& [own, copy] : terms) {
            if (!PyList_CheckExact(own)) {
                if (own != copy) return false;
                continue;
            }
            if (!PyList_CheckExact(copy) || PyList_GET_SIZE(own) != PyList_GET_SIZE(copy)) return false;
            if (std::memcmp(reinterpret_cast<PyListObject*>(own)->ob_item, reinterpret_cast<PyListObject*>(copy)->ob_item,
                            sizeof(PyObject*) * static_cast<size_t>(PyList_GET_SIZE(own))) != 0)
                return false;
        }
        return true;
    }
};

KeptCards& kept_cards() {
    static KeptCards* k = new KeptCards;  // held to the process's end, as the module's tables are
    return *k;
}

// Copies of checked cards, each term list a copy too.
py::list card_copies(const py::list& cards) {
    Py_ssize_t n = PyList_GET_SIZE(cards.ptr());
    py::list out(n);
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* copied = PyDict_Copy(PyList_GET_ITEM(cards.ptr(), i));
        if (!copied) throw py::error_already_set();
        PyList_SET_ITEM(out.ptr(), i, copied);
        for (const py::str& key : host().field_term_keys) {
            PyObject* terms = field(copied, key);
            if (!PyList_CheckExact(terms)) continue;
            PyObject* list = PyList_GetSlice(terms, 0, PyList_GET_SIZE(terms));
            if (!list) throw py::error_already_set();
            int failed = PyDict_SetItem(copied, key.ptr(), list);
            Py_DECREF(list);
            if (failed < 0) throw py::error_already_set();
        }
    }
    return out;
}

}  // namespace

py::list load_authorized_cards(py::handle adapter) {
    KeptCards& kept = kept_cards();
    const uint64_t generation = tables_generation(adapter);
    py::object build = host().index.attr(rt::interned<"build_cards">());
    if (generation && kept.generation == generation && kept.fn.current(build)) {
        if (kept.handed_unchanged()) return kept.handed;
        py::list checked = card_copies(kept.cards);
        issued().record(checked);
        kept.hand(checked);
        return checked;
    }
    kept.clear();
    bool keep = generation && kept.fn.take(build);
    py::object cards;
    try {
        cards = build(adapter);
    } catch (py::error_already_set& e) {
        // The host's card builder fails on an adapter that is none, or on
        // rows that are not records, in its own words: the argument, or the
        // table and the row, are named instead.
        if (!e.matches(PyExc_AttributeError) && !e.matches(PyExc_TypeError)) throw;
        rt::require_methods(adapter, "adapter", "a metadata adapter", {"datasets_rows", "fields_rows"});
        for (const char* table : {"datasets_rows", "fields_rows", "select_columns_rows"}) {
            if (!PyObject_HasAttrString(adapter.ptr(), table)) continue;
            py::object rows = py::reinterpret_borrow<py::object>(adapter).attr(table)();
            try {
                rt::require_rows(rows, table);
            } catch (py::type_error& refused) {
                rt::raise_from(PyExc_TypeError, refused.what(), rt::exception_value(e));
            }
        }
        throw;
    }
    py::list checked = validate_cards(cards);
    issued().record(checked);
    // Kept when the builder did not change while it ran and the tables are
    // still the kept ones.
    if (keep && kept.fn.current(build) && tables_generation(adapter) == generation) {
        kept.cards = card_copies(checked);
        kept.hand(checked);
        kept.generation = generation;
    }
    return checked;
}

}  // namespace harbex::ulmacre
