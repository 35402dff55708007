// Currency intent: which supported currencies a question asks for (one query
// template each), which unsupported ones it names (a clarification), and the
// keyword spans both rest on.
#include "scope/currency.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

namespace {

// Word bounds are tested against a to z alone, which suffices because the callers pass lower-cased
// text. Digits and Chinese characters count as bounds, so "usd" is a whole word in "100usd" but
// not in "xusd".
bool is_ascii_lower(char32_t c) { return c >= U'a' && c <= U'z'; }

// One keyword hit as the half-open range [start, end) of the searched text. row is the table index
// that breaks ties between hits; code_row and keyword point into the table, which has to stay
// alive and unmoved while candidates are in use.
struct Candidate {
    size_t start;
    size_t end;
    size_t row;
    const CurrencyRow* code_row;
    const CurrencyKeyword* keyword;
};

// Every occurrence of a keyword, each search restarting one character after
// the previous start, so overlapping occurrences all count.
template <class F>
void each_substring(u32view text, u32view kw, F&& emit) {
    size_t pos = 0;
    for (;;) {
        size_t i = text.find(kw, pos);
        if (i == u32view::npos) return;
        emit(i, i + kw.size());
        // Moving on by one character, not by the keyword's length, is what finds overlaps: "aa" in
        // "aaa" is emitted at 0 and at 1. It also makes an empty keyword advance, so the loop
        // ends.
        pos = i + 1;
        if (pos > text.size()) return;
    }
}

// Left-to-right, non-overlapping occurrences with no ASCII letter directly
// before or after: the scan of "(?<![a-z])<kw>(?![a-z])".
template <class F>
void each_whole_word(u32view text, u32view kw, F&& emit) {
    size_t pos = 0;
    const size_t n = text.size(), k = kw.size();
    while (pos <= n) {
        size_t i = text.find(kw, pos);
        if (i == u32view::npos) return;
        bool before = i == 0 || !is_ascii_lower(text[i - 1]);
        bool after = i + k == n || !is_ascii_lower(text[i + k]);
        // An English name in the plural (euros, dollars) is the name.
        bool plural = !after && k >= 3 && text[i + k] == U's' && (i + k + 1 == n || !is_ascii_lower(text[i + k + 1]));
        // The plural hit takes in the s: "euro" in "euros" gives k = 4 and text[4] = 's' at the
        // end of the text, so [0, 5) is emitted. The left bound must still hold, and keywords
        // under three characters get no plural.
        if (before && plural) {
            emit(i, i + k + 1);
            pos = i + k + 1;
        } else if (before && after) {
            emit(i, i + k);
            // An empty keyword would leave pos where it is and loop for ever, hence the step of
            // one.
            pos = k == 0 ? i + 1 : i + k;
        } else {
            // A refused hit costs one character only, since an acceptable occurrence may begin
            // inside it.
            pos = i + 1;
        }
    }
}

// Earliest start first, then the longer hit, then the earlier table row; a
// hit overlapping one already kept is dropped (touching hits do not overlap).
std::vector<const Candidate*> keep_non_overlapping(std::vector<Candidate>& cands) {
    // The order decides who wins, because the loop below keeps the first hit that fits. Of [0, 2),
    // [0, 4) and [4, 6), the longer [0, 4) sorts first and is kept, [0, 2) is dropped as
    // overlapping, and [4, 6) is kept because 4 < 4 is false. Hits equal in all three respects
    // keep the order in which they were found.
    std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) {
        if (a.start != b.start) return a.start < b.start;
        size_t la = a.end - a.start, lb = b.end - b.start;
        if (la != lb) return la > lb;
        return a.row < b.row;
    });
    std::vector<std::pair<size_t, size_t>> taken;
    std::vector<const Candidate*> kept;
    for (const Candidate& c : cands) {
        bool overlaps = std::any_of(taken.begin(), taken.end(),
                                    [&](const auto& t) { return c.start < t.second && c.end > t.first; });
        if (overlaps) continue;
        taken.emplace_back(c.start, c.end);
        // The result points into cands, which the caller must neither change nor release while
        // reading it.
        kept.push_back(&c);
    }
    return kept;
}

// A null-terminated list, built at the first call and reused afterwards. Each pattern wants a word
// for showing amounts together within twelve characters of a name for the Canadian dollar.
const rt::Regex* const* dual_display_patterns() {
    static const rt::Regex* patterns[] = {
        &rt::make_kept<rt::Regex>("(?:同时|一并|并列).{0,12}(?:加拿大元|加元|加币|cad)", rt::RE_IGNORECASE),
        &rt::make_kept<rt::Regex>("(?:加拿大元|加元|加币|cad).{0,12}(?:对比显示|对照显示|并列显示|双币种)",
                                  rt::RE_IGNORECASE),
        &rt::make_kept<rt::Regex>("双币种.{0,12}(?:加拿大元|加元|加币|cad)", rt::RE_IGNORECASE),
        nullptr,
    };
    return patterns;
}

