#include "components/value_extraction.hpp"

#include "bindings.hpp"
#include "text/grammar.hpp"
#include "components/department_values.hpp"
#include "components/enum_access.hpp"
#include "components/text_spans.hpp"
#include "components/text_ownership.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

// Pattern pieces of the labelled forms, spliced around an escaped label.
const char* const kValueText = R"re(([\u4e00-\u9fffA-Za-z0-9_\-\.]{2,40}?))re";
const char* const kBoundaryText =
    R"re((?=的|地|，|,|。|；|;|、|/|\s|和|与|或|且|但|同时|又|后|下|里|中|所有|全部|除外|之外|以外|看|查|统计|汇总|分析|展示|列出|$))re";

struct Readers {
    const Regex* month_prefix;
    const Regex* date_prefix;
    const Regex* list_splitter;
    const Regex* exclusion_token;
    const Regex* clause_break;
    const Regex* continuation;
};

const Readers& readers() {
    static const Readers& r = rt::keep(Readers{
        compile(R"re(^.*(?:20\d{2}年)?\d{1,2}月(?:份)?)re"),
        compile(R"re(^.*20\d{2}[-/.]\d{1,2}[-/.]\d{1,2})re"),
        compile(R"re(\s*(?:、|,|，|/|或|和|与)\s*)re"),
        compile(R"re([\u4e00-\u9fffA-Za-z0-9_\-\.]{1,40})re"),
        compile(R"re((?:[，,。；;！？!?\s]+|但|且|同时|又|只看|仅看|保留|排除|剔除|去除|去掉|移除))re"),
        compile(R"re(^\s*(?:、|,|，|/|或|和|与)\s*([\u4e00-\u9fffA-Za-z0-9_\-\.]{2,40}?)(?=的|地|，|,|。|；|;|、|/|\s|和|与|或|且|但|后|下|里|中|所有|全部|除外|之外|以外|看|查|统计|汇总|分析|展示|列出|$))re",
                rt::RE_IGNORECASE),
    });
    return r;
}

std::string escaped(u32view label) { return rt::u32to8(rt::re_escape(label)); }

// The five labelled forms of one label, each built the first time a text
// could hold it and kept.
enum LabelForm { copula, verb_first, filter_word, postfix_exclusion, hyphen_compound, label_form_count };

const Regex& make_label_form(u32view label, LabelForm form) {
    const std::string esc = escaped(label);
    const std::string& verbs = exclusion_grammar().exclusion_verbs;
    const std::string value = kValueText;
    const std::string boundary = kBoundaryText;
    const int i = rt::RE_IGNORECASE;
    switch (form) {
    case copula:
        return cached_pattern(esc + R"re(\s*(?:为|是|=|＝|：|:|等于|不等于|不为|!=|<>|not\s+in|)re" +
                                  R"re((?:中|里|里面|当中)?\s*(?:)re" + verbs + R"re()\s*掉?)\s*)re" + value + boundary,
                              i);
    case verb_first:
        return cached_pattern("(?:" + verbs + R"re()\s*掉?\s*)re" + esc + R"re(\s*(?:为|是|=|＝|：|:)?\s*)re" + value +
                                  boundary,
                              i);
    case filter_word:
        return cached_pattern(R"re((?:只看|仅看|筛选|过滤)\s*)re" + esc + R"re(\s*(?:为|是|=|＝|：|:|等于)?\s*)re" + value +
                                  boundary,
                              i);
    case postfix_exclusion:
        return cached_pattern(esc + R"re(\s*)re" + value + R"re((?=\s*(?:除外|之外|以外)))re", i);
    default:
        return cached_pattern(esc + R"re((?!\s*(?:(?:sku|id|名称|类型|编码)\s*)re" + R"re((?:为|是|=|＝|：|:|等于)))\s*)re" +
                                  R"re((?!的|地|得|是|为|和|与|或|及))re" + R"re(([\u4e00-\u9fffA-Za-z0-9_\.]{1,30}-)re" +
                                  R"re([\u4e00-\u9fffA-Za-z0-9_\-\.]{1,30}?))re" + boundary,
                              i);
    }
}

using LabelForms = std::array<std::atomic<const Regex*>, label_form_count>;

LabelForms& label_forms(const u32& label) {
    static std::mutex lock;
    static auto& cache = rt::keep(std::unordered_map<u32, LabelForms>());
    std::lock_guard<std::mutex> guard(lock);
    return cache.try_emplace(label).first->second;
}

const Regex& label_form(LabelForms& forms, const u32& label, LabelForm form) {
    const Regex* re = forms[form].load(std::memory_order_acquire);
    if (!re) {
        re = &make_label_form(label, form);
        forms[form].store(re, std::memory_order_release);
    }
    return *re;
}

bool holds_any(u32view text, std::initializer_list<u32view> words) {
    return std::any_of(words.begin(), words.end(), [&](u32view w) { return text.find(w) != u32view::npos; });
}

