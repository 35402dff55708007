// The owner-table readers of what a planned contract applied, run by the
// coverage check over every planned question: the window and comparison
// words (the window parser's own spans), the words of the plan's metrics
// (Chinese, English and colloquial), the field words it groups or filters
// by, its filter and department values, exclusion words when it excludes,
// order words and the count it limits to, currency nouns, the selected
// dataset's name and the platform words, then the words that attach to an
// owned neighbour, and last the language around them all (the table of
// language_words.cpp, given what the plan applied). Each records only what
// the plan applied, so a word the plan did not read stays unowned and is
// asked about; coverage.cpp's
// probes, which read the question for what it names, stand apart from them.
#include "coverage/plan_owners.hpp"

#include "bindings.hpp"
#include "plan_records.hpp"
#include "text/grammar.hpp"
#include "text/grammar_order.hpp"
#include "text/field_recognition.hpp"
#include "text/question.hpp"
#include "text/lexicon.hpp"
#include "fields/field_binding.hpp"
#include "components/department_values.hpp"
#include "components/text_ownership.hpp"
#include "components/enum_access.hpp"
#include "coverage/language_words.hpp"
#include "scope/order_limit.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun::coverage_plan {

namespace {

using namespace coverage_words;

// The words the ownership readers take beyond the catalogue's own: grouping
// markers, exclusion words, order and limit words (with the order grammar's
// own words of a direction).
const char* const kMarkerBeforeRe = R"re((?:各个|各|每一个|每个|每|按照|依照|按|依|分|以|根据|(?<![最很许好太更较得不越么])多|by|per|group\s*by)\s*$)re";
const char* const kMarkerAfterRe = R"re(^\s*(?:为维度|为单位|为粒度|维度|粒度|级别|分组|拆分|细分|分别))re";
// The exclusion words beyond the exclusion grammar's verbs: those around a
// value (除了…以外, …之外) and the comparison.
const char* const kExclusionAround = "除了|除去|除开|除|不等于|以外|之外|外";
const char* const kOrderRe =
    R"re((?:卖得|卖的)?(?:最高|最多|最大|最好|最长|最久|最低|最少|最小|最差|最短))re"
    R"re(|降序|倒序|升序|正序|从高到低|从低到高|由高到低|由低到高|从大到小|从小到大|从多到少|从少到多)re"
    R"re(|排行榜|排行|排名|排序|排列|)re" HX_NOT_AFTER_COST_RATIO R"re(倒数第一|)re" HX_NOT_AFTER_COST_RATIO R"re(倒数|第一名|第一|冠军|最棒|top|bottom|名次|头部|尾部|排(?=\s*(?:前|第|名|在)))re";
const char* const kLimitRe =
    R"re((?:前|头部的?|头|top|bottom|first|)re" HX_NOT_AFTER_COST_RATIO R"re(倒数|尾部的?|垫底的?|后|最后|最末|末尾?|只要|只取|仅要|取|返回)?\s*(?P<n>[0-9]+|[一两二三四五六七八九十百]+)re"
    R"re(|(?<![a-z])(?:one|two|three|four|five|six|seven|eight|nine|ten|twenty)(?![a-z]))\s*(?P<u>名|行|条|位|项|个|款|种|家)?)re";
const char* const kDepartmentRe = R"re((?:项目)?(?:[0-9]+|[一二三四五六七八九十百两]+)部)re";
const char* const kDayGrainRe = R"re(按日期|按日(?!元|币|圆)|哪一?天|哪一?日(?!元|币|圆)|按天|每一?天|每日|逐日|日粒度|天维度|日维度|分天|趋势|走势|daily)re";
const char* const kCurrencyNounRe = R"re(币种|货币|币别)re";
// The word that opens a range before its first date (从11月15日到现在).
const char* const kWindowLeadRe = R"re(从|自从|自|由)re";

// English metric words, each with the fields it may name: owned when the
// plan binds one of them.
const std::vector<std::pair<const char*, std::vector<const char*>>> kEnglishMetricWords = {
    {"sales", {"price", "order_qty", "ad_sales"}}, {"revenue", {"price"}}, {"takings", {"price"}},
    {"units", {"order_qty"}}, {"quantity", {"order_qty"}}, {"qty", {"order_qty"}}, {"orders", {"orders", "ad_orders"}},
    {"profit", {"gross_profit"}}, {"margin", {"gross_margin"}}, {"spend", {"ad_spend", "advertising_fee"}},
    {"clicks", {"clicks"}}, {"impressions", {"impressions"}}, {"inventory", {"available_qty", "inbound_qty", "inventory_qty"}},
};

// The order words that pick the best or worst rows rather than sort them.
bool is_superlative(u32view word) {
    static const std::vector<u32>& words = rt::keep(std::vector<u32>{
        U"最", U"第一", U"冠军", U"倒数", U"top", U"bottom", U"头部", U"尾部", U"垫底", U"领跑", U"拖后腿", U"吊车尾"});
    return std::any_of(words.begin(), words.end(), [&](const u32& w) { return rt::contains(word, w); });
}

struct EnglishMetricWord {
    u32 word;
    std::vector<u32> fields;
};

const std::vector<EnglishMetricWord>& english_metric_words() {
    static const std::vector<EnglishMetricWord>& table = rt::keep([] {
        std::vector<EnglishMetricWord> out;
        for (const auto& [word, fields] : kEnglishMetricWords) out.push_back({rt::u8to32(word), u32s(fields)});
        return out;
    }());
    return table;
}

// Every exclusion word, longest first: the exclusion grammar's verbs (the
// ones the filters read, Chinese and English) and the words around a value.
std::string exclusion_words_re() {
    std::vector<std::string> words;
    const ExclusionGrammar& g = exclusion_grammar();
    std::string all = g.exclusion_verbs + "|" + kExclusionAround + "|" + g.english_verbs;
    for (size_t at = 0; at <= all.size();) {
        size_t end = std::min(all.find('|', at), all.size());
        std::string w = all.substr(at, end - at);
        if (!w.empty() && std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
        at = end + 1;
    }
    std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return rt::u8to32(a).size() > rt::u8to32(b).size();
    });
    std::string re;
    for (const std::string& w : words) re += (re.empty() ? "" : "|") + w;
    return re;
}

}  // namespace

