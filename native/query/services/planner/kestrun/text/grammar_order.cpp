// Chart references (a saved chart sends the planner down its chart path) and
// the order and row-limit grammar (top N, sort direction, the field to sort
// by).
#include "text/grammar.hpp"

#include "text/grammar_order.hpp"

namespace harbex::kestrun {

namespace {

const char* const kChartReference =
    R"re((?:图表|chart)\s*(?:uuid|id|编号)?\s*(?:为|是|[:：=#])?\s*([A-Za-z0-9][A-Za-z0-9_-]{5,127}))re";

const char* const kStandardUuid =
    R"re((?<![0-9A-Fa-f])[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(?![0-9A-Fa-f]))re";

const char* const kRowUnit = "名|行|条|位|项|个|家|款|种|款式";
const char* const kTimeUnitAfterCount = "月|季|周|星期|礼拜|小时|年|天|日";

// The order grammar is one set of heads and slots, so that any combination
// of them reads: a direction (高到低, 降序, highest first), the 排 head with
// an optional measure and aspect (排个名, 排一下序, 排一排), a position
// (第一, 排在最后, 头部, 垫底) and a count (前五名, 第一到第五, 倒数三名,
// top 3), each a fragment below.
#define HX_COUNT "(?:[0-9]+|[一两二三四五六七八九十百]+)"
#define HX_SMALL_COUNT "(?:[0-9]+(?![0-9])|[一两二三四五六七八九十]+(?![一两二三四五六七八九十]))"
// What may follow a direction: the 排 head that puts it to work (由高到低排,
// 从大到小排一下, 按这个顺序排).
#define HX_PAI_TAIL "(?:\\s*(?:的?顺序|地|来)?\\s*排(?:一下|一排|个序|下序|个名|序|列|好|下|起来)?)?"
// A pair of opposites before 排 names the order alone: 按销售额高低排一下.
#define HX_PAIR_PAI "(?:高低|大小)\\s*(?:来|给我|帮我)?\\s*排(?:一下|一排|个序|下序|个名|序|列|好|下|起来)?"
// A count of rows and no span of time after it (后3名, not 后3天).
#define HX_ROW_COUNT_AHEAD "(?=\\s*" HX_SMALL_COUNT "\\s*(?:名|位|个|条|家|款)?(?![天日周月年季时分秒个星礼小]))"
// The last place, with no count after it: the one bottom row.
#define HX_LAST_PLACE "(?:排(?:在|到)?\\s*(?:最后|最末|末尾)(?:面|一名|一位|一个)?|最后一名|最后一位)(?!\\s*" HX_SMALL_COUNT ")"

// A letter's closing is no superlative: best regards, best wishes, all the best.
#define HX_NO_CLOSING "(?<!all the best)(?!\\s+(?:regards|wishes|rgds))"

// The adjectives of a high and of a low, everyday and slang (最猛, 最拉胯,
// 绝绝子的排前面): after 最 a superlative, before 的排前面 the rows first.
#define HX_TOP_ADJ "(?:高|多|大|好|长|久|猛|强|牛|火|旺|厉害|给力|能打|绝绝子)"
#define HX_BOTTOM_ADJ "(?:低|少|小|差|短|烂|惨|弱|拉胯|拉垮|拉跨|差劲)"

// The adjective right after a count of the first rows names which end they are
// from: 排前5高 (the five highest), 前三低的 (the three lowest); never a
// comparison (前5高于).
#define HX_AFTER_FIRST_COUNT \
    "(?:(?<=前[0-9])|(?<=前[0-9][0-9])|(?<=前[一两二三四五六七八九十])|(?<=前十[一二三四五六七八九])" \
    "|(?<=前[0-9][名个位])|(?<=前[一两二三四五六七八九十][名个位]))"
#define HX_NOT_THAN "(?![于过出达])"

// Where the top goes: the words of a high or a low first, the English ones.
const char* const kDescRe =
    "降序|倒序|倒(?:过来|着|转)\\s*排(?:一下|个序|下|列|好)?|(?:从|由|自)?(?:高|大|多)\\s*(?:到|往|至)\\s*(?:低|小|少)" HX_PAI_TAIL "|" HX_PAIR_PAI
    "|最" HX_TOP_ADJ "|排行|排名|top|头部|领跑"
    "|" HX_TOP_ADJ "的?(?:排|放|在)(?:最)?(?:前面|前头|前边|上面|前)"
    "|(?<![a-z])(?:highest|largest|biggest|greatest|strongest|longest|oldest|most|best|descending|desc|leaders?|winners?)(?![a-z])" HX_NO_CLOSING
    "|(?<![a-z])top\\s+(?:performers?|sellers?)(?![a-z])|(?<![a-z])winning(?![a-z])"
    "|(?<![a-z0-9])(?:no\\.?\\s*1|#\\s*1|number\\s+one)(?![0-9a-z])"
    "|(?<![a-z])(?:high|big|large|more)\\s+to\\s+(?:low|small|less)(?![a-z])"
    "|" HX_AFTER_FIRST_COUNT HX_TOP_ADJ HX_NOT_THAN;
const char* const kAscRe =
    "升序|正序|(?:从|由|自)?(?:低|小|少)\\s*(?:到|往|至)\\s*(?:高|大|多)" HX_PAI_TAIL
    "|最" HX_BOTTOM_ADJ "|" HX_NOT_AFTER_COST_RATIO "倒数|尾部|垫底|拖后腿|吊车尾|" HX_LAST_PLACE
    "|" HX_BOTTOM_ADJ "的?(?:排|放|在)(?:最)?(?:前面|前头|前边|上面|前)"
    "|(?<![a-z])(?:lowest|smallest|least|fewest|worst|weakest|shortest|newest|ascending|asc|bottom|laggards?|losers?|underperform(?:ers?|ing))(?![a-z])"
    "|(?<![a-z])(?:low|small|less)\\s+to\\s+(?:high|big|large|more)(?![a-z])"
    "|(?:(?<![之以然前最])后|最后|最末|末尾?)" HX_ROW_COUNT_AHEAD
    "|" HX_AFTER_FIRST_COUNT HX_BOTTOM_ADJ HX_NOT_THAN;

// A count from the bottom: 倒数3名, 后三个 (no time span: 后3天).
const char* const kTailLimitRe =
    "(?:" HX_NOT_AFTER_COST_RATIO "倒数|尾部\\s*的?|垫底\\s*的?|(?<![之以然前最])后|最后|最末|末尾?)\\s*(?P<tail>(?:[0-9]+(?![0-9])|[一两二三四五六七八九十]+(?![一两二三四五六七八九十])))\\s*(?:名|行|条|位|项|个|款|种|家)?"
    "(?![天日周月年季时分秒个星礼小])";

// A superlative without a count asks for one row.
const char* const kSuperlativeRe =
    "最" HX_TOP_ADJ "|最" HX_BOTTOM_ADJ "|最棒|最快|最慢|第一名|" HX_NOT_AFTER_COST_RATIO "倒数第一|冠军|" HX_LAST_PLACE
    "|(?:排名?|只要|只需要?|只取|只看|要|取|拿)\\s*(?:第一|第1|no\\.?\\s*1)(?![0-9一二三四五六七八九十])"
    "|(?<![a-z])(?:highest|largest|biggest|greatest|strongest|longest|oldest|most|best|lowest|smallest|least|fewest|worst|weakest"
    "|shortest|newest|winner|loser|winning)(?![a-z])(?!\\s*first)" HX_NO_CLOSING
    "|(?<![a-z0-9])(?:no\\.?\\s*1|#\\s*1|number\\s+one)(?![0-9a-z])";

// An order named without its direction: the 排 head with an optional
// measure (个, 下, 一下) and aspect (名, 名次, 序, 队), doubled (排一排), the
// place asked (排第几, 第几名) and the English verbs. The high comes first.
const char* const kOrderAloneRe =
    "排\\s*(?:一下|一个|个|下|好|了|一)?\\s*(?:名次|名|序|队|位次|座次)|排一排|排排|排一下|排好|排起来"
    "|排下(?=\\s*(?:$|[，,。.！!？?~～；;]))|(?<![安编并彩牛挤排])排(?=\\s*(?:吧|呗|啊|哈|呀|一下子)?\\s*(?:$|[，,。.！!？?~～；;]))|排(?:在|到)?\\s*第几(?:名|位)?|第几名"
    "|(?<![a-z])(?:sorted|sort|ranked|rank|ranking|order\\s+by|ordered(?=\\s*(?:by|按))|in\\s+order\\s+of)(?![a-z])";

// A span of places from the first (第一到第五, 第1名至第10名): its last place
// is the count; a span that starts lower is no count the template can take.
const char* const kOrdinalSpanRe =
    "第\\s*(?:1|一)\\s*(?:名|位)?\\s*(?:到|至|~|～|-|—)\\s*第?\\s*(?P<span>" HX_COUNT ")\\s*(?:名|位)?"
    "(?![0-9天日周月年季时分秒期星礼小])";

// The first range runs from U+4E00 to U+9FFF, written with the two characters.
// A word of size (从高到低, 排名: size) after a field of text ranks the
// field's rows by the figure, not the names (按平台从低到高, by platform
// lowest first).
const char* const kOrderFieldRe =
    "(?:按|以|根据|依据|用)\\s*(?P<label>[\u4e00-\u9fffA-Za-z0-9_()（）%\\.\\-]{1,40}?)\\s*"
    "(?:(?P<size>从高到低|从低到高|从大到小|从小到大|从多到少|从少到多|排名)|降序|升序|倒序|正序|排序|排列)";

// The window before a superlative, or before a bare adjective that ends its
// clause (哪个店毛利高): the order reader takes the intensifier off its end.
const char* const kOrderSuffixRe =
    R"re((?P<window>[\u4e00-\u9fffA-Za-z0-9_()（）%\.\-]{1,20})\s*(?:最(?:高|多|大|好|长|久|猛|强|牛|火|旺|厉害|给力|能打|低|少|小|差|短|烂|惨|弱|拉胯|拉垮|拉跨|差劲|快|慢))re"
    R"re(|(?<!多|大|高|快|好)(?:多|高|大|好|少|低|小|差|快|慢)(?:一些|一点儿?|些|点)?(?:的|了)?(?=\s*(?:[呢吗啊呀吧啦哦哈嘛咧哇呗捏噻]|[，,。.!！?？~～；;、]|$))))re";

const std::vector<std::pair<const char*, int>> kLimitWords = {
    {"十", 10}, {"二十", 20}, {"三十", 30}, {"五十", 50}, {"一百", 100}, {"百", 100},
};

const std::vector<std::pair<const char*, int>> kLimitDigits = {
    {"一", 1}, {"两", 2}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5}, {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9},
};

// The English counts a ranking writes in words (top five, first ten): the
// order reader's parse_rank_count reads them.
const char* const kEnglishCount = "one|two|three|four|five|six|seven|eight|nine|ten|twenty";

// 前 of a word (目前, 之前, 以前, 当前) is no count of the first rows:
// 「目前二部的销量」 is one department's total.
std::string limit_source() {
    std::string unit = kRowUnit;
    return std::string(kOrdinalSpanRe) + R"re(|(?:(?<![目之以提当眼此先空事从面跟向往生])前|头(?:部\s*的?)?)\s*(?P<head>[0-9]+|[一两二三四五六七八九十百]+)\s*(?:(?:)re" + unit + ")(?!" +
           kTimeUnitAfterCount +
           R"re()|(?![天日周月年季时分秒个]))|(?<![a-z])(?:top|bottom)\s*(?P<top>[0-9]+|(?:)re" + kEnglishCount +
           R"re()(?![a-z]))|哪\s*(?P<which>[0-9]+|[一两二三四五六七八九十]+)\s*(?:)re" +
           unit +
           R"re()|(?:最(?:高|多|大|好|长|久|猛|强|牛|火|旺|厉害|给力|能打|低|少|小|差|短|烂|惨|弱|拉胯|拉垮|拉跨|差劲|快|慢|棒)|垫底|拖后腿|吊车尾|领跑|(?:从|由)?(?:高|大|多)(?:到|往|至)(?:低|小|少)|(?:从|由)?(?:低|小|少)(?:到|往|至)(?:高|大|多))\s*的?\s*(?:那|这)?\s*(?P<best>[0-9]+|[一两二三四五六七八九十]+)\s*(?:)re" +
           unit + R"re()|(?:只要|只取|仅要|仅取|只显示|只展示|返回|取)\s*(?P<take>[0-9]+|[一两二三四五六七八九十百]+)\s*(?:)re" +
           unit + R"re()|(?<![a-z])(?:first|highest|lowest|largest|smallest|biggest|best|worst)\s*(?P<en>[0-9]+(?![0-9])|(?:)re" +
           kEnglishCount + R"re()(?![a-z]))(?!\s*(?:days?|weeks?|months?|quarters?|years?)(?![a-z])))re";
}

#undef HX_COUNT
#undef HX_SMALL_COUNT
#undef HX_PAI_TAIL
#undef HX_PAIR_PAI
#undef HX_ROW_COUNT_AHEAD
#undef HX_LAST_PLACE
#undef HX_TOP_ADJ
#undef HX_BOTTOM_ADJ
#undef HX_NO_CLOSING

OrderGrammar build() {
    OrderGrammar g;
    g.chart_reference = compile(kChartReference, rt::RE_IGNORECASE);
    g.standard_uuid = compile(kStandardUuid);
    g.row_unit = kRowUnit;
    g.time_unit_after_count = kTimeUnitAfterCount;
    g.limit = compile(limit_source(), rt::RE_IGNORECASE);
    g.desc = compile(kDescRe, rt::RE_IGNORECASE);
    g.asc = compile(kAscRe, rt::RE_IGNORECASE);
    g.superlative = compile(kSuperlativeRe, rt::RE_IGNORECASE);
    g.tail_limit = compile(kTailLimitRe);
    g.order_field = compile(kOrderFieldRe);
    g.order_suffix = compile(kOrderSuffixRe);
    return g;
}

py::dict int_record(const std::vector<std::pair<const char*, int>>& rows) {
    py::dict d;
    for (const auto& [k, v] : rows) d[py::str(k)] = py::int_(v);
    return d;
}

}  // namespace