// The exclusion verbs as words, when their pattern text is only words of
// CJK ideographs between bars (it is; such characters have no case): a text
// holding none of them matches no form that needs one.
const std::optional<std::vector<u32>>& exclusion_verb_words() {
    static const auto& words = rt::keep([] {
        std::vector<u32> out(1);
        for (char32_t c : rt::u8to32(exclusion_grammar().exclusion_verbs)) {
            if (c == U'|') {
                out.emplace_back();
                continue;
            }
            if (c < 0x4E00 || c > 0x9FFF) return std::optional<std::vector<u32>>();
            out.back().push_back(c);
        }
        if (std::any_of(out.begin(), out.end(), [](const u32& w) { return w.empty(); }))
            return std::optional<std::vector<u32>>();
        return std::optional<std::vector<u32>>(std::move(out));
    }());
    return words;
}

// What the copula form needs right after its label (past spaces): a copula
// or a verb, perhaps after a word of place; none when the verbs are not
// plain words.
const std::optional<std::vector<u32>>& copula_followers() {
    static const auto& words = rt::keep([] {
        const auto& verbs = exclusion_verb_words();
        if (!verbs) return std::optional<std::vector<u32>>();
        std::vector<u32> out{U"为", U"是", U"=", U"＝", U"：", U":", U"等于", U"不等于", U"不为", U"!=", U"<>",
                             U"not", U"中", U"里", U"当中"};
        out.insert(out.end(), verbs->begin(), verbs->end());
        return std::optional<std::vector<u32>>(std::move(out));
    }());
    return words;
}

// Whether a labelled form could match the text at all: each form other than
// the copula needs a word of its own somewhere in the text.
bool form_may_match(LabelForm form, u32view text) {
    switch (form) {
    case verb_first: {
        const auto& verbs = exclusion_verb_words();
        return !verbs || std::any_of(verbs->begin(), verbs->end(), [&](const u32& w) { return text.find(w) != u32view::npos; });
    }
    case filter_word:
        return holds_any(text, {U"只看", U"仅看", U"筛选", U"过滤"});
    case postfix_exclusion:
        return holds_any(text, {U"除外", U"之外", U"以外"});
    case hyphen_compound:
        return text.find(U'-') != u32view::npos;
    default:
        return true;
    }
}

// The NFKC form of the question read last: the readers below each need it
// for the one question the resolutions ask about in turn.
u32 question_nfkc(u32view query) { return question_text(query).nfkc(); }

// Every label pattern needs the label itself, matched without regard to
// case, so a label absent from the text spares all of its patterns. The
// test is exact for text and label made of ASCII and CJK characters, where
// only ASCII letters have a case; any other character leaves the decision to
// the patterns.
bool caseless_plain(char32_t c) { return c < 0x80 || (c >= 0x2E80 && c <= 0x9FFF); }

u32 ascii_lowered(u32view text) {
    u32 out(text);
    for (char32_t& c : out) c = rt::ascii_lower(c);
    return out;
}

class LabelPresence {
public:
    explicit LabelPresence(u32view text) : plain_(std::all_of(text.begin(), text.end(), caseless_plain)) {
        if (plain_) folded_ = ascii_lowered(text);
    }

    bool may_hold(u32view label) const {
        if (!plain_ || label.empty() || !std::all_of(label.begin(), label.end(), caseless_plain)) return true;
        auto same = [](char32_t text_char, char32_t label_char) { return text_char == rt::ascii_lower(label_char); };
        return std::search(folded_.begin(), folded_.end(), label.begin(), label.end(), same) != folded_.end();
    }

    // Whether some occurrence of the label is followed, past any spaces, by
    // one of the words (lower case, no letter but ASCII ones); true where
    // the presence test itself cannot decide.
    bool may_be_followed_by(u32view label, const std::vector<u32>& words) const {
        if (!plain_ || label.empty() || !std::all_of(label.begin(), label.end(), caseless_plain)) return true;
        const u32 lowered = ascii_lowered(label);
        for (size_t p = folded_.find(lowered); p != u32::npos; p = folded_.find(lowered, p + 1)) {
            size_t q = p + lowered.size();
            while (q < folded_.size() && rt::is_space(folded_[q])) ++q;
            for (const u32& w : words)
                if (folded_.compare(q, w.size(), w) == 0) return true;
        }
        return false;
    }

    // The spans of the runs that the postfix candidate pattern of the label
    // finds, one after another: up to 40 characters that `run` accepts, at
    // none of which the label begins, then any spaces and the label. Read
    // directly where the presence test is exact (and the label does not
    // begin with a space); none where the pattern must decide. `run` must
    // accept no space and decide a letter as it decides that letter lowered.
    template <class Run>
    std::optional<std::vector<std::pair<size_t, size_t>>> runs_before(u32view label, Run run) const {
        if (!plain_ || label.empty() || rt::is_space(label[0]) ||
            !std::all_of(label.begin(), label.end(), caseless_plain))
            return std::nullopt;
        const u32 lowered = ascii_lowered(label);
        const size_t n = folded_.size(), length = lowered.size();
        auto label_at = [&](size_t p) { return p + length <= n && folded_.compare(p, length, lowered) == 0; };
        std::vector<std::pair<size_t, size_t>> runs;
        // Only the longest run from a start can be followed by the label:
        // a shorter one ends before a character that is no space and at
        // which the label does not begin.
        for (size_t start = 0; start < n;) {
            size_t k = 0;
            while (k < 40 && start + k < n && run(folded_[start + k]) && !label_at(start + k)) ++k;
            if (k >= 2) {
                size_t q = start + k;
                while (q < n && rt::is_space(folded_[q])) ++q;
                if (label_at(q)) {
                    runs.emplace_back(start, start + k);
                    start = q + length;
                    continue;
                }
            }
            ++start;
        }
        return runs;
    }

private:
    bool plain_;
    u32 folded_;
};

