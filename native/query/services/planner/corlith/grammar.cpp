#include "grammar.hpp"

namespace harbex::corlith {

namespace {

// Every alternative begins with the three letters that are the keys of english_month_numbers,
// followed by an optional rest: sep, sept and september all match. The bars stand at the top
// level, so whoever builds a pattern from this text must put it in a group, as
// english_month_source does. The same text is exported to Python, so an edit here shows there as
// well.
const char* const kEnglishMonthToken =
    "jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|jun(?:e)?|jul(?:y)?|aug(?:ust)?"
    "|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?";

// The module's _ENGLISH_MONTH_RE is written with an optional mark between
// two runs of blanks; the rules search the same language written with the
// mark's blanks inside the option, which no run of blanks can make them
// try at every split (the prepared text blanks whole clauses).
std::string english_month_source(bool for_search) {
    // With no mark present, the written form can share a run of blanks between its two \s* in many
    // ways. For 100 blanks and no year behind them there are up to 5151 splits to try, against 101
    // when the second \s* can only follow a mark.
    const char* between = for_search ? R"re(\s*(?:[,/-]\s*)?)re" : R"re(\s*[,/-]?\s*)re";
    // The search form also reads a year written before the month in Chinese
    // (2024年jan), and a year that touches a letter before it (VS2025 Jan).
    const char* between_after = for_search ? R"re(\s*(?:[-/,年]\s*)?)re" : R"re(\s*[-/,]?\s*)re";
    // The written \b takes a Chinese character for a letter, so Jan 2025的销量
    // would lose its year: the search form asks for no ASCII letter, digit
    // or underscore on either side instead.
    const char* open = for_search ? R"re((?<![A-Za-z0-9_]))re" : R"re(\b)re";
    // Used by the search form alone. A digit before the year still rules it out, so 12025 Jan does
    // not yield 2025, while a letter before it is let through.
    const char* open_year = for_search ? R"re((?<![0-9_]))re" : "";
    // The closing guard keeps a match from ending inside a longer word or number: the may of 2024
    // mayor is refused, and so is the 2025 of Jan 20251.
    const char* close = for_search ? R"re((?![A-Za-z0-9_]))re" : R"re(\b)re";
    const std::string token(kEnglishMonthToken);
    // A match fills one pair of groups, either month_first and year_after or year_before and
    // month_after, and a reader has to test which. The four names differ because a pattern cannot
    // define the same group name twice. In this form one \b on each side of the outer group serves
    // both orders.
    if (!for_search)
        return std::string(open) + "(?:(?P<month_first>" + token + R"re()\.?)re" + between + R"re((?P<year_after>20\d{2}))re" +
               "|(?P<year_before>20\\d{2})" + between_after + "(?P<month_after>" + token + R"re()\.?))re" + close;
    // Here the opening guard moves inside each branch, because a month and a year tolerate
    // different neighbours on their left. The closing guard is a lookahead, so the dot of a final
    // 2025 Sept. stays in the match; the \b of the written form would give it up, as no letter
    // follows the dot.
    return "(?:" + std::string(open) + "(?P<month_first>" + token + R"re()\.?)re" + between +
           R"re((?P<year_after>20\d{2}))re" + "|" + open_year + R"re((?P<year_before>20\d{2}))re" + between_after +
           "(?P<month_after>" + token + R"re()\.?))re" + close;
}

// The view may point into a temporary string, as it does for english_month_source. Such a string
// lives until the whole expression that builds the table ends, and no longer.
const rt::Regex& re(std::string_view source, int flags = 0) { return rt::make_kept<rt::Regex>(source, flags); }

// Under this flag a letter can match more than its two ASCII cases: s also matches the long s and
// k the Kelvin sign. The gate of a pattern that takes the flag has to allow for those, as kLatin
// and kMonthLetter do.
constexpr int I = rt::RE_IGNORECASE;

// Null until build_grammar has run. The table is never deleted, so references taken from grammar
// stay good until the process ends.
const Grammar* built = nullptr;

}  // namespace

void build_grammar() {
    if (built) return;
    built = new Grammar{
        re("历史以来|有史以来|所有时间|全部时间|全时段|全部历史|历史全量|全量历史|不限时间|不限日期|不卡时间|不卡日期"
           "|不[加添]加?(?:任何)?(?:日期|时间)|不需要(?:任何)?(?:日期|时间)筛选"),
        re("(?:拒绝|排除|剔除|过滤掉|不要|不用|不加|不添加|不需要|不按|不含|不带|不分|不包含|不包括|不选|不看|不查"
           "|不显示|不展示|无需|禁止|(?<![分区辨识差性特派级个类])别[用加]|忽略|去掉|去除|(?<![除并莫若是无绝])非(?!常)|勿)"
           "(?:(?!(?:后(?:再)?|然后|之后|随后|接着)(?:看|查|统计|分析|汇总)|再(?:看|查|统计|分析|汇总))"
           "[^，。；！？,;!?]){0,12}"),
        re(R"re((?:同比|环比)\s*(?:去年同期|上年同期|上一?个?周期|上个?月|上季度|上周|同期)?|(?:去年|上年)\s*同期)re"
           R"re(|(?:对比|相比|较|跟|与|和)\s*(?:去年同期|上年同期|上一?个?周期|上个?月|上季度|上周))re"),
        re("环比|上一个|上期|前一?周期|上一?个?周期|较上|与上|跟上|和上|对比上"),
        re("同比|去年同期"),
        re(R"re((?:(20\d{2})\s*年\s*)?(?<![0-9])(1[0-2]|0?[1-9])\s*月份?)re", I),
        re(english_month_source(true), I),
        re(R"re((?<!\d)(?P<year>20\d{2})[-/.](?P<month>1[0-2]|0?[1-9])(?![-/.\d]))re"),
        re(R"re(对比期?|比较|与|和|较|比|vs\.?)re", I),
        re(R"re((?:超(?:过)?|大于|高于|多于|不少于|至少|库龄|账龄|货龄|周转)\s*$)re"),
        re(R"re(^\s*(?:个|以上|以下|以内|区间|分段|数量|采购金额))re"),
        re(R"re((20\d{2})[-/.年](\d{1,2})[-/.月](\d{1,2})日?\s*(?:至|到|~|～|—|–|\.{2,3}|-(?=\s*20\d{2}\s*[-/.年]))\s*(?:(20\d{2})\s*[-/.年]\s*)?(\d{1,2})\s*[-/.月]\s*(\d{1,2})日?)re"),
        re(R"re((?<![0-9])(?:(20\d{2})\s*[-/.年]\s*)?(1[0-2]|0?[1-9])\s*[-/.月]\s*(3[01]|[12][0-9]|0?[1-9])\s*日?(?![0-9]))re"),

        re(R"re(20\d{2})re"),
        re(R"re((20\d{2})\s*(?:年\s*)?(?:Q([1-4])|第?([一二三四1-4])季度))re", I),
        re(R"re((?P<yearword>今年|本年|去年|上年|前年)\s*(?:年\s*)?(?:Q\s*(?P<q1>[1-4])|第?\s*(?P<q2>[一二三四1-4])\s*季度))re", I),
        re(R"re((?:第\s*(?P<q2>[一二三四1-4])\s*季度|(?<![近最前去个第上0-9A-Za-z一二三四五六七八九十两])(?<![近最前]\s)(?<![近最前]\s\s)(?P<q3>[一二三四1-4])\s*季度|(?<![0-9A-Za-z])Q\s*(?P<q1>[1-4])(?![0-9])))re", I),
        re(R"re(本(?:自然)?季度|本季|这个(?:自然)?季度|这一?季度|(?:这一?|今)季(?![度节风])|季初至今|(?<![A-Za-z])QTD(?![A-Za-z]))re", I),
        re("上(?:个|一个?)?(?:完整的?|整)?(?:自然)?季度|上(?:个|一个?)?季(?![度节风])|前一季度?(?![节风])"),
        re(R"re((?:近|最近|过去)\s*半年)re"),
        re(R"re((?:(?:(?P<year>20\d{2})\s*年?|(?P<yearword>今年|本年|去年|上年|前年))\s*)?)re"
           R"re((?:(?P<half>上|下)半年|(?<![A-Za-z0-9_])H(?P<h>[12])(?![0-9A-Za-z_]))(?:\s*(?P<eyear>20\d{2})(?![0-9]))?)re", I),
        re(R"re((20\d{2})\s*年(?:全年|整年)?(?!\s*[0-9]))re"),
        re(R"re((?:今年|本年)?年初(?:至今天?|以来|到现在|至现在|到今天|到目前为止|到目前|至目前)|(?:今年|本年|本自然年)度?(?:以来|至今|到现在)?|(?<![A-Za-z])YTD(?![A-Za-z]))re", I),
        re("(?:去年|上年|上一个?(?:自然)?年|上个?自然年|前一年(?!半))度?(?:全年|整年)?"),
        re(R"re((?:[近最][近]?|前|过去|(?P<this>这)(?=\s*(?:[0-9]+|[一两二三四五六七八九十]+)\s*(?:天|日|周|个月)))\s*([0-9]+|[一两二三四五六七八九十]+)\s*(天|日|tian|days?|周|个?季度|个?月|年)(?P<half>半)?|(?P<hm>(?:[近最][近]?|过去|这)\s*半\s*个?月)|(?:[近最][近]?|过去|这)\s*(?P<mh>[0-9]+|[一两二三四五六七八九十]+)\s*个\s*半\s*月)re", I),
        re("大前天|大前日"),
        // 前日 of 当前日期 and 目前日: now's day, no day before yesterday.
        re("前天|(?<![当目])前日"),
        re("昨天|昨日|昨儿个?|昨晚|昨夜"),
        re("今天|今日"),
        re(R"re(本(?:自然)?周|这(?:个)?(?:自然)?周|周初至今|(?<![A-Za-z])WTD(?![A-Za-z]))re", I),
        re("上(?:个|一个?)?(?:完整的?|整)?(?:自然)?周(?!期)"),
        re(R"re(本月初至今|本月初以来|这个月初至今|这个月初以来|月初至今|月初以来|本月至今|本月以来|这个月至今|这个月以来|(?<![A-Za-z])MTD(?![A-Za-z]))re", I),
        // 当月 alone is this month; after a month or a day (11月当月, 双11当月) it points back at it.
        // 月份 is the month's word as 月 is (本月份, 上个月份).
        re("本(?:自然)?月份?|这个(?:自然)?月份?|这一?月(?!份?[0-9一二三四五六七八九十])"
           "|(?<![月年季周天日号节0-9一二三四五六七八九十每])当月(?:份(?![0-9一二三四五六七八九十]))?(?!份?[0-9一二三四五六七八九十])"),
        re("上(?<!上上)(?:个|一个?)?(?:完整的?|整)?(?:自然)?月(?:份(?![0-9一二三四五六七八九十]))?"),
        re(R"re((?<![0-9])(?<![0-9][-/.年])(1[0-2]|0?[1-9])[-/.月](3[01]|[12][0-9]|0?[1-9])[日号]?\s*(?:至|到|~|～|—|–|\.{2,3}|(?<=[日号])-|(?<=[日号]\s)-)\s*)re"
           R"re((?:(?:(20\d{2})[-/.年])?(1[0-2]|0?[1-9])[-/.月](3[01]|[12][0-9]|0?[1-9])[日号]?|(3[01]|[12][0-9]|0?[1-9])[日号])(?![0-9]))re"),
        re(R"re((?:(?:(?P<year>20\d{2})\s*年\s*)?(?:(?<![0-9])(?P<month>1[0-2]|[1-9])|(?<![0-9一二三四五六七八九十两几第近前个每半])(?P<cmonth>十[一二]?|[一二三四五六七八九]))\s*月份?|(?P<rel>上上个?月|上(?<!上上)个?月|上一个?月|本月|这一?个?月))\s*(?:的\s*)?)re"
           R"re((?:(?P<part>上旬|中旬|下旬|[上下]半(?:个)?月|月?末|月?底|月?初(?!\s*(?:至|到|以来|迄))|月中(?!旬)|中(?=的|[\s,，。、；;？?！!)）]|$))|(?P<d1>3[01]|[12][0-9]|0?[1-9])\s*[日号]?\s*(?:至|到|-|~|～|—|–)\s*(?P<d2>3[01]|[12][0-9]|0?[1-9])\s*[日号](?![0-9])|(?P<d0>3[01]|[12][0-9]|0?[1-9])\s*(?:日|号(?![仓库店线楼区层组部队柜位机门口院]))(?![0-9])|(?:前|头)\s*(?P<n>[0-9]+|[一两二三四五六七八九十]+)\s*[天日])re"
           R"re(|(?:第|头)\s*(?P<week>[一二三四1-4])\s*(?:个\s*)?(?:周|星期|礼拜)|最后\s*(?:一\s*)?(?:个\s*)?(?P<lastweek>周|星期|礼拜))re"
           R"re(|最后\s*(?P<lastn>[0-9]+|[一两二三四五六七八九十]+)\s*[天日]))re"),
        re(R"re((?<![0-9])(?:(?P<year>20\d{2})\s*[-/.年]\s*)?(?P<month>1[0-2]|0?[1-9])\s*)re"
           R"re((?:[-/.月]\s*(?P<day>3[01]|[12][0-9]|0?[1-9])(?:\s*[日号])?|月份?(?:初)?)\s*)re"
           R"re((?:至今(?![年日天])|迄今|到现在|至现在|到今天|至今天|到今日|至今日|到目前为止|到目前|至目前|以来))re"),
        re(R"re((?<![0-9.])(?<![0-9][/.\-])(?P<m1>1[0-2]|0?[1-9])(?P<sep>[./])(?P<d1>3[01]|[12][0-9]|0?[1-9])\s*[-~～—–至到]\s*)re"
           R"re((?:(?P<m2>1[0-2]|0?[1-9])(?P=sep))?(?P<d2>3[01]|[12][0-9]|0?[1-9])(?![0-9.]))re"),
        // A numeral and a measure word after a week (上周五个国家, 本周三家店) are a count of what
        // follows, not a weekday: the day's numeral is read only where no measure word and noun follow.
        re(R"re((?:(?P<pre>上上个?|上一个?|上个?|本|这一?个?|下个?)(?:完整的?|整)?(?:自然)?)?(?:周(?!期)|礼拜|星期))re"
           R"re((?:(?P<day>[一二三四五六日天1-7])(?![部组仓店队线区号中心共一二三四五六七八九十0-9本数])(?!(?<=[一二三四五六1-7])\s*(?:个|家|款|条|种|位|名|只|件|项|类|支|间|批|套|台)(?![数量式目次别])\s*[^\s，,。；;？?！!、)）])|(?P<end>末))?)re"),
        re("前年"),
        re(R"re((?<![至止到])(?:现在|当前|目前|最新|实时|此刻)(?!为止|账号|账户|用户|数据集|数据源|页面|筛选|条件|口径|维度|指标|币种|平台|部门|店铺|选择))re"
           // The English words of the present moment; current before a period is that period.
           R"re(|(?i:(?<![a-z])(?:right\s+now|as\s+of\s+now|(?<!to\s)(?<!until\s)(?<!till\s)(?<!from\s)now|at\s+the\s+moment|currently|current(?!\s+(?:week|month|quarter|year|period|user|account|dataset|filters?|view|page)))(?![a-z])))re"),
        re(R"re(当天|当日|那天|那周|那个月|同一天|节假日|节日|节前|节后|前后|假期|春节|除夕|元宵节?|国庆节?|中秋节?|元旦|圣诞节?|劳动节|端午节?|清明节?|情人节|感恩节|黑五|网一|(?:七夕|重阳|中元)节?|复活节)re"
           R"re(|财(?:年|季|务年度)|会计年度|(?<![按每分各逐])自然(?:周|月|季度?|年))re"
           R"re(|双\s*(?:11|12|十一|十二)|618|大促|旺季|淡季|年底|年末|年初|月初|月中|月末|月底|上旬|中旬|下旬|[上下]半个?月)re"
           R"re(|明天|明日|后天|下周|下个?礼拜|下个?星期|下个?月|下一个?月|下个?季度|明年|后年|未来|将来)re"
           R"re(|前\s*[0-9一二三四五六七八九十两]+\s*个?季度|(?<![按每分各逐])季度末?|(?<=季度)末|(?<![按每分各逐])年度|半年|全年)re"
           R"re(|(?:今|去|前|本|上|明)年|(?<![0-9A-Za-z.\-])20\d{2}(?![0-9])|(?<![0-9A-Za-z.\-])19\d{2}\s*年|最近|近期|近来|这段时间|这阵子|这个时候|这时候|年头|年尾|月头|月尾|那个时候|那时候|同一时间|同一时期|这会儿|一段时间|之前|以前|(?<![，,；;。])(?:之后|以后)|(?:之后|以后)(?!按|把|给|看|再|筛|拉|排|分|拆|列|查|统计)|(?<!超)过去)re"
           R"re(|(?:上上|上|本|这|下)个?(?:周|礼拜|星期)(?:[一二三四五六日天1-7](?![部组仓店队线区号中心共一二三四五六七八九十0-9本数])(?!(?<=[一二三四五六1-7])\s*(?:个|家|款|条|种|位|名|只|件|项|类|支|间|批|套|台)(?![数量式目次别])\s*[^\s，,。；;？?！!、)）])|末)?)re"
           R"re(|(?<![每按分各逐])(?:周|礼拜|星期)(?:[一二三四五六日天](?![部组仓店队线区号中心共一二三四五六七八九十0-9本数])(?!(?<=[一二三四五六1-7])\s*(?:个|家|款|条|种|位|名|只|件|项|类|支|间|批|套|台)(?![数量式目次别])\s*[^\s，,。；;？?！!、)）])|末))re"
           R"re(|(?<![0-9A-Za-z.\-])[0-9]{1,2}\s*[./-]\s*[0-9]{1,2}(?![0-9.])|(?<![0-9])[0-9]{1,2}\s*(?:月(?:初|中|末|底)?|日|号(?![仓店线楼库位机门馆厂柜台码]))|[一二三四五六七八九十]+月(?!份?\s*(?!各)[^\s]{0,1}部))re"
           R"re(|昨天|昨日|昨儿|昨晚|昨夜|今天|今日|今儿|大前天|大后天|前天|(?<![当目])前日|前儿(?!童)|以来|至今|迄今|到现在|截至|截止|同期|(?<![0-9A-Za-z])Q\s*[1-4](?![0-9]))re"
           R"re(|第\s*[一二三四五六1-6]\s*(?:个)?(?:周|礼拜|星期)|最后\s*(?:[一两二三四五六七八九十0-9]+\s*)?(?:个)?(?:周|天|日|礼拜|星期|月))re"
           R"re(|(?:上上|上一|上|本|这|下)个?(?:月|季度|季)|(?:近|最近|过去|前)\s*[0-9一两二三四五六七八九十]+\s*(?:个)?(?:天|日|周|月|季度|年))re"
           R"re(|(?<![然随最落先以之过往])后\s*[0-9一两二三四五六七八九十]+\s*(?:个)?(?:天|日|周(?!期)|礼拜|星期))re"
           // 初一, 初八 alone: a lunar day of which month?
           R"re(|(?<![月年周季])初[一二三四五六七八九十])re"
           // 后第二天, 第三天 after a day: the second day after it, or the third? asked where no rule reads it.
           R"re(|第\s*[0-9一两二三四五六七八九十]+\s*(?:天|日)|隔天|隔日)re"
           // 前个月 (the last month, or the one before?), 年前 and 年后 (the Spring Festival's, or the year's?),
           // a lunar day without its month (农历十五): asked where no rule reads them.
           R"re(|前个(?:月|礼拜|星期)|(?<![0-9今去明前本上下一两二三四五六七八九十半每])年(?:前|后)(?![0-9一两二三四五六七八九十几个半])|农历|阴历|農曆)re", I),
        re(R"re((?:去年|上一?年|前一年)度?\s*(?P<yoy>同期|同月|同季度?|同周|同日|同一天|同时期)|(?P<mo>上个?月|上一个?月)\s*同期)re"
           R"re(|(?P<wk>上周|上个?礼拜|上个?星期)\s*同期|(?P<qt>上个?季度|上一个?季度)\s*同期)re"
           R"re(|(?P<cycle>上一?个?周期|前一?个?周期|上期|(?i:the\s+(?:(?:previous|prior|preceding)\s+(?:day|week|month|quarter|year|period)|(?:day|week|month|quarter|year|period)\s+before(?!\s+(?:yesterday|last)))(?![A-Za-z])))|(?P<eyoy>(?i:(?:the\s+)?same\s+period\s+(?:of\s+)?last\s+year)))re"
           R"re(|(?:之前|此前|前面|再往前|往前|前|上)\s*(?:的\s*)?一\s*(?:个\s*)?(?P<unit>天|日|周(?!期)|礼拜|星期|月|季度|年)(?:(?<=年)度)?)re"
           R"re(|(?:之前|此前|前面|再往前|往前|前|上)\s*(?:的\s*)?(?P<n>[0-9]+|[两二三四五六七八九十]+)\s*(?:个\s*)?(?P<counted>天|日|周))re"),
        re(R"re(对比期?|相比|比较|与|和|跟|较|比|vs\.?|compared\s+(?:with|to)|versus)re", I),
        re(R"re((?<![A-Za-z0-9_])(?:(?P<dby>(?:the\s+)?day\s+before\s+yesterday)|(?P<yesterday>yesterday)|(?<!excluding\s)(?<!counting\s)(?<!including\s)(?<!except\s)(?<!without\s)(?P<today>today))re"
           R"re(|(?:the\s+)?(?P<edge>first|last)\s+(?:(?P<en>[0-9]+|one|two|three|four|five|six|seven|eight|nine|ten|fifteen|twenty)\s+)?(?P<eu>days?|weeks?))re"
           R"re(\s+of\s+(?:the\s+)?(?:(?P<ethis>this|current)|last|previous|prior)\s+month)re"
           R"re(|(?P<lwe>last\s+weekend)|last\s+(?P<wday>monday|tuesday|wednesday|thursday|friday|saturday|sunday))re"
           // The current month and this calendar month are this month, as 本月 is.
           R"re(|(?:(?P<this>this|(?:the\s+)?current)|last|previous)(?:\s+calendar)?\s+(?P<unit>week|month|quarter|year))re"
           R"re(|(?:(?:over|in|during|for|within)\s+)?(?:the\s+)?(?:last|past|previous)\s+(?P<n>[0-9]+)\s+(?P<nunit>days?|weeks?|months?|quarters?))re"
           R"re(|(?P<ytd>year[\s-]+to[\s-]+date|so\s+far\s+this\s+year|the\s+year\s+so\s+far)|(?P<mtd>month[\s-]+to[\s-]+date|so\s+far\s+this\s+month|the\s+month\s+so\s+far))re"
           R"re(|(?P<qtd>quarter[\s-]+to[\s-]+date|so\s+far\s+this\s+quarter|the\s+quarter\s+so\s+far)|(?P<wtd>week[\s-]+to[\s-]+date|so\s+far\s+this\s+week|the\s+week\s+so\s+far))re"
           R"re(|(?:in\s+)?(?P<month>january|february|march|april|june|july|august|september|october|november|december)re"
           R"re(|jan|feb|mar|apr|jun|jul|aug|sept?|oct|nov|dec|may(?=\.?\s+(?:3[01]|[12][0-9]|0?[1-9])(?:st|nd|rd|th)?(?![0-9])))re"
           R"re()(?:\.?\s+(?P<mday>3[01]|[12][0-9]|0?[1-9])(?:st|nd|rd|th)?(?![0-9]))?)re"
           // May is the month after a preposition of a period (in, for, of, during), not before a day or a
           // year (the month's own forms read those) nor the subject of a modal (may I see); alone it is
           // the modal.
           R"re(|(?:in|for|of|during|throughout)\s+)re"
           R"re((?P<may>may)(?![A-Za-z0-9_])(?!\s*[,/-]?\s*[0-9])(?!\s+(?:i|we|you|u|they|it|be|have|not|need|also)(?![A-Za-z0-9_])))re"
           R"re()(?![A-Za-z0-9_]))re", I),
        re(R"re((?<![A-Za-z0-9_])(?:tomorrow|next\s+(?:[0-9]+\s+)?(?:days?|weeks?|months?|quarters?|years?))re"
           R"re(|(?:(?:this|last|next|the)\s+)?weekends?|holidays?|prime\s+day)re"
           R"re(|(?:the\s+)?day\s+before\s+yesterday|(?:last|past|previous)\s+(?:[0-9]+\s+)?years|(?:the\s+)?past\s+(?:day|week|month|quarter|year))re"
           R"re(|(?:last|this|next)\s+(?:monday|tuesday|wednesday|thursday|friday|saturday|sunday))re"
           R"re(|(?:the\s+)?(?:day|week|month|quarter|year)\s+(?:before|after|prior)|previous\s+period)re"
           R"re(|(?:[0-9]+|an?|one|two|three|four|five|six|seven|eight|nine|ten)\s+(?:days?|weeks?|months?|years?)\s+ago|fortnights?|(?:last|this|next|previous|past)(?=\s*(?:周|星期|礼拜|个?月|年|季度|天))|same\s+period|so\s+far|since|until|recently|lately|(?:run|lead|leading|build)[\s-]+up)re"
           // N days before Christmas: one day or the N days up to it, not sure; wk, mth, qtr alone: which one?
           R"re(|(?:[0-9]+|two|three|four|five|six|seven|eight|nine|ten)\s+(?:days?|weeks?)\s+(?:before|after|prior\s+to|following)|wks?|mths?|qtrs?|yrs?)re"
           R"re(|fiscal\s+(?:years?|quarters?)|fy\s*(?:20)?[0-9]{2}|fytd|st\.?\s*patrick['\x{2019}]?s(?:\s+day)?)(?![A-Za-z0-9_]))re", I),
        re(english_month_source(false), I),
        re(R"re((?:(?P<y1>20\d{2})\s*年\s*|(?P<w1>今年|本年|去年|上年|前年)\s*)?(?<![0-9])(?P<m1>1[0-2]|[1-9])\s*(?:月份?\s*)?)re"
           R"re((?:至|到|~|～|—|–|\.{2,3}|-)\s*(?:(?P<y2>20\d{2})\s*年\s*|(?P<w2>今年|本年|去年|上年|明年)\s*)?)re"
           R"re((?P<m2>1[0-2]|[1-9])\s*月份?(?!\s*[0-9一二三四五六七八九十]))re"),
        re("上上个?月"),
        re(R"re((?P<y1>2(?<![0-9]2)0\d{2})(?P<sep>[-/.])(?P<m1>1[0-2]|0?[1-9])(?P=sep)(?P<d1>3[01]|[12][0-9]|0?[1-9]))re"
           R"re(\s*-\s*(?:(?P<y2>20\d{2})(?P=sep))?(?P<m2>1[0-2]|0?[1-9])(?P=sep)(?P<d2>3[01]|[12][0-9]|0?[1-9])(?![0-9]))re"),
        re(R"re((?P<day>明天|明日|后天|大后天)|(?P<week>下个?(?:周|礼拜|星期))(?P<wd>[一二三四五六日天1-7](?![部组仓店队线区号中心共一二三四五六七八九十0-9本数])(?!(?<=[一二三四五六1-7])\s*(?:个|家|款|条|种|位|名|只|件|项|类|支|间|批|套|台)(?![数量式目次别])\s*[^\s，,。；;？?！!、)）]))?)re"
           R"re(|(?P<month>下个?月|下一个?月)|(?P<quarter>下个?季度|下一个?季度)|(?P<year>明年(?!\s*[0-9一二三四五六七八九十]+\s*月|\s*(?:第|Q|上半|下半)))(?!\s*(?:春节|元旦|同期)))re", I),
        re(R"re((?:(20\d{2})\s*年\s*)?(1[0-2]|[1-9])\s*月份?)re", I),
        re(R"re((20\d{2})[-/.年](\d{1,2})[-/.月](\d{1,2})日?\s*(?:至|到|~|～|—|–)\s*(?:(20\d{2})[-/.年])?(\d{1,2})[-/.月](\d{1,2})日?)re"),
        re(R"re((?<![A-Za-z0-9_])(?:yoy|year[\s-]+over[\s-]+year|(?:the\s+)?same\s+period\s+(?:of\s+)?last\s+year)(?![A-Za-z0-9_]))re", I),
        re(R"re((?:(20\d{2})\s*年\s*)?(?<![0-9一二三四五六七八九十两几第近前个每半])(十[一二]?|[一二三四五六七八九])\s*月份?(?!份?\s*(?!各)[^\s]{0,1}部)(?!\s*[内多余])(?!\s*左右))re"),
        re(R"re((?:(?P<year>20\d{2})\s*年|(?P<yw>今年|本年|去年|上年|前年))\s*(?:的\s*)?(?:前|头)\s*(?P<n>1[0-2]|[1-9]|十[一二]?|[一两二三四五六七八九])\s*个\s*月)re"),
    };
}

// Follows the pointer without a test, so a call before build_grammar would dereference null.
const Grammar& grammar() { return *built; }

// Keys are whole numerals, not digits to be added up: 十五 is listed but 十二 is not, although
// last_n_units also matches 最近十二天. Whoever looks up a matched numeral must therefore be ready for
// one that is absent. 两 and 二 both stand for 2.
const std::vector<std::pair<u32, int>>& cn_num() {
    static const auto& table = rt::keep(std::vector<std::pair<u32, int>>{
        {U"一", 1}, {U"两", 2}, {U"二", 2}, {U"三", 3}, {U"四", 4}, {U"五", 5}, {U"六", 6}, {U"七", 7},
        {U"八", 8}, {U"九", 9}, {U"十", 10}, {U"十五", 15}, {U"二十", 20}, {U"三十", 30}, {U"六十", 60},
        {U"九十", 90},
    });
    return table;
}

// Keys are the first three letters in lower case. A matched name has to be lowered and cut to that
// length before the lookup: SEPT becomes sep and gives 9.
const std::vector<std::pair<std::string, int>>& english_month_numbers() {
    static const auto& table = rt::keep(std::vector<std::pair<std::string, int>>{
        {"jan", 1}, {"feb", 2}, {"mar", 3}, {"apr", 4}, {"may", 5}, {"jun", 6},
        {"jul", 7}, {"aug", 8}, {"sep", 9}, {"oct", 10}, {"nov", 11}, {"dec", 12},
    });
    return table;
}

// Reads the pattern table through grammar, so build_grammar must have run before the module is
// filled.
void export_grammar(py::module_& m) {
    m.attr("_TZ") = rt::beijing_zone();
    m.attr("TIMEZONE_NAME") = py::str(kTimezoneName);
    m.attr("DEFAULT_DAYS") = py::int_(kDefaultDays);

    // The dicts are fresh copies. Changing them from Python does not alter the tables that the C++
    // rules read.
    py::dict numerals;
    for (const auto& [text, value] : cn_num()) numerals[rt::from_u32(text)] = value;
    m.attr("_CN_NUM") = numerals;
    py::dict months;
    for (const auto& [key, value] : english_month_numbers()) months[py::str(key)] = value;
    m.attr("_ENGLISH_MONTH_NUMBERS") = months;
    m.attr("_ENGLISH_MONTH_TOKEN") = py::str(kEnglishMonthToken);

    const Grammar& g = grammar();
    // Month, English month and absolute range are exported in their written form, which can differ
    // from the searched one in what it finds. In 112月 the written month pattern finds 12月, while
    // the searched one finds nothing because a digit stands before it; 2025-01-01..2025-01-31 is a
    // range only for the searched pattern. Python code that uses these attributes may thus see
    // other matches than the rules do.
    const std::pair<const char*, const rt::Regex*> exported[] = {
        {"_ALL_TIME_RE", &g.all_time},
        {"_NEGATED_SPAN_RE", &g.negated_span},
        {"_COMPARISON_CLAUSE_RE", &g.comparison_clause},
        {"_COMPARE_PREV_RE", &g.compare_prev},
        {"_COMPARE_YOY_RE", &g.compare_yoy},
        {"_MONTH_RE", &g.month_written},
        {"_ENGLISH_MONTH_RE", &g.english_month_written},
        {"_NUMERIC_MONTH_RE", &g.numeric_month},
        {"_COMPARISON_CUE_RE", &g.comparison_cue},
        {"_MONTH_THRESHOLD_LEFT_RE", &g.month_threshold_left},
        {"_MONTH_THRESHOLD_RIGHT_RE", &g.month_threshold_right},
        {"_ABSOLUTE_RANGE_RE", &g.absolute_range_written},
        {"_SINGLE_DATE_RE", &g.single_date},
    };
    for (const auto& [name, pattern] : exported) m.attr(name) = pattern->py_pattern();
}

}  // namespace harbex::corlith