// Compares by Python equality, as the codes are Python objects taken from the table.
bool code_is(py::handle code, const char* text) { return rt::py_equal(code, py::str(text)); }

py::list detect_global_currencies(py::handle query) {
    rt::require_str(query, "query");
    py::list codes;
    if (PyUnicode_GET_LENGTH(query.ptr()) == 0) return codes;
    u32 lowered = lowered_question(query);
    const CurrencyTable& table = currency_vocabulary().intent;
    std::vector<Candidate> cands;
    for (size_t p = 0; p < table.size(); ++p)
        for (const auto& kw : table[p].keywords)
            each_substring(lowered, kw.chars, [&](size_t s, size_t e) { cands.push_back({s, e, p, &table[p], &kw}); });
    const std::vector<KeywordSpan> values = currency_value_spans(lowered);
    for (const Candidate* c : keep_non_overlapping(cands)) {
        if (inside_currency_value(values, c->start, c->end)) continue;  // a filter on the currency field
        bool seen = false;
        for (py::handle have : codes) seen = seen || rt::py_equal(have, c->code_row->code);
        if (!seen) codes.append(c->code_row->code);
    }
    if (codes.size() == 1 && code_is(codes[0], "CAD")) {
        for (const rt::Regex* const* re = dual_display_patterns(); *re; ++re)
            if ((*re)->found_in(lowered)) {
                py::list both;
                both.append(py::str("CNY"));
                both.append(py::str("CAD"));
                return both;
            }
    }
    return codes;
}

py::list detect_unsupported_currencies(py::handle query) {
    rt::require_str(query, "query");
    py::list codes;
    u32 lowered = lowered_question(query);
    const CurrencyVocabulary& v = currency_vocabulary();
    // Supported spans are found first so that they can mask the others: an unsupported keyword
    // that shares even one character with a supported one is taken as part of that name and not
    // reported.
    std::vector<KeywordSpan> supported = currency_keyword_spans(lowered, v.intent);
    for (const KeywordSpan& span : currency_keyword_spans(lowered, v.unsupported)) {
        bool overlaps = std::any_of(supported.begin(), supported.end(), [&](const KeywordSpan& s) {
            return span.start < s.end && span.end > s.start;
        });
        if (overlaps) continue;
        bool seen = false;
        for (py::handle have : codes) seen = seen || rt::py_equal(have, span.code);
        if (!seen) codes.append(span.code);
    }
    return codes;
}

// copy.deepcopy as the module imported it, recognised by identity.
PyObject* g_deepcopy = nullptr;

// A value deepcopy copies without running code: dicts, lists and tuples of
// exactly those types, over leaves it keeps as they are.
bool atomic_leaf(PyObject* v) {
    // Exact type checks send subclasses of str, int, float and bytes to deepcopy, since they may
    // define copying of their own. bool needs its own test because it is a subclass of int and
    // fails the exact int check.
    return v == Py_None || PyUnicode_CheckExact(v) || PyLong_CheckExact(v) || PyBool_Check(v) ||
           PyFloat_CheckExact(v) || PyBytes_CheckExact(v);
}