// The candidate of a labelled form when it is a value: (value, list flag).
std::optional<std::pair<u32, bool>> labelled_candidate(const Regex& form, u32view working) {
    auto m = form.search(working);
    if (!m) return std::nullopt;
    u32 candidate(rt::strip(m->group(1)));
    // The verb that makes the figures the person's (开发赵强负责的) is no part of the name.
    for (size_t k = 2; k + 1 < candidate.size(); ++k)
        if (owner_verb_at(candidate, k, true) == candidate.size() - k) {
            candidate.resize(k);
            break;
        }
    // A verb right after the label (开发负责的产品, 销售手上的货) is the
    // field's people, no name.
    if (is_non_value_candidate(candidate) || owner_verb_at(candidate, 0, true))
        return std::pair<u32, bool>{u32(), false};
    bool listed = value_grammar().value_separator->match(working, m->end(1)).has_value();
    return std::pair<u32, bool>{candidate, listed};
}


}  // namespace

const Regex& cached_pattern(const std::string& source, int flags) {
    static std::mutex lock;
    static auto& cache = rt::keep(std::unordered_map<std::string, const Regex*>());
    std::string key = std::to_string(flags) + '/' + source;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;
    const Regex* re = &rt::make_kept<Regex>(source, flags);
    cache.emplace(std::move(key), re);
    return *re;
}

std::vector<u32> label_list(py::handle label_terms) {
    std::vector<u32> out;
    if (label_terms.is_none()) return out;
    for (const py::object& t : rt::read_iterable(label_terms, "label_terms"))
        out.push_back(rt::to_u32(rt::require_str(t, "label")));
    return out;
}

std::vector<std::reference_wrapper<const u32>> longest_first(const std::vector<u32>& labels) {
    std::vector<std::reference_wrapper<const u32>> out(labels.begin(), labels.end());
    std::stable_sort(out.begin(), out.end(), [](const u32& a, const u32& b) { return a.size() > b.size(); });
    return out;
}

namespace {

// The label wordings of the component filter records, read once per tuple:
// an entry holds its tuple of str, which can change neither its items nor
// its address while held.
struct KeptLabels {
    py::object terms;
    std::shared_ptr<const std::vector<u32>> labels;
};
constexpr size_t kKeptLabelSets = 256;

bool immutable_texts(py::handle terms) {
    if (!PyTuple_CheckExact(terms.ptr())) return false;
    for (py::handle t : py::reinterpret_borrow<py::tuple>(terms))
        if (!PyUnicode_CheckExact(t.ptr())) return false;
    return true;
}

}  // namespace

std::shared_ptr<const std::vector<u32>> spec_label_set(py::handle spec) {
    static auto& kept = rt::keep(std::unordered_map<PyObject*, KeptLabels>());
    static const auto& none = rt::keep(std::make_shared<const std::vector<u32>>());
    py::object terms = rt::get(spec, rt::interned<"label_terms">());
    auto it = kept.find(terms.ptr());
    if (it != kept.end()) return it->second.labels;
    if (!rt::truthy(terms)) return none;
    auto labels = std::make_shared<const std::vector<u32>>(label_list(terms));
    if (immutable_texts(terms)) {
        if (kept.size() >= kKeptLabelSets) kept.clear();
        kept.emplace(terms.ptr(), KeptLabels{terms, labels});
    }
    return labels;
}

std::vector<u32> spec_labels(py::handle spec) { return *spec_label_set(spec); }

u32 nfkc_u32(py::handle text) { return rt::to_u32(rt::nfkc(text)); }

// ---- screening --------------------------------------------------------------

// 哪几个嘛, 什么呀: an asking word with the particles that end a spoken
// question is still no value.
bool is_interrogative_value(u32view value) {
    static const std::u32string_view particles = U"嘛呢呀啊吧哦哈啦噻哇咧嗷捏么?？!！~～。.";
    py::object asking = self().attr("_INTERROGATIVE_VALUES");
    if (rt::contains(asking, normalize_component_value(rt::from_u32(value)))) return true;
    size_t n = value.size();
    while (n > 0 && particles.find(value[n - 1]) != u32view::npos) --n;
    if (n > 0 && n < value.size() && rt::contains(asking, normalize_component_value(rt::from_u32(value.substr(0, n)))))
        return true;
    // Any 哪 with its measure word (哪一家, 哪位, 哪几款, 哪种) asks which.
    static const rt::Regex& which = rt::make_kept<rt::Regex>(R"re(哪(?:一|几)?[个位家款种条名只些])re");
    return which.fullmatch(value.substr(0, n)).has_value();
}

