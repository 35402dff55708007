"""The planner's leaf text work in plain Python: corlith.parse and the four
hollin scans that the planner runs on every question, written as a Python
developer would (patterns compiled once at import, unicodedata for NFKC,
plain dicts). bench/planner_text.py runs it side by side with the native
modules, and tests/query/services/planner/test_leaf_text_reference.py holds
the two against each other."""
import calendar
import datetime as dt
import re
import unicodedata

# --- hollin: vocabulary and normalisation ---------------------------------

FIELD_QUERY_TERMS = {
    "order_qty": ("销量", "销售量", "销售数量", "销售件数", "单量", "订单量", "出单量", "成交量"),
    "price": ("销售额", "销售金额", "销售总额", "营业额", "成交额", "收入", "gmv"),
    "advertising_fee": ("广告费", "广告花费", "广告支出", "广告成本", "广告投入", "投放费用"),
    "gross_profit": ("毛利", "毛利额", "毛利润"),
    "purchase_cost": ("采购成本", "采购费用", "进货成本"),
    "clicks_percent": ("ctr",),
    "ads_clicks_percent": ("ctr",),
    "click_rate": ("ctr",),
}
DIMENSION_QUERY_TERMS = {"dept_name": ("事业部", "集团事业部")}
COLLOQUIAL_METRIC_PATTERNS = (
    ("卖了?多少钱|销售了多少钱|卖了多少金额|营收多少钱", "price", "卖了多少钱"),
    ("卖了?多少(?:个|件|台|只|套|双|盒|箱|支|张)|销(?:售|出)了?多少(?:个|件|台|只|套|双|盒|箱|支|张)",
     "order_qty", "卖了多少个"),
    ("(?:有|出|接|下)?多少(?:个|笔)?单(?![位价号据元])|几单(?![位价号据元])|多少笔订单|多少个订单", "order_qty", "多少单"),
    (r"(?:广告|投放|推广)\s*(?:一共|总共|大概)?\s*(?:花|用|投|烧)了?多少(?:钱|金额)?|(?:广告|投放|推广)\s*(?:花费|支出|投入)了?多少",
     "advertising_fee", "广告花了多少"),
)
DERIVED_METRIC_COMPONENTS = {
    "毛利率": ("gross_profit", "price"),
    "广告占比": ("advertising_fee", "price"),
    "采购成本占比": ("purchase_cost", "price"),
}
BROAD_SALES_METRIC_FIELDS = ("price", "order_qty", "orders")
_QUERY_ACTION_TERMS = ("查询", "查看", "分析", "获取", "汇总", "统计", "展示", "列出")
_BROAD_SALES_METRIC_RE = re.compile(
    r"销售\s*(?:情况|表现|业绩|概况|趋势|走势|怎么样|如何|好不好|好吗|数据(?!集))"
    r"|卖得?\s*(?:最好|最多|最差|最少|最棒|好不好|怎么样|如何)|卖的\s*最\s*(?:好|多|差|少)")
_SALES_PERSON_NOUN = ("(?:销售负责人|销售人员|销售员|销售)"
                      "(?!额|金额|量|小组|数据|情况|表现|业绩|概况|趋势|走势|怎么样|如何|好不好|好吗|订单)")
_SALES_PERSON_CONTEXT_RE = re.compile(
    r"(?:按|依|以|各|每(?:个|位)?|所有|全部)\s*" + _SALES_PERSON_NOUN + "|" + _SALES_PERSON_NOUN
    + r"\s*(?:为|是|=|＝|：|:|等于|筛选|过滤|分组|维度)")


def normalize(value):
    if not isinstance(value, str):
        return ""
    return unicodedata.normalize("NFKC", value).casefold().strip()


# The tables' wordings never change, so their normal forms are taken once.
_FIELD_TERMS_NORMALIZED = [(field, [(term, normalize(term)) for term in terms])
                           for field, terms in FIELD_QUERY_TERMS.items()]
_DERIVED_NORMALIZED = [(label, normalize(label), fields) for label, fields in DERIVED_METRIC_COMPONENTS.items()]
_ACTION_TERMS_NORMALIZED = [normalize(word) for word in _QUERY_ACTION_TERMS]
_COLLOQUIAL_COMPILED = [(re.compile(pattern), field, label) for pattern, field, label in COLLOQUIAL_METRIC_PATTERNS]
_SALES_PERSON_NOUNS = ("销售负责人", "销售人员", "销售员")


def _require_text(value, name):
    if not isinstance(value, str):
        raise TypeError(f"{name} must be str, not {type(value).__name__}")


def _term_spans(term, text):
    spans = []
    start = text.find(term)
    while start >= 0:
        spans.append((start, start + len(term)))
        start = text.find(term, start + 1)
    return spans


def _is_ascii_word_char(char):
    return bool(char) and char.isascii() and char.isalnum()


def has_standalone_term_occurrence(term, query):
    _require_text(term, "term")
    _require_text(query, "query")
    text = normalize(query)
    needle = normalize(term)
    if not needle:
        return False
    action_spans = []
    for word in _ACTION_TERMS_NORMALIZED:
        action_spans.extend(_term_spans(word, text))

    def on_word_boundary(start, end):
        if _is_ascii_word_char(needle[0]) and start > 0 and _is_ascii_word_char(text[start - 1]):
            return False
        if _is_ascii_word_char(needle[-1]) and end < len(text) and _is_ascii_word_char(text[end]):
            return False
        return True

    for start, end in _term_spans(needle, text):
        if not on_word_boundary(start, end):
            continue
        if any(a_start < start < a_end <= end for a_start, a_end in action_spans):
            continue
        return True
    return False


def _has_uncovered_occurrence(term, text, protected_terms):
    term_spans = _term_spans(term, text)
    if not term_spans:
        return False
    covering = []
    for entry in protected_terms:
        protected = normalize(entry)
        if protected and protected != term and term in protected:
            covering.extend(_term_spans(protected, text))
    for t_start, t_end in term_spans:
        if not any(start <= t_start and t_end <= end for start, end in covering):
            return True
    return False


def has_broad_sales_metric_intent(query):
    _require_text(query, "query")
    return _BROAD_SALES_METRIC_RE.search(normalize(query)) is not None


def colloquial_metric_fields(query):
    _require_text(query, "query")
    text = normalize(query)
    matched = {}
    for pattern, field, label in _COLLOQUIAL_COMPILED:
        if field not in matched and pattern.search(text):
            matched[field] = label
    return matched