// deepcopy's copy of plain data, with its memo: a container met twice is
// copied once, so shared parts stay shared; nullptr (no error set) where a
// value needs deepcopy's own dispatch.
class PlainCopy {
public:
    // Returns a new reference the caller must own. nullptr means that the value is not plain data
    // and the whole copy is to be given up; a real Python failure is thrown instead, so the two
    // cannot be confused.
    PyObject* copy(PyObject* v, int depth = 0) {
        if (atomic_leaf(v)) return Py_NewRef(v);
        // Bounds the C++ recursion. Leaves are answered before this test, so the limit counts
        // nested containers only; deeper data goes to deepcopy.
        if (depth > 200) return nullptr;
        // Looks the container up by identity, not equality: two equal but distinct lists get two
        // copies, while one list referenced twice gets one. The search is linear in the number of
        // containers copied so far.
        for (const auto& [orig, made] : memo_)
            if (orig == v) return Py_NewRef(made.ptr());
        if (PyDict_CheckExact(v)) {
            py::dict out;
            // The empty copy is recorded before it is filled. A dict that contains itself then
            // finds this entry on the way down and points to its own copy, where otherwise the
            // recursion would run to the depth limit.
            memo_.emplace_back(v, out);
            PyObject *key, *item;
            Py_ssize_t pos = 0;
            while (PyDict_Next(v, &pos, &key, &item)) {
                // Keys are reused uncopied, which is right for immutable leaves alone. A tuple key
                // makes the whole value fall back to deepcopy.
                if (!atomic_leaf(key)) return nullptr;
                py::handle held_key(key);
                py::object value = py::reinterpret_borrow<py::object>(item);
                PyObject* made = copy(value.ptr(), depth + 1);
                if (!made) return nullptr;
                py::object owned = py::reinterpret_steal<py::object>(made);
                if (PyDict_SetItem(out.ptr(), held_key.ptr(), owned.ptr()) < 0) throw py::error_already_set();
            }
            // Hands one reference to the caller; the memo holds another until the PlainCopy is
            // destroyed.
            return out.release().ptr();
        }
        if (PyList_CheckExact(v)) {
            py::list out;
            memo_.emplace_back(v, out);
            // The size is read again on each turn, so the index stays within the list as it is at
            // that moment.
            for (Py_ssize_t i = 0; i < PyList_GET_SIZE(v); ++i) {
                py::object item = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(v, i));
                PyObject* made = copy(item.ptr(), depth + 1);
                if (!made) return nullptr;
                py::object owned = py::reinterpret_steal<py::object>(made);
                if (PyList_Append(out.ptr(), owned.ptr()) < 0) throw py::error_already_set();
            }
            return out.release().ptr();
        }
        if (PyTuple_CheckExact(v)) {
            Py_ssize_t n = PyTuple_GET_SIZE(v);
            // A tuple cannot be recorded empty and filled later as dicts and lists are, so its
            // items are copied first and held here. An early return releases those already made.
            std::vector<py::object> items;
            bool same = true;
            for (Py_ssize_t i = 0; i < n; ++i) {
                PyObject* made = copy(PyTuple_GET_ITEM(v, i), depth + 1);
                if (!made) return nullptr;
                items.push_back(py::reinterpret_steal<py::object>(made));
                // Pointer equality shows whether the item came back uncopied. One differing item,
                // such as a nested list, is enough to require a new tuple.
                same = same && made == PyTuple_GET_ITEM(v, i);
            }
            // A tuple reached again through its own items is copied there.
            for (const auto& [orig, made] : memo_)
                if (orig == v) return Py_NewRef(made.ptr());
            // A tuple of nothing but unchanged items is shared, as deepcopy does: (1, "a") comes
            // back as the same object, while ([],) is rebuilt around the new list.
            if (same) return Py_NewRef(v);
            PyObject* out = PyTuple_New(n);
            if (!out) throw py::error_already_set();
            // PyTuple_SET_ITEM takes over the reference, so each item is released from its owner;
            // without that it would be released twice.
            for (Py_ssize_t i = 0; i < n; ++i) PyTuple_SET_ITEM(out, i, items[i].release().ptr());
            memo_.emplace_back(v, py::reinterpret_borrow<py::object>(out));
            return out;
        }
        return nullptr;
    }

private:
    std::vector<std::pair<PyObject*, py::object>> memo_;
};

// deepcopy(value) through the module's `deepcopy` as it stands: the
// imported one copies plain data natively.
py::object deep_copy(py::handle deepcopy, py::handle value) {
    // Identity is the test, so a replaced deepcopy is called for every value. When the native copy
    // gives up, its partial result is discarded and the call below starts afresh.
    if (deepcopy.ptr() == g_deepcopy) {
        PlainCopy plain;
        if (PyObject* made = plain.copy(value.ptr())) return py::reinterpret_steal<py::object>(made);
    }
    return py::reinterpret_borrow<py::object>(deepcopy)(value);
}

// Text for whoever runs the plan: call the service once per template, never derive one currency
// from another's result by exchange rates, and keep everything but globalCurrency identical across
// the queries.
const char* const kCurrencyExecutionContract =
    "每个 query_templates 项必须分别调用取数服务；禁止用任一结果配合外部汇率或本地换算生成其他币种。"
    "各次查询除 globalCurrency 外的表、字段、时间和筛选必须完全一致。";

// The plan's template copied once per currency, each with its code; the
// plan's own template is the first currency's.
void fill_currency_templates(py::handle execution, py::handle template_, py::handle codes) {
    // codes must hold at least one entry, because templates[0] is read below. Both callers check
    // this beforehand.
    py::object deepcopy = planner_attr("deepcopy");
    py::list templates;
    for (py::handle code : codes) {
        // Each currency needs its own deep copy: nested parts such as filters would otherwise be
        // shared, and a later change to one query would reach the others.
        py::object copy = deep_copy(deepcopy, template_);
        copy[py::str("globalCurrency")] = code;
        templates.append(copy);
    }
    execution[py::str("query_templates")] = templates;
    // A further copy, not templates[0] itself. align_currency_templates detects a changed plan by
    // comparing the two, and a shared object would compare equal whatever was done to it.
    execution[py::str("query_template")] = deep_copy(deepcopy, templates[0]);
}