bool is_non_value_candidate(u32view value) {
    if (is_interrogative_value(value)) return true;
    return value_grammar().non_value_action->fullmatch(normalize_component_u32(value)).has_value();
}

u32 strip_sibling_noise(u32 token) {
    const Regex& noise = *value_grammar().sibling_leading_noise;
    for (;;) {
        u32 next = noise.sub_literal(token, U"", 1);
        if (next == token) return token;
        token = std::move(next);
    }
}

u32 strip_component_scope_prefix(u32view value) {
    u32 normalized(rt::strip(rt::nfkc_u32(value)));
    for (const Regex* prefix : {readers().month_prefix, readers().date_prefix}) {
        auto m = prefix->match(normalized);
        if (m && m->end() > 0 && m->end() < normalized.size()) return normalized.substr(m->end());
    }
    return normalized;
}

// ---- grouping masks and labelled values -----------------------------------

namespace {

// The patterns built around one label, found once per label and kind
// rather than by their source text on every use.
enum class LabelPattern { grouping, postfixed_list, postfixed_exclusion, postfix_candidates };

template <class Build>
const Regex& label_pattern(LabelPattern kind, const u32& term, Build&& build) {
    static std::mutex lock;
    static auto& kept = rt::keep(std::map<std::pair<int, u32>, const Regex*>());
    std::pair<int, u32> key{static_cast<int>(kind), term};
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = kept.find(key);
        if (it != kept.end()) return *it->second;
    }
    const Regex& re = build();
    std::lock_guard<std::mutex> guard(lock);
    kept.emplace(std::move(key), &re);
    return re;
}

const Regex& grouping_pattern(const u32& term) {
    return label_pattern(LabelPattern::grouping, term, [&]() -> const Regex& {
        return cached_pattern(value_grammar().grouping_prefix_text + R"re(\s*)re" + escaped(term), rt::RE_IGNORECASE);
    });
}

}  // namespace

u32 mask_grouping_label_mentions(u32view query, const std::vector<u32>& labels) {
    u32 masked(query);
    const LabelPresence present(query);
    for (const u32& term : longest_first(labels)) {
        if (term.empty() || !present.may_hold(term)) continue;
        const Regex& re = grouping_pattern(term);
        for (const rt::Match& m : re.find_all(masked)) std::fill(masked.begin() + m.start(), masked.begin() + m.end(), U' ');
    }
    return masked;
}

namespace {

// The presence test and NFKC stability of the question read last: each
// component filter record asks about one question in turn.
struct QueryPresence {
    u32 query;
    LabelPresence present;
    bool stable;
};

const QueryPresence& query_presence(u32view query) {
    thread_local std::optional<QueryPresence> last;
    if (!last || last->query != query) last.emplace(QueryPresence{u32(query), LabelPresence(query), rt::nfkc_is_stable(query)});
    return *last;
}

}  // namespace

std::pair<u32, bool> labeled_value_match(u32view query, const std::vector<u32>& labels) {
    // Every form below needs one of the labels in the question (or in its
    // NFKC form, the same text when it is stable): a question that plainly
    // holds none of them has no labelled value, and none of the patterns
    // need be built or run.
    {
        const QueryPresence& in_query = query_presence(query);
        if (in_query.stable &&
            std::none_of(labels.begin(), labels.end(), [&](const u32& l) { return in_query.present.may_hold(l); }))
            return {u32(), false};
    }
    u32 working = mask_grouping_label_mentions(query, labels);
    const LabelPresence present(working);
    const auto terms = longest_first(labels);
    for (const u32& term : terms) {
        if (!present.may_hold(term)) continue;
        LabelForms& forms = label_forms(term);
        const auto& followers = copula_followers();
        for (LabelForm form : {copula, verb_first, filter_word}) {
            if (!form_may_match(form, working)) continue;
            if (form == copula && followers && !present.may_be_followed_by(term, *followers)) continue;
            auto got = labelled_candidate(label_form(forms, term, form), working);
            if (!got) continue;
            if (!got->first.empty()) return *got;
            break;  // a rejected candidate ends this label's first pass
        }
    }
    std::vector<u32> listed = postfixed_labeled_list_values(working, labels);
    if (!listed.empty()) return {listed.front(), true};
    u32 excluded = postfixed_labeled_exclusion_value(working, labels);
    if (!excluded.empty()) return {excluded, false};
    for (const u32& term : terms) {
        if (!present.may_hold(term)) continue;
        LabelForms& forms = label_forms(term);
        for (LabelForm form : {postfix_exclusion, hyphen_compound}) {
            if (!form_may_match(form, working)) continue;
            auto got = labelled_candidate(label_form(forms, term, form), working);
            if (got && !got->first.empty()) return *got;
        }
    }
    return {u32(), false};
}