def requested_canonical_fields(query, *, protected_terms=()):
    _require_text(query, "query")
    text = normalize(query)
    matched = {}
    protected = list(protected_terms)
    for field, terms in _FIELD_TERMS_NORMALIZED:
        for term, normalized in terms:
            if _has_uncovered_occurrence(normalized, text, protected):
                matched.setdefault(field, term)
                break
    for label, normalized, fields in _DERIVED_NORMALIZED:
        if normalized not in text:
            continue
        if any(normalized in normalize(item) for item in protected):
            continue
        for field in fields:
            matched.setdefault(field, label)
    if has_broad_sales_metric_intent(text):
        for field in BROAD_SALES_METRIC_FIELDS:
            matched.setdefault(field, "销售情况")
    for field, label in colloquial_metric_fields(text).items():
        matched.setdefault(field, label)
    return matched


def sales_person_dimension_requested(query):
    _require_text(query, "query")
    text = normalize(query)
    if "team_username" in text:
        return True
    if any(noun in text for noun in _SALES_PERSON_NOUNS):
        return True
    return _SALES_PERSON_CONTEXT_RE.search(text) is not None


# --- corlith: grammar -----------------------------------------------------

TIMEZONE_NAME = "Asia/Shanghai"
try:
    from zoneinfo import ZoneInfo
    _TZ = ZoneInfo(TIMEZONE_NAME)
except Exception:  # no zone support or no zone database: the fixed offset
    _TZ = dt.timezone(dt.timedelta(hours=8))
DEFAULT_DAYS = 30
_CN_NUM = {"一": 1, "两": 2, "二": 2, "三": 3, "四": 4, "五": 5, "六": 6, "七": 7, "八": 8, "九": 9, "十": 10,
           "十五": 15, "二十": 20, "三十": 30, "六十": 60, "九十": 90}
_ENGLISH_MONTH_NUMBERS = {"jan": 1, "feb": 2, "mar": 3, "apr": 4, "may": 5, "jun": 6, "jul": 7, "aug": 8,
                          "sep": 9, "oct": 10, "nov": 11, "dec": 12}
_ENGLISH_MONTH_TOKEN = (r"jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|jun(?:e)?|jul(?:y)?|aug(?:ust)?"
                        r"|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?")

_ALL_TIME_RE = re.compile(
    "历史以来|有史以来|所有时间|全部时间|全时段|全部历史|历史全量|全量历史|不限时间|不限日期|不卡时间|不卡日期"
    "|不[加添]加?(?:任何)?(?:日期|时间)|不需要(?:任何)?(?:日期|时间)筛选")
_NEGATED_SPAN_RE = re.compile(
    "(?:拒绝|排除|剔除|过滤掉|不要|不用|不加|不添加|不需要|不按|不含|不带|不分|不包含|不包括|不选|不看|不查"
    "|不显示|不展示|无需|禁止|(?<![分区辨识差性特派级个类])别[用加]|忽略|去掉|去除|(?<![除并莫若是无绝])非(?!常)|勿)"
    "(?:(?!(?:后(?:再)?|然后|之后|随后|接着)(?:看|查|统计|分析|汇总)|再(?:看|查|统计|分析|汇总))"
    "[^，。；！？,;!?]){0,12}")
_COMPARISON_CLAUSE_RE = re.compile(
    r"(?:同比|环比)\s*(?:去年同期|上年同期|上一?个?周期|上个?月|上季度|上周|同期)?|(?:去年|上年)\s*同期"
    r"|(?:对比|相比|较|跟|与|和)\s*(?:去年同期|上年同期|上一?个?周期|上个?月|上季度|上周)")
_COMPARE_PREV_RE = re.compile("环比|上一个|上期|前一?周期|上一?个?周期|较上|与上|跟上|和上|对比上")
_COMPARE_YOY_RE = re.compile("同比|去年同期")
_MONTH_RE = re.compile(r"(?:(20\d{2})\s*年\s*)?(1[0-2]|[1-9])\s*月份?", re.IGNORECASE)
# No ASCII word character on either side (\b would take a Chinese character
# after the year for a letter), and the blanks around the mark inside the
# option so that a run of blanks is not tried at every split.
_ENGLISH_MONTH_RE = re.compile(
    r"(?<![A-Za-z0-9_])(?:(?P<month_first>" + _ENGLISH_MONTH_TOKEN
    + r")\.?\s*(?:[,/-]\s*)?(?P<year_after>20\d{2})|(?P<year_before>20\d{2})\s*(?:[-/,]\s*)?(?P<month_after>"
    + _ENGLISH_MONTH_TOKEN + r")\.?)(?![A-Za-z0-9_])", re.IGNORECASE)
_NUMERIC_MONTH_RE = re.compile(r"(?<!\d)(?P<year>20\d{2})[-/.](?P<month>1[0-2]|0?[1-9])(?![-/.\d])")
_COMPARISON_CUE_RE = re.compile(r"对比期?|比较|与|和|较|比|vs\.?", re.IGNORECASE)
_MONTH_THRESHOLD_LEFT_RE = re.compile(r"(?:超(?:过)?|大于|高于|多于|不少于|至少|库龄|账龄|货龄|周转)\s*$")
_MONTH_THRESHOLD_RIGHT_RE = re.compile(r"^\s*(?:个|以上|以下|以内|区间|分段|数量|采购金额)")
_ABSOLUTE_RANGE_RE = re.compile(
    r"(20\d{2})[-/.年](\d{1,2})[-/.月](\d{1,2})日?\s*(?:至|到|~|～|—|–)\s*(?:(20\d{2})[-/.年])?(\d{1,2})[-/.月](\d{1,2})日?")
_SINGLE_DATE_RE = re.compile(
    r"(?<![0-9])(?:(20\d{2})\s*[-/.年]\s*)?(1[0-2]|0?[1-9])\s*[-/.月]\s*(3[01]|[12][0-9]|0?[1-9])\s*日?(?![0-9])")

_ANY_YEAR_RE = re.compile(r"20\d{2}")
_YEAR_QUARTER_RE = re.compile(r"(20\d{2})\s*(?:年)?\s*(?:Q([1-4])|第?([一二三四1-4])季度)", re.IGNORECASE)
_NAMED_YEAR_QUARTER_RE = re.compile(
    r"(?P<yearword>今年|本年|去年|上年|前年)\s*(?:年)?\s*(?:Q\s*(?P<q1>[1-4])|第?\s*(?P<q2>[一二三四1-4])\s*季度)", re.IGNORECASE)
_BARE_QUARTER_RE = re.compile(
    r"(?:第\s*(?P<q2>[一二三四1-4])\s*季度|(?<![近最前去个第0-9A-Za-z一二三四五六七八九十两])(?P<q3>[一二三四1-4])\s*季度"
    r"|(?<![0-9A-Za-z])Q\s*(?P<q1>[1-4])(?![0-9]))", re.IGNORECASE)
