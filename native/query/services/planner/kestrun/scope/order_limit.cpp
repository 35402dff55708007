// Ranking intent (按销售额降序, 销售额最高, 前10名, top 20) becomes the order
// and the row limit of the query template, always on a field the plan has
// already selected. When the user asked for an order or a limit and the
// field cannot be determined, neither is applied and a disclosure says so:
// a complete result in the server's natural order is never a Top N.
#include "scope/order_limit.hpp"

#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace harbex::kestrun {

py::object parse_count(py::object text) {
    rt::require_str(text, "text");
    py::str stripped = rt::strip(text);
    u32 chars = rt::to_u32(stripped);
    bool digits = !chars.empty();
    for (char32_t c : chars) digits = digits && rt::is_decimal(c);
    if (digits) {
        py::int_ n = rt::int_of_text(stripped);
        long long v = PyLong_AsLongLong(n.ptr());
        if (v == -1 && PyErr_Occurred()) {
            PyErr_Clear();
            return py::none();
        }
        if (v > 0 && v <= 5000) return n;
        return py::none();
    }
    py::object words = rt::get(module_attr_k<"_LIMIT_WORDS">(), stripped);
    if (!words.is_none()) return words;
    return rt::get(module_attr_k<"_LIMIT_DIGITS">(), stripped);
}

py::object parse_rank_count(py::object text) {
    static const std::pair<const char32_t*, int> kEnglish[] = {
        {U"one", 1}, {U"two", 2},   {U"three", 3}, {U"four", 4}, {U"five", 5},   {U"six", 6},
        {U"seven", 7}, {U"eight", 8}, {U"nine", 9},  {U"ten", 10}, {U"twenty", 20},
    };
    if (rt::is_str(text)) {
        u32 word = rt::to_u32(rt::strip(text));
        for (char32_t& c : word) c = rt::ascii_lower(c);
        for (const auto& [w, n] : kEnglish)
            if (word == w) return py::int_(n);
    }
    return parse_count(std::move(text));
}

namespace {

// A bare adjective after 哪/谁, with or without an intensifier before it,
// ends a question of which row ranks so (哪个国家卖得贼多, 哪个店毛利高,
// DE和UK哪个高): only the adjective is the order word (\K), and it ends its
// clause, so that 多少 and 大区 are none.
#define HX_WHICH "(?:哪|谁)[^，,。；;！？!?不]{0,16}?\\K(?:(?:卖|销)[得的])?"
#define HX_INTENSIFIER "(?:最|贼|特别|非常|很|挺|超级|超|蛮|比较|相当|太|更加|更|要|较|稍微|明显)?"
// The second of a pair of opposites is no adjective: 多少, 大小, 高低, 快慢.
#define HX_NOT_A_PAIR "(?<!多|大|高|快|好)"
#define HX_CLAUSE_END "(?:一些|一点儿?|些|点)?(?:的|了)?(?=\\s*(?:[呢吗啊呀吧啦哦哈嘛咧哇呗捏噻]|[，,。.!！?？~～；;、]|$))"

// The high and the low after 哪/谁, the adjective alone matched (\\K).
const char* const kWhichHighRe = HX_WHICH HX_INTENSIFIER HX_NOT_A_PAIR "(?:多|高|大|好|强|猛|火|旺|牛|厉害|给力|能打)" HX_CLAUSE_END;
const char* const kWhichLowRe = HX_WHICH HX_INTENSIFIER HX_NOT_A_PAIR "(?:少|低|小|差|弱|惨|烂|拉胯|拉垮|拉跨)" HX_CLAUSE_END;

// A speed word (最慢, 哪个仓周转比较慢, 哪个渠道卖得快): its direction is the
// metric's, so the order reader reads it apart.
const char* const kSpeedRe = "最(?:快|慢)|" HX_WHICH HX_INTENSIFIER HX_NOT_A_PAIR "(?:快|慢)" HX_CLAUSE_END;

// A question of which one row ranks so, by a bare adjective (哪个国家销量多,
// 谁的毛利高); 哪些 asks for the rows in order, not one.
// A comparative before the adjective (哪个仓周转比较慢, 哪个更好) weighs them
// all: the rows in order.
const char* const kWhichOneRe = "(?:哪(?!些|几)|谁)[^，,。；;！？!?不]{0,16}?(?:(?:卖|销)[得的])?" HX_INTENSIFIER
                                "(?<!较|更|更加|要|稍微|相对|多|大|高|快|好)(?:多|高|大|好|强|猛|火|旺|牛|厉害|给力|能打|少|低|小|差|弱|惨|烂|拉胯|拉垮|拉跨|快|慢)" HX_CLAUSE_END;

// Two or more things named side by side before such a question (DE和UK，哪个高):
// the question is which of them, so each keeps its row. 跟 before a period
// word compares periods (跟上周比) and names no second thing.
const char* const kSideBySideRe = R"re(\S\s*(?:和|与|及|、|还是|以及|跟(?![上去前昨本这])|(?<![a-z])vs\.?(?![a-z]))\s*\S)re";

#undef HX_WHICH
#undef HX_INTENSIFIER
#undef HX_CLAUSE_END
#undef HX_NOT_A_PAIR

}  // namespace

