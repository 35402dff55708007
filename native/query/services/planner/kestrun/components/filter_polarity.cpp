#include "components/filter_polarity.hpp"

#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "components/text_spans.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace harbex::kestrun {

namespace {

u32 fold(u32view text) { return rt::casefold_u32(rt::nfkc_u32(text)); }

// The polarity windows of one question: its folded text, the spans that
// neutralise a mention and the exclusion spans.
struct PolarityWindows {
    u32 query;
    u32 text;
    std::vector<Span> neutral;
    std::vector<Span> excluded;
};

PolarityWindows polarity_windows(u32view query) {
    const ExclusionGrammar& g = exclusion_grammar();
    PolarityWindows w{u32(query), fold(query), {}, {}};
    u32 masked = w.text;
    for (const rt::Match& m : g.exclusion_cancel->find_all(w.text)) {
        w.neutral.emplace_back(m.start(), m.end());
        std::fill(masked.begin() + m.start(), masked.begin() + m.end(), U' ');
    }
    for (const rt::Match& m : g.inclusive_mention->find_all(w.text)) w.neutral.emplace_back(m.start(), m.end());
    for (const Regex* re : {g.exclusion_prefix, g.exclusion_around})
        for (const rt::Match& m : re->find_all(masked)) w.excluded.emplace_back(m.start(), m.end());
    // 非 before a value (非美国, 非亚马逊平台) leaves it out; 非常 and its kin
    // are no negation.
    static const Regex& non = rt::make_kept<Regex>(
        R"re((?<![是并而若])非(?!常|得|要|法|但|凡|洲)[^，。；！？,;!?、和与及或的]{1,20})re");
    if (masked.find(U'非') != u32::npos)
        for (const rt::Match& m : non.find_all(masked)) w.excluded.emplace_back(m.start(), m.end());
    return w;
}

// The windows of the question asked last, kept by its text: a resolution
// asks for the polarity of each value it locks, in one question.
const PolarityWindows& windows_of(u32view query) {
    thread_local std::optional<PolarityWindows> last;
    if (!last || last->query != query) last = polarity_windows(query);
    return *last;
}

// A value said as the one a ranking is expected to put first, in a question
// that asks for each of a field (各销售的业绩，孙丽最高吗; 难道不是星遥卖得最多？):
// the guess the ranking answers, no filter.
bool guessed_first(u32view text, size_t end) {
    static const std::vector<u32> marks = {U"各", U"每", U"按"};
    if (std::none_of(marks.begin(), marks.end(), [&](const u32& m) { return text.find(m) != u32view::npos; }))
        return false;
    static const Regex& first = rt::make_kept<Regex>(
        R"re(^(?:的|是|都|还是|\s)*(?:卖得|卖的)?(?:最高|最多|最好|最大|最强|最猛|第一|第1|排第一|排名第一|拿第一))re"
        R"re((?:了|的)?\s*(?:[吗吧么呢嘛啊呀]|[？?。，,！!]|$))re");
    return first.match(text.substr(end)).has_value();
}

}  // namespace

const char* component_filter_polarity(u32view query, const std::vector<u32>& values) {
    const PolarityWindows& w = windows_of(query);
    const u32& text = w.text;
    const std::vector<Span>& neutral = w.neutral;
    const std::vector<Span>& excluded = w.excluded;
    bool include = false, exclude = false, located = false;
    for (const u32& value : values) {
        u32 needle(rt::strip(fold(value)));
        if (needle.empty()) continue;
        for (const Span& s : literal_occurrences(needle, text)) {
            located = true;
            auto in = [&](const std::vector<Span>& spans) {
                return std::any_of(spans.begin(), spans.end(), [&](const Span& o) { return inside(s, o); });
            };
            if (in(neutral) || guessed_first(text, s.second)) continue;
            if (in(excluded))
                exclude = true;
            else
                include = true;
        }
    }
    if (include && exclude) return "conflict";
    if (exclude) return "exclude";
    if (include) return "include";
    return located ? "none" : "include";
}

void bind_filter_polarity(py::module_& m) {
    m.def("_component_filter_polarity", [](py::object query, py::object values) {
        u32 q = rt::to_u32(rt::require_str(query, "query"));
        std::vector<u32> texts;
        for (const py::object& v : rt::read_iterable(values, "values")) texts.push_back(rt::to_u32(rt::text_of(v)));
        return std::string(component_filter_polarity(q, texts));
    }, py::arg("query"), py::arg("values"));
}

}  // namespace harbex::kestrun
