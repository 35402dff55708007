// Department numbers collide with two other readings of the same characters:
// sales-team values (一部-B组) and the quantifiers 一部分 and 第…部分. The
// readers below name one department only when neither reading applies, and
// answer "" whenever no single value may be taken.
#include "components/department_values.hpp"

#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "components/enum_access.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

// Code points of context taken on each side of a match; a pattern applied to a window cannot see
// further than this.
constexpr size_t kWindow = 12;

// All members have the same type and reading() fills them by position, so a new or moved pattern
// must change place in both lists; the compiler would accept a swap.
struct DepartmentReading {
    const Regex* sales_team_filter;
    const Regex* department_team_literal;
    const Regex* sales_team_label_before;
    const Regex* sales_team_suffix;
    const Regex* sales_team_suffix_in_list;
    const Regex* quantifier_tail;
    const Regex* time_word;
    const Regex* number_parts;
};

// Compiled on the first call and shared from then on.
const DepartmentReading& reading() {
    static const DepartmentReading& r = rt::keep(DepartmentReading{
        compile(R"re((?:(?:排除|剔除|去除|去掉|移除|忽略|过滤掉|不包含|不包括|不含|不要|不用)\s*)?(?:销售)?小组\s*)re"
                R"re((?:不等于|不为|!=|<>|not\s+in|为|是|等于|=|＝|:|：)?\s*(?:项目)?[零〇一二三四五六七八九十百\d]+部-)re"
                "[A-Za-z0-9\u4e00-\u9fff]+组",
                rt::RE_IGNORECASE),
        compile("(?:项目)?[零〇一二三四五六七八九十百\\d]+部-[A-Za-z0-9\u4e00-\u9fff]+组"),
        compile(R"re((?:销售)?小组\s*(?:不等于|不为|!=|<>|为|是|等于|=|＝|:|：)?\s*$)re"),
        compile("\\s*-[A-Za-z0-9\u4e00-\u9fff]+组"),
        compile(R"re(\s*-[A-Za-z0-9\u4e00-\u9fff]+组)re"),
        compile(R"re(分(?:的|数据|订单|商品|产品|是|为|在|[，,。；;！？!?\s]|$))re"),
        compile(R"re((?:本|上|下)?(?:月|周|季度|年)|近\d+(?:天|日))re"),
        compile(R"re((项目)?([零〇一二三四五六七八九十百\d]+)部)re"),
    });
    return r;
}

// Ends exactly at start, so a pattern closed with $ tests what directly precedes the match. A
// start of 20 gives positions 8 to 19, and a start of 5 gives the first five. The view points into
// text, which must outlive it.
u32view left_window(u32view text, size_t start) {
    size_t from = start > kWindow ? start - kWindow : 0;
    return text.substr(from, start - from);
}

// Needs end <= text.size(), or the subtraction would wrap around.
u32view right_window(u32view text, size_t end) { return text.substr(end, std::min(kWindow, text.size() - end)); }

// Blanks rather than erases: the length stays the same, so match positions taken before the call
// still hold.
void mask(u32& text, size_t start, size_t end) { std::fill(text.begin() + start, text.begin() + end, U' '); }

void mask_all(u32& text, const Regex& re) {
    for (const rt::Match& m : re.find_all(text)) mask(text, m.start(), m.end());
}

// Drops leading zeros but keeps one digit: 007 gives 7, and 00 gives 0.
u32 canonical_digits(const u32& digits) {
    size_t first = digits.find_first_not_of(U'0');
    return first == u32::npos ? u32(U"0") : digits.substr(first);
}

u32 decimal_text(long value) { return rt::u8to32(std::to_string(value)); }

// Yields an ASCII digit character, not a number; the positional reading subtracts U'0' from it.
std::optional<char32_t> chinese_digit(char32_t c) {
    for (const auto& [k, v] : department_grammar().chinese_digits)
        if (k == c) return v;
    return std::nullopt;
}

std::optional<int> chinese_unit(char32_t c) {
    for (const auto& [k, v] : department_grammar().chinese_units)
        if (k == c) return v;
    return std::nullopt;
}

bool ends_with_stopword(u32view candidate) {
    const auto& words = department_grammar().suffix_stopwords;
    return std::any_of(words.begin(), words.end(), [&](const u32& w) { return rt::ends_with(candidate, w); });
}

}  // namespace