// ---- postfixed lists, exclusion values, list items -------------------------

namespace {

// A count said between a list of values and their field (A和B两个渠道,
// A、B、C这三个品牌, A和B这些店): it restates how many values were named.
const Regex& listed_count() {
    static const Regex& re = *compile(
        R"re((?:(?:这|那)\s*(?P<d>两|俩|几|些|[0-9]{1,2}|[一二三四五六七八九十]{1,3})\s*(?:个|家|条|款|种|位|只)?)re"
        R"re(|(?P<n>两|俩|几|[0-9]{1,2}|[一二三四五六七八九十]{1,3})\s*(?:个|家|条|款|种|位|只))\s*$)re");
    return re;
}

}  // namespace

// The number a count word says; 0 when it names none (几, 些).
int count_number(u32view word) {
    if (word == U"两" || word == U"俩") return 2;
    if (!word.empty() && word[0] >= U'0' && word[0] <= U'9') {
        int n = 0;
        for (char32_t c : word) n = n * 10 + static_cast<int>(c - U'0');
        return n;
    }
    static const u32 digits = U"零一二三四五六七八九";
    int total = 0, unit = 0;
    for (char32_t c : word) {
        if (c == U'十') {
            total += (unit == 0 ? 1 : unit) * 10;
            unit = 0;
        } else {
            size_t d = digits.find(c);
            if (d == u32::npos) return 0;
            unit = static_cast<int>(d);
        }
    }
    return total + unit;
}

std::string miscounted_values(const std::string& label8, size_t found, const std::string& names, int said,
                              const std::string& how) {
    return label8 + how + std::to_string(found) + "个取值" + names + "，但说的是" + std::to_string(said) +
           "个；请确认要查的是哪几个" + label8 + "。";
}

std::vector<u32> postfixed_labeled_list_values(u32view query, const std::vector<u32>& labels) {
    u32 normalized = question_nfkc(query);
    const ValueGrammar& g = value_grammar();
    const Readers& r = readers();
    const std::string& token = g.component_list_token_text;
    const std::string& sep = g.component_list_separator_text;
    std::optional<std::pair<std::pair<size_t, size_t>, std::vector<u32>>> best;
    // Every list pattern needs a separator, and one of these words after its
    // label.
    if (!holds_any(normalized, {U"的", U"除外", U"之外", U"以外"}) ||
        !holds_any(normalized, {U"、", U",", U"，", U"/", U"或", U"和", U"与"}))
        return {};
    const LabelPresence present(normalized);
    for (const u32& term : longest_first(labels)) {
        if (!present.may_hold(term)) continue;
        const Regex& re = label_pattern(LabelPattern::postfixed_list, term, [&]() -> const Regex& {
            return cached_pattern("(?P<values>" + token + R"re((?:\s*)re" + sep + R"re(\s*)re" + token +
                                      R"re()+)\s*)re" + escaped(term) + R"re((?=\s*(?:的|除外|之外|以外)))re",
                                  rt::RE_IGNORECASE);
        });
        auto m = re.search(normalized);
        if (!m) continue;
        std::vector<u32> items;
        for (const auto& piece : r.list_splitter->split(m->group("values"))) {
            if (!piece) continue;
            u32 item(rt::strip(*piece));
            if (!item.empty()) items.push_back(std::move(item));
        }
        if (!items.empty()) items[0] = strip_sibling_noise(strip_component_scope_prefix(items[0]));
        bool marked = std::any_of(items.begin(), items.end(),
                                  [&](const u32& item) { return g.list_clause_marker->match(item).has_value(); });
        if (marked) continue;
        u32 folded_term = rt::casefold_u32(term);
        for (u32& item : items)
            if (item.size() > term.size() && rt::ends_with(rt::casefold_u32(item), folded_term))
                item.resize(item.size() - term.size());
        items.erase(std::remove_if(items.begin(), items.end(), [](const u32& s) { return s.empty(); }), items.end());
        if (items.size() < 2) continue;
        // A count between the list and its field ends the list; whether it
        // matches the values named is the resolution's to check.
        if (auto c = listed_count().search(items.back()); c && c->start() > 0)
            items.back() = rt::strip(items.back().substr(0, c->start()));
        std::pair<size_t, size_t> key{m->end(), term.size()};
        if (!best || key > best->first) best.emplace(key, std::move(items));
    }
    return best ? best->second : std::vector<u32>();
}

u32 postfixed_labeled_exclusion_value(u32view query, const std::vector<u32>& labels) {
    u32 normalized = question_nfkc(query);
    const Readers& r = readers();
    std::optional<std::pair<size_t, u32>> best;
    if (!holds_any(normalized, {U"除外", U"之外", U"以外"})) return u32();
    const LabelPresence present(normalized);
    for (const u32& term : longest_first(labels)) {
        if (!present.may_hold(term)) continue;
        const Regex& re = label_pattern(LabelPattern::postfixed_exclusion, term, [&]() -> const Regex& {
            return cached_pattern(escaped(term) + R"re((?=\s*(?:除外|之外|以外)))re", rt::RE_IGNORECASE);
        });
        for (const rt::Match& m : re.find_all(normalized)) {
            u32view prefix = u32view(normalized).substr(0, m.start());
            size_t from = 0;
            for (const rt::Match& brk : r.clause_break->find_all(prefix)) from = brk.end();
            u32 candidate = strip_component_scope_prefix(prefix.substr(from));
            if (!r.exclusion_token->fullmatch(candidate)) continue;
            if (!best || m.start() > best->first) best.emplace(m.start(), std::move(candidate));
        }
    }
    return best ? best->second : u32();
}