_QUARTER_TO_DATE_RE = re.compile(r"本季度|本季|这个季度|季初至今|(?<![A-Za-z])QTD(?![A-Za-z])", re.IGNORECASE)
_PREVIOUS_QUARTER_RE = re.compile("上季度|上个季度|上一季度")
_RECENT_HALF_YEAR_RE = re.compile(r"(?:近|最近|过去)\s*半年")
_HALF_YEAR_RE = re.compile(r"(?:(?P<year>20\d{2})年|(?P<yearword>今年|本年|去年|上年|前年))?\s*(?P<half>上|下)半年")
_WHOLE_YEAR_RE = re.compile(r"(20\d{2})年(?:全年)?")
_YEAR_TO_DATE_RE = re.compile(r"(?:今年|本年)(?:以来|至今|到现在)?|年初至今|年初以来|(?<![A-Za-z])YTD(?![A-Za-z])",
                              re.IGNORECASE)
_LAST_YEAR_RE = re.compile("去年|上年")
_LAST_N_UNITS_RE = re.compile(
    r"(?:[近最][近]?|前|过去)\s*([0-9]+|[一两二三四五六七八九十]+)\s*(天|日|tian|days?|周|个?季度|个?月)", re.IGNORECASE)
_THREE_DAYS_AGO_RE = re.compile("大前天|大前日")
_TWO_DAYS_AGO_RE = re.compile("前天|前日")
_YESTERDAY_RE = re.compile("昨天|昨日")
_TODAY_RE = re.compile("今天|今日")
_WEEK_TO_DATE_RE = re.compile(r"本周|这周|周初至今|(?<![A-Za-z])WTD(?![A-Za-z])", re.IGNORECASE)
_LAST_WEEK_RE = re.compile("上周")
_MONTH_TO_DATE_RE = re.compile(r"本月初至今|本月初以来|这个月初至今|这个月初以来|月初至今|月初以来|本月至今|本月以来|这个月至今|这个月以来"
                               r"|(?<![A-Za-z])MTD(?![A-Za-z])",
                               re.IGNORECASE)
_THIS_MONTH_RE = re.compile("本月|这个月")
_LAST_MONTH_RE = re.compile("上月|上个月|上一个?月")
# A range whose first day has no year: each day in the year a single date
# without a year gets; an end without a year takes the start's year, or the
# next one when it would come before the start; an end of a day alone takes
# the start's month.
_YEARLESS_RANGE_RE = re.compile(
    r"(?<![0-9])(?<![0-9][-/.年])(1[0-2]|0?[1-9])[-/.月](3[01]|[12][0-9]|0?[1-9])[日号]?\s*"
    r"(?:至|到|~|～|—|–|(?<=[日号])-|(?<=[日号]\s)-)\s*"
    r"(?:(?:(20\d{2})[-/.年])?(1[0-2]|0?[1-9])[-/.月](3[01]|[12][0-9]|0?[1-9])[日号]?|(3[01]|[12][0-9]|0?[1-9])[日号])(?![0-9])")

_NOT_A_WEEKDAY = "(?![部组仓店队线区号中心一二三四五六七八九十0-9本数])"
_MONTH_PART_RE = re.compile(
    r"(?:(?:(?P<year>20\d{2})\s*年\s*)?(?<![0-9])(?P<month>1[0-2]|[1-9])\s*月份?|(?P<rel>上个?月|上一个?月|本月|这个月))\s*的?\s*"
    r"(?:(?P<part>上旬|中旬|下旬|月?末|月?底)|前\s*(?P<n>[0-9]+|[一两二三四五六七八九十]+)\s*[天日])")
_SINCE_RE = re.compile(
    r"(?<![0-9])(?:(?P<year>20\d{2})\s*[-/.年]\s*)?(?P<month>1[0-2]|0?[1-9])\s*"
    r"(?:[-/.月]\s*(?P<day>3[01]|[12][0-9]|0?[1-9])\s*[日号]?|月份?(?:初)?)\s*"
    r"(?:至今|迄今|到现在|至现在|到今天|至今天|到今日|至今日|到目前为止|到目前|至目前|以来)")
_DOTTED_RANGE_RE = re.compile(
    r"(?<![0-9.])(?P<m1>1[0-2]|0?[1-9])(?P<sep>[./])(?P<d1>3[01]|[12][0-9]|0?[1-9])\s*[-~～—–至到]\s*"
    r"(?:(?P<m2>1[0-2]|0?[1-9])(?P=sep))?(?P<d2>3[01]|[12][0-9]|0?[1-9])(?![0-9.])")
_WEEK_PART_RE = re.compile(
    r"(?P<pre>上上个?|上一个?|上个?|本|这一?个?|下个?)?(?:周|礼拜|星期)"
    r"(?:(?P<day>[一二三四五六日天1-7])" + _NOT_A_WEEKDAY + r"|(?P<end>末))?")
_YEAR_BEFORE_LAST_RE = re.compile("前年")
_NOW_RE = re.compile(r"(?<![至止到])(?:现在|当前|目前|最新|实时|此刻)"
                     r"(?!为止|账号|账户|用户|数据集|数据源|页面|筛选|条件|口径|维度|指标|币种|平台|部门|店铺|选择)")
_RELATIVE_COMPARISON_RE = re.compile(
    r"(?:去年|上年)\s*(?P<yoy>同期|同月|同季度?|同周|同日|同一天|同时期)|(?P<mo>上个?月|上一个?月)\s*同期"
    r"|(?P<wk>上周|上个?礼拜|上个?星期)\s*同期|(?P<qt>上个?季度|上一个?季度)\s*同期"
    r"|(?:前|上)\s*一\s*个?\s*(?P<unit>天|日|周|礼拜|星期|月|季度|年)"
    r"|(?:前|上)\s*(?P<n>[0-9]+|[两二三四五六七八九十]+)\s*个?\s*(?P<counted>天|日|周)")
_TWO_PERIOD_CUE_RE = re.compile(r"对比期?|相比|比较|与|和|跟|较|比|vs\.?", re.IGNORECASE)
_ENGLISH_TIME_RE = re.compile(
    r"(?<![A-Za-z0-9_])(?:(?P<yesterday>yesterday)|(?P<today>today)"
    r"|(?:(?P<this>this)|last|previous)\s+(?P<unit>week|month|quarter|year)"
    r"|(?:last|past|previous)\s+(?P<n>[0-9]+)\s+(?P<nunit>days?|weeks?|months?|quarters?)"
    r"|(?P<ytd>year[\s-]+to[\s-]+date)|(?P<mtd>month[\s-]+to[\s-]+date)"
    r"|(?:in\s+)?(?P<month>january|february|march|april|june|july|august|september|october|november|december"
    r"|jan|feb|mar|apr|jun|jul|aug|sept?|oct|nov|dec)|in\s+(?P<may>may))(?![A-Za-z0-9_])", re.IGNORECASE)
_TO_TODAY_TAILS = ("到目前为止", "至今天", "至今日", "到今天", "到今日", "至今", "迄今", "到现在", "至现在", "到目前", "至目前",
                   "以来")