// Tries three readings in order: all decimal digits, then a numeral with units, then Chinese
// digits read one by one. The result is ASCII without leading zeros, so different spellings of a
// number compare equal; nullopt means that none of them fits.
std::optional<u32> canonical_department_number(u32view number) {
    if (!number.empty() && std::all_of(number.begin(), number.end(), rt::is_decimal)) {
        u32 ascii;
        for (char32_t c : number) ascii.push_back(static_cast<char32_t>(U'0' + rt::decimal_value(c)));
        return canonical_digits(ascii);
    }
    if (number.empty()) return std::nullopt;
    if (std::any_of(number.begin(), number.end(), [](char32_t c) { return chinese_unit(c).has_value(); })) {
        // Positional reading: units strictly decrease, a bare unit counts one
        // of itself, and a digit after the last unit counts as ones.
        long total = 0;
        std::optional<int> pending;
        // Starts above the hundreds, so the first unit passes the strictly decreasing test.
        int previous_unit = 1000;
        for (char32_t c : number) {
            if (auto d = chinese_digit(c)) {
                // A later digit replaces the pending one, which lets a filler zero pass: in 一百零五
                // the 零 is pending until 五 takes its place, giving 105.
                pending = static_cast<int>(*d - U'0');
                continue;
            }
            auto unit = chinese_unit(c);
            if (!unit || *unit >= previous_unit) return std::nullopt;
            // 二十三 adds 2 * 10 here and leaves 3 pending, for 23; 十二 has no digit before its unit,
            // so it adds 1 * 10 and ends at 12.
            total += static_cast<long>(pending.value_or(1)) * *unit;
            pending.reset();
            previous_unit = *unit;
        }
        return decimal_text(total + pending.value_or(0));
    }
    // No unit present, so the digits are simply strung together: 一二 gives 12.
    if (std::all_of(number.begin(), number.end(), [](char32_t c) { return chinese_digit(c).has_value(); })) {
        u32 digits;
        for (char32_t c : number) digits.push_back(*chinese_digit(c));
        return canonical_digits(digits);
    }
    return std::nullopt;
}

namespace {

// Rewrites each numbered word in place and keeps the text around it: 项目二十部 becomes 项目20部. A word
// whose number cannot be read stays as written.
u32 read_department_value(py::handle value) {
    u32 text = rt::to_u32(normalize_enum(value));
    const DepartmentReading& r = reading();
    return department_grammar().number->sub(text, [&](const rt::Match& m) -> u32 {
        u32view occurrence = m.group();
        auto parts = r.number_parts->fullmatch(occurrence);
        if (!parts) return u32(occurrence);
        auto canonical = canonical_department_number(parts->group(2));
        if (!canonical) return u32(occurrence);
        return u32(parts->group(1)) + *canonical + U"部";
    });
}

// The readings of the texts the planner normalises again and again (the
// authorised values, the consumed texts), by str: an entry holds its str,
// so its address cannot be reused for another text while the entry lives.
struct DepartmentEntry {
    py::object held;
    u32 value;
};
constexpr size_t kDepartmentCacheSize = 4096;

}  // namespace

// Keyed by object address, which is sound because a str cannot change. Other types and str
// subclasses skip the cache and are read anew. The cache is shared and holds Python references, so
// callers need the GIL.
u32 normalize_department_value(py::handle value) {
    if (!PyUnicode_CheckExact(value.ptr())) return read_department_value(value);
    static auto& cache = rt::keep(std::unordered_map<PyObject*, DepartmentEntry>());
    auto it = cache.find(value.ptr());
    if (it != cache.end()) return it->second.value;
    u32 out = read_department_value(value);
    // A full cache is emptied as a whole; losing entries costs only a new reading.
    if (cache.size() >= kDepartmentCacheSize) cache.clear();
    cache.emplace(value.ptr(), DepartmentEntry{py::reinterpret_borrow<py::object>(value), out});
    return out;
}

namespace {

// The readings of the last few texts, kept by value: one question's
// departments are read several times while it is planned (its consumed
// texts, the department record's own value, the authorised-value check).
template <class T>
class RecentReadings {
public:
    // The returned reference lasts only until a later call adds or replaces an entry, so both
    // users copy the result out.
    template <class F>
    const T& get(u32view key, F&& read) {
        for (const auto& [k, v] : entries_)
            if (k == key) return v;
        // Read before a slot is touched, so a reading that throws leaves the entries as they were.
        T value = read();
        if (entries_.size() < kSize) {
            entries_.emplace_back(u32(key), std::move(value));
            return entries_.back().second;
        }
        // Once eight texts are held, the slots are reused in turn: the ninth text replaces the
        // first. A hit does not change that order.
        auto& slot = entries_[next_];
        next_ = (next_ + 1) % kSize;
        slot = {u32(key), std::move(value)};
        return slot.second;
    }

private:
    static constexpr size_t kSize = 8;
    std::vector<std::pair<u32, T>> entries_;
    size_t next_ = 0;
};

std::vector<u32> read_mentioned_department_values(u32view normalized);
u32 read_requested_department_value(u32view query);

}  // namespace