// One complete template per requested currency: amounts in one currency
// never come from another currency's result.
py::object attach_multi_currency_templates(py::handle contract_in, py::handle query) {
    // Contracts that are not a planned dataset query, ask for fewer than two currencies or lack a
    // template dict are returned without the currency entries. Otherwise the entries are written
    // into the execution record.
    py::dict contract = rt::require_dict(contract_in, "contract");
    rt::require_str(query, "query");
    if (!rt::py_equal(rt::get(contract, "status"), py::str("planned")) ||
        !rt::py_equal(rt::get(contract, "query_mode"), py::str("dataset_query")))
        return contract;
    py::list codes = detect_global_currencies(query);
    if (codes.size() < 2) return contract;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return contract;
    py::object template_ = rt::get(execution, "query_template");
    if (!rt::is_dict(template_)) return contract;

    execution[py::str("requested_global_currencies")] = codes;
    fill_currency_templates(execution, template_, codes);
    execution[py::str("currency_execution_contract_zh")] = py::str(kCurrencyExecutionContract);
    return contract;
}

}  // namespace

// Brings the per-currency templates back in line after the plan's own template was edited.
// query_template is the source of truth: the old templates supply their currency codes and nothing
// else.
void align_currency_templates(py::handle contract) {
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return;
    py::object templates = rt::get(execution, "query_templates");
    py::object template_ = rt::get(execution, "query_template");
    if (!rt::is_list(templates) || py::len(templates) == 0 || !rt::is_dict(template_)) return;
    // The plan unchanged since the templates were made: they are its copies.
    if (rt::py_equal(templates[py::int_(0)], template_)) return;
    // The codes have to be collected before fill_currency_templates overwrites query_templates. If
    // templates for CNY and CAD exist and query_template gained a filter, two new templates with
    // that filter result, again CNY then CAD; an entry that is not a dict contributes None.
    py::list codes;
    for (py::handle t : templates) codes.append(rt::is_dict(t) ? rt::get(t, "globalCurrency") : py::none());
    fill_currency_templates(execution, template_, codes);
}

// The span functions that take the Python query report offsets into this lower-cased text, so
// their results can be compared and sorted together.
u32 lowered_question(py::handle query) { return question_text(query).lowered(); }

// Row order is kept because it breaks ties between equally long hits. Keywords are stored as
// written, not lower-cased, so an ASCII keyword must already be in lower case to be found in a
// lowered question.
CurrencyTable read_currency_table(py::handle patterns) {
    CurrencyTable table;
    for (py::handle row : patterns) {
        std::vector<py::object> pair = rt::read_iterable(row, "patterns row");
        // Mirrors Python's two-name unpacking of a row, including its ValueError for a wrong
        // number of items.
        if (pair.size() != 2)
            throw py::value_error(pair.size() < 2 ? "not enough values to unpack (expected 2, got " +
                                                         std::to_string(pair.size()) + ")"
                                                   : "too many values to unpack (expected 2)");
        CurrencyRow out{pair[0], {}};
        for (const py::object& kw : rt::read_iterable(pair[1], "keywords")) {
            u32 chars = rt::to_u32(rt::require_str(kw, "keyword"));
            // Has to be worked out before chars is moved into the keyword on the next line.
            bool ascii = rt::is_ascii(chars);
            out.keywords.push_back({kw, std::move(chars), ascii});
        }
        table.push_back(std::move(out));
    }
    return table;
}

namespace {

// The characters of a short text, for ruling out at once the keywords
// whose first character it lacks.
class CharSet {
public:
    explicit CharSet(u32view text) {
        for (char32_t c : text) {
            // Two 64-bit words cover ASCII: the high bit of the code picks the word, the low six
            // the bit. For 'u', 117 >> 6 is 1 and 117 & 63 is 53.
            if (c < 128) ascii_[c >> 6] |= uint64_t{1} << (c & 63);
            else other_.push_back(c);
        }
        // has() uses a binary search, which needs sorted characters; repeats do no harm.
        std::sort(other_.begin(), other_.end());
    }
    bool has(char32_t c) const {
        if (c < 128) return (ascii_[c >> 6] >> (c & 63)) & 1;
        return std::binary_search(other_.begin(), other_.end(), c);
    }

private:
    uint64_t ascii_[2] = {0, 0};
    std::vector<char32_t> other_;
};

}  // namespace

namespace {

std::vector<KeywordSpan> keyword_spans_of(u32view lowered, const CurrencyTable& table);

// The spans of the vocabulary's own tables (fixed once read) are a function
// of the text: several readers of one question ask for them, so a text met
// before gets the spans it got then. A text met once is only read; both
// sets are bounded.
class KeptSpans {
public:
    const std::vector<KeywordSpan>& of(u32view lowered, const CurrencyTable& table) {
        u32 text(lowered);
        if (auto found = kept_.find(text); found != kept_.end()) return found->second;
        if (seen_.insert(text).second) {
            if (seen_.size() > kKept) {
                seen_.clear();
                seen_.insert(text);
            }
            last_ = keyword_spans_of(lowered, table);
            return last_;
        }
        if (kept_.size() >= kKept) kept_.clear();
        return kept_.emplace(std::move(text), keyword_spans_of(lowered, table)).first->second;
    }

private:
    static constexpr size_t kKept = 256;
    std::unordered_set<u32> seen_;
    std::unordered_map<u32, std::vector<KeywordSpan>> kept_;
    std::vector<KeywordSpan> last_;
};

}  // namespace