int count_after_values(u32view query, const std::vector<u32>& values) {
    static const Regex& said = *compile(
        R"re(^\s*(?:(?:这|那)\s*(?P<d>两|俩|几|些|[0-9]{1,2}|[一二三四五六七八九十]{1,3})\s*(?:个|家|条|款|种|位|只)?)re"
        R"re(|(?P<n>两|俩|几|[0-9]{1,2}|[一二三四五六七八九十]{1,3})\s*(?:个|家|条|款|种|位|只)))re");
    u32 folded = rt::casefold_u32(question_nfkc(query));
    // after the value written last, whatever order the list was read in
    size_t end = u32::npos;
    for (const u32& v : values) {
        if (v.empty()) continue;
        u32 value = rt::casefold_u32(rt::nfkc_u32(v));
        size_t at = folded.rfind(value);
        if (at != u32::npos && (end == u32::npos || at + value.size() > end)) end = at + value.size();
    }
    if (end == u32::npos) return -1;
    auto m = said.match(u32view(folded).substr(end));
    if (!m) return -1;
    return count_number(m->group("d").empty() ? m->group("n") : m->group("d"));
}

std::vector<u32> labeled_list_values(u32view query, u32view first_value) {
    u32 normalized = question_nfkc(query);
    std::vector<u32> values{u32(first_value)};
    size_t first_pos = normalized.find(first_value);
    if (first_pos == u32::npos) return values;
    u32 tail = normalized.substr(first_pos + first_value.size());
    while (!tail.empty()) {
        auto m = readers().continuation->match(tail);
        if (!m) break;
        values.emplace_back(rt::strip(m->group(1)));
        tail = tail.substr(m->end(1));
    }
    return values;
}

// The module's postfix-label stopwords as it holds them now; a tuple of
// str is read once and kept with the tuple.
std::shared_ptr<const std::vector<u32>> postfix_stopwords() {
    static auto& kept = rt::keep(std::pair<py::object, std::shared_ptr<const std::vector<u32>>>());
    py::object words = self().attr(rt::interned<"_POSTFIX_LABEL_STOPWORDS">());
    if (kept.second && kept.first.ptr() == words.ptr()) return kept.second;
    auto read = std::make_shared<std::vector<u32>>();
    for (py::handle w : words) read->push_back(rt::to_u32(w));
    std::shared_ptr<const std::vector<u32>> out = std::move(read);
    if (immutable_texts(words)) kept = {words, out};
    return out;
}

std::vector<std::vector<u32>> postfix_label_value_candidates(u32view query, const std::vector<u32>& labels) {
    u32 normalized = question_nfkc(query);
    std::shared_ptr<const std::vector<u32>> stop_set = postfix_stopwords();
    const std::vector<u32>& stopwords = *stop_set;
    std::vector<std::vector<u32>> groups;
    const LabelPresence present(normalized);
    auto value_char = [](char32_t c) {
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
               (c >= U'0' && c <= U'9') || c == U'_' || c == U'-' || c == U'.';
    };
    auto add_group = [&](u32view run) {
        size_t cut = run.rfind(U'的');
        u32view token = cut == u32view::npos ? run : run.substr(cut + 1);
        std::vector<u32> group;
        for (size_t start = 0; start + 2 <= token.size(); ++start) {
            u32view suffix = token.substr(start);
            bool stop = std::any_of(stopwords.begin(), stopwords.end(),
                                    [&](const u32& w) { return rt::starts_with(suffix, w); });
            if (!stop) group.emplace_back(suffix);
        }
        if (!group.empty()) groups.push_back(std::move(group));
    };
    for (const u32& term : longest_first(labels)) {
        if (!present.may_hold(term)) continue;
        if (auto runs = present.runs_before(term, value_char)) {
            for (auto [from, to] : *runs) add_group(u32view(normalized).substr(from, to - from));
            continue;
        }
        const Regex& re = label_pattern(LabelPattern::postfix_candidates, term, [&]() -> const Regex& {
            std::string esc = escaped(term);
            return cached_pattern(R"re(((?:(?!)re" + esc + R"re()[\u4e00-\u9fffA-Za-z0-9_\-\.]){2,40})\s*)re" + esc,
                                  rt::RE_IGNORECASE);
        });
        for (const rt::Match& m : re.find_all(normalized)) add_group(m.group(1));
    }
    return groups;
}

// ---- extraction driven by the component filter record -------------------

bool has_text_level_detector(py::handle spec) { return !rt::get(spec, "extract").is_none(); }

