// Numeric conditions on a metric: a comparison word with a number
// (销量超过500, 广告费不低于1000, 库存小于10, ACOS≥30%), a number with 以上
// or 以下, or a range between two numbers. No query template carries a
// condition on a metric's value, so a question holding one is asked back,
// quoting the condition as the user wrote it.
#include "plan_records.hpp"
#include "text/guesses.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "scope/scope_checks.hpp"
#include "text/question.hpp"

namespace harbex::kestrun {

namespace {

// Digits of either width with an optional decimal part, a magnitude and a
// percent sign, not the number of a name (3部, 2号仓); or Chinese numerals
// that stand as a quantity: followed by a unit, 以上/以下, 的, a joining
// word or no further Chinese character, so that names such as 三部 or
// 六部-F组 and words such as 一定 are no number.
const std::string kNumber =
    "(?:[0-9０-９]+(?:[.．][0-9０-９]+)?(?:\\s*[万千百kKwW])?\\s*[%％]?(?![0-9０-９.．]|\\s*[部组号店区仓楼期款代类级线路栋层队班])"
    "|百分之[0-9零一二两三四五六七八九十百]+"
    "|[零一二两三四五六七八九十百千万]+(?:点[零一二三四五六七八九]+)?[%％]?"
    "(?=[个件单笔台只套元块次天日周月年人条倍%％的且并或及了吗呢吧]|以上|以下|以内|之间|[到至~～和与]"
    "|[^\\u4e00-\\u9fff]|$))";
// A unit after the number: pieces, orders, money, days and the like.
const std::string kUnit = "(?:\\s*(?:个|件|单|笔|台|只|套|元|块|美元|美金|刀|次|天|日|周|个月|月|年|小时|人|条|倍))?";

std::string condition_source() {
    const std::string comparison =
        "(?:大于等于|小于等于|大于或等于|小于或等于|不低于|不少于|不小于|不超过|不高于|不大于|不足|不到|未满|未达到?"
        "|超过|超出|多于|大于|高于|低于|少于|小于|不等于|等于|达到|至少|>=|<=|≥|≤|≧|≦|＞=|＜=|<>|!=|>|<|＞|＜)";
    const std::string range_join = "\\s*(?:到|至|~|～|-|—|和|与)\\s*";
    return comparison + "\\s*" + kNumber + "(?:" + range_join + kNumber + ")?" + kUnit +
           "(?:\\s*(?:及以上|及以下|或以上|或以下|以上|以下|以内|之间))?"
           "|(?:在|介于)\\s*" + kNumber + range_join + kNumber + kUnit + "\\s*(?:之间|区间|范围内|范围)"
           "|(?<![0-9０-９.．])" + kNumber +
           "(?:\\s*(?:个|件|单|笔|台|只|套|元|块|美元|美金|刀|次|人|条|倍))?\\s*(?:及以上|及以下|或以上|或以下|以上|以下)";
}

const rt::Regex& condition_re() {
    static const rt::Regex* re = compile(condition_source());
    return *re;
}

bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

}  // namespace

bool numeric_condition_in(rt::u32view query) { return condition_re().found_in(query); }

std::vector<Passage> numeric_metric_conditions(rt::u32view query, const std::vector<rt::u32view>& metric_labels) {
    std::vector<Passage> found;
    // A question with no condition at all has none for the guesses below to spare.
    if (!condition_re().found_in(query)) return found;
    // A condition guessed beside asking the figure is answered by the figure.
    const auto guesses = guessed_figures(query);
    // So is a figure quoted to have it checked (表格里写的是120单).
    const auto quoted = quoted_figures(query);
    condition_re().for_each(query, [&](const rt::Match& m) {
        if (inside_guess(guesses, m.start(), m.end()) || inside_guess(quoted, m.start(), m.end())) return true;
        size_t start = m.start();
        size_t before = start;
        while (before > 0 && blank(query[before - 1])) --before;
        // The longest metric word that ends right before the condition.
        size_t best = 0;
        for (rt::u32view label : metric_labels) {
            if (label.empty() || label.size() > before || label.size() <= best) continue;
            rt::u32view piece = query.substr(before - label.size(), label.size());
            if (rt::normalize_u32(rt::from_u32(piece)) == label) best = label.size();
        }
        if (best > 0) start = before - best;
        size_t end = m.end();
        while (end > start && blank(query[end - 1])) --end;
        found.push_back({rt::u32(query.substr(start, end - start)), start, end});
        return true;
    });
    return found;
}

void bind_conditions(py::module_& m) {
    m.def("_numeric_metric_conditions", [](py::object query, py::object metric_labels) {
        rt::require_str(query, "query");
        LabelScope scope;
        std::vector<rt::u32view> labels;
        for (const py::object& l : rt::read_iterable(metric_labels, "metric_labels")) labels.push_back(label_ref(l));
        py::list out;
        for (const Passage& p : numeric_metric_conditions(question_text(query).points(), labels)) {
            py::dict record;
            put(record, rt::interned<"text">(), rt::from_u32(p.text));
            put(record, rt::interned<"start">(), p.start);
            put(record, rt::interned<"end">(), p.end);
            out.append(record);
        }
        return out;
    }, py::arg("query"), py::arg("metric_labels") = py::tuple());
}

}  // namespace harbex::kestrun
