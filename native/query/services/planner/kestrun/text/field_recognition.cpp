// A label is found in the question by where it occurs, never by substring
// containment alone: a user who writes 「花费(原币)和花费」 names two fields
// although one label contains the other, and a short label whose
// occurrences are all claimed by longer labels (销售 in 各销售小组的销售额)
// is named by none of them.
#include "text/field_recognition.hpp"

#include "bindings.hpp"
#include "text/lexicon.hpp"
#include "text/english_countries.hpp"

#include <deque>
#include <unordered_map>

namespace harbex::kestrun {

namespace {
// A bounded table of what is derived from exact strs, one slot per str by
// its address, each holding a strong reference to its str.
constexpr size_t kLabelSlots = 2048;
template <class V>
struct SlotTable {
    struct Slot {
        PyObject* text = nullptr;
        V value{};
    };
    Slot* slots = new Slot[kLabelSlots];
    // The value kept for s, made first when the slot holds another str; a
    // copy is to be taken before the next lookup.
    template <class Make>
    const V& of(PyObject* s, Make&& make) {
        auto h = reinterpret_cast<uintptr_t>(s);
        Slot& slot = slots[((h >> 4) ^ (h >> 15)) & (kLabelSlots - 1)];
        if (slot.text != s) {
            V made = make();
            PyObject* old = slot.text;
            Py_INCREF(s);
            slot.text = s;
            slot.value = std::move(made);
            Py_XDECREF(old);
        }
        return slot.value;
    }
};
}  // namespace

rt::u32 normalized_label(py::handle value) {
    PyObject* s = value.ptr();
    if (!PyUnicode_CheckExact(s)) return rt::normalize_u32(value);
    static auto* table = new SlotTable<rt::u32>();
    return table->of(s, [&] { return rt::normalize_u32(value); });
}

namespace {
struct LabelStore {
    std::unordered_map<PyObject*, rt::u32> exact;  // a strong reference to each key
    std::deque<rt::u32> other;                     // str subclasses, read afresh each time
    int depth = 0;
};
LabelStore& label_store() {
    static auto* store = new LabelStore();
    return *store;
}
constexpr size_t kLabelStoreLimit = 4096;
}  // namespace

LabelScope::LabelScope() {
    LabelStore& s = label_store();
    if (s.depth++ == 0 && (s.exact.size() > kLabelStoreLimit || s.other.size() > kLabelStoreLimit)) {
        for (auto& [text, normalized] : s.exact) Py_DECREF(text);
        s.exact.clear();
        s.other.clear();
    }
}

LabelScope::~LabelScope() { --label_store().depth; }

const rt::u32& label_ref(py::handle value) {
    LabelStore& s = label_store();
    PyObject* v = value.ptr();
    static const rt::u32& empty = rt::keep(rt::u32());
    if (!PyUnicode_Check(v)) return empty;  // what normalising a value that is no str gives
    if (!PyUnicode_CheckExact(v)) return s.other.emplace_back(rt::normalize_u32(value));
    auto found = s.exact.find(v);
    if (found != s.exact.end()) return found->second;
    rt::u32 normalized = normalized_label(value);
    Py_INCREF(v);
    return s.exact.emplace(v, std::move(normalized)).first->second;
}

namespace {
PyObject* g_corlith_reader = nullptr;
}  // namespace

void record_corlith_reader(py::module_& m) {
    g_corlith_reader = py::object(m.attr(rt::interned<"corlith">()).attr(rt::interned<"negated_spans">())).release().ptr();
}

bool corlith_reader_is_own() {
    if (!g_corlith_reader) return false;
    py::object corlith = py::reinterpret_steal<py::object>(PyObject_GetAttr(self().ptr(), rt::interned<"corlith">().ptr()));
    if (!corlith) throw py::error_already_set();
    PyObject* reader = PyObject_GetAttr(corlith.ptr(), rt::interned<"negated_spans">().ptr());
    if (!reader) throw py::error_already_set();
    bool same = reader == g_corlith_reader;
    Py_DECREF(reader);
    return same;
}

py::str normalized_text(py::handle value) {
    PyObject* s = value.ptr();
    if (!PyUnicode_CheckExact(s)) return rt::normalize_text(value);
    static auto* table = new SlotTable<py::object>();
    return py::reinterpret_borrow<py::str>(table->of(s, [&] { return py::object(rt::normalize_text(value)); }));
}

std::vector<Span> label_spans(rt::u32view label, rt::u32view text) {
    std::vector<Span> out;
    // An empty label occurs at every offset, the end of the text included.
    for (size_t pos = 0; pos <= text.size();) {
        size_t i = text.find(label, pos);
        if (i == rt::u32view::npos) break;
        out.emplace_back(i, i + label.size());
        pos = i + 1;
    }
    return out;
}

bool covered(const Span& occurrence, const std::vector<Span>& spans) {
    for (const Span& s : spans)
        if (inside(occurrence, s)) return true;
    return false;
}

bool is_swallowed(rt::u32view short_label, rt::u32view long_label, rt::u32view normalized_query) {
    std::vector<Span> shorts = label_spans(short_label, normalized_query);
    if (shorts.empty()) return true;
    std::vector<Span> longs = label_spans(long_label, normalized_query);
    if (longs.empty()) return false;
    for (const Span& s : shorts)
        if (!covered(s, longs)) return false;
    return true;
}

bool is_swallowed_by_union(rt::u32view short_label, const std::vector<rt::u32>& longs, rt::u32view normalized_query) {
    if (short_label.empty()) return false;
    std::vector<Span> shorts = label_spans(short_label, normalized_query);
    if (shorts.empty()) return false;
    std::vector<Span> covering;
    for (const rt::u32& l : longs) {
        if (l.empty() || l == short_label || l.find(short_label) == rt::u32::npos) continue;
        for (const Span& s : label_spans(l, normalized_query)) covering.push_back(s);
    }
    if (covering.empty()) return false;
    for (const Span& s : shorts)
        if (!covered(s, covering)) return false;
    return true;
}

py::list spans_list(const std::vector<Span>& spans) {
    py::list out;
    for (const auto& [s, e] : spans) out.append(py::make_tuple(s, e));
    return out;
}

void bind_field_recognition(py::module_& m) {
    // The seller lexicon as rows (name, labels, kind, place), for review and tests.
    m.def("_seller_lexicon", [] {
        static const char* kinds[] = {"metric", "field", "other"};
        static const char* places[] = {"any", "field", "word", "phrase", "figure"};
        py::list out;
        for (const lexicon::Name& n : lexicon::names()) {
            py::list labels;
            for (const rt::u32& l : n.labels) labels.append(rt::from_u32(l));
            out.append(py::make_tuple(rt::from_u32(n.name), py::tuple(labels), kinds[static_cast<int>(n.kind)],
                                      places[static_cast<int>(n.place)]));
        }
        return out;
    });
    m.def("_normalize", [](py::object value) { return normalize(value); }, py::arg("value"));

    m.def("_label_spans", [](py::object label, py::object normalized_query) {
        rt::u32 l = rt::to_u32(rt::require_str(label, "label"));
        rt::u32 q = rt::to_u32(rt::require_str(normalized_query, "normalized_query"));
        return spans_list(label_spans(l, q));
    }, py::arg("label"), py::arg("normalized_query"));

    m.def("_is_swallowed", [](py::object short_label, py::object long_label, py::object normalized_query) {
        rt::u32 s = rt::to_u32(rt::require_str(short_label, "short"));
        rt::u32 l = rt::to_u32(rt::require_str(long_label, "long"));
        rt::u32 q = rt::to_u32(rt::require_str(normalized_query, "normalized_query"));
        return is_swallowed(s, l, q);
    }, py::arg("short"), py::arg("long"), py::arg("normalized_query"));

    m.def("_is_swallowed_by_union", [](py::object short_label, py::object longs, py::object normalized_query) {
        rt::u32 s = rt::to_u32(rt::require_str(short_label, "short"));
        if (!PySequence_Check(longs.ptr())) rt::type_error("longs", "a sequence", longs);
        std::vector<rt::u32> ls;
        for (const py::object& l : rt::read_iterable(longs, "longs")) {
            if (l.is_none()) {
                ls.emplace_back();
                continue;
            }
            ls.push_back(rt::to_u32(rt::require_str(l, "longs item")));
        }
        rt::u32 q = rt::to_u32(rt::require_str(normalized_query, "normalized_query"));
        return is_swallowed_by_union(s, ls, q);
    }, py::arg("short"), py::arg("longs"), py::arg("normalized_query"));
}

size_t field_word_as_place(rt::u32view q, size_t at, size_t end) {
    static const rt::Regex& inside = rt::make_kept<rt::Regex>(R"re(^的?\s*(?:里面|里边|里头|里|内|中)(?![心国]))re");
    static const rt::Regex& marker = rt::make_kept<rt::Regex>(
        R"re((?:各个|各|每一个|每个|每|按照|按|分|哪一?个|哪些|哪几个|哪|所有|全部|全|多)的?\s*$)re");
    // A choice or a ranking among them (店铺里哪个卖得最好) wants a row each.
    static const rt::Regex& choice = rt::make_kept<rt::Regex>(R"re(哪|谁|排|最|前[0-9一二两三四五六七八九十]|(?<![a-z])(?:top|bottom)(?![a-z]))re", rt::RE_IGNORECASE);
    if (end > q.size() || at > end || marker.found_in(q.substr(0, at)) || choice.found_in(q)) return 0;
    auto m = inside.search(q.substr(end));
    return m ? end + m->end() : 0;
}

size_t field_word_after_country(rt::u32view q, size_t at) {
    // 美国仓库, 德国这边的仓库, 日本所有的仓库: a country's warehouses as a whole.
    static const rt::Regex& before = rt::make_kept<rt::Regex>([] {
        std::string names;
        for (const EnglishCountry& c : kEnglishCountries) names += (names.empty() ? "" : "|") + rt::u32to8(c.value);
        return "(?<![各每按分])(?P<c>" + names + ")(?:那边|这边|那里|这里|那儿|这儿)?的?(?:(?:所有|全部)的?)?\\s*$";
    }());
    static const rt::Regex& choice = rt::make_kept<rt::Regex>(R"re(哪|谁|排|最|前[0-9一二两三四五六七八九十]|(?<![a-z])(?:top|bottom)(?![a-z]))re", rt::RE_IGNORECASE);
    if (at > q.size() || choice.found_in(q)) return rt::u32view::npos;
    auto m = before.search(q.substr(0, at));
    return m ? m->start("c") : rt::u32view::npos;
}

}  // namespace harbex::kestrun