std::vector<KeywordSpan> currency_keyword_spans(u32view lowered, const CurrencyTable& table) {
    if (lowered.empty()) return {};
    const CurrencyVocabulary& v = currency_vocabulary();
    const int own = &table == &v.intent ? 0 : &table == &v.unsupported ? 1 : &table == &v.both ? 2 : -1;
    if (own < 0) return keyword_spans_of(lowered, table);
    static auto& kept = rt::keep(std::array<KeptSpans, 3>());
    return kept[own].of(lowered, table);
}

namespace {

std::vector<KeywordSpan> keyword_spans_of(u32view lowered, const CurrencyTable& table) {
    std::vector<KeywordSpan> spans;
    if (lowered.empty()) return spans;
    const CharSet present(lowered);
    std::vector<Candidate> cands;
    for (size_t p = 0; p < table.size(); ++p)
        for (const auto& kw : table[p].keywords) {
            if (!kw.chars.empty() && !present.has(kw.chars[0])) continue;
            auto add = [&](size_t s, size_t e) { cands.push_back({s, e, p, &table[p], &kw}); };
            if (kw.ascii) each_whole_word(lowered, kw.chars, add);
            else each_substring(lowered, kw.chars, add);
        }
    for (const Candidate* c : keep_non_overlapping(cands))
        spans.push_back({c->start, c->end, c->code_row->code, c->keyword->text});
    return spans;
}

}  // namespace

namespace {


bool holds_at(u32view text, size_t at, u32view word) { return text.compare(at, word.size(), word) == 0; }

bool one_of_words(u32view text, size_t at, std::initializer_list<u32view> words) {
    return std::any_of(words.begin(), words.end(), [&](u32view w) { return holds_at(text, at, w); });
}

bool ends_one_of(u32view text, size_t end, std::initializer_list<u32view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](u32view w) { return w.size() <= end && text.compare(end - w.size(), w.size(), w) == 0; });
}

// A currency named as the value of the currency field, not as one to
// convert to: before the field's word (USD币种的, 美元币种), after it with a
// copula in a clause that describes what follows (币种为美元的订单), or as
// what the orders were settled in (美元结算的订单, 以欧元计价的).
bool names_currency_value(u32view q, size_t start, size_t end) {
    size_t after = end;
    while (after < q.size() && rt::is_space(q[after])) ++after;
    size_t before = start;
    while (before > 0 && rt::is_space(q[before - 1])) --before;
    // A verb of converting right before it converts (折成美元币种).
    if (ends_one_of(q, before, {U"折", U"成", U"换", U"转", U"按", U"算"})) return false;
    if (one_of_words(q, after, {U"币种", U"货币", U"币别"})) return true;
    // The orders in that currency as a part of the rows (欧元那部分, 日元那块, 英镑的部分,
    // 日元订单, the eur part, eur orders), or its own amount (欧元的原币): the
    // rows of that currency.
    if (one_of_words(q, after, {U"那部分", U"这部分", U"的部分", U"的那部分", U"的这部分", U"部分", U"那块",
                                U"这块", U"那一块", U"这一块", U"的那块", U"的这块", U"那一部分", U"订单", U"part",
                                U"portion", U"orders", U"order"}))
        return !holds_at(q, after, U"订单量") && !holds_at(q, after, U"订单数");
    // 欧元的原币销售额, also as the seller words write it (欧元的销售额（原币）).
    if (after < q.size() && q[after] == U'的') {
        if (one_of_words(q, after + 1, {U"原币", U"原始币", U"原始货币", U"原货币"})) return true;
        for (size_t i = after + 1; i < q.size() && i <= after + 8; ++i) {
            if (one_of_words(q, i, {U"（原币）", U"(原币)"})) return true;
            if (q[i] < U'\u4e00' || q[i] > U'\u9fff' || one_of_words(q, i, {U"折", U"换", U"按", U"和", U"与", U"及"})) break;
        }
    }
    if (one_of_words(q, after, {U"结算", U"计价", U"支付", U"付款", U"收款"})) {
        size_t next = after + 2;
        while (next < q.size() && rt::is_space(q[next])) ++next;
        return next < q.size() && (q[next] == U'的' || holds_at(q, next, U"订单"));
    }
    // 币种为美元 alone may say what to show the amounts in: only a clause
    // that describes what follows it (币种为美元的订单) filters.
    if (after >= q.size() || q[after] != U'的') return false;
    size_t field = before;
    if (ends_one_of(q, field, {U"为", U"是"})) --field;
    while (field > 0 && rt::is_space(q[field - 1])) --field;
    return ends_one_of(q, field, {U"币种", U"货币", U"币别"});
}