_YEAR_WORDS = (("今年", 0), ("本年", 0), ("去年", -1), ("上年", -1), ("前年", -2), ("明年", 1))
_WEEKDAYS = "一二三四五六日"
_AMOUNT_AFTER = set("wW万kK千百亿%‰元块倍件个单刀$美欧英次折")
_AMOUNT_BEFORE = set("><=≥≤于过足约$¥￥乘×价格率额费")

_ALL_TIME_LABEL = "全部时间（用户明确要求不加日期筛选）"
_RESOLUTION_SOURCE = "system_clock_asia_shanghai"
_RESOLUTION_FROM_CALLER = "caller_supplied_date"
_YEAR_FROM_QUERY = "explicit_query"
_YEAR_FROM_TODAY = "current_date"


# --- corlith: calendar arithmetic -----------------------------------------

def _fmt(value):
    return value.isoformat()


def _parsed_date(year, month, day):
    try:
        return dt.date(int(year), int(month), int(day))
    except ValueError:
        return None


def _month_length(year, month):
    return calendar.monthrange(year, month)[1]


def _month_window(year, month):
    return dt.date(year, month, 1), dt.date(year, month, _month_length(year, month))


def _quarter_window(year, quarter):
    first = 3 * (quarter - 1) + 1
    return dt.date(year, first, 1), dt.date(year, first + 2, _month_length(year, first + 2))


def _clamp_last_year(value):
    try:
        return value.replace(year=value.year - 1)
    except ValueError:
        return value.replace(year=value.year - 1, day=28)


def _num(text):
    if text and text.isdecimal():
        return int(text)
    return _CN_NUM.get(text)


# --- corlith: masking and months ------------------------------------------

def negated_spans(text):
    _require_text(text, "text")
    return [m.span() for m in _NEGATED_SPAN_RE.finditer(text)]


def mask_negated_spans(query):
    _require_text(query, "query")
    return _NEGATED_SPAN_RE.sub(" ", query)


def mask_comparison_clause(text):
    _require_text(text, "text")
    return _COMPARISON_CLAUSE_RE.sub(lambda m: " " * len(m.group(0)), text)


def _calendar_month_matches(query, with_start=False):
    candidates = []
    for m in _MONTH_RE.finditer(query):
        if m.group(1):
            candidates.append((m.start(), m.group(1), int(m.group(2)), m.end()))
            continue
        left = query[max(0, m.start() - 8):m.start()]
        right = query[m.end():m.end() + 8]
        if _MONTH_THRESHOLD_LEFT_RE.search(left) or _MONTH_THRESHOLD_RIGHT_RE.search(right):
            continue
        candidates.append((m.start(), None, int(m.group(2)), m.end()))
    for m in _ENGLISH_MONTH_RE.finditer(query):
        name = m.group("month_first") or m.group("month_after") or ""
        year = m.group("year_after") or m.group("year_before")
        candidates.append((m.start(), year, _ENGLISH_MONTH_NUMBERS[name.casefold()[:3]], m.end()))
    for m in _NUMERIC_MONTH_RE.finditer(query):
        candidates.append((m.start(), m.group("year"), int(m.group("month")), m.end()))
    candidates.sort(key=lambda c: c[0])
    return candidates if with_start else [(year, month) for _, year, month, _ in candidates]


# --- corlith: the main window ---------------------------------------------

# Where the words of the window last read end, for a 至今 after them.
_read_end = [None]


def _saw(m, end=None):
    if m:
        _read_end[0] = m.end() if end is None else end
    return m


def _quarter_label(year, quarter):
    return f"{year}年第{quarter}季度"


def _range_dates(m):
    start = _parsed_date(m.group(1), m.group(2), m.group(3))
    end = _parsed_date(m.group(4) or m.group(1), m.group(5), m.group(6))
    if start is not None and end is not None and not m.group(4) and end < start:
        end = _parsed_date(str(start.year + 1), m.group(5), m.group(6))
    if start is None or end is None or start > end:
        return None
    return start, end


def _yearless_range(query, today, year=None, m=None):
    m = m or _YEARLESS_RANGE_RE.search(query)
    if not m:
        return None
    if year is not None:
        start = _parsed_date(year, m.group(1), m.group(2))
    elif _parsed_date(2000, m.group(1), m.group(2)) is not None:
        start = _latest_day(int(m.group(1)), int(m.group(2)), today)
    else:
        start = None
    if start is None:
        return None
    if m.group(6) is not None:
        end = _parsed_date(start.year, start.month, m.group(6))
    elif m.group(3) is not None:
        end = _parsed_date(m.group(3), m.group(4), m.group(5))
    else:
        end = _parsed_date(start.year, m.group(4), m.group(5))
        if end is not None and end < start:
            end = _parsed_date(start.year + 1, m.group(4), m.group(5))
    if end is None or start > end:
        return None
    return start, end


def _latest_day(month, day, today):
    """The latest (month, day) that is not after today; 29 February goes back to a leap year."""
    for year in range(today.year, 0, -1):
        d = _parsed_date(year, month, day)
        if d is not None and d <= today:
            return d
    raise OverflowError("date value out of range")


def _year_word_before(text, at):
    k = at
    while k > 0 and (text[k - 1].isspace() or text[k - 1] == "的"):
        k -= 1
    for word, offset in _YEAR_WORDS:
        if text[:k].endswith(word):
            return offset, k - len(word)
    return None


def _note(what, year):
    return f"；未写年份，按最近一次的{what}（{year}年）计"


def _first_day(text, at, month, day, today):
    """(the day, whether its year was chosen): a year word before `at` gives
    the year; without one the latest such day begun."""
    word = _year_word_before(text, at)
    if word:
        return _parsed_date(today.year + word[0], month, day), False
    if _parsed_date(2000, month, day) is None:
        return None, False
    return _latest_day(month, day, today), True


def _amount_around(text, start, end):
    k = end
    while k < len(text) and text[k].isspace():
        k += 1
    if k < len(text) and (text[k] in _AMOUNT_AFTER or text[k:k + 2] in ("以上", "以下", "以内")):
        return True
    b = start
    while b > 0 and (text[b - 1].isspace() or text[b - 1] in "在为是"):
        b -= 1
    return b > 0 and text[b - 1] in _AMOUNT_BEFORE


def _month_part(text, today):
    m = _saw(_MONTH_PART_RE.search(text))
    if not m:
        return None
    chosen = False
    if m.group("rel"):
        if m.group("rel")[0] == "上":
            end = today.replace(day=1) - dt.timedelta(days=1)
            year, month = end.year, end.month
        else:
            year, month = today.year, today.month
    else:
        month = int(m.group("month"))
        word = _year_word_before(text, m.start())
        if m.group("year"):
            year = int(m.group("year"))
        elif word:
            year = today.year + word[0]
        else:
            year, chosen = _latest_day(month, 1, today).year, True
    first, last = _month_window(year, month)
    part = m.group("part")
    start, end = first, last
    if part == "上旬":
        end, what = first.replace(day=10), "上旬"
    elif part == "中旬":
        start, end, what = first.replace(day=11), first.replace(day=20), "中旬"
    elif part == "下旬":
        start, what = first.replace(day=21), "下旬"
    elif part:
        start, what = last, "月末"
    else:
        n = _num(m.group("n"))
        if not n or n > last.day:
            return None
        end, what = first.replace(day=n), f"前{n}天"
    span = _fmt(start) if start == end else f"{_fmt(start)} 至 {_fmt(end)}"
    label = f"{year}年{month}月{what}（{span}）" + (_note(f"{month}月", year) if chosen else "")
    return start, end, label, False