// The counterpart for native text, keyed by content because a view has no lasting object address
// to key on.
u32 normalize_department_u32(u32view value) {
    static auto& cache = rt::keep(std::unordered_map<u32, u32>());
    u32 key(value);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    u32 out = read_department_value(rt::from_u32(value));
    if (cache.size() >= kDepartmentCacheSize) cache.clear();
    cache.emplace(std::move(key), out);
    return out;
}

// In 第二部分 the match 二部 has 第 before it and 分 after it, which is enough. Without 第 only 一部
// qualifies, and only if a listed word, punctuation, space or the end follows 分: 一部分订单 is a
// quantity.
bool is_department_quantifier(u32view match_text, u32view left, u32view right) {
    if (!rt::starts_with(right, U"分")) return false;
    if (rt::ends_with(left, U"第")) return true;
    return match_text == U"一部" && reading().quantifier_tail->match(right).has_value();
}

// Expects text that is already normalised. The result is empty unless at least two different
// departments are named, so a non-empty list in itself means that no single value can be chosen.
std::vector<u32> mentioned_department_values(u32view normalized) {
    thread_local RecentReadings<std::vector<u32>> recent;
    return recent.get(normalized, [&] { return read_mentioned_department_values(normalized); });
}

u32 extract_requested_department_value(u32view query) {
    thread_local RecentReadings<u32> recent;
    return recent.get(query, [&] { return read_requested_department_value(query); });
}

namespace {

std::vector<u32> read_mentioned_department_values(u32view normalized) {
    const DepartmentReading& r = reading();
    std::vector<u32> values;
    for (const rt::Match& m : department_grammar().number->find_all(normalized)) {
        u32view right = right_window(normalized, m.end());
        // Here the team suffix alone rules the word out, with no 小组 label needed: 一部-B组 does not
        // count as a mention of 一部.
        if (r.sales_team_suffix_in_list->match(right)) continue;
        if (is_department_quantifier(m.group(), left_window(normalized, m.start()), right)) continue;
        u32 word(m.group());
        // Compared as written, so repeating 三部 counts once.
        if (std::find(values.begin(), values.end(), word) == values.end()) values.push_back(std::move(word));
    }
    if (values.size() < 2) values.clear();
    return values;
}

}  // namespace

// Returns the first candidate that survives the trimming and the checks, or an empty string.
// Trimming works only from the left; the end of the match is kept, and the quantifier check relies
// on that.
u32 extract_wide_suffix_department_value(u32view text) {
    const DepartmentGrammar& g = department_grammar();
    // The numbered words, read once the first candidate needs them.
    std::optional<std::vector<rt::Match>> numbered;
    for (const rt::Match& m : g.wide_suffix->find_all(text)) {
        size_t start = m.start();
        // Noise words can follow one another, so they are stripped until none is left. An empty
        // match would not advance start, hence the break.
        while (auto noise = g.noise_prefix->match(text.substr(start, m.end() - start))) {
            if (noise->end() == 0) break;
            start += noise->end();
        }
        u32view candidate = text.substr(start, m.end() - start);
        // A department name never reaches back over an exclusion word: in
        // 「个月除了测试部」 (a window's remainder before it) the name is 测试部.
        static const std::vector<u32> exclusion_words = {U"除了", U"除去", U"除掉", U"除开", U"不含", U"不包括",
                                                         U"不包含", U"排除", U"剔除", U"去掉", U"去除", U"扣除",
                                                         U"刨除", U"不算", U"不计", U"除"};
        // The cut ends up after the exclusion word or window that reaches furthest right. In
        // 个月除了测试部, 除 ends at 3 and 除了 at 4, so 4 wins.
        size_t cut = 0;
        for (const u32& w : exclusion_words) {
            size_t at = candidate.rfind(w);
            if (at != u32view::npos) cut = std::max(cut, at + w.size());
        }
        // Nor over a window's words (上个月测试部: 测试部).
        static const Regex& window = rt::make_kept<Regex>(
            R"re((?:(?:上上|上|下|这|本|今|去|前|明|昨)个?|近|最近|过去)\s*(?:[0-9一二三四五六七八九十两]+\s*)?(?:个月|月|季度|星期|礼拜|周|天|日|年))re");
        for (const rt::Match& w : window.find_all(candidate)) cut = std::max(cut, w.end());
        // Drops one particle left over after the cut: for 排除掉了测试部 the cut falls after 除掉, and 了 is
        // skipped here.
        if (cut < candidate.size() && (candidate[cut] == U'掉' || candidate[cut] == U'了')) ++cut;
        candidate = candidate.substr(cut);
        // After trimming, a lone 部 may be all that remains, which names nothing.
        if (candidate.size() < 2 || ends_with_stopword(candidate)) continue;
        // The 部 of a quantifier phrase (一部分, 第二部分) is no department,
        // however much the wide class took in before it: judge the numbered
        // word that ends the candidate by its own windows.
        if (!numbered) numbered = g.number->find_all(text);
        // The windows come from the full text, since the 分 lies outside the candidate and the 第
        // may have been trimmed from it.
        bool quantifier = std::any_of(numbered->begin(), numbered->end(), [&](const rt::Match& n) {
            return n.end() == m.end() &&
                   is_department_quantifier(n.group(), left_window(text, n.start()), right_window(text, n.end()));
        });
        if (quantifier) continue;
        return u32(candidate);
    }
    return u32();
}