// A currency left out in a question that asks for the amounts in the rows'
// own currencies (原币销售额，美元的不要; 不含美元的原币; original currency
// sales excluding USD): the rows of that currency go, as no amount converted
// into a currency can be left out. Without an original-currency word the
// currency stays one to show the figures in (不要美元，要人民币口径).
// The exclusion windows are the value readers' (排除美国, 美国除外, excluding
// the US); a withdrawn one (不用排除) leaves nothing out.
bool excluded_currency_value(u32view q, size_t start, size_t end) {
    // A conversion left out (不要换算成美元, 不用折美元) converts nothing and filters nothing.
    size_t before = start;
    while (before > 0 && rt::is_space(q[before - 1])) --before;
    if (ends_one_of(q, before, {U"折", U"成", U"换", U"转", U"按", U"算", U"为", U"into", U"to", U"in"})) return false;
    const ExclusionGrammar& g = exclusion_grammar();
    auto within = [&](const Regex* re) {
        bool inside = false;
        re->for_each(q, [&](const rt::Match& m) {
            inside = m.start() <= start && end <= m.end();
            return !inside;
        });
        return inside;
    };
    if (within(g.exclusion_cancel) || within(g.inclusive_mention)) return false;
    return within(g.exclusion_prefix) || within(g.exclusion_around);
}

// A currency the rows are narrowed to in such a question (原币销售额只看欧元, 只要美元的原币,
// original currency sales, only USD): the rows of that currency, as 美元结算的 says.
bool narrowed_currency_value(u32view q, size_t start) {
    size_t before = start;
    while (before > 0 && rt::is_space(q[before - 1])) --before;
    return ends_one_of(q, before, {U"只看", U"只要", U"只查", U"仅看", U"仅要", U"只留", U"只保留", U"仅保留", U"only"});
}

}  // namespace

std::vector<KeywordSpan> currency_value_spans(u32view lowered) {
    std::vector<KeywordSpan> out;
    const bool original = original_currency_words().found_in(lowered);
    if (!original && lowered.find(U"币") == u32view::npos && lowered.find(U"结算") == u32view::npos &&
        lowered.find(U"计价") == u32view::npos && lowered.find(U"付款") == u32view::npos &&
        lowered.find(U"支付") == u32view::npos && lowered.find(U"收款") == u32view::npos)
        return out;
    // A list after the narrowing word is narrowed whole (只看英镑和日元).
    bool narrowed = false;
    size_t last_end = 0;
    for (KeywordSpan& s : currency_keyword_spans(lowered, currency_vocabulary().intent)) {
        if (original) {
            static const rt::Regex& joiner =
                rt::make_kept<rt::Regex>(R"re(\s*(?:和|与|及|跟|、|/|,|，|(?<![a-z])(?:and|or)(?![a-z]))\s*)re");
            const bool listed = narrowed && s.start > last_end &&
                                joiner.fullmatch(u32view(lowered).substr(last_end, s.start - last_end)).has_value();
            narrowed = listed || narrowed_currency_value(lowered, s.start);
            last_end = s.end;
        }
        if (names_currency_value(lowered, s.start, s.end) ||
            (original && (narrowed || excluded_currency_value(lowered, s.start, s.end))))
            out.push_back(std::move(s));
    }
    return out;
}

bool inside_currency_value(const std::vector<KeywordSpan>& values, size_t start, size_t end) {
    return std::any_of(values.begin(), values.end(), [&](const KeywordSpan& v) { return start < v.end && end > v.start; });
}

namespace {

using Spans = std::vector<std::pair<size_t, size_t>>;


// 各 and a share: 各出一份, 各一份, 各给一版, 各来一张, 各导出一份.
const rt::Regex& per_currency_cue() {
    static const rt::Regex& re =
        rt::make_kept<rt::Regex>("各(?:自)?(?:出|给|来|做|列|导出|生成|要|查)?(?:一|1)(?:份|版|张|套|个结果)");
    return re;
}

Spans matches_of(const rt::Regex& re, u32view text) {
    Spans out;
    re.for_each(text, [&](const rt::Match& m) {
        out.emplace_back(m.start(), m.end());
        return true;
    });
    return out;
}

bool is_original_currency_label(u32view label) { return rt::contains(label, U"原币"); }

// Either sign is enough: the field name currency, or a label that normalises to 币种.
bool is_currency_field(py::handle record) {
    if (!rt::is_dict(record)) return false;
    if (rt::py_equal(rt::get(record, rt::interned<"field_name">()), py::str("currency"))) return true;
    return label_ref(rt::get(record, rt::interned<"verbose_name">())) == U"币种";
}

// Marks a copy, so the authorised record it comes from keeps its own selection_source.
py::dict marked_copy(py::handle record) {
    py::dict copy = rt::dict_copy(record);
    put(copy, rt::interned<"selection_source">(), lit<"semantic_alias">());
    return copy;
}

}  // namespace