def _since(text, today):
    m = _saw(_SINCE_RE.search(text))
    if not m:
        return None
    month = int(m.group("month"))
    day = int(m.group("day")) if m.group("day") else 1
    if m.group("year"):
        start, chosen = _parsed_date(m.group("year"), month, day), False
    else:
        start, chosen = _first_day(text, m.start(), month, day, today)
    if start is None or start > today:
        return None
    label = f"明确日期范围 {_fmt(start)} 至 {_fmt(today)}（至今天）"
    if chosen:
        label += _note(f"{month}月" + (f"{day}日" if m.group("day") else ""), start.year)
    return start, today, label, False


def _dotted_range(text, today):
    m = _saw(_DOTTED_RANGE_RE.search(text))
    if not m or _amount_around(text, m.start(), m.end()):
        return None
    m1, d1, d2 = int(m.group("m1")), int(m.group("d1")), int(m.group("d2"))
    m2 = int(m.group("m2")) if m.group("m2") else m1
    start, chosen = _first_day(text, m.start(), m1, d1, today)
    if start is None:
        return None
    end = _parsed_date(start.year, m2, d2)
    if end is not None and end < start:
        end = _parsed_date(start.year + 1, m2, d2)
    if end is None:
        return None
    label = f"明确日期范围 {_fmt(start)} 至 {_fmt(end)}" + (_note(f"{m1}月{d1}日", start.year) if chosen else "")
    return start, end, label, False


def _week_part(text, today):
    monday = today - dt.timedelta(days=today.weekday())
    for m in _WEEK_PART_RE.finditer(text):
        pre, day, weekend = m.group("pre") or "", m.group("day"), m.group("end")
        if not pre and not day and not weekend:
            continue
        if m.start() > 0 and text[m.start() - 1] in "每按":
            continue
        if pre.startswith("下"):
            continue
        week, chosen, name = monday, False, ""
        if pre.startswith("上上"):
            week, name = monday - dt.timedelta(days=14), "上上周"
        elif pre.startswith("上"):
            week, name = monday - dt.timedelta(days=7), "上周"
        elif pre:
            name = "本周"
        else:
            chosen = True
        if weekend:
            sat = week + dt.timedelta(days=5)
            if chosen and sat > today:
                sat -= dt.timedelta(days=7)
            sun = sat + dt.timedelta(days=1)
            label = ("周末" if chosen else name + "末") + f"（周六至周日，{_fmt(sat)} 至 {_fmt(sun)}）"
            if chosen:
                label += "；未写哪一周，按最近一次的周末计"
            _read_end[0] = m.end()
            return sat, sun, label, False
        if day:
            wd = 6 if day in "日天7" else ("一二三四五六".find(day) if day in "一二三四五六" else int(day) - 1)
            d = week + dt.timedelta(days=wd)
            if chosen and d > today:
                d -= dt.timedelta(days=7)
            label = ("周" if chosen else name) + _WEEKDAYS[wd]
            note = f"；未写哪一周，按最近一次的周{_WEEKDAYS[wd]}计" if chosen else ""
            # 上周一到上周三, 上周一至周三: the second day's week is the first
            # one's unless it names its own.
            k = m.end()
            while k < len(text) and text[k].isspace():
                k += 1
            if k < len(text) and text[k] in "至到~～—–-":
                j = k + 1
                while j < len(text) and text[j].isspace():
                    j += 1
                second = _WEEK_PART_RE.search(text, j)
                if second and second.start() == j and second.group("day"):
                    pre2, week2, name2 = second.group("pre") or "", d - dt.timedelta(days=wd), "周" if chosen else name
                    if pre2.startswith("上上"):
                        week2, name2 = monday - dt.timedelta(days=14), "上上周"
                    elif pre2.startswith("上"):
                        week2, name2 = monday - dt.timedelta(days=7), "上周"
                    elif pre2:
                        week2, name2 = monday, "本周"
                    day2 = second.group("day")
                    wd2 = 6 if day2 in "日天7" else ("一二三四五六".find(day2) if day2 in "一二三四五六" else int(day2) - 1)
                    last = week2 + dt.timedelta(days=wd2)
                    if not pre2.startswith("下") and d < last:
                        _read_end[0] = second.end()
                        return d, last, label + f"至{name2}{_WEEKDAYS[wd2]}（{_fmt(d)} 至 {_fmt(last)}）" + note, False
            _read_end[0] = m.end()
            return d, d, label + f"（{_fmt(d)}）" + note, False
        _read_end[0] = m.end()
        if name == "上上周":
            return week, week + dt.timedelta(days=6), f"上上周（周一至周日，{_fmt(week)} 至 {_fmt(week + dt.timedelta(days=6))}）", False
        if name == "上周":
            return week, week + dt.timedelta(days=6), "上周（周一至周日）", False
        return monday, today, "本周（周一至今天）", False
    return None