const RankWords& rank_words() {
    static const RankWords& w = rt::keep(RankWords{compile(kWhichHighRe), compile(kWhichLowRe), compile(kSpeedRe, rt::RE_IGNORECASE), compile(kWhichOneRe),
                                                   compile(kSideBySideRe, rt::RE_IGNORECASE)});
    return w;
}

namespace {

u32 normalized_label(py::handle rec) { return rt::normalize_u32(rt::get(rec, rt::interned<"label_zh">())); }

// The label up to its first opening bracket; normalisation has already
// turned a full-width bracket into "(".
u32view base_label(u32view label) {
    size_t cut = label.find_first_of(U"（(");
    return cut == u32view::npos ? label : label.substr(0, cut);
}

py::object match_ordered_field(py::handle label, const std::vector<py::object>& fields) {
    u32 target = rt::normalize_u32(label);
    if (target.empty()) return py::none();
    std::vector<u32> labels;
    for (const py::object& f : fields) labels.push_back(normalized_label(f));
    for (size_t i = 0; i < fields.size(); ++i)
        if (labels[i] == target) return fields[i];
    for (size_t i = 0; i < fields.size(); ++i) {
        u32view base = base_label(labels[i]);
        if (!base.empty() && base == target) return fields[i];
    }
    return py::none();
}

py::object match_ordered_field_by_suffix(py::handle window, const std::vector<py::object>& fields) {
    u32 w = rt::normalize_u32(window);
    if (w.empty()) return py::none();
    py::object best = py::none();
    size_t best_len = 0;
    for (const py::object& f : fields) {
        u32 label = normalized_label(f);
        if (label.empty() || !rt::ends_with(w, label)) continue;
        if (best.is_none() || label.size() > best_len) {
            best = f;
            best_len = label.size();
        }
    }
    return best;
}

// The words of degree that may end the window before an adjective
// (毛利贼高, 周转比较慢): the metric is what comes before them. 卖得 stays:
// a field before it (品牌卖得最好) is no metric to order by.
void strip_degree(u32& window) {
    static const std::vector<u32>& words = rt::keep(std::vector<u32>{
        U"特别", U"非常", U"超级", U"比较", U"相当", U"更加", U"稍微", U"明显", U"贼", U"很", U"挺", U"超", U"蛮", U"太",
        U"更", U"要", U"较"});
    for (bool cut = true; cut;) {
        cut = false;
        for (const u32& w : words)
            if (window.size() > w.size() && rt::ends_with(window, w)) {
                window.resize(window.size() - w.size());
                cut = true;
                break;
            }
    }
}

// 「销量和销售额最高」: the superlative may be over either metric of the
// list it ends, so which one orders is not known.
const char32_t* const kListJoins[] = {U"以及", U"和", U"与", U"及", U"跟", U"、", U"/"};

bool ends_a_metric_list(u32view window, py::handle bound, const std::vector<py::object>& mets) {
    u32 label = normalized_label(bound);
    if (!rt::ends_with(window, label)) return false;
    u32view before = window.substr(0, window.size() - label.size());
    while (!before.empty() && before.back() == U' ') before.remove_suffix(1);
    bool joined = false;
    for (const char32_t* j : kListJoins) {
        u32view join(j);
        if (rt::ends_with(before, join)) {
            before.remove_suffix(join.size());
            joined = true;
            break;
        }
    }
    if (!joined) return false;
    while (!before.empty() && before.back() == U' ') before.remove_suffix(1);
    for (const py::object& m : mets) {
        u32 other = normalized_label(m);
        if (!other.empty() && other != label && rt::ends_with(before, other)) return true;
    }
    return false;
}

// Whether the clause holding `at` opens with a verb of looking (看看, 想看看,
// 瞧瞧) and a clause before it lists rows (各, 每个, 每天, 逐, 分别).
bool looks_over_listing(u32view text, size_t at) {
    size_t cs = at;
    while (cs > 0 && u32view(U"，,。；;！!？?\n").find(text[cs - 1]) == u32view::npos) --cs;
    if (cs == 0) return false;
    u32view clause = text.substr(cs, at - cs);
    while (!clause.empty() && (rt::is_space(clause[0]) || u32view(U"我想再就也好来").find(clause[0]) != u32view::npos))
        clause.remove_prefix(1);
    if (clause.empty() || u32view(U"看瞧瞅").find(clause[0]) == u32view::npos) return false;
    u32view before = text.substr(0, cs);
    // 各位 addresses the readers; it lists nothing.
    for (size_t i = 0; i < before.size(); ++i)
        if ((before[i] == U'各' && (i + 1 == before.size() || before[i + 1] != U'位')) || before[i] == U'每' ||
            before[i] == U'逐' || before.substr(i, 2) == U"分别")
            return true;
    return false;
}

py::tuple resolve_order_and_limit(py::object query, py::object dimensions, py::object metrics,
                                  py::object allow_unsorted_limit) {
    rt::require_str(query, "query");
    std::vector<py::object> dims = rt::read_iterable(dimensions, "dimensions");
    std::vector<py::object> mets = rt::read_iterable(metrics, "metrics");
    bool unsorted_ok = rt::truthy(allow_unsorted_limit);
    const OrderGrammar& g = order_grammar();
    QuestionText question = question_text(query);
    const u32& text = question.points();

    // Only the first count form is read, also when its count is no count.
    const RankWords& w = rank_words();
    auto side_by_side_before = [&](size_t at) { return w.side_by_side->found_in(u32view(text).substr(0, at)); };
    py::object limit = py::none();
    if (auto m = g.limit->search(text)) {
        for (const char* name : {"span", "head", "top", "which", "best", "take", "en"})
            if (m->matched(std::string_view(name))) {
                // 「Walmart和Temu哪一个多」 weighs the two named: a row each.
                if (std::string_view(name) == "which" && side_by_side_before(m->start())) break;
                limit = parse_rank_count(rt::from_u32(m->group(std::string_view(name))));
                break;
            }
    }
    if (limit.is_none())
        if (auto m = g.tail_limit->search(text)) limit = parse_count(rt::from_u32(m->group(std::string_view("tail"))));
    bool ascending = g.asc->found_in(text) || (!g.desc->found_in(text) && w.which_low->found_in(text));
    bool directed = ascending || g.desc->found_in(text) || w.which_high->found_in(text);
    // A speed word alone gives the direction once the metric is known.
    std::optional<bool> slow;
    if (!directed)
        if (auto m = w.speed->search(text)) slow = m->group().find(U'慢') != u32view::npos;
    bool intent = directed || slow || (!dims.empty() && order_heads().order_alone->found_in(text));
    // 「哪个品牌销售额最高」 is one row of a ranking, not the ranking; so is
    // 「哪个品牌卖得多」, unless the question names the ones it weighs
    // (「美国和日本哪个多」: a row each), or asks for them ranked beside it
    // (「哪里卖得好，按国家排一下」: the ranking).
    // A clause of looking after a listing (每个国家的订单量，看看哪里旺) says why
    // the rows are wanted: all of them, the high first.
    if (limit.is_none() && !dims.empty()) {
        if (auto m = g.superlative->search(text)) {
            if (!looks_over_listing(text, m->start())) limit = py::int_(1);
        } else if (auto m = w.which_one->search(text); m && !side_by_side_before(m->start()) &&
                                                        !order_heads().order_alone->found_in(text) &&
                                                        !looks_over_listing(text, m->start()))
            limit = py::int_(1);
    }
    if (!intent && limit.is_none()) return py::make_tuple(py::none(), py::none(), "");

    std::vector<py::object> candidates = mets;
    candidates.insert(candidates.end(), dims.begin(), dims.end());

    py::object bound = py::none();
    if (auto m = g.order_field->search(text)) {
        bound = match_ordered_field(rt::from_u32(m->group(std::string_view("label"))), candidates);
        // Rows of a field ranked by size are ranked by the figure; days and
        // months keep their own order (按日期从小到大).
        if (!bound.is_none() && m->matched(std::string_view("size")) &&
            std::any_of(dims.begin(), dims.end(), [&](const py::object& d) { return d.is(bound); })) {
            u32 name = rt::to_u32(py::str(item(bound, rt::interned<"field_name">())));
            bool calendar = false;
            for (const char32_t* w : {U"date", U"day", U"week", U"month", U"quarter", U"year"})
                calendar = calendar || rt::contains(name, u32view(w));
            if (!calendar) bound = py::none();
        }
    }
    bool unclear = false;
    if (bound.is_none()) {
        g.order_suffix->for_each(text, [&](const rt::Match& m) {
            u32 window = rt::normalize_u32(rt::from_u32(m.group(std::string_view("window"))));
            strip_degree(window);
            bound = match_ordered_field_by_suffix(rt::from_u32(window), candidates);
            if (!bound.is_none() && ends_a_metric_list(window, bound, mets)) {
                bound = py::none();
                unclear = true;
                return false;
            }
            return bound.is_none();
        });
        // A field of text before the superlative (哪个仓库最多可售, 哪个国最猛) is what is picked, not
        // what it is ranked by: the figure ranks it; days and months keep their own order.
        if (!bound.is_none() && std::any_of(dims.begin(), dims.end(), [&](const py::object& d) { return d.is(bound); })) {
            u32 name = rt::to_u32(py::str(item(bound, rt::interned<"field_name">())));
            bool calendar = false;
            for (const char32_t* w : {U"date", U"day", U"week", U"month", U"quarter", U"year"})
                calendar = calendar || rt::contains(name, u32view(w));
            if (!calendar) bound = py::none();
        }
    }
    if (bound.is_none() && !unclear && mets.size() == 1) bound = mets[0];

    if (!bound.is_none()) {
        // Slow turnover is many days: on a metric of days a slow one comes first.
        if (slow) ascending = rt::contains(normalized_label(bound), u32view(U"天")) ? !*slow : *slow;
        py::dict entry;
        put(entry, rt::interned<"field">(), item(bound, rt::interned<"field_name">()));
        put(entry, rt::interned<"desc">(), !ascending);
        py::list order;
        order.append(entry);
        return py::make_tuple(order, limit, "");
    }
    if (unsorted_ok && !unclear && !limit.is_none()) return py::make_tuple(py::none(), limit, "");
    std::string kind = mets.empty() ? "排序字段" : "排序指标";
    std::string reason = "用户要求了排序或行数限制，但未能唯一确定" + kind + "（本次共 " + std::to_string(mets.size()) +
                         " 个指标）：本次查询未应用排序与行数限制，返回的是完整结果集且按服务端自然序排列，不得当作 Top N 汇报。";
    return py::make_tuple(py::none(), py::none(), py::str(reason));
}

}  // namespace

py::tuple resolve_order_and_limit_body(py::object query, py::object dimensions, py::object metrics,
                                       py::object allow_unsorted_limit) {
    return resolve_order_and_limit(std::move(query), std::move(dimensions), std::move(metrics),
                                   std::move(allow_unsorted_limit));
}

void bind_order_limit(py::module_& m) {
    m.def("_resolve_order_and_limit", &resolve_order_and_limit, py::arg("query"), py::arg("dimensions"),
          py::arg("metrics"), py::kw_only(), py::arg("allow_unsorted_limit") = false);
    m.def("_match_ordered_field", [](py::object label, py::object fields) {
        return match_ordered_field(label, rt::read_iterable(fields, "fields"));
    }, py::arg("label"), py::arg("fields"));
    m.def("_match_ordered_field_by_suffix", [](py::object window, py::object fields) {
        return match_ordered_field_by_suffix(window, rt::read_iterable(fields, "fields"));
    }, py::arg("window"), py::arg("fields"));
    m.def("_parse_count", &parse_count, py::arg("text"));
}

}  // namespace harbex::kestrun