const OwnershipGrammar& ownership_grammar() {
    static const OwnershipGrammar& g = rt::keep(OwnershipGrammar{
        compile(kMarkerBeforeRe), compile(kMarkerAfterRe), compile(exclusion_words_re()),
        compile(order_grammar().desc->source() + "|" + order_grammar().asc->source() + "|" +
                    order_heads().order_alone->source() + "|" + kOrderRe, rt::RE_IGNORECASE),
        compile(kLimitRe), compile(kDepartmentRe), compile(kDayGrainRe),
        compile(kCurrencyNounRe), compile(kWindowLeadRe)});
    return g;
}

py::object time_spans_function() { return bound_attr_k<"corlith", "_time_spans">(); }

// A grouping said not wanted, ending the text: 不分, 不按, 不要按, 不用区分,
// 别按, 无需拆分 (before the field's word).
const rt::Regex& negated_grouping() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        R"re((?:不|别|无需|无须|不用|不必|不需要|不要|没必要)\s*(?:再)?\s*(?:区分|分开|拆分|拆|分|按照|按|以)\s*$)re");
    return re;
}


namespace {

// The vocabulary's colloquial quantity questions (卖了多少件, 卖了多少钱),
// each compiled once with the field it names: owned when the plan binds
// that field. The count of orders (出了多少单) is left out: the vocabulary
// gives it the quantity field, which counts pieces, so the plan is no
// answer to it and the words are asked about.
struct ColloquialMetric {
    const rt::Regex* re;
    u32 field;
};

std::vector<ColloquialMetric> read_colloquial_metrics() {
    std::vector<ColloquialMetric> out;
    for (py::handle row : py::object(hollin().attr("COLLOQUIAL_METRIC_PATTERNS"))) {
        py::tuple t = py::reinterpret_borrow<py::tuple>(row);
        if (rt::to_u32(t[2]).ends_with(U'单')) continue;
        out.push_back({compile(t[0].cast<std::string>()), rt::to_u32(t[1])});
    }
    return out;
}

const std::vector<ColloquialMetric>& colloquial_metrics() {
    static const std::vector<ColloquialMetric>& table = rt::keep(read_colloquial_metrics());
    return table;
}

struct PlanOwners {
    u32view q;  // the folded question
    const Vocabulary& v;
    const Plan& p;
    const CodePoints& held;
    py::handle time_spans;                 // the window parser's span function
    py::handle execution_of = py::none();  // the contract's execution record, while owning