def _calendar_rules(query, today):
    for rule in (_month_part, _since, _dotted_range):
        found = rule(query, today)
        if found:
            return found
    m = _saw(_ABSOLUTE_RANGE_RE.search(query))
    if m:
        dates = _range_dates(m)
        if dates:
            return dates[0], dates[1], f"明确日期范围 {_fmt(dates[0])} 至 {_fmt(dates[1])}", False
    m = _saw(_YEARLESS_RANGE_RE.search(query))
    if m:
        word = _year_word_before(query, m.start())
        dates = _yearless_range(query, today, None if word is None else today.year + word[0])
        if dates:
            label = f"明确日期范围 {_fmt(dates[0])} 至 {_fmt(dates[1])}"
            if word is None:
                label += _note(f"{dates[0].month}月{dates[0].day}日", dates[0].year)
            return dates[0], dates[1], label, False

    m = _saw(_YEAR_QUARTER_RE.search(query))
    if m:
        quarter = _num(m.group(2) or m.group(3))
        if quarter:
            start, end = _quarter_window(int(m.group(1)), quarter)
            return start, end, _quarter_label(start.year, quarter), False

    named = _saw(_NAMED_YEAR_QUARTER_RE.search(query))
    m = named or _saw(_BARE_QUARTER_RE.search(query))
    if m:
        year_word = m.groupdict().get("yearword") or ""
        raw_quarter = m.group("q1") or m.group("q2") or (None if named else m.group("q3"))
        quarter = _num(raw_quarter) if raw_quarter else None
        if quarter and not named:
            year = _latest_day(3 * quarter - 2, 1, today).year
            start, end = _quarter_window(year, quarter)
            return start, end, _quarter_label(year, quarter) + _note(f"第{quarter}季度", year), False
        if quarter:
            year = today.year - {"去年": 1, "上年": 1, "前年": 2}.get(year_word, 0)
            start, end = _quarter_window(year, quarter)
            return start, end, _quarter_label(year, quarter), False

    current_quarter = (today.month - 1) // 3 + 1
    if _saw(_QUARTER_TO_DATE_RE.search(query)):
        return _quarter_window(today.year, current_quarter)[0], today, "本季度（季度首日至今天）", False
    if _saw(_PREVIOUS_QUARTER_RE.search(query)):
        if current_quarter > 1:
            year, quarter = today.year, current_quarter - 1
        else:
            year, quarter = today.year - 1, 4
        start, end = _quarter_window(year, quarter)
        return start, end, f"上季度（{year}年第{quarter}季度）", False

    m = _saw(_SINGLE_DATE_RE.search(query))
    if m:
        note, day = "", None
        if m.group(1):
            day = _parsed_date(m.group(1), m.group(2), m.group(3))
        elif not _amount_around(query, m.start(), m.end()):
            month, d = int(m.group(2)), int(m.group(3))
            word = _year_word_before(query, m.start())
            if word:
                day = _parsed_date(today.year + word[0], month, d)
            elif _parsed_date(2000, month, d) is not None:
                day = _latest_day(month, d, today)
                note = _note(f"{month}月{d}日", day.year)
        if day:
            _read_end[0] = m.end() + 1 if query[m.end():m.end() + 1] == "号" else m.end()
            return day, day, f"{_fmt(day)}（单日）{note}", False

    months = _calendar_month_matches(query, with_start=True)
    if months:
        at, month_year, month, month_end = months[0]
        k = at
        while k > 0 and query[k - 1].isspace():
            k -= 1
        if not month_year and (query[k - 1:k] in ("近", "前") or query[max(0, k - 2):k] == "过去"):
            return None
        word = None if month_year else _year_word_before(query, at)
        if month_year:
            year = int(month_year)
        elif word:
            year = today.year + word[0]
        else:
            year = _latest_day(month, 1, today).year
        start, end = _month_window(year, month)
        label = f"{year}年{month}月（自然月）" + ("" if month_year or word else _note(f"{month}月", year))
        _read_end[0] = month_end
        return start, end, label, False
    return None


def _english_rule(query, today):
    """English time words, read as the Chinese ones they stand for."""
    found = _english_window(query, today)
    if found:
        _read_end[0] = found[1]
        return found[0]
    return None


def _english_window(query, today):
    m = _ENGLISH_TIME_RE.search(query) if re.search("[A-Za-z\u017f\u212a\u0130\u0131]", query) else None
    window = m and _english_reading(m, today)
    return window and (window, m.end())


def _english_reading(m, today):
    words = {"yesterday": "昨天", "today": "今天", "ytd": "今年", "mtd": "本月至今"}
    for group, word in words.items():
        if m.group(group):
            return _relative_rules(word, today)
    if m.group("unit"):
        unit = m.group("unit").casefold()
        this = m.group("this") is not None
        word = {"week": ("上周", "本周"), "month": ("上月", "本月"), "quarter": ("上季度", "本季度"),
                "year": ("去年", "今年")}[unit][this]
        return (_calendar_rules if unit == "quarter" else _relative_rules)(word, today)
    if m.group("n"):
        n = int(m.group("n"))
        if not n:
            return None
        unit = m.group("nunit").casefold()[0]
        return _relative_rules(f"近{n}" + {"d": "天", "w": "周", "q": "个季度"}.get(unit, "个月"), today)
    month = _ENGLISH_MONTH_NUMBERS["may" if m.group("may") else m.group("month").casefold()[:3]]
    year = _latest_day(month, 1, today).year
    start, end = _month_window(year, month)
    return start, end, f"{year}年{month}月（自然月）" + _note(f"{month}月", year), False


def _run_to_today(query, today, window):
    """A window read from words followed by 至今 (上周至今, Q4至今) runs to today."""
    start, end, label, is_default = window
    last = _read_end[0]
    if is_default or start is None or end is None or last is None or start > today:
        return window
    k = last
    while k < len(query) and (query[k].isspace() or query[k] == "的"):
        k += 1
    if any(query.startswith(tail, k) for tail in _TO_TODAY_TAILS) and end != today:
        plain, noted, note = label.partition("；未写")
        return start, today, f"明确日期范围 {_fmt(start)} 至 {_fmt(today)}（至今天）" + noted + note, False
    return window