Spans read_original_currency(py::list& metrics, py::list& dimensions, u32view nfq, u32view lowered,
                             py::handle authorized_metrics, py::handle authorized_dimensions) {
    Spans words = matches_of(original_currency_words(), nfq);
    if (words.empty()) return {};
    // 原币和折人民币: a currency named besides keeps the converted amount as
    // a column of its own.
    // A currency that is the value of the currency field (USD币种的原币销售额)
    // filters the rows and converts nothing.
    const std::vector<KeywordSpan> values = currency_value_spans(lowered);
    bool converted_too = false;
    for (const KeywordSpan& k : currency_keyword_spans(lowered, currency_vocabulary().intent))
        converted_too = converted_too || !inside_currency_value(values, k.start, k.end);
    LabelScope scope;
    bool original = false;
    py::list read;
    for (py::handle m : metrics) {
        if (!rt::is_dict(m)) {
            read.append(m);
            continue;
        }
        const u32& label = label_ref(rt::get(m, rt::interned<"verbose_name">()));
        if (is_original_currency_label(label)) {
            original = true;
            read.append(m);
            if (converted_too)  // and the converted amount beside it
                for (py::handle r : authorized_metrics)
                    if (rt::is_dict(r) && label_ref(rt::get(r, rt::interned<"verbose_name">())) ==
                                              coverage_words::label_base(label)) {
                        bool there = false;
                        for (py::handle have : metrics)
                            there = there || rt::py_equal(rt::get(have, rt::interned<"field_name">()),
                                                          rt::get(r, rt::interned<"field_name">()));
                        if (!there) read.append(marked_copy(r));
                        break;
                    }
            continue;
        }
        py::object sibling;
        for (py::handle r : authorized_metrics) {
            if (!rt::is_dict(r)) continue;
            const u32& other = label_ref(rt::get(r, rt::interned<"verbose_name">()));
            if (is_original_currency_label(other) && coverage_words::label_base(other) == label) {
                sibling = marked_copy(r);
                break;
            }
        }
        if (sibling) {
            original = true;
            bool there = false;
            for (py::handle have : read)
                there = there || rt::py_equal(rt::get(have, rt::interned<"field_name">()),
                                              rt::get(sibling, rt::interned<"field_name">()));
            for (py::handle later : metrics)
                there = there || rt::py_equal(rt::get(later, rt::interned<"field_name">()),
                                              rt::get(sibling, rt::interned<"field_name">()));
            if (converted_too) read.append(m);
            if (!there) read.append(sibling);
        } else {
            read.append(m);
        }
    }
    if (!original) return {};
    bool grouped = false;
    for (py::handle d : dimensions) grouped = grouped || is_currency_field(d);
    if (!grouped) {
        for (py::handle r : authorized_dimensions)
            if (is_currency_field(r)) {
                dimensions.append(marked_copy(r));
                grouped = true;
                break;
            }
    }
    // Without the currency field the amounts could only be added across
    // currencies: nothing is applied, and the words stay for the gates.
    if (!grouped) return {};
    metrics = read;
    return words;
}

Spans original_currency_spans(py::handle query) {
    return matches_of(original_currency_words(), lowered_question(rt::require_str(query, "query")));
}

u32 original_amount_on_basis(py::handle query) {
    const u32 lowered = lowered_question(query);
    if (!original_currency_words().found_in(lowered)) return {};
    // A conversion said, or both figures asked: the readers' (two columns).
    static const rt::Regex& both = rt::make_kept<rt::Regex>(
        R"re(折|换算|转换|转成|转为|两个口径|两种口径|两套口径|双口径|都要|都看|分别|各出|各一份|并列|对照)re");
    if (both.found_in(lowered)) return {};
    static const rt::Regex& basis_after = rt::make_kept<rt::Regex>(R"re(^\s*的?\s*(?:口径|计价|为准|计))re");
    const std::vector<KeywordSpan> values = currency_value_spans(lowered);
    for (const KeywordSpan& k : currency_keyword_spans(lowered, currency_vocabulary().intent)) {
        if (inside_currency_value(values, k.start, k.end)) continue;
        if (auto m = basis_after.search(u32view(lowered).substr(k.end)))
            return u32(u32view(lowered).substr(k.start, k.end + m->end() - k.start));
    }
    return {};
}