    void own(OwnerTable& t, const OwnerQuestion& oq) {
        const OwnershipGrammar& g = ownership_grammar();
        execution_of = oq.execution;
        own_time(t);
        for (const auto& o : p.owned) t.record(o.first, o.second, Owner::currency);
        // Metric words of the plan's metrics, longest first. One said as the
        // topic (毛利这块的销售额) names where to look, no figure to show beside
        // another; the plan's one figure it is the figure asked (销售额这块，各国).
        const bool beside_another = p.metric_fields.size() > 1;
        auto topic = [&](size_t end) { return beside_another && said_as_topic(q, end); };
        for (const u32& w : v.metric_words) {
            if (w.size() < 2 || !held.may_hold(w) || !p.metric_bound(w) || q.find(w) == u32::npos ||
                names_another_metric(p, v, w))
                continue;
            for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                if (stands_alone(q, at, at + w.size()) && !topic(at + w.size()))
                    t.record(at, at + w.size(), Owner::metric);
        }
        for (const u32& w : p.metric_words)
            if (!w.empty() && held.may_hold(w))
                for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                    if (stands_alone(q, at, at + w.size()) && !topic(at + w.size()))
                        t.record(at, at + w.size(), Owner::metric);
        for (const auto& [w, fields] : english_metric_words()) {
            if (!held.may_hold(w)) continue;
            bool bound = std::any_of(fields.begin(), fields.end(), [&](const u32& f) {
                return std::find(p.metric_fields.begin(), p.metric_fields.end(), f) != p.metric_fields.end();
            });
            if (!bound) continue;
            for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                if (stands_alone(q, at, at + w.size())) t.record(at, at + w.size(), Owner::metric);
        }
        for (const ColloquialMetric& c : colloquial_metrics())
            if (std::find(p.metric_fields.begin(), p.metric_fields.end(), c.field) != p.metric_fields.end())
                c.re->for_each(q, [&](const rt::Match& m) {
                    t.record(m.start(), m.end(), Owner::metric);
                    return true;
                });
        own_dataset(t);
        // Field words of what the plan groups by or filters on.
        const bool all_of_said = q.find(U"所有") != u32::npos || q.find(U'全') != u32::npos || q.find(U'多') != u32::npos;
        // 美国仓库 with 美国 a filter and no grouping by warehouse: every
        // warehouse of the country, which its filter keeps.
        auto country_whole = [&](size_t at, const Word& w) {
            if (std::find(p.dimensions.begin(), p.dimensions.end(), w.field) != p.dimensions.end() || w.word.empty() || (w.word.back() != U'仓' && w.word.back() != U'库') ||
                (at + w.word.size() < q.size() && q[at + w.word.size()] == U'存'))
                return false;
            const size_t c = field_word_after_country(q, at);
            if (c == u32::npos) return false;
            for (const u32& value : p.filter_values)
                if (!value.empty() && q.compare(c, value.size(), value) == 0) return true;
            return false;
        };
        for (const Word& w : v.dimension_words) {
            if (w.field.empty() || !held.may_hold(w.word)) continue;
            bool grouped = std::find(p.dimensions.begin(), p.dimensions.end(), w.field) != p.dimensions.end();
            bool filtered = std::find(p.filter_fields.begin(), p.filter_fields.end(), w.field) != p.filter_fields.end();
            if (!grouped && !filtered && !all_of_said && q.find(w.word) == u32::npos) continue;
            // 所有平台 with no grouping by it: the whole of the field, which a
            // plan over every row answers (所有平台的总销售额).
            const rt::Regex& all_of = *field_grammar().all_of_before;
            // The asker's own stores (我们店铺, 本店): the whole of it, as 全渠道;
            // their own unit (我们部门, 我们组) is one the plan does not name.
            static const rt::Regex& own = rt::make_kept<rt::Regex>(
                R"re((?:我们|咱们|我家|咱家|(?<![日基根资成样版])本)的?\s*$)re");
            bool store_word = false;
            for (u32view tail : {u32view(U"店"), u32view(U"店铺"), u32view(U"shop"), u32view(U"shops"), u32view(U"store"),
                                 u32view(U"stores")})
                store_word = store_word || (w.word.size() >= tail.size() &&
                                            u32view(w.word).substr(w.word.size() - tail.size()) == tail);
            for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + 1)) {
                // 不分国家, 不按品牌, 不区分平台 with no grouping by it: the
                // figure over the whole of the field, which the plan answers.
                if (!grouped && stands_alone(q, at, at + w.word.size()))
                    if (auto m = negated_grouping().search(q.substr(at > 12 ? at - 12 : 0, at > 12 ? 12 : at))) {
                        const size_t from = (at > 12 ? at - 12 : 0) + m->start();
                        // and the split said after it: 不用按国家拆, 不要按品牌分开
                        static const rt::Regex& split = rt::make_kept<rt::Regex>(
                            R"re(^\s*(?:来|去)?(?:拆分|拆开|拆|细分|分组|分开|区分|分)(?:来|成)?(?:看|展示)?)re");
                        size_t end = at + w.word.size();
                        if (auto after = split.search(q.substr(end))) end += after->end();
                        t.record(from, end, Owner::grouping);
                        continue;
                    }
                // 仓库里: where the figures are, on a dataset that holds the field.
                // 平台合计 with no grouping by it: the figure over all of it.
                const bool summed = !grouped && field_grammar().summed_after->match(q, at + w.word.size()) &&
                                    !field_grammar().grouped_before->found_in(q.substr(at > 6 ? at - 6 : 0, at > 6 ? 6 : at));
                if (!(grouped || filtered || summed || all_of.found_in(q.substr(0, at)) || (store_word && own.found_in(q.substr(0, at))) ||
                      field_word_as_place(q, at, at + w.word.size()) || country_whole(at, w)))
                    continue;
                Owner as = grouped ? Owner::grouping : Owner::field;
                if (stands_alone(q, at, at + w.word.size()) && !t.owned(at, at + w.word.size()))
                    t.record(at, at + w.word.size(), as);
                if (size_t place = grouped ? 0 : field_word_as_place(q, at, at + w.word.size()))
                    if (t.owned(at, at + w.word.size())) t.record(at + w.word.size(), place, Owner::field);
                // 全 or 多 written onto the field (全渠道, 多平台) is part of the field's words.
                if (at > 0 && (q[at - 1] == U'全' || q[at - 1] == U'多') && t.at(at - 1) == Owner::none &&
                    all_of.found_in(q.substr(0, at)) && t.owned(at, at + w.word.size()))
                    t.record(at - 1, at, as);
            }
        }
        const bool time_grain = p.date_dimension || std::find(p.dimensions.begin(), p.dimensions.end(), U"week_id") != p.dimensions.end() ||
                                std::find(p.dimensions.begin(), p.dimensions.end(), U"month_id") != p.dimensions.end();
        if (time_grain) {
            // How a figure moved from one day, week or month to the next, asked after the
            // grain (每天销量有什么变化, 每周订单量怎么变的, 每月毛利的走势如何): the series
            // by that grain shows it. Without a grain before it the change stays the
            // comparison readers'.
            static const rt::Regex& grain_change = rt::make_kept<rt::Regex>(
                R"re((?:每一?天|每日|逐日|按天|按日|分天|每一?周|每个?星期|每个?礼拜|逐周|按周|分周|每一?个?月|逐月|按月|分月))re"
                R"re([^，,。；;！？!?]{0,12}?(?P<c>(?:的\s*)?(?:有|是|会)?\s*(?:什么|啥|哪些|怎样的|怎么样的|什么样的)?\s*)re"
                R"re((?:变化|变动|波动|走势|趋势|起伏)(?:情况)?\s*(?:如何|怎么样|怎样|咋样)?)re"
                R"re(|(?:是)?(?:怎么|如何|咋|怎样)\s*(?:变化|变动|波动|变|走|起伏)的?(?:了)?))re");
            grain_change.for_each(q, [&](const rt::Match& m) {
                t.record(m.start("c"), m.end("c"), Owner::grain);
                return true;
            });
        }
        if (p.date_dimension) {
            g.day_grain->for_each(q, [&](const rt::Match& m) {
                t.record(m.start(), m.end(), Owner::grain);
                return true;
            });
            // The change of a figure day by day (每天可售变化, 每日销量的波动), or
            // whether it moved on some of the days (每天订单量，看下周中有没有掉):
            // the day series shows it.
            static const rt::Regex& day_change = rt::make_kept<rt::Regex>(
                R"re((?:每一?天|每日|逐日|按天|按日|分天)(?:[^，,。；;！？!?]{0,12}?(?P<c>变化|变动|波动))re"
                R"re(|[^。；;！？!?]{0,16}?(?P<c2>(?:周中|周末|月中|月初|月底|月末)?\s*(?:有没有|是否|是不是)\s*)re"
                R"re((?:掉|跌|降|涨|下滑|下降|下跌|上涨|波动|变化|异常)(?:了|过)?)))re");
            day_change.for_each(q, [&](const rt::Match& m) {
                const std::string_view c = m.matched("c") ? "c" : "c2";
                t.record(m.start(c), m.end(c), Owner::grain);
                return true;
            });
        }
        // Filter values, as the question writes them.
        for (const u32& value : p.filter_values)
            if (!value.empty() && held.may_hold(value))
                for (size_t at = q.find(value); at != u32::npos; at = q.find(value, at + value.size()))
                    if (stands_alone(q, at, at + value.size())) t.record(at, at + value.size(), Owner::value);
        if (!p.department_values.empty())
            g.department->for_each(q, [&](const rt::Match& m) {
                if (std::find(p.department_values.begin(), p.department_values.end(),
                              normalize_department_u32(m.group())) != p.department_values.end())
                    t.record(m.start(), m.end(), Owner::value);
                return true;
            });
        own_person_verbs(t, oq);
        own_platform(t, oq);
        if (p.negative)
            g.exclusion->for_each(q, [&](const rt::Match& m) {
                t.record(m.start(), m.end(), Owner::exclusion);
                return true;
            });
        own_order(t, oq);
        if (rt::truthy(rt::get(oq.tmpl, "globalCurrency")) || !p.owned.empty())
            g.currency_noun->for_each(q, [&](const rt::Match& m) {
                t.record(m.start(), m.end(), Owner::currency);
                return true;
            });
        own_grain_and_currency_words(oq, t);
        own_attached(t);
        if (has_unowned_content(t)) own_language_words(t, [&] { return applied(oq); });
    }

    // A value the plan keeps and the word after it (and after a time word
    // there) that makes the figures the value's: 柯洛森旗下, and after a
    // person 陈静负责的, 李娜上个月经手的. The word is the value's field's.
    void own_person_verbs(OwnerTable& t, const OwnerQuestion& oq) {
        if (!may_hold_owner_verb(q)) return;
        // Right after a people field the plan groups by (各开发负责的产品): the field's.
        bool people = false;
        for (py::handle d : get_or_list(oq.tmpl, "dimensions"))
            people = people || (rt::is_dict(d) && is_person_field(fold_text(rt::get(d, "field"))));
        if (people)
            for (size_t at = 1; at < q.size(); ++at)
                if ((t.at(at - 1) == Owner::grouping || t.at(at - 1) == Owner::field) && t.at(at) == Owner::none)
                    if (size_t n = owner_verb_at(q, at, true); n && !t.owned(at, at + n)) t.record(at, at + n, Owner::field);
        for (py::handle f : get_or_list(oq.tmpl, "filters")) {
            if (!rt::is_dict(f) || equals(rt::get(f, "field"), "date_id")) continue;
            u32 field = fold_text(rt::get(f, "field"));
            bool person = is_person_field(field);
            py::object value = rt::get(f, "value");
            std::vector<u32> names;
            if (rt::is_str(value)) names.push_back(fold_text(value));
            else if (rt::is_list(value) || rt::is_tuple(value))
                for (py::handle one : value)
                    if (rt::is_str(one)) names.push_back(fold_text(one));
            for (const u32& name : names)
                for (size_t at = name.empty() ? u32::npos : q.find(name); at != u32::npos; at = q.find(name, at + 1)) {
                    size_t e = at + name.size();
                    while (e < q.size() && (t.at(e) == Owner::window || rt::is_space(q[e]))) ++e;
                    // One who named themselves (我是开发赵强，我负责的; 我叫李娜，负责的) says 我 for the name, or nothing.
                    size_t self = e;
                    if (person && u32view(q).substr(0, at).find(U"我") != u32::npos) {
                        while (self < q.size() && (rt::is_space(q[self]) || q[self] == U'，' || q[self] == U',')) ++self;
                        if (self < q.size() && q[self] == U'我') ++self;
                    }
                    if (size_t n = owner_verb_at(q, self, person); n && !t.owned(self, self + n)) t.record(e, self + n, Owner::field);
                }
        }
    }

    static bool has_unowned_content(const OwnerTable& t) {
        for (size_t i = 0; i < t.size(); ++i)
            if (t.at(i) == Owner::none && !rt::is_space(t.folded()[i])) return true;
        return false;
    }

    // What the plan applied, as the language words lean on it.
    AppliedScope applied(const OwnerQuestion& oq) const {
        AppliedScope s;
        s.ordered = rt::truthy(get_or_list(oq.tmpl, "orderBy"));
        py::object limit = rt::get(oq.tmpl, "limit");
        s.limit = rt::is_int(limit) ? limit.cast<long>() : -1;
        py::object window = get_or_dict(execution_of, "corlith");
        s.compared = !rt::get(window, "comparison_type").is_none();
        s.currency = rt::truthy(rt::get(oq.tmpl, "globalCurrency")) ||
                     (rt::is_list(oq.templates) && py::len(oq.templates) >= 2);
        for (py::handle d : get_or_list(oq.tmpl, "dimensions")) add_unique(s.grouped_fields, fold_text(rt::get(d, "field")));
        s.metric_fields = p.metric_fields;
        py::object start = rt::get(window, "start"), end = rt::get(window, "end");
        if (rt::is_str(start) && rt::is_str(end) && !rt::truthy(rt::get(window, "unbounded"))) {
            try {
                py::object from_iso = module_attr("date_type").attr("fromisoformat");
                s.window_days = (from_iso(end) - from_iso(start)).attr("days").cast<long>() + 1;
            } catch (py::error_already_set&) {
                s.window_days = -1;
            }
        }
        auto keep = [&](py::handle value, const u32& field) {
            if (rt::is_str(value)) s.values.push_back({fold_text(value), field});
            else if (rt::is_list(value) || rt::is_tuple(value))
                for (py::handle one : value)
                    if (rt::is_str(one)) s.values.push_back({fold_text(one), field});
        };
        auto polarity = [&](const u32& field, bool excludes) {
            add_unique(excludes ? s.excluded_fields : s.included_fields, field);
        };
        for (py::handle f : get_or_list(oq.tmpl, "filters")) {
            u32 field = fold_text(rt::get(f, "field"));
            if (field == U"date_id") continue;
            u32 op = fold_text(rt::get(f, "operator"));
            keep(rt::get(f, "value"), field);
            polarity(field, op == U"!=" || op == U"not_in" || op == U"not in");
        }
        for (py::handle f : get_or_list(execution_of, "resolved_component_filters")) {
            u32 field = fold_text(rt::get(f, "field_name"));
            for (const u32& piece : requested_pieces(rt::get(f, "requested_value"))) s.values.push_back({piece, field});
            keep(rt::get(f, "resolved_value"), field);
            polarity(field, fold_text(rt::get(f, "polarity")) == U"exclude");
        }
        // The values the scope holds of each field: a kept filter's own; with
        // nothing narrowing the scope, the enumeration of the field this call
        // made (one that may be cut at its limit, or two that disagree, tell nothing).
        bool narrowed = false;
        for (py::handle f : get_or_list(oq.tmpl, "filters")) {
            u32 field = fold_text(rt::get(f, "field"));
            if (field == U"date_id") continue;
            narrowed = true;
            u32 op = fold_text(rt::get(f, "operator"));
            if (op != U"=" && op != U"in") continue;
            py::object value = rt::get(f, "value");
            long n = rt::is_list(value) || rt::is_tuple(value) ? static_cast<long>(py::len(value)) : 1;
            s.value_counts.push_back({field, n});
        }
        if (!narrowed) {
            py::object execution = py::reinterpret_borrow<py::object>(execution_of);
            s.seen_count = [execution](const u32& field) -> long {
                const CallEnumerations& made = call_enumerations();
                if (!made.cache || !made.enum_fn || !PyDict_CheckExact(made.cache)) return -1;
                py::dict cache = py::reinterpret_borrow<py::dict>(made.cache);
                py::str name = rt::from_u32(field);
                // The table the value readers enumerate the field on: its
                // permission component when the call has read the links, else
                // the dataset itself.
                py::object table = rt::get(execution, "table_id");
                py::object tables = rt::get(cache, "catalogue_value_tables");
                if (rt::is_tuple(tables) && py::len(tables) == 2) {
                    py::object linked = rt::get(py::tuple(tables)[0], py::make_tuple(rt::get(execution, "dataset_alias"), name));
                    if (!linked.is_none()) table = linked;
                }
                if (table.is_none()) return -1;
                py::tuple key = enum_cache_key(table, name);
                py::object held = enum_cache_entry(cache, key);
                if (!held) {
                    py::list errors;
                    py::list got = auto_enum_component_values(made.enum_fn, table, name, errors, py::int_(500));
                    cache[key] = got;
                    cache[enum_error_key(table, name)] = rt::list_copy(errors);
                    if (!errors.empty()) return -1;
                    held = got;
                }
                if (!rt::is_list(held)) return -1;
                long n = static_cast<long>(py::len(held));
                return n == 500 || n >= 5000 ? -1 : n;
            };
        }
        if (rt::truthy(get_or_list(execution_of, "resolved_platform_values"))) polarity(U"platform_name", false);
        if (rt::truthy(get_or_list(execution_of, "excluded_platform_values"))) polarity(U"platform_name", true);
        for (const Word& w : v.dimension_words)
            if (!w.field.empty() &&
                std::find(p.filter_fields.begin(), p.filter_fields.end(), w.field) != p.filter_fields.end())
                s.values.push_back({w.word, w.field});
        return s;
    }

    void own_time(OwnerTable& t) {
        // The day the window was read at: what is past or still to come reads by it.
        py::object reference = rt::get(get_or_dict(execution_of, "corlith"), "reference_date");
        py::object day = rt::is_str(reference) && rt::truthy(reference)
                             ? module_attr("date_type").attr("fromisoformat")(reference)
                             : py::none();
        py::object spans = time_spans_of(time_spans, rt::from_u32(t.normalised()), day);
        for (py::handle item : spans) {
            py::tuple span = py::reinterpret_borrow<py::tuple>(item);
            if (span.size() < 3) continue;
            u32 kind = fold_text(span[2]);
            Owner who = kind == U"comparison" ? Owner::comparison : kind == U"window" ? Owner::window : Owner::time_asked;
            t.record_normalised(span[0].cast<size_t>(), span[1].cast<size_t>(), who);
        }
    }

    // The selected dataset's name, a piece of it of three characters
    // or more (「SP广告」 of 「亚马逊SP广告」) or a word of its Latin letters.
    void own_dataset(OwnerTable& t) {
        u32 name;
        for (const auto& [alias, n] : v.folded_names)
            if (alias == p.alias) name = n;
        // A word of Latin letters in the name (SP of 亚马逊SP广告: the ad
        // type it holds), standing alone, not the head of a code (SP-露营灯-品牌).
        auto joined = [&](size_t at) { return at < q.size() && (rt::is_ascii_alnum(q[at]) || q[at] == U'-' || q[at] == U'_'); };
        for (size_t i = 0; i < name.size();) {
            size_t e = i;
            while (e < name.size() && rt::is_ascii_letter(name[e])) ++e;
            if (e - i >= 2) {
                u32view word = u32view(name).substr(i, e - i);
                for (size_t at = q.find(word); at != u32::npos; at = q.find(word, at + 1))
                    if ((at == 0 || !joined(at - 1)) && !joined(at + word.size()))
                        t.record(at, at + word.size(), Owner::dataset);
            }
            i = e > i ? e : i + 1;
        }
        // A piece of the name said as the topic (订单那边的, 库存这块), which
        // the field reading took for the dataset, not for a figure.
        for (size_t at = 2; at < q.size(); ++at) {
            size_t end = 0;
            if (size_t len = dataset_topic_piece(q, at, name, &end)) t.record(at - len, end, Owner::dataset);
        }
        if (name.size() < 3) return;
        for (size_t i = 0; i + 3 <= q.size();) {
            size_t best = 0;
            for (size_t len = std::min(name.size(), q.size() - i); len >= 3; --len)
                if (name.find(u32view(q).substr(i, len)) != u32::npos) {
                    best = len;
                    break;
                }
            if (best && stands_alone(q, i, i + best)) {
                t.record(i, i + best, Owner::dataset);
                i += best;
            } else {
                ++i;
            }
        }
    }

    // The plan counts the advertising: its dataset is named for it, or a
    // figure it shows is one of the ads' (广告费 on the combined dataset).
    bool on_ads() const {
        if (dataset_piece(U"广告")) return true;
        return std::any_of(p.metric_words.begin(), p.metric_words.end(),
                           [](const u32& w) { return w.size() > 2 && u32view(w).substr(0, 2) == U"广告"; });
    }

    // 广告, 推广 or 投放 alone in the unowned run [i, e): at its end, before
    // blanks or punctuation, or before a word that makes it the topic
    // (这块, 方面, 的话: owned with it); inside a longer word (广告活动,
    // 推广期) it stays.
    void own_ad_topic(OwnerTable& t, size_t i, size_t e) const {
        static const u32view kTopics[] = {U"广告", U"推广", U"投放"};
        static const u32view kTopicMarks[] = {U"这块", U"这边", U"那块", U"那边", U"方面", U"的话", U"部分"};
        static const u32view kAfter[] = {U"上", U"这", U"的", U"一共", U"总共", U"总", U"整体", U"，", U",", U"、"};
        auto han = [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; };
        auto starts = [&](size_t at, u32view a) { return at + a.size() <= e && q.substr(at, a.size()) == a; };
        for (u32view w : kTopics)
            for (size_t at = q.find(w, i); at != u32::npos && at + w.size() <= e; at = q.find(w, at + 1)) {
                // after a site, a store or 的 it is the topic still (德国站广告上个月花了多少, 美国站的广告)
                if (at != i && han(q[at - 1]) && u32view(U"站区店的").find(q[at - 1]) == u32view::npos) continue;
                size_t end = at + w.size();
                size_t mark = 0;
                for (u32view m : kTopicMarks)
                    if (starts(end, m)) mark = m.size();
                bool alone = mark || end == e || !han(q[end]) ||
                             std::any_of(std::begin(kAfter), std::end(kAfter), [&](u32view a) { return starts(end, a); });
                if (alone) t.record(at, end + mark, Owner::dataset);
            }
    }

    bool dataset_piece(u32view piece) const {
        for (const auto& [alias, n] : v.folded_names)
            if (alias == p.alias) return n.find(piece) != u32::npos;
        return false;
    }

    // The platform words of the rules, when the plan resolved or excluded
    // platform values; only those of the dataset's own platforms when the
    // dataset is scoped to the platform named (they name the dataset).
    void own_platform(OwnerTable& t, const OwnerQuestion& oq) {
        py::object own = get_or_list(oq.execution, "dataset_platform_slots");
        bool filtered = rt::truthy(get_or_list(oq.execution, "resolved_platform_values")) ||
                        rt::truthy(get_or_list(oq.execution, "excluded_platform_values"));
        if (!filtered && !rt::truthy(own)) return;
        py::object rules = module_attr("_load_rules_resource")();
        py::object platforms = get_or_dict(get_or_dict(rules, "slots"), "platform");
        if (!rt::is_dict(platforms)) return;
        for (auto kv : platforms.cast<py::dict>()) {
            if (!filtered && !py::list(own).contains(kv.first)) continue;
            for (py::handle term : get_or_list(kv.second, "terms")) {
                u32 w = fold_text(term);
                if (w.empty() || !held.may_hold(w)) continue;
                for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                    if (stands_alone(q, at, at + w.size())) t.record(at, at + w.size(), Owner::platform);
            }
        }
    }

    // Order words when the template orders, and the count when it is the
    // template's limit.
    void own_order(OwnerTable& t, const OwnerQuestion& oq) {
        const OwnershipGrammar& g = ownership_grammar();
        bool ordered = rt::truthy(get_or_list(oq.tmpl, "orderBy"));
        // A superlative ranks the rows of a grouping: over one total row
        // (上个月卖得最好的) it names no subject, and the check asks which.
        bool ranked = rt::truthy(get_or_list(oq.tmpl, "dimensions"));
        py::object limit_obj = rt::get(oq.tmpl, "limit");
        long limit = rt::is_int(limit_obj) ? limit_obj.cast<long>() : -1;
        // A superlative of the other end than the plan's order (哪个品牌最拉胯，
        // 销售额最高那个: the two ends at once) is not what the plan applies:
        // left unowned, it is asked about.
        std::optional<bool> desc;
        if (ordered) {
            py::object order_by = get_or_list(oq.tmpl, "orderBy");
            py::object first = rt::is_list(order_by) ? py::object(py::reinterpret_borrow<py::list>(order_by)[size_t(0)])
                                                     : py::object(py::none());
            py::object d = rt::is_dict(first) ? rt::get(first, "desc") : py::none();
            // Only an order by a figure has ends (哪天卖得最好 orders the days by their sales).
            bool by_metric = false;
            py::object field = rt::is_dict(first) ? rt::get(first, "field") : py::none();
            for (py::handle m : get_or_list(oq.tmpl, "metrics"))
                by_metric = by_metric || (rt::is_dict(m) && rt::get(m, "field").equal(field));
            if (by_metric && py::isinstance<py::bool_>(d)) desc = d.cast<bool>();
        }
        auto other_end = [&](size_t a, size_t b, std::optional<bool> high) {
            if (!desc) return false;
            u32view word = u32view(q).substr(a, b - a);
            if (!high) {
                static const u32view kEnds[] = {U"最", U"垫底", U"领跑", U"拖后腿", U"吊车尾"};
                if (std::none_of(std::begin(kEnds), std::end(kEnds), [&](u32view e) { return word.substr(0, e.size()) == e; }))
                    return false;
                const OrderGrammar& og = order_grammar();
                bool up = og.desc->found_in(word), down = og.asc->found_in(word);
                if (up == down) return false;
                high = up;
            }
            return *high != *desc;
        };
        // (The words are weighed after the search: one search at a time.)
        std::vector<std::pair<size_t, size_t>> words;
        if (ordered)
            g.order->for_each(q, [&](const rt::Match& m) {
                if (!stands_alone(q, m.start(), m.end())) return true;
                if (!ranked && is_superlative(u32view(q).substr(m.start(), m.end() - m.start()))) return true;
                words.emplace_back(m.start(), m.end());
                return true;
            });
        for (auto [a, b] : words)
            if (!other_end(a, b, std::nullopt)) t.record(a, b, Owner::order_limit);
        // The adjective of a question of which ranks so (哪个店毛利高, 哪个仓
        //周转比较慢), over the rows of a grouping.
        if (ordered && ranked) {
            const RankWords& w = rank_words();
            for (const rt::Regex* re : {w.which_high, w.which_low, w.speed})
                re->for_each(q, [&](const rt::Match& m) {
                    std::optional<bool> high;
                    if (re != w.speed) high = re == w.which_high;
                    if (high && desc && *high != *desc) return true;
                    t.record(m.start(), m.end(), Owner::order_limit);
                    return true;
                });
        }
        if (ordered) own_figure_nouns(t);
        if (limit < 0) return;
        order_heads().ordinal_span->for_each(q, [&](const rt::Match& m) {
            py::object n = parse_rank_count(rt::from_u32(m.group("span")));
            if (rt::is_int(n) && n.cast<long>() == limit) t.record(m.start(), m.end(), Owner::order_limit);
            return true;
        });
        g.limit->for_each(q, [&](const rt::Match& m) {
            if (t.owned(m.start("n"), m.end("n"))) return true;
            bool counted = m.start("n") > m.start() || m.matched("u");
            if (!counted) return true;
            py::object n = parse_rank_count(rt::from_u32(m.group("n")));
            if (!rt::is_int(n) || n.cast<long>() != limit) return true;
            t.record(m.start(), m.end(), Owner::order_limit);
            return true;
        });
    }

    // The noun of the figure an owned order word ranks by, beside it with
    // only 得 or 的 between (花钱最多, 卖 最多 钱, 卖得钱最多, 单子最少的): owned
    // when the plan orders by a metric of that figure (money, pieces, orders).
    void own_figure_nouns(OwnerTable& t) {
        struct Figure {
            const char32_t* noun;
            std::initializer_list<const char32_t*> fields;
        };
        static const Figure kFigures[] = {
            {U"钱", {U"price", U"gross_profit", U"ad_spend", U"advertising_fee", U"ad_sales"}},
            {U"金额", {U"price", U"ad_spend", U"advertising_fee", U"ad_sales"}},
            {U"件", {U"order_qty"}},
            {U"单子", {U"orders", U"ad_orders"}},
            {U"单", {U"orders", U"ad_orders"}},
        };
        // The verbs of money by the figure they make: spending, earning, selling.
        static const Figure kMoneyVerbs[] = {
            {U"烧", {U"ad_spend", U"advertising_fee"}}, {U"花", {U"ad_spend", U"advertising_fee"}},
            {U"砸", {U"ad_spend", U"advertising_fee"}}, {U"投", {U"ad_spend", U"advertising_fee"}},
            {U"赚", {U"gross_profit"}}, {U"挣", {U"gross_profit"}}, {U"卖", {U"price"}},
        };
        auto binds = [&](const Figure& f) {
            for (const char32_t* field : f.fields)
                if (std::find(p.metric_fields.begin(), p.metric_fields.end(), u32view(field)) != p.metric_fields.end())
                    return true;
            return false;
        };
        // A noun after a count or a demonstrative (哪一单, 这件) is a row, not the figure.
        auto counted = [&](size_t at) {
            return at > 0 && (rt::is_decimal(q[at - 1]) || u32view(U"一两二三四五六七八九十几哪这那每各").find(q[at - 1]) != u32view::npos);
        };
        auto filler = [&](size_t i) { return rt::is_space(q[i]) || q[i] == U'得' || q[i] == U'的'; };
        for (size_t i = 0; i < q.size(); ++i) {
            if (t.at(i) != Owner::order_limit || (i > 0 && t.at(i - 1) == Owner::order_limit)) continue;
            size_t e = i;
            while (e < q.size() && t.at(e) == Owner::order_limit) ++e;
            size_t before = i, after = e;
            while (before > 0 && t.at(before - 1) == Owner::none && filler(before - 1)) --before;
            while (after < q.size() && t.at(after) == Owner::none && filler(after)) ++after;
            for (const Figure& f : kFigures) {
                u32view noun(f.noun);
                if (!binds(f)) continue;
                if (before >= noun.size() && u32view(q).substr(before - noun.size(), noun.size()) == noun &&
                    !t.owned(before - noun.size(), before) && !counted(before - noun.size())) {
                    t.record(before - noun.size(), i, Owner::order_limit);
                    // and the verb that makes the money that figure (烧钱最猛, 赚钱最多)
                    size_t v = before - noun.size();
                    if (noun == U"钱" && v > 0 && t.at(v - 1) == Owner::none)
                        for (const Figure& verb : kMoneyVerbs)
                            if (q[v - 1] == verb.noun[0] && binds(verb)) {
                                t.record(v - 1, v, Owner::order_limit);
                                break;
                            }
                    break;
                }
                if (u32view(q).substr(after, noun.size()) == noun && !t.owned(after, after + noun.size()) && !counted(after) &&
                    stands_alone(q, after, after + noun.size())) {
                    t.record(e, after + noun.size(), Owner::order_limit);
                    break;
                }
            }
            i = e;
        }
    }

    // Words owned through their neighbour: a grouping marker before an
    // owned grouping (各, 按, 以, by), a dimension tail after one (维度,
    // 为单位), a joiner between two time spans (到, 至, ~).
    void own_attached(OwnerTable& t) {
        const OwnershipGrammar& g = ownership_grammar();
        auto is = [&](size_t i, std::initializer_list<Owner> owners) {
            Owner o = t.at(i);
            return std::find(owners.begin(), owners.end(), o) != owners.end();
        };
        for (size_t i = 0; i < q.size(); ++i) {
            if (t.at(i) != Owner::none) continue;
            size_t e = i;
            while (e < q.size() && t.at(e) == Owner::none) ++e;
            u32 run(u32view(q).substr(i, e - i));
            // Before an owned grouping or grain; 按 before a metric is the
            // field an order is by.
            if (e < q.size() && is(e, {Owner::grouping, Owner::grain, Owner::order_limit, Owner::metric}))
                if (auto m = g.marker_before->search(run)) {
                    u32view word = m->group();
                    bool lead = word.find(U'按') != u32view::npos || word.find(U'以') != u32view::npos ||
                                word.find(U'依') != u32view::npos || word.find(U'根') != u32view::npos ||
                                word.find(U"by") != u32view::npos;
                    if (is(e, {Owner::grouping, Owner::grain}) || lead)
                        t.record(i + m->start(), i + m->end(), Owner::grouping);
                }
            // A two-character piece of the dataset's name before a metric
            // of it: 「广告」 of 「广告点击量」 on the advertising dataset.
            if (e < q.size() && is(e, {Owner::metric}) && e - i >= 2 && dataset_piece(u32view(q).substr(e - 2, 2)))
                t.record(e - 2, e, Owner::dataset);
            // The advertising named as the topic of a plan on the ads' figures
            // (广告上周花了多少, 昨天广告总花费, 广告这块): the dataset it names.
            if (on_ads()) own_ad_topic(t, i, e);
            // After an owned grouping.
            if (i > 0 && is(i - 1, {Owner::grouping}))
                if (auto m = g.marker_after->search(run)) t.record(i + m->start(), i + m->end(), Owner::grouping);
            // Before the first date of a range.
            if (e < q.size() && is(e, {Owner::window}) && g.window_lead->fullmatch(rt::strip(run)))
                t.record(i, e, Owner::window);
            // Between two time spans.
            if (i > 0 && e < q.size() && is(i - 1, {Owner::window}) && is(e, {Owner::window})) {
                u32view core = rt::strip(run);
                if (core == U"到" || core == U"至" || core == U"~" || core == U"-" || core == U"—" || core == U"～")
                    t.record(i, e, Owner::window);
            }
            i = e;
        }
    }
};

}  // namespace