namespace {

u32 extract_patterned_value(u32view query, const Regex& pattern) {
    u32 normalized = question_nfkc(query);
    auto m = pattern.search(normalized);
    if (!m) return u32();
    return u32(rt::strip(m->group()));
}

u32 extract_patterned_value(u32view query, const std::string& pattern) {
    return extract_patterned_value(query, cached_pattern(pattern));
}

// The compiled value pattern of a component filter record, found once per
// pattern str: an entry holds its str, whose value cannot change.
const Regex& record_pattern(py::handle pattern) {
    static auto& kept = rt::keep(std::unordered_map<PyObject*, std::pair<py::object, const Regex*>>());
    if (PyUnicode_CheckExact(pattern.ptr())) {
        auto it = kept.find(pattern.ptr());
        if (it != kept.end()) return *it->second.second;
    }
    const Regex& re = cached_pattern(rt::to_utf8(pattern));
    if (PyUnicode_CheckExact(pattern.ptr())) {
        if (kept.size() >= 256) kept.clear();
        kept.emplace(pattern.ptr(), std::make_pair(py::reinterpret_borrow<py::object>(pattern), &re));
    }
    return re;
}

}  // namespace

py::str spec_extract(py::handle spec, py::handle query, bool labeled_only, const std::vector<py::object>& consumed,
                     LabeledRead* read) {
    QuestionText question = question_text(query);
    const u32& q = question.points();
    std::vector<u32> labels = spec_labels(spec);
    std::pair<u32, bool> match = labeled_value_match(q, labels);
    py::str out = spec_extract_read(spec, query, q, labeled_only, ConsumedTexts(consumed), match, nullptr);
    if (read) *read = LabeledRead{std::move(labels), std::move(match)};
    return out;
}

const std::vector<py::object>& ConsumedTexts::get() const {
    if (given_) return *given_;
    if (!read_) {
        read_.emplace();
        for (py::handle c : set_) read_->push_back(py::reinterpret_borrow<py::object>(c));
    }
    return *read_;
}

namespace {

// The extraction of a record in both forms: `text` receives the value when
// it is the extractor's own str, `chars` otherwise.
void spec_extract_into(py::handle spec, py::handle query, u32view q, bool labeled_only,
                       const ConsumedTexts& consumed_texts, const std::pair<u32, bool>& match,
                       std::optional<py::object>* extracted, std::optional<u32>* patterned, py::object& text,
                       u32& chars) {
    py::object custom = rt::get(spec, rt::interned<"extract">());
    if (!match.first.empty()) {
        chars = match.first;
        return;
    }
    if (!custom.is_none()) {
        // The texts are read before a foreign extractor runs, as it might
        // change them; the module's own extractor leaves them alone.
        py::object got;
        if (extracted && extracted->has_value()) {
            got = **extracted;
        } else if (planner_fn_is_own("_extract_requested_department_value", custom)) {
            got = rt::from_u32(extract_requested_department_value(q));
            if (extracted) *extracted = got;
        } else {
            consumed_texts.get();
            got = custom(query);
        }
        py::str candidate = rt::require_str(got, "extract result");
        py::str normalized = normalize_component_value(candidate);
        if (PyUnicode_GET_LENGTH(normalized.ptr()) == 0) {
            text = candidate;
            return;
        }
        const std::vector<py::object>& consumed = consumed_texts.get();
        std::vector<py::object> others;
        for (const py::object& t : consumed)
            if (!rt::py_equal(t, normalized)) others.push_back(t);
        py::set other_set;
        for (const py::object& t : others) other_set.add(t);
        if (value_consumed(planner_fn("_value_already_consumed"), normalized, other_set)) return;
        if (candidate_overlaps_consumed_span(rt::to_u32(candidate), q, others)) return;
        text = candidate;
        return;
    }
    if (labeled_only) return;
    py::object pattern = rt::get(spec, rt::interned<"value_pattern">());
    if (!rt::truthy(pattern)) return;
    const Regex& re = record_pattern(rt::require_str(pattern, "value_pattern"));
    u32 candidate;
    if (patterned && patterned->has_value()) {
        candidate = **patterned;
    } else {
        candidate = extract_patterned_value(q, re);
        if (patterned) *patterned = candidate;
    }
    u32 normalized = normalize_component_u32(candidate);
    if (!normalized.empty()) {
        for (const py::object& item : consumed_texts.get())
            if (rt::contains(rt::to_u32(rt::require_str(item, "consumed text")), normalized)) return;
    }
    chars = std::move(candidate);
}

}  // namespace

std::vector<u32> patterned_values(u32view query, py::handle pattern) {
    const Regex& re = record_pattern(rt::require_str(pattern, "value_pattern"));
    u32 normalized = question_nfkc(query);
    std::vector<u32> out;
    re.for_each(normalized, [&](const rt::Match& m) {
        u32 v(rt::strip(m.group()));
        if (!v.empty()) out.push_back(std::move(v));
        return true;
    });
    return out;
}