Spans per_currency_cue_spans(py::handle query) {
    rt::require_str(query, "query");
    u32 lowered = lowered_question(query);
    Spans cues = matches_of(per_currency_cue(), lowered);
    // The cue counts only beside two or more currencies, as 各一份 can share out other things. In
    // "人民币和美元各出一份", with both currencies recognised, the result is [6, 10).
    if (cues.empty() || py::len(detect_global_currencies(query)) < 2) return {};
    return cues;
}

// Drops the terms that are merely part of a per-currency cue. With no cue, or when terms is empty
// or not a list, the same object is returned.
py::object without_per_currency_cue_terms(py::object terms, py::handle query) {
    if (!rt::truthy(terms) || !rt::is_list(terms)) return terms;
    Spans cues = per_currency_cue_spans(query);
    if (cues.empty()) return terms;
    u32 lowered = lowered_question(query);
    py::list out;
    for (py::handle t : terms) {
        bool inside = false;
        if (rt::is_str(t)) {
            u32 term = rt::to_u32(rt::lower(t));
            // Compared by text, not position: with the cue 各出一份 the term 一份 is dropped, while
            // 各出一份报表 reaches beyond the cue and stays. Empty terms and items that are not strings
            // stay too.
            for (const auto& [s, e] : cues)
                inside = inside || (!term.empty() && rt::contains(u32view(lowered).substr(s, e - s), term));
        }
        if (!inside) out.append(t);
    }
    return out;
}

Spans currency_reader_spans(py::handle query, py::handle contract) {
    rt::require_str(query, "query");
    u32 lowered = lowered_question(query);
    Spans out;
    // A currency named as the currency field's value is the value readers' to
    // place as a filter; unplaced, it stays asked.
    const std::vector<KeywordSpan> values = currency_value_spans(lowered);
    for (const KeywordSpan& s : currency_keyword_spans(lowered, currency_vocabulary().both))
        if (!inside_currency_value(values, s.start, s.end)) out.emplace_back(s.start, s.end);
    bool applied = false;
    if (rt::is_dict(contract)) {
        py::object view = rt::get(contract, "model_view");
        py::object labels = rt::is_dict(view) ? rt::get(view, "metrics") : py::object(py::none());
        if (rt::is_list(labels))
            for (py::handle l : labels) applied = applied || (rt::is_str(l) && is_original_currency_label(normalized_label(l)));
    }
    if (applied)
        for (const auto& span : original_currency_spans(query)) out.push_back(span);
    for (const auto& span : per_currency_cue_spans(query)) out.push_back(span);
    std::sort(out.begin(), out.end());
    return out;
}

void bind_currency_functions(py::module_& m) {
    // The dual-display phrases are constants of the module like its other
    // patterns: compiled with it, so a bad one fails the load, not a question.
    dual_display_patterns();
    original_currency_words();
    per_currency_cue();
    // Kept for the life of the process, so the address deep_copy compares with cannot be reused by
    // another object.
    g_deepcopy = rt::keep(py::object(rt::import_module("copy").attr("deepcopy"))).ptr();

    m.def("_currency_keyword_spans", [](py::object query, py::object patterns) {
        rt::require_str(query, "query");
        rt::require_list(patterns, "patterns");
        py::list out;
        // The argument types are checked first, so a wrong patterns value raises even for an empty
        // question.
        if (PyUnicode_GET_LENGTH(query.ptr()) == 0) return out;
        CurrencyTable table = read_currency_table(patterns);
        for (const KeywordSpan& s : currency_keyword_spans(lowered_question(query), table))
            out.append(py::make_tuple(s.start, s.end, s.code, s.keyword));
        return out;
    }, py::arg("query"), py::arg("patterns"));

    m.def("_detect_global_currencies", [](py::object query) { return detect_global_currencies(query); },
          py::arg("query"));

    m.def("_detect_global_currency", [](py::object query) -> py::object {
        // The first code in order of mention, or None. For a dual-display question naming CAD
        // alone this gives CNY, which detect_global_currencies puts first.
        py::list codes = detect_global_currencies(query);
        if (codes.empty()) return py::none();
        return codes[0];
    }, py::arg("query"));

    m.def("_attach_multi_currency_templates", [](py::object contract, py::object query) {
        return attach_multi_currency_templates(contract, query);
    }, py::arg("contract"), py::arg("query"));

    // The stretches the currency reader owns, for the question's owner table.
    m.def("_currency_reader_spans", [](py::object query, py::object contract) {
        py::list out;
        for (const auto& [s, e] : currency_reader_spans(query, contract)) out.append(py::make_tuple(s, e));
        return out;
    }, py::arg("query"), py::arg("contract") = py::none());

    m.def("_detect_unsupported_currencies", [](py::object query) { return detect_unsupported_currencies(query); },
          py::arg("query"));
}

}  // namespace harbex::kestrun