void own_plan_words(const OwnerQuestion& question, OwnerTable& table, const Plan& plan, const Vocabulary& v,
                    const CodePoints& held, py::handle time_spans) {
    PlanOwners{question.folded, v, plan, held, time_spans}.own(table, question);
}

bool names_another_metric(const Plan& p, const Vocabulary& v, const u32& w) {
    if (std::find(p.metric_words.begin(), p.metric_words.end(), w) != p.metric_words.end()) return false;
    std::vector<u32> inside;  // the plan's words the word holds, but after a time word (近30天 of 近30天销量: the window)
    auto window_before = [&](const u32& l) {
        size_t at = w.find(l);
        if (at == 0 || at == u32::npos) return false;
        u32 before = w.substr(0, at);
        py::object spans = time_spans_of(time_spans_function(), rt::from_u32(before), py::none());
        for (py::handle item : spans) {
            py::tuple span = py::reinterpret_borrow<py::tuple>(item);
            if (span.size() >= 3 && span[0].cast<size_t>() == 0 && span[1].cast<size_t>() == before.size()) return true;
        }
        return false;
    };
    for (const u32& l : p.metric_words)
        if (l.size() >= 2 && l.size() < w.size() && rt::contains(w, l) && !window_before(l)) inside.push_back(l);
    if (inside.empty()) return false;
    bool other = false;
    for (const auto& [key, words] : v.metric_words_of) {
        if (std::find(words.begin(), words.end(), w) == words.end()) continue;
        size_t cut = key.find(U'\x1f');
        u32 field = cut == u32::npos ? key : key.substr(cut + 1);
        if (std::find(p.metric_fields.begin(), p.metric_fields.end(), field) != p.metric_fields.end()) return false;
        other = true;
    }
    if (!other) return false;
    // One concept of the lexicon under both labels (可售库存 and 库存): the plan's.
    for (const lexicon::Name& n : lexicon::names()) {
        if (n.kind != lexicon::Kind::metric || n.labels.size() < 2) continue;
        bool has_w = false, has_plan = false;
        for (const u32& l : n.labels) {
            u32 f = coverage_words::fold(l);
            has_w = has_w || f == w;
            has_plan = has_plan || std::find(inside.begin(), inside.end(), f) != inside.end();
        }
        if (has_w && has_plan) return false;
    }
    return true;
}


}  // namespace harbex::kestrun::coverage_plan