def _relative_rules(query, today):
    english = _english_rule(query, today)
    if english:
        return english
    if _saw(_RECENT_HALF_YEAR_RE.search(query)):
        return today - dt.timedelta(days=179), today, "近半年（按180天计，含今天）", False
    m = _saw(_HALF_YEAR_RE.search(query))
    if m:
        if m.group("year") is not None:
            year = int(m.group("year"))
        elif m.group("yearword") in ("去年", "上年"):
            year = today.year - 1
        elif m.group("yearword") == "前年":
            year = today.year - 2
        elif m.group("yearword"):
            year = today.year
        else:
            year = _latest_day(1 if m.group("half") == "上" else 7, 1, today).year
        note = "" if m.group("year") is not None or m.group("yearword") else _note(m.group("half") + "半年", year)
        if m.group("half") == "上":
            return dt.date(year, 1, 1), dt.date(year, 6, 30), f"{year}年上半年{note}", False
        return dt.date(year, 7, 1), dt.date(year, 12, 31), f"{year}年下半年{note}", False
    m = _saw(_WHOLE_YEAR_RE.search(query))
    if m:
        year = int(m.group(1))
        return dt.date(year, 1, 1), dt.date(year, 12, 31), f"{year}年全年", False
    if _saw(_YEAR_TO_DATE_RE.search(query)):
        return dt.date(today.year, 1, 1), today, "今年（1月1日至今天）", False
    if _saw(_LAST_YEAR_RE.search(query)):
        year = today.year - 1
        return dt.date(year, 1, 1), dt.date(year, 12, 31), f"去年（{year}年全年）", False
    if _saw(_YEAR_BEFORE_LAST_RE.search(query)):
        year = today.year - 2
        return dt.date(year, 1, 1), dt.date(year, 12, 31), f"前年（{year}年全年）", False
    m = _saw(_LAST_N_UNITS_RE.search(query))
    if m:
        n = _num(m.group(1))
        unit = m.group(2).casefold()
        if n and not (unit == "季度" and m.group(0)[0] == "前"):  # 前三季度: not read
            if unit in ("天", "日", "tian", "day", "days"):
                days, label = n, f"近{n}天（含今天）"
            elif unit == "周":
                days, label = 7 * n, f"近{n}周（含今天）"
            elif unit.endswith("季度"):
                days = 90 * n
                label = f"近{n}个季度（按{days}天计，含今天）"
            else:
                days = 30 * n
                label = f"近{n}个月（按{days}天计，含今天）"
            return today - dt.timedelta(days=days - 1), today, label, False
    for pattern, offset, label in ((_THREE_DAYS_AGO_RE, 3, "大前天"), (_TWO_DAYS_AGO_RE, 2, "前天"),
                                   (_YESTERDAY_RE, 1, "昨天"), (_TODAY_RE, 0, "今天")):
        if _saw(pattern.search(query)):
            day = today - dt.timedelta(days=offset)
            return day, day, label, False
    found = _week_part(query, today)
    if found:
        return found
    monday = today - dt.timedelta(days=today.weekday())
    if _saw(_WEEK_TO_DATE_RE.search(query)):
        return monday, today, "本周（周一至今天）", False
    if _saw(_LAST_WEEK_RE.search(query)):
        return monday - dt.timedelta(days=7), monday - dt.timedelta(days=1), "上周（周一至周日）", False
    first = today.replace(day=1)
    if _saw(_MONTH_TO_DATE_RE.search(query)):
        return first, today, "本月（1日至今天）", False
    if _saw(_THIS_MONTH_RE.search(query)):
        return first, _month_window(today.year, today.month)[1], "本月（整月，1日至月末）", False
    m = _saw(_LAST_MONTH_RE.search(query))
    if m:
        # 上月同期 alone: the days of last month that this month has had so far.
        k = m.end()
        while k < len(query) and query[k].isspace():
            k += 1
        if query[k:k + 2] == "同期":
            _read_end[0] = k + 2
            last = _shift_months(today, -1)
            first_day = last.replace(day=1)
            days = _fmt(last) if first_day == last else f"{_fmt(first_day)} 至 {_fmt(last)}"
            return first_day, last, f"上月同期（{days}）", False
        end = first - dt.timedelta(days=1)
        return end.replace(day=1), end, "上月（自然月）", False
    if _saw(_NOW_RE.search(query)):
        return today, today, "当前（今天，最新数据）", False
    return (today - dt.timedelta(days=DEFAULT_DAYS - 1), today,
            f"默认近{DEFAULT_DAYS}天（含今天，未识别到明确时间表述）", True)


def _window(query, today):
    if _ALL_TIME_RE.search(query):
        return None, None, _ALL_TIME_LABEL, False
    prepared = mask_comparison_clause(_NEGATED_SPAN_RE.sub(lambda m: " " * len(m.group(0)), query))
    _read_end[0] = None
    found = _calendar_rules(prepared, today) or _relative_rules(prepared, today)
    return _run_to_today(prepared, today, found)


# --- corlith: the comparison period and the record ------------------------

def _explicit_comparison(query, today, primary=None):
    cue = _COMPARISON_CUE_RE.search(query)
    if not cue:
        return None
    rest = query[cue.end():]
    for finder, dates_of in ((_ABSOLUTE_RANGE_RE, _range_dates),
                             (_YEARLESS_RANGE_RE, lambda m: _yearless_range(rest, today, m=m))):
        for m in finder.finditer(rest):
            dates = dates_of(m)
            if dates is None or (primary is not None and tuple(primary) == dates):
                continue
            return {"type": "explicit_period", "start": _fmt(dates[0]), "end": _fmt(dates[1]),
                    "label_zh": "显式对比周期"}
    for month_year, month in _calendar_month_matches(rest):
        year = int(month_year) if month_year else _latest_day(month, 1, today).year
        first, last = _month_window(year, month)
        if primary is not None and tuple(primary) == (first, last):
            continue
        return {"type": "explicit_period", "start": _fmt(first), "end": _fmt(last), "label_zh": "显式对比自然月"}
    return None


