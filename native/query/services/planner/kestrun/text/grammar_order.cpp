// Chart references (a saved chart sends the planner down its chart path) and
// the order and row-limit grammar (top N, sort direction, the field to sort
// by).
#include "text/grammar.hpp"

namespace harbex::kestrun {

namespace {

const char* const kChartReference =
    R"re((?:图表|chart)\s*(?:uuid|id|编号)?\s*(?:为|是|[:：=#])?\s*([A-Za-z0-9][A-Za-z0-9_-]{5,127}))re";

const char* const kStandardUuid =
    R"re((?<![0-9A-Fa-f])[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(?![0-9A-Fa-f]))re";

const char* const kRowUnit = "名|行|条|位|项|个|款|种|款式";
const char* const kTimeUnitAfterCount = "月|季|周|星期|礼拜|小时|年|天|日";

// Where the top goes: the words of a high or a low first, the English ones.
const char* const kDescRe =
    "降序|倒序|从高到低|从大到小|从多到少|最高|最多|最大|最好|最长|最久|排行|排名|top"
    "|(?:高|大|多|好)的?(?:排|放|在)(?:最)?(?:前面|前头|前边|上面|前)"
    "|(?<![a-z])(?:highest|largest|biggest|most|best|descending|desc)(?![a-z])"
    "|(?<![a-z])(?:high|big|large|more)\\s+to\\s+(?:low|small|less)(?![a-z])"
    "|头部(?=\\s*的?\\s*(?:[0-9]+|[一两二三四五六七八九十]+))";
const char* const kAscRe =
    "升序|正序|从低到高|从小到大|从少到多|最低|最少|最小|最差|最短|倒数"
    "|(?:低|小|少|差)的?(?:排|放|在)(?:最)?(?:前面|前头|前边|上面|前)"
    "|(?<![a-z])(?:lowest|smallest|least|fewest|worst|ascending|asc|bottom)(?![a-z])"
    "|(?<![a-z])(?:low|small|less)\\s+to\\s+(?:high|big|large|more)(?![a-z])"
    "|(?<![之以然前最])后(?=\\s*(?:[0-9]+|[一两二三四五六七八九十]+)\\s*(?:名|位|个|条|家|款)?(?![天日周月年季时分秒个]))"
    "|尾部(?=\\s*的?\\s*(?:[0-9]+|[一两二三四五六七八九十]+))";

// A count from the bottom: 倒数3名, 后三个 (no time span: 后3天).
const char* const kTailLimitRe =
    "(?:倒数|尾部\\s*的?|(?<![之以然前最])后)\\s*(?P<tail>[0-9]+|[一两二三四五六七八九十]+)\\s*(?:名|行|条|位|项|个|款|种|家)?"
    "(?![天日周月年季时分秒个])";

// A superlative without a count asks for one row.
const char* const kSuperlativeRe =
    "最高|最多|最大|最好|最棒|最长|最久|最低|最少|最小|最差|最短|最快|最慢|第一名|倒数第一|冠军"
    "|(?:排名?|只要|只需要?|只取|只看|要|取|拿)\\s*(?:第一|第1|no\\.?\\s*1)(?![0-9一二三四五六七八九十])"
    "|(?<![a-z])(?:highest|largest|biggest|most|best|lowest|smallest|least|fewest|worst)(?![a-z])(?!\\s*first)";

// The first range runs from U+4E00 to U+9FFF, written with the two characters.
const char* const kOrderFieldRe =
    "(?:按|以|根据|依据|用)\\s*(?P<label>[\u4e00-\u9fffA-Za-z0-9_()（）%\\.\\-]{1,40}?)\\s*"
    "(?:从高到低|从低到高|从大到小|从小到大|从多到少|从少到多|降序|升序|倒序|正序|排序|排列|排名)";

// The window before a superlative, or before a bare adjective that ends its
// clause (哪个店毛利高): the order reader takes the intensifier off its end.
const char* const kOrderSuffixRe =
    R"re((?P<window>[\u4e00-\u9fffA-Za-z0-9_()（）%\.\-]{1,20})\s*(?:最高|最多|最大|最好|最长|最久|最低|最少|最小|最差|最短|最快|最慢)re"
    R"re(|(?<!多|大|高|快|好)(?:多|高|大|好|少|低|小|差|快|慢)(?:一些|一点儿?|些|点)?(?:的|了)?(?=\s*(?:[呢吗啊呀吧啦哦哈]|[，,。.!！?？~～；;、]|$))))re";

const std::vector<std::pair<const char*, int>> kLimitWords = {
    {"十", 10}, {"二十", 20}, {"三十", 30}, {"五十", 50}, {"一百", 100}, {"百", 100},
};

const std::vector<std::pair<const char*, int>> kLimitDigits = {
    {"一", 1}, {"两", 2}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5}, {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9},
};

// The English counts a ranking writes in words (top five, first ten): the
// order reader's parse_rank_count reads them.
const char* const kEnglishCount = "one|two|three|four|five|six|seven|eight|nine|ten|twenty";

std::string limit_source() {
    std::string unit = kRowUnit;
    return std::string(R"re((?:前|头(?:部\s*的?)?)\s*(?P<head>[0-9]+|[一两二三四五六七八九十百]+)\s*(?:(?:)re") + unit + ")(?!" +
           kTimeUnitAfterCount +
           R"re()|(?![天日周月年季时分秒个]))|top\s*(?P<top>[0-9]+|(?:)re" + kEnglishCount +
           R"re()(?![a-z]))|哪\s*(?P<which>[0-9]+|[一两二三四五六七八九十]+)\s*(?:)re" +
           unit +
           R"re()|(?:最高|最多|最大|最好|最长|最久|最低|最少|最小|最差|最短)\s*的?\s*(?P<best>[0-9]+|[一两二三四五六七八九十]+)\s*(?:)re" +
           unit + R"re()|(?:只要|只取|仅要|仅取|只显示|只展示|返回|取)\s*(?P<take>[0-9]+|[一两二三四五六七八九十百]+)\s*(?:)re" +
           unit + R"re()|(?<![a-z])(?:first|highest|lowest|largest|smallest|biggest|best|worst)\s*(?P<en>[0-9]+(?![0-9])|(?:)re" +
           kEnglishCount + R"re()(?![a-z]))(?!\s*(?:days?|weeks?|months?|quarters?|years?)(?![a-z])))re";
}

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