const OrderHeads& order_heads() {
    static const OrderHeads& h = rt::keep(OrderHeads{compile(kOrderAloneRe, rt::RE_IGNORECASE), compile(kOrdinalSpanRe)});
    return h;
}

const OrderGrammar& order_grammar() {
    static const OrderGrammar& g = rt::keep(build());
    return g;
}

void export_chart_patterns(py::module_& m) {
    const OrderGrammar& g = order_grammar();
    m.attr("CHART_REFERENCE_PATTERN") = g.chart_reference->py_pattern();
    m.attr("STANDARD_UUID_PATTERN") = g.standard_uuid->py_pattern();
}

void export_order_limit_grammar(py::module_& m) {
    const OrderGrammar& g = order_grammar();
    m.attr("_ROW_UNIT") = py::str(g.row_unit);
    m.attr("_TIME_UNIT_AFTER_COUNT") = py::str(g.time_unit_after_count);
    m.attr("_LIMIT_RE") = g.limit->py_pattern();
    m.attr("_DESC_RE") = g.desc->py_pattern();
    m.attr("_ASC_RE") = g.asc->py_pattern();
    m.attr("_ORDER_FIELD_RE") = g.order_field->py_pattern();
    m.attr("_ORDER_SUFFIX_RE") = g.order_suffix->py_pattern();
    m.attr("_LIMIT_WORDS") = int_record(kLimitWords);
    m.attr("_LIMIT_DIGITS") = int_record(kLimitDigits);
}

}  // namespace harbex::kestrun