def _period_over_period(start, end):
    if (start.day == 1 and start.year == end.year and start.month == end.month
            and end.day == _month_length(end.year, end.month)):
        before = start - dt.timedelta(days=1)
        return before.replace(day=1), before, "环比（上一个自然月）"
    if start.day == 1 and start.month in (1, 4, 7, 10) and (start, end) == _quarter_window(
            start.year, (start.month - 1) // 3 + 1):
        before = start - dt.timedelta(days=1)
        first, last = _quarter_window(before.year, (before.month - 1) // 3 + 1)
        return first, last, "环比（上一个自然季度）"
    if (start.month, start.day) == (1, 1) and end == dt.date(start.year, 12, 31):
        return dt.date(start.year - 1, 1, 1), dt.date(start.year - 1, 12, 31), "环比（上一个自然年）"
    length = (end - start).days + 1
    return (start - dt.timedelta(days=length), start - dt.timedelta(days=1),
            f"环比（上一个等长{length}天周期）")


def _shift_months(value, months):
    index = value.year * 12 + value.month - 1 + months
    year, month = divmod(index, 12)
    return dt.date(year, month + 1, min(value.day, _month_length(year, month + 1)))


def _relative_comparison(after, main, today):
    """(comparison, main) for 去年同期, 上月同期, 前一周 ... at the start of after, or None."""
    m = _RELATIVE_COMPARISON_RE.search(after)
    k = 0
    while k < len(after) and (after[k].isspace() or after[k] == "的"):
        k += 1
    if not m or m.start() != k:
        return None
    start, end, label, is_default = main

    def same_days():
        nonlocal end, label
        if end > today >= start:
            end = today
            label = "本月（1日至今天）" if label == "本月（整月，1日至月末）" else label + "（截至今天）"

    def record(kind, first, last, text):
        return {"type": kind, "start": _fmt(first), "end": _fmt(last), "label_zh": text}, (start, end, label, is_default)

    shifts = (("yoy", None), ("mo", -1), ("wk", None), ("qt", -3))
    for group, months in shifts:
        if m.group(group):
            same_days()
            if group == "yoy":
                return record("yoy", _clamp_last_year(start), _clamp_last_year(end), "同比（去年同期）")
            if group == "wk":
                return record("period_over_period", start - dt.timedelta(days=7), end - dt.timedelta(days=7),
                              "环比（上周同期）")
            return record("period_over_period", _shift_months(start, months), _shift_months(end, months),
                          "环比（上月同期）" if group == "mo" else "环比（上季度同期）")
    if m.group("counted"):
        n = _num(m.group("n"))
        if not n:
            return None
        days = n * (7 if m.group("counted") == "周" else 1)
        return record("period_over_period", start - dt.timedelta(days=days), start - dt.timedelta(days=1),
                      f"环比（前{n}{'周' if m.group('counted') == '周' else '天'}）")
    unit = m.group("unit")
    if unit in ("天", "日"):
        length = (end - start).days + 1
        return record("period_over_period", start - dt.timedelta(days=length), start - dt.timedelta(days=1),
                      "环比（前一天）")
    if unit in ("周", "礼拜", "星期"):
        return record("period_over_period", start - dt.timedelta(days=7), end - dt.timedelta(days=7), "环比（前一周）")
    if unit in ("月", "季度"):
        whole = (start.day == 1 and end == _month_window(start.year, start.month)[1]) if unit == "月" else (
            start.day == 1 and start.month in (1, 4, 7, 10)
            and (start, end) == _quarter_window(start.year, (start.month - 1) // 3 + 1))
        text = "环比（前一个月）" if unit == "月" else "环比（前一个季度）"
        if whole:
            before = start - dt.timedelta(days=1)
            first, last = (before.replace(day=1), before) if unit == "月" else _quarter_window(
                before.year, (before.month - 1) // 3 + 1)
            return record("period_over_period", first, last, text)
        months = -1 if unit == "月" else -3
        return record("period_over_period", _shift_months(start, months), _shift_months(end, months), text)
    return record("period_over_period", _clamp_last_year(start), _clamp_last_year(end), "环比（前一年）")


def _named_label(label):
    plain, noted, note = label.partition("；未写")
    if plain.startswith("明确日期范围 "):
        return "显式对比周期" + noted + note
    if plain.endswith("月（自然月）"):
        return "显式对比自然月" + noted + note
    return f"显式对比周期（{label}）"


_PERIODS_BEFORE = (
    ("上一个季度", "本季度"), ("上个季度", "本季度"), ("上一季度", "本季度"), ("上季度", "本季度"),
    ("上一个月", "本月"), ("上个月", "本月"), ("上一月", "本月"), ("上月", "本月"),
    ("上一周", "本周"), ("上个周", "本周"), ("上周", "本周"), ("上个星期", "本周"), ("上星期", "本周"),
    ("上一年", "今年"), ("去年", "今年"), ("上年", "今年"),
    ("last week", "本周"), ("last month", "本月"), ("last quarter", "本季度"), ("last year", "今年"),
    ("the previous week", "本周"), ("the previous month", "本月"), ("previous week", "本周"),
    ("previous month", "本月"),
)


def _current_of_period_before(after, joining, today):
    """销售额对比上周, sales vs last week: the current period's window when the period before opens `after`."""
    at = 0
    while at < len(after) and (after[at].isspace() or after[at] == "的"):
        at += 1
    for before, current in _PERIODS_BEFORE:
        typed = after[at:at + len(before)]
        if "".join(c.lower() if "A" <= c <= "Z" else c for c in typed) != before:
            continue
        end = at + len(before)
        if end < len(after) and (after[end].isascii() and after[end].isalpha()
                                 or after[end] in "末初中底同前至一二三四五六七八九十0123456789日号"):
            return None
        while end < len(after) and after[end].isspace():
            end += 1
        if joining and not after.startswith(("相比", "对比", "比较", "比"), end):
            return None
        window = _window(current, today)
        if window[3] or window[0] is None or window[1] is None:
            return None
        return window
    return None


def _two_periods(text, today):
    """Two periods on either side of a cue: (main window, comparison), or None."""
    for cue in _TWO_PERIOD_CUE_RE.finditer(text):
        before, after = text[:cue.start()], text[cue.end():]
        if not before or not after:
            continue
        main = _window(before, today)
        if main[3] or main[0] is None or main[1] is None:
            main = _current_of_period_before(after, cue.group() in ("和", "与", "跟"), today) or main
        if main[3] or main[0] is None or main[1] is None:
            continue
        found = _relative_comparison(after, main, today)
        rate_cue = cue.group() == "比" and cue.start() > 0 and text[cue.start() - 1] in "环同"
        if found is None and rate_cue:
            continue
        if found is None:
            second = _window(after, today)
            if second[3] or second[0] is None or second[1] is None:
                continue
            if "；未写年份，按最近一次的" in second[2] and "；未写年份，按最近一次的" not in main[2] and re.search(
                    r"[今本去上前明]年|20\d{2}", before):
                year = main[0].year
                second = _window(after, dt.date(year, 12, 31))
                if second[3] or second[0] is None or second[1] is None:
                    continue
                second = second[:2] + (second[2].split("；未写年份，按最近一次的")[0]
                                       + f"；未写年份，按前一时段的年份（{year}年）计", second[3])
            # 11月和10月比, 1月和12月比: when neither names its year, the second
            # is the one nearest the first of those begun by today.
            yearless = "；未写年份，按最近一次的"
            if yearless in second[2] and yearless in main[2] and second[0] > main[0]:
                before_first = _window(after, main[0])
                if (not before_first[3] and before_first[0] is not None and before_first[1] is not None
                        and yearless in before_first[2] and main[0] - before_first[0] < second[0] - main[0]):
                    second = before_first
            if second[:2] == main[:2]:
                continue
            found = ({"type": "explicit_period", "start": _fmt(second[0]), "end": _fmt(second[1]),
                      "label_zh": _named_label(second[2])}, main)
        return found[1], found[0]
    return None


def parse(query, *, today=None):
    _require_text(query, "query")
    source = _RESOLUTION_SOURCE if today is None else _RESOLUTION_FROM_CALLER
    if today is None:
        today = dt.datetime.now(_TZ).date()
    text = unicodedata.normalize("NFKC", query)
    two = _two_periods(text, today)
    start, end, label, is_default = two[0] if two else _window(text, today)
    record = {
        "start": _fmt(start) if start is not None else None,
        "end": _fmt(end) if end is not None else None,
        "unbounded": start is None or end is None,
        "label_zh": label,
        "timezone": TIMEZONE_NAME,
        "reference_date": _fmt(today),
        "reference_year": today.year,
        "resolution_source": source,
        "year_source": _YEAR_FROM_QUERY if _ANY_YEAR_RE.search(text) else _YEAR_FROM_TODAY,
        "is_default": is_default,
        "matched": not is_default,
        "comparison": None,
    }
    if start is None or end is None:
        return record
    if two:
        record["comparison"] = two[1]
        return record
    comparison = _explicit_comparison(text, today, primary=(start, end))
    if comparison is None and _COMPARE_YOY_RE.search(text):
        comparison = {"type": "yoy", "start": _fmt(_clamp_last_year(start)), "end": _fmt(_clamp_last_year(end)),
                      "label_zh": "同比（去年同期）"}
    elif comparison is None and any(not (m.group() == "上一个" and text[m.end():m.end() + 1] == "月")
                                    for m in _COMPARE_PREV_RE.finditer(text)):
        first, last, label = _period_over_period(start, end)
        comparison = {"type": "period_over_period", "start": _fmt(first), "end": _fmt(last), "label_zh": label}
    record["comparison"] = comparison
    return record