namespace {

// Readings run from the most explicit to the loosest: a labelled value, a numbered word, the
// analysis phrase, then the wide suffix. The value is returned as written, so comparing it needs
// the normaliser first.
u32 read_requested_department_value(u32view query) {
    if (!mentioned_department_values(rt::normalize_u32(rt::from_u32(query))).empty()) return u32();
    const DepartmentReading& r = reading();
    const DepartmentGrammar& g = department_grammar();
    u32 text(query);
    mask_all(text, *r.sales_team_filter);
    // Tests the query and not the masked text, because the first mask may already have blanked the
    // 小组 it looks for.
    if (rt::contains(query, U"小组")) mask_all(text, *r.department_team_literal);

    if (auto labelled = g.label->search(text)) return u32(labelled->group(1));

    for (const rt::Match& m : g.number->find_all(text)) {
        u32view left = left_window(text, m.start());
        u32view right = right_window(text, m.end());
        if (r.sales_team_label_before->found_in(left) && r.sales_team_suffix->match(right)) continue;
        if (!is_department_quantifier(m.group(), left, right)) return u32(m.group());
    }

    // Grouping or negation wording stops only the looser readings below; a label or numbered word
    // has already been returned.
    if (g.grouping->found_in(text) || g.filter_negation->found_in(text)) return u32();

    if (auto analysed = g.analysis->search(text)) {
        u32view name = analysed->group(1);
        // A period such as 上月 can stand where the name would be; it is passed over and the wide
        // reading gets its turn.
        if (!r.time_word->fullmatch(name)) return u32(name);
    }
    return extract_wide_suffix_department_value(text);
}

}  // namespace

void bind_department_values(py::module_& m) {
    // Compiles the patterns while the module is being bound, so the first question does not pay
    // for it.
    reading();

    // An unreadable number becomes None, while the extractors below report the lack of a value as
    // an empty str.
    m.def("_canonical_department_number", [](py::object number) -> py::object {
        auto canonical = canonical_department_number(rt::to_u32(rt::require_str(number, "number")));
        if (!canonical) return py::none();
        return rt::from_u32(*canonical);
    }, py::arg("number"));

    m.def("_normalize_department_value", [](py::object value) {
        return rt::from_u32(normalize_department_value(rt::require_str(value, "value")));
    }, py::arg("value"));

    m.def("_is_department_quantifier", [](py::object match_text, py::object left, py::object right) {
        return is_department_quantifier(rt::to_u32(rt::require_str(match_text, "match_text")),
                                        rt::to_u32(rt::require_str(left, "left")),
                                        rt::to_u32(rt::require_str(right, "right")));
    }, py::arg("match_text"), py::arg("left"), py::arg("right"));

    // Normalises the question first, which the native function leaves to its caller.
    m.def("_mentioned_department_values", [](py::object query) {
        rt::require_str(query, "query");
        py::list out;
        for (const u32& v : mentioned_department_values(question_text(query).normalized())) out.append(rt::from_u32(v));
        return out;
    }, py::arg("query"));

    m.def("_extract_wide_suffix_department_value", [](py::object query) {
        return rt::from_u32(extract_wide_suffix_department_value(rt::to_u32(rt::require_str(query, "query"))));
    }, py::arg("query"));

    m.def("_extract_requested_department_value", [](py::object query) {
        return rt::from_u32(extract_requested_department_value(rt::to_u32(rt::require_str(query, "query"))));
    }, py::arg("query"));
}

}  // namespace harbex::kestrun