py::str spec_extract_read(py::handle spec, py::handle query, u32view q, bool labeled_only,
                          const ConsumedTexts& consumed_texts, const std::pair<u32, bool>& match,
                          std::optional<py::object>* extracted) {
    if (!match.first.empty()) return rt::from_u32(match.first);
    py::object text;
    u32 chars;
    spec_extract_into(spec, query, q, labeled_only, consumed_texts, match, extracted, nullptr, text, chars);
    if (text) return py::reinterpret_borrow<py::str>(text);
    return rt::from_u32(chars);
}

u32 spec_extract_text(py::handle spec, py::handle query, u32view q, bool labeled_only, const ConsumedTexts& consumed,
                      const std::pair<u32, bool>& match, std::optional<py::object>* extracted,
                      std::optional<u32>* patterned) {
    py::object text;
    u32 chars;
    spec_extract_into(spec, query, q, labeled_only, consumed, match, extracted, patterned, text, chars);
    return text ? rt::to_u32(text) : chars;
}

// ---- bindings ---------------------------------------------------------------

namespace {

py::list str_list(const std::vector<u32>& items) {
    py::list out;
    for (const u32& s : items) out.append(rt::from_u32(s));
    return out;
}

u32 query_u32(py::handle query) { return rt::to_u32(rt::require_str(query, "query")); }

}  // namespace

void bind_value_extraction(py::module_& m) {
    readers();

    m.def("_is_interrogative_value", [](py::object value) {
        return is_interrogative_value(rt::to_u32(rt::require_str(value, "value")));
    }, py::arg("value"));
    m.def("_is_non_value_candidate", [](py::object value) {
        return is_non_value_candidate(rt::to_u32(rt::require_str(value, "value")));
    }, py::arg("value"));
    m.def("_strip_sibling_noise", [](py::object token) {
        return rt::from_u32(strip_sibling_noise(rt::to_u32(rt::require_str(token, "token"))));
    }, py::arg("token"));
    m.def("_strip_component_scope_prefix", [](py::object value) {
        return rt::from_u32(strip_component_scope_prefix(rt::to_u32(rt::require_str(value, "value"))));
    }, py::arg("value"));

    m.def("_mask_grouping_label_mentions", [](py::object query, py::object label_terms) {
        u32 q = query_u32(query);
        return rt::from_u32(mask_grouping_label_mentions(q, label_list(label_terms)));
    }, py::arg("query"), py::arg("label_terms"));

    m.def("_labeled_value_match", [](py::object query, py::object label_terms) {
        u32 q = query_u32(query);
        auto [value, listed] = labeled_value_match(q, label_list(label_terms));
        return py::make_tuple(rt::from_u32(value), py::bool_(listed));
    }, py::arg("query"), py::arg("label_terms"));
    m.def("_extract_labeled_value", [](py::object query, py::object label_terms) {
        u32 q = query_u32(query);
        return rt::from_u32(labeled_value_match(q, label_list(label_terms)).first);
    }, py::arg("query"), py::arg("label_terms"));

    m.def("_spec_extract", [](py::object spec, py::object query, py::object labeled_only, py::object consumed) {
        rt::require_dict(spec, "spec");
        rt::require_str(query, "query");
        bool only = rt::truthy(labeled_only);
        return spec_extract(spec, query, only, rt::read_iterable(consumed, "consumed"));
    }, py::arg("spec"), py::arg("query"), py::kw_only(), py::arg("labeled_only") = false,
       py::arg("consumed") = py::tuple());
    m.def("_extract_patterned_value", [](py::object query, py::object pattern) {
        u32 q = query_u32(query);
        return rt::from_u32(extract_patterned_value(q, rt::to_utf8(rt::require_str(pattern, "pattern"))));
    }, py::arg("query"), py::arg("pattern"));
    m.def("_has_text_level_detector", [](py::object spec) {
        return has_text_level_detector(rt::require_dict(spec, "spec"));
    }, py::arg("spec"));

    m.def("_postfixed_labeled_list_values", [](py::object query, py::object label_terms) {
        u32 q = query_u32(query);
        return str_list(postfixed_labeled_list_values(q, label_list(label_terms)));
    }, py::arg("query"), py::arg("label_terms"));
    m.def("_postfixed_labeled_exclusion_value", [](py::object query, py::object label_terms) {
        u32 q = query_u32(query);
        return rt::from_u32(postfixed_labeled_exclusion_value(q, label_list(label_terms)));
    }, py::arg("query"), py::arg("label_terms"));
    m.def("_labeled_list_values", [](py::object query, py::object first_value) {
        u32 q = query_u32(query);
        return str_list(labeled_list_values(q, rt::to_u32(rt::require_str(first_value, "first_value"))));
    }, py::arg("query"), py::arg("first_value"));
    m.def("_postfix_label_value_candidates", [](py::object query, py::object label_terms) {
        u32 q = query_u32(query);
        py::list out;
        for (const auto& group : postfix_label_value_candidates(q, label_list(label_terms))) out.append(str_list(group));
        return out;
    }, py::arg("query"), py::arg("label_terms"));
}

}  // namespace harbex::kestrun
