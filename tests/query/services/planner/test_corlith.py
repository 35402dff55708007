"""The query time-window parser, through its Python names as callers use them."""
import datetime as dt
import json
import os
import pathlib
import re
import subprocess
import sys

import pytest

from fixtures.regex_diff import assert_same_as_re
from harbex.query.services.planner import corlith

D = dt.date
BUILD = pathlib.Path(__file__).resolve().parents[4] / os.environ.get("HARBEX_BUILD", "build")


def window(question, today):
    start, end, label, is_default = corlith._window(question, today)
    return (start and start.isoformat(), end and end.isoformat(), label, is_default)


# --- the record and its comparison period ---------------------------------

RECORD_KEYS = ["start", "end", "unbounded", "label_zh", "timezone", "reference_date", "reference_year",
               "resolution_source", "year_source", "is_default", "matched", "comparison"]


def test_empty_question_gives_the_default_record():
    record = corlith.parse("", today=D(2026, 6, 10))
    assert list(record) == RECORD_KEYS
    assert record == {
        "start": "2026-05-12", "end": "2026-06-10", "unbounded": False,
        "label_zh": "默认近30天（含今天，未识别到明确时间表述）", "timezone": "Asia/Shanghai",
        "reference_date": "2026-06-10", "reference_year": 2026,
        "resolution_source": record["resolution_source"], "year_source": record["year_source"],
        "is_default": True, "matched": False, "comparison": None,
    }
    assert re.fullmatch(r"[a-z]+(?:_[a-z]+)*", record["resolution_source"])
    assert record["year_source"] != "explicit_query"


def test_the_record_says_where_its_reference_day_came_from():
    supplied = corlith.parse("昨天", today=D(2020, 5, 5))
    from_clock = corlith.parse("昨天")
    assert supplied["resolution_source"] != from_clock["resolution_source"]
    assert (supplied["resolution_source"], from_clock["resolution_source"]) == (
        "caller_supplied_date", "system_clock_asia_shanghai")


def test_each_parse_gives_its_own_record():
    # A record changed by its caller, or asked of another day or question,
    # leaves the next record of the same question alone.
    first = corlith.parse("上个月销量环比", today=D(2026, 6, 10))
    expected = json.dumps(first)
    first["label_zh"] = "changed"
    first["comparison"]["start"] = "changed"
    corlith.parse("上个月销量环比", today=D(2026, 7, 10))
    corlith.parse("2026年上个月", today=D(2026, 6, 10))
    assert json.dumps(corlith.parse("上个月销量环比", today=D(2026, 6, 10))) == expected
    assert corlith.parse("上个月销量环比", today=D(2026, 7, 10))["start"] == "2026-06-01"


def test_all_time_never_gets_a_comparison():
    record = corlith.parse("全部时间的销量环比", today=D(2026, 6, 10))
    assert (record["start"], record["end"], record["unbounded"]) == (None, None, True)
    assert (record["matched"], record["is_default"], record["comparison"]) == (True, False, None)


@pytest.mark.parametrize("question,expected", [
    ("2023年的销量", "explicit_query"),
    ("前2000个商品", "explicit_query"),
    ("２０２５年", "explicit_query"),
    ("订单20٣٤件", "explicit_query"),  # any script's decimal digits after 20
    ("2O26年", None),
    ("近7天，202", None),
])
def test_year_source_and_reference_year(question, expected):
    record = corlith.parse(question, today=D(2026, 6, 10))
    assert record["reference_year"] == 2026
    plain = corlith.parse("", today=D(2026, 6, 10))["year_source"]
    assert record["year_source"] == (expected or plain)
    assert record["resolution_source"] == corlith.parse("", today=D(2020, 1, 1))["resolution_source"]


def test_fullwidth_digits_are_read_after_nfkc():
    assert corlith.parse("２０２５年", today=D(2026, 6, 10))["label_zh"] == "2025年全年"


# (question, today, start, end, comparison as (type, start, end, label) or None)
COMPARISONS = [
    ("2024年1月1日到2月29日同比", D(2026, 6, 10), "2024-01-01", "2024-02-29",
     ("yoy", "2023-01-01", "2023-02-28", "同比（去年同期）")),
    ("2025年Q1同比和环比", D(2026, 6, 10), "2025-01-01", "2025-03-31",
     ("yoy", "2024-01-01", "2024-03-31", "同比（去年同期）")),
    ("2026-02-01至2026-02-28环比", D(2026, 6, 10), "2026-02-01", "2026-02-28",
     ("period_over_period", "2026-01-01", "2026-01-31", "环比（上一个自然月）")),
    ("2025年第一季度环比", D(2026, 6, 10), "2025-01-01", "2025-03-31",
     ("period_over_period", "2024-10-01", "2024-12-31", "环比（上一个自然季度）")),
    ("2025年全年环比", D(2026, 6, 10), "2025-01-01", "2025-12-31",
     ("period_over_period", "2024-01-01", "2024-12-31", "环比（上一个自然年）")),
    ("本季度环比", D(2026, 5, 10), "2026-04-01", "2026-05-10",
     ("period_over_period", "2026-02-20", "2026-03-31", "环比（上一个等长40天周期）")),
    ("昨天环比", D(2026, 6, 10), "2026-06-09", "2026-06-09",
     ("period_over_period", "2026-06-08", "2026-06-08", "环比（上一个等长1天周期）")),
    ("环比", D(2026, 6, 30), "2026-06-01", "2026-06-30",
     ("period_over_period", "2026-05-01", "2026-05-31", "环比（上一个自然月）")),
    ("上一个月的销量", D(2026, 6, 30), "2026-05-01", "2026-05-31", None),  # 上一个 names the month, no cue
    ("上个月销量与上月相比", D(2026, 6, 10), "2026-05-01", "2026-05-31",
     ("period_over_period", "2026-04-01", "2026-04-30", "环比（上一个自然月）")),
    ("近7天 不要环比", D(2026, 6, 10), "2026-06-04", "2026-06-10",
     ("period_over_period", "2026-05-28", "2026-06-03", "环比（上一个等长7天周期）")),
    ("2026年6月与2026年5月对比同比", D(2026, 7, 15), "2026-06-01", "2026-06-30",
     ("explicit_period", "2026-05-01", "2026-05-31", "显式对比自然月")),
    ("上个月的销量", D(2026, 6, 10), "2026-05-01", "2026-05-31", None),
    # ranges without a year on both sides, never the first month alone
    ("11月1日到11月15日对比10月1日到10月15日", D(2026, 6, 10), "2025-11-01", "2025-11-15",
     ("explicit_period", "2025-10-01", "2025-10-15", "显式对比周期；未写年份，按最近一次的10月1日（2025年）计")),
]


@pytest.mark.parametrize("question,today,start,end,comparison", COMPARISONS)
def test_comparison_period(question, today, start, end, comparison):
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == (start, end)
    got = record["comparison"]
    if comparison is None:
        assert got is None
    else:
        assert list(got) == ["type", "start", "end", "label_zh"]
        assert tuple(got.values()) == comparison


def test_reference_day_comes_from_the_clock_in_beijing():
    # 2025-12-31T16:30:00Z is already 1 January in Beijing.
    corlith._set_clock(wall=lambda: 1767198600.0)
    try:
        record = corlith.parse("今天")
    finally:
        corlith._set_clock()
    assert (record["reference_date"], record["start"], record["reference_year"]) == ("2026-01-01", "2026-01-01", 2026)


def test_a_datetime_passes_as_its_date():
    record = corlith.parse("今天", today=dt.datetime(2026, 6, 10, 23, 59))
    assert (record["reference_date"], record["start"]) == ("2026-06-10", "2026-06-10")


@pytest.mark.parametrize("call", [
    lambda: corlith.parse(None),
    lambda: corlith.parse(b"\xe4\xbb\x8a\xe5\xa4\xa9"),
    lambda: corlith.parse("今天", D(2026, 6, 10)),
    lambda: corlith.parse("今天", today="2026-06-10"),
    lambda: corlith.parse("今天", when=D(2026, 6, 10)),
    lambda: corlith.negated_spans(None),
    lambda: corlith.mask_negated_spans(1),
    lambda: corlith.mask_comparison_clause(["环比"]),
    lambda: corlith._calendar_month_matches(None),
    lambda: corlith._explicit_comparison("6月与5月", D(2026, 7, 15), primary="2026-06"),
])
def test_wrong_arguments_are_refused(call):
    with pytest.raises(TypeError):
        call()


def test_type_error_names_the_argument():
    with pytest.raises(TypeError, match="query"):
        corlith.parse(None)
    with pytest.raises(TypeError, match="today"):
        corlith.parse("今天", today="2026-06-10")


# Every way out of the calendar ends in the same date-range error.
@pytest.mark.parametrize("question,today", [
    ("近999999天", D(2025, 3, 12)),
    ("近99999999999999999999999999天", D(2025, 3, 12)),
    ("最近100000个季度", D(2025, 3, 12)),
    ("近15天环比", D(1, 1, 20)),
    ("本月同比", D(1, 6, 15)),
    ("上月", D(1, 1, 5)),
    ("去年", D(1, 6, 15)),
    ("上季度", D(1, 2, 1)),
])
def test_leaving_the_calendar_raises_the_date_range_error(question, today):
    with pytest.raises(OverflowError, match="date value out of range"):
        corlith.parse(question, today=today)


# --- grammar ---------------------------------------------------------------

I = re.IGNORECASE
MONTH_TOKEN = ("jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|jun(?:e)?|jul(?:y)?|aug(?:ust)?"
               "|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?")
MODULE_PATTERNS = [
    ("_ALL_TIME_RE", "历史以来|有史以来|所有时间|全部时间|全时段|全部历史|历史全量|全量历史|不限时间|不限日期|不卡时间|不卡日期|"
                     "不[加添]加?(?:任何)?(?:日期|时间)|不需要(?:任何)?(?:日期|时间)筛选", 0),
    ("_NEGATED_SPAN_RE", "(?:拒绝|排除|剔除|过滤掉|不要|不用|不加|不添加|不需要|不按|不含|不带|不分|不包含|不包括|不选|不看|不查|"
                         "不显示|不展示|无需|禁止|(?<![分区辨识差性特派级个类])别[用加]|忽略|去掉|去除|(?<![除并莫若是无绝])非(?!常)|勿)"
                         "(?:(?!(?:后(?:再)?|然后|之后|随后|接着)(?:看|查|统计|分析|汇总)|再(?:看|查|统计|分析|汇总))"
                         "[^，。；！？,;!?]){0,12}", 0),
    ("_COMPARISON_CLAUSE_RE", r"(?:同比|环比)\s*(?:去年同期|上年同期|上一?个?周期|上个?月|上季度|上周|同期)?|(?:去年|上年)\s*同期|"
                              r"(?:对比|相比|较|跟|与|和)\s*(?:去年同期|上年同期|上一?个?周期|上个?月|上季度|上周)", 0),
    ("_COMPARE_PREV_RE", "环比|上一个|上期|前一?周期|上一?个?周期|较上|与上|跟上|和上|对比上", 0),
    ("_COMPARE_YOY_RE", "同比|去年同期", 0),
    ("_MONTH_RE", r"(?:(20\d{2})\s*年\s*)?(1[0-2]|[1-9])\s*月份?", I),
    ("_ENGLISH_MONTH_RE", r"\b(?:(?P<month_first>" + MONTH_TOKEN + r")\.?\s*[,/-]?\s*(?P<year_after>20\d{2})"
                          r"|(?P<year_before>20\d{2})\s*[-/,]?\s*(?P<month_after>" + MONTH_TOKEN + r")\.?)\b", I),
    ("_NUMERIC_MONTH_RE", r"(?<!\d)(?P<year>20\d{2})[-/.](?P<month>1[0-2]|0?[1-9])(?![-/.\d])", 0),
    ("_COMPARISON_CUE_RE", r"对比期?|比较|与|和|较|比|vs\.?", I),
    ("_MONTH_THRESHOLD_LEFT_RE", r"(?:超(?:过)?|大于|高于|多于|不少于|至少|库龄|账龄|货龄|周转)\s*$", 0),
    ("_MONTH_THRESHOLD_RIGHT_RE", r"^\s*(?:个|以上|以下|以内|区间|分段|数量|采购金额)", 0),
    ("_ABSOLUTE_RANGE_RE", r"(20\d{2})[-/.年](\d{1,2})[-/.月](\d{1,2})日?\s*(?:至|到|~|～|—|–)\s*"
                           r"(?:(20\d{2})[-/.年])?(\d{1,2})[-/.月](\d{1,2})日?", 0),
    ("_SINGLE_DATE_RE", r"(?<![0-9])(?:(20\d{2})\s*[-/.年]\s*)?(1[0-2]|0?[1-9])\s*[-/.月]\s*(3[01]|[12][0-9]|0?[1-9])"
                        r"\s*日?(?![0-9])", 0),
]

# The patterns the rules search in place (no module names); the runtime's
# engine must agree with re on them too.
INLINE_PATTERNS = [
    (r"20\d{2}", 0),
    (r"(20\d{2})\s*(?:年)?\s*(?:Q([1-4])|第?([一二三四1-4])季度)", I),
    (r"(?P<yearword>今年|本年|去年|上年)\s*(?:年)?\s*(?:Q\s*(?P<q1>[1-4])|第?\s*(?P<q2>[一二三四1-4])\s*季度)", I),
    (r"(?:第\s*(?P<q2>[一二三四1-4])\s*季度|(?<![0-9A-Za-z])Q\s*(?P<q1>[1-4])(?![0-9]))", I),
    (r"本季度|本季|这个季度|季初至今|(?<![A-Za-z])QTD(?![A-Za-z])", I),
    (r"上季度|上个季度|上一季度", 0),
    (r"(?:近|最近|过去)\s*半年", 0),
    (r"(?:(?P<year>20\d{2})年|(?P<yearword>今年|本年|去年|上年))?\s*(?P<half>上|下)半年", 0),
    (r"(20\d{2})年(?:全年)?", 0),
    (r"今年|本年|年初至今|年初以来|(?<![A-Za-z])YTD(?![A-Za-z])", I),
    (r"去年|上年", 0),
    (r"(?:[近最][近]?|前|过去)\s*([0-9]+|[一两二三四五六七八九十]+)\s*(天|日|tian|days?|周|个?季度|个?月)", I),
    (r"大前天|大前日", 0),
    (r"前天|前日", 0),
    (r"昨天|昨日", 0),
    (r"今天|今日|当天", 0),
    (r"本周|这周|周初至今|(?<![A-Za-z])WTD(?![A-Za-z])", I),
    (r"上周", 0),
    (r"月初至今|月初以来|本月至今|本月以来|这个月至今|(?<![A-Za-z])MTD(?![A-Za-z])", I),
    (r"本月|这个月", 0),
    (r"上月|上个月", 0),
    (r"(?<![0-9])(?<![0-9][-/.年])(1[0-2]|0?[1-9])[-/.月](3[01]|[12][0-9]|0?[1-9])日?\s*(?:至|到|~|～|—|–)\s*"
     r"(?:(?:(20\d{2})[-/.年])?(1[0-2]|0?[1-9])[-/.月](3[01]|[12][0-9]|0?[1-9])日?|(3[01]|[12][0-9]|0?[1-9])日)(?![0-9])", 0),
]


@pytest.mark.parametrize("name,source,flags", MODULE_PATTERNS, ids=[p[0] for p in MODULE_PATTERNS])
def test_module_patterns_are_exported_as_written(name, source, flags):
    pattern = getattr(corlith, name)
    assert isinstance(pattern, re.Pattern)
    assert (pattern.pattern, pattern.flags & ~re.UNICODE) == (source, flags)


def test_english_month_pattern_is_assembled_from_the_token():
    assert corlith._ENGLISH_MONTH_TOKEN == MONTH_TOKEN
    assert len(corlith._ENGLISH_MONTH_RE.pattern) == 410


@pytest.mark.parametrize("source,flags", INLINE_PATTERNS)
def test_inline_patterns_match_cpython(source, flags):
    assert_same_as_re(source, flags)


def test_constants_and_tables():
    assert (corlith.TIMEZONE_NAME, corlith.DEFAULT_DAYS) == ("Asia/Shanghai", 30)
    assert dt.datetime(2026, 1, 1, tzinfo=dt.timezone.utc).astimezone(corlith._TZ).utcoffset() == dt.timedelta(hours=8)
    assert list(corlith._CN_NUM.items()) == [
        ("一", 1), ("两", 2), ("二", 2), ("三", 3), ("四", 4), ("五", 5), ("六", 6), ("七", 7), ("八", 8),
        ("九", 9), ("十", 10), ("十五", 15), ("二十", 20), ("三十", 30), ("六十", 60), ("九十", 90)]
    assert list(corlith._ENGLISH_MONTH_NUMBERS.items()) == [
        ("jan", 1), ("feb", 2), ("mar", 3), ("apr", 4), ("may", 5), ("jun", 6),
        ("jul", 7), ("aug", 8), ("sep", 9), ("oct", 10), ("nov", 11), ("dec", 12)]


def test_without_the_zone_database_the_zone_is_a_fixed_utc8():
    code = ("import sys, datetime; sys.modules['zoneinfo'] = None\n"
            "from harbex.query.services.planner import corlith\n"
            "print(corlith._TZ.utcoffset(None), corlith.parse('', today=datetime.date(2026, 1, 1))['timezone'])")
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60,
                         env={**os.environ, "PYTHONPATH": str(BUILD / "python")})
    assert (run.returncode, run.stdout) == (0, "8:00:00 Asia/Shanghai\n"), run.stderr


# --- calendar arithmetic and numerals ----------------------------------------

@pytest.mark.parametrize("call,expected", [
    (lambda: corlith._fmt(D(2026, 3, 5)), "2026-03-05"),
    (lambda: corlith._fmt(D(2025, 12, 31)), "2025-12-31"),
    (lambda: corlith._fmt(D(7, 1, 2)), "0007-01-02"),
    (lambda: corlith._parsed_date("2024", "2", "29"), D(2024, 2, 29)),
    (lambda: corlith._parsed_date("2024", "05", "03"), D(2024, 5, 3)),
    (lambda: corlith._parsed_date("٢٠٢٤", "٥", "٣"), D(2024, 5, 3)),
    (lambda: corlith._parsed_date("2023", "2", "29"), None),
    (lambda: corlith._parsed_date("2024", "13", "1"), None),
    (lambda: corlith._parsed_date("2024", "4", "31"), None),
    (lambda: corlith._parsed_date("2024", "0", "10"), None),
    (lambda: corlith._parsed_date("0", "1", "1"), None),
    (lambda: corlith._parsed_date("2024", "x", "1"), None),
    (lambda: corlith._parsed_date("99999999999999999999", "1", "1"), None),
    (lambda: corlith._month_window(2024, 2), (D(2024, 2, 1), D(2024, 2, 29))),
    (lambda: corlith._month_window(2023, 2), (D(2023, 2, 1), D(2023, 2, 28))),
    (lambda: corlith._month_window(2026, 12), (D(2026, 12, 1), D(2026, 12, 31))),
    (lambda: corlith._quarter_window(2026, 1), (D(2026, 1, 1), D(2026, 3, 31))),
    (lambda: corlith._quarter_window(2026, 2), (D(2026, 4, 1), D(2026, 6, 30))),
    (lambda: corlith._quarter_window(2026, 3), (D(2026, 7, 1), D(2026, 9, 30))),
    (lambda: corlith._quarter_window(2026, 4), (D(2026, 10, 1), D(2026, 12, 31))),
    (lambda: corlith._clamp_last_year(D(2024, 2, 29)), D(2023, 2, 28)),
    (lambda: corlith._clamp_last_year(D(2025, 2, 28)), D(2024, 2, 28)),
    (lambda: corlith._clamp_last_year(D(2025, 3, 31)), D(2024, 3, 31)),
    (lambda: corlith._clamp_last_year(D(2025, 1, 1)), D(2024, 1, 1)),
])
def test_calendar_operations(call, expected):
    assert call() == expected


@pytest.mark.parametrize("text,expected", [
    ("30", 30), ("007", 7), ("0", 0), ("两", 2), ("十", 10), ("十五", 15), ("三十", 30), ("九十", 90),
    ("十一", None), ("二十五", None), ("一百", None), ("三五", None), ("", None),
    ("123456789012345678901234567890", 123456789012345678901234567890),
])
def test_num(text, expected):
    assert corlith._num(text) == expected


@pytest.mark.parametrize("call,error", [
    (lambda: corlith._month_window(2024, 13), ValueError),
    (lambda: corlith._quarter_window(2024, 0), ValueError),
    (lambda: corlith._clamp_last_year(D(1, 3, 1)), OverflowError),
])
def test_calendar_operations_refuse_what_no_caller_passes(call, error):
    with pytest.raises(error):
        call()


# --- negated spans and comparison masking ------------------------------------

@pytest.mark.parametrize("text,spans", [
    ("不看退货，再看销量", [(0, 4)]),
    ("不看退货再看销量", [(0, 4)]),
    ("排除亚马逊渠道的订单之后看汇总数据吧", [(0, 10)]),
    ("不看后面的数据", [(0, 7)]),
    ("周转天数(不含在途)", [(5, 10)]),
    ("按渠道统计销量不要按国家拆分也不要按品牌", [(7, 20)]),
    ("过滤掉测试SKU的数据和退款金额ABCDEF", [(0, 15)]),
    ("abc不看x.y z\n下一行", [(3, 14)]),
    ("不要;不要", [(0, 2), (3, 5)]),
    ("非常好", []), ("除非退货", []), ("区别用户", []), ("性别", []), ("类别加总", []),
    ("别用这个字段", [(0, 6)]), ("请别用品牌", [(1, 5)]), ("勿", [(0, 1)]),
    ("𠀋不看𠀋", [(1, 4)]),
    ("", []),
])
def test_negated_spans(text, spans):
    assert corlith.negated_spans(text) == spans


@pytest.mark.parametrize("func,text,expected", [
    (corlith.mask_negated_spans, "按渠道统计销量不要按国家拆分也不要按品牌", "按渠道统计销量 "),
    (corlith.mask_negated_spans, "不看退货，再看销量", " ，再看销量"),
    (corlith.mask_negated_spans, "上个月销量", "上个月销量"),
    (corlith.mask_comparison_clause, "本月销量同比去年同期", "本月销量" + " " * 6),
    (corlith.mask_comparison_clause, "今年销量与去年同期对比", "今年销量" + " " * 5 + "对比"),
    (corlith.mask_comparison_clause, "环比 上个月", " " * 6),
    (corlith.mask_comparison_clause, "2026年6月与2026年5月对比", "2026年6月与2026年5月对比"),
    (corlith.mask_comparison_clause, "和上年", "和上年"),
    (corlith.mask_comparison_clause, "销量较上周怎么样", "销量" + " " * 3 + "怎么样"),
    (corlith.mask_comparison_clause, "跟上个月比", " " * 4 + "比"),
    (corlith.mask_comparison_clause, "", ""),
])
def test_masks(func, text, expected):
    assert func(text) == expected


# --- main window: explicit dates, quarters and months (today 2025-05-10) -------

T1 = D(2025, 5, 10)
ALL_TIME = (None, None, "全部时间（用户明确要求不加日期筛选）", False)
DATES_AND_QUARTERS = [
    ("全部时间 2025-03-01至2025-03-15", ALL_TIME),
    ("不限日期，近7天", ALL_TIME),
    ("不加日期筛选", ALL_TIME),
    ("不需要任何时间筛选", ALL_TIME),
    ("2025-03-01至2025-03-15", ("2025-03-01", "2025-03-15", "明确日期范围 2025-03-01 至 2025-03-15", False)),
    ("2025年3月1日到3月15日", ("2025-03-01", "2025-03-15", "明确日期范围 2025-03-01 至 2025-03-15", False)),
    ("2024-12-20至2025-01-05", ("2024-12-20", "2025-01-05", "明确日期范围 2024-12-20 至 2025-01-05", False)),
    ("2024/1/1 – 2024/2/1", ("2024-01-01", "2024-02-01", "明确日期范围 2024-01-01 至 2024-02-01", False)),
    # a last day without its year before the first day is in the next year
    ("2024-12-20至01-05", ("2024-12-20", "2025-01-05", "明确日期范围 2024-12-20 至 2025-01-05", False)),
    # A range whose first day has no year: the year a single date gets, the
    # last day following into the next year when it would come first.
    # A range whose first day has no year: the latest such first day that
    # has begun (today 2025-05-10), the last day after it.
    ("3月1日到3月15日", ("2025-03-01", "2025-03-15", "明确日期范围 2025-03-01 至 2025-03-15；未写年份，按最近一次的3月1日（2025年）计", False)),
    ("11/1~11/15", ("2024-11-01", "2024-11-15", "明确日期范围 2024-11-01 至 2024-11-15；未写年份，按最近一次的11月1日（2024年）计", False)),
    ("12月20日到1月5日", ("2024-12-20", "2025-01-05", "明确日期范围 2024-12-20 至 2025-01-05；未写年份，按最近一次的12月20日（2024年）计", False)),
    ("3月1日到15日的销量", ("2025-03-01", "2025-03-15", "明确日期范围 2025-03-01 至 2025-03-15；未写年份，按最近一次的3月1日（2025年）计", False)),
    ("12月20日到2026年1月5日", ("2024-12-20", "2026-01-05", "明确日期范围 2024-12-20 至 2026-01-05；未写年份，按最近一次的12月20日（2024年）计", False)),
    ("3月20日到2025年1月5日", ("2025-03-20", "2025-03-20", "2025-03-20（单日）" + "；未写年份，按最近一次的3月20日（2025年）计", False)),
    ("3月20日到10日", ("2025-03-20", "2025-03-20", "2025-03-20（单日）" + "；未写年份，按最近一次的3月20日（2025年）计", False)),
    ("2月30日到3月5日", ("2025-04-11", "2025-05-10", "默认近30天（含今天，未识别到明确时间表述）", True)),  # no such day: no other date
    ("2025-02-30至2025-03-05", (None, None, None, None)),
    ("2025年Q3", ("2025-07-01", "2025-09-30", "2025年第3季度", False)),
    ("2025q3", ("2025-07-01", "2025-09-30", "2025年第3季度", False)),
    ("2025年第三季度", ("2025-07-01", "2025-09-30", "2025年第3季度", False)),
    ("2025三季度", ("2025-07-01", "2025-09-30", "2025年第3季度", False)),
    ("去年第二季度", ("2024-04-01", "2024-06-30", "2024年第2季度", False)),
    ("今年Q4", ("2025-10-01", "2025-12-31", "2025年第4季度", False)),
    ("Q4", ("2024-10-01", "2024-12-31", "2024年第4季度；未写年份，按最近一次的第4季度（2024年）计", False)),
    ("1季度", ("2025-01-01", "2025-03-31", "2025年第1季度；未写年份，按最近一次的第1季度（2025年）计", False)),
    ("前年Q4", ("2023-10-01", "2023-12-31", "2023年第4季度", False)),
    ("上年 q 3", ("2024-07-01", "2024-09-30", "2024年第3季度", False)),
    ("Q1和去年Q2", ("2024-04-01", "2024-06-30", "2024年第2季度", False)),
    ("SKUQ2", (None, None, None, None)),
    ("本季度", ("2025-04-01", "2025-05-10", "本季度（季度首日至今天）", False)),
    ("qtd", ("2025-04-01", "2025-05-10", "本季度（季度首日至今天）", False)),
    ("上季度", ("2025-01-01", "2025-03-31", "上季度（2025年第1季度）", False)),
    ("this quarter", ("2025-04-01", "2025-05-10", "本季度（季度首日至今天）", False)),
    ("last quarter", ("2025-01-01", "2025-03-31", "上季度（2025年第1季度）", False)),
    ("3月5日", ("2025-03-05", "2025-03-05", "2025-03-05（单日）；未写年份，按最近一次的3月5日（2025年）计", False)),
    ("12月31日", ("2024-12-31", "2024-12-31", "2024-12-31（单日）；未写年份，按最近一次的12月31日（2024年）计", False)),
    ("今年12月31日", ("2025-12-31", "2025-12-31", "2025-12-31（单日）", False)),
    ("1.5倍", (None, None, None, None)),  # an amount, no date
    ("11月", ("2024-11-01", "2024-11-30", "2024年11月（自然月）；未写年份，按最近一次的11月（2024年）计", False)),
    ("今年11月", ("2025-11-01", "2025-11-30", "2025年11月（自然月）", False)),
    ("去年的11月", ("2024-11-01", "2024-11-30", "2024年11月（自然月）", False)),
    ("3月和4月", ("2025-03-01", "2025-03-31", "2025年3月（自然月）；未写年份，按最近一次的3月（2025年）计", False)),
    ("May 2024的数据", ("2024-05-01", "2024-05-31", "2024年5月（自然月）", False)),  # a Chinese word after the year
    ("数据 May 2024", ("2024-05-01", "2024-05-31", "2024年5月（自然月）", False)),
    ("近3月", ("2025-02-10", "2025-05-10", "近3个月（按90天计，含今天）", False)),  # a count of months
]
DEFAULT_T1 = ("2025-04-11", "2025-05-10", "默认近30天（含今天，未识别到明确时间表述）", True)


@pytest.mark.parametrize("question,expected", DATES_AND_QUARTERS + [
    ("一季度", ("2025-01-01", "2025-03-31", "2025年第1季度；未写年份，按最近一次的第1季度（2025年）计", False)),
    ("不要上季度的数据", DEFAULT_T1),
    ("环比上季度", DEFAULT_T1),
])
def test_window_dates_quarters_and_months(question, expected):
    if expected[0] is None and expected[2] is None:
        expected = DEFAULT_T1  # the rule passes and nothing later applies
    assert window(question, T1) == expected


def test_previous_quarter_in_the_first_quarter():
    assert window("上季度", D(2025, 2, 10)) == ("2024-10-01", "2024-12-31", "上季度（2024年第4季度）", False)


# --- main window: years, relative spans, days, weeks (today Wed 2025-03-12) ----

T2 = D(2025, 3, 12)
DEFAULT_T2 = ("2025-02-11", "2025-03-12", "默认近30天（含今天，未识别到明确时间表述）", True)
RELATIVE = [
    (["近半年", "过去 半年"], ("2024-09-14", "2025-03-12", "近半年（按180天计，含今天）", False)),
    (["上半年"], ("2025-01-01", "2025-06-30", "2025年上半年；未写年份，按最近一次的上半年（2025年）计", False)),
    (["下半年"], ("2024-07-01", "2024-12-31", "2024年下半年；未写年份，按最近一次的下半年（2024年）计", False)),
    (["今年下半年"], ("2025-07-01", "2025-12-31", "2025年下半年", False)),
    (["去年下半年"], ("2024-07-01", "2024-12-31", "2024年下半年", False)),
    (["2023年上半年"], ("2023-01-01", "2023-06-30", "2023年上半年", False)),
    (["2024 年下半年"], ("2024-07-01", "2024-12-31", "2024年下半年", False)),  # the year before a blank is its year
    (["2023年", "2023年全年"], ("2023-01-01", "2023-12-31", "2023年全年", False)),
    (["今年", "年初以来", "ytd", "今年今天", "year-to-date", "this year"], ("2025-01-01", "2025-03-12", "今年（1月1日至今天）", False)),
    (["去年", "上年", "last year"], ("2024-01-01", "2024-12-31", "去年（2024年全年）", False)),
    (["近半年去年"], ("2024-09-14", "2025-03-12", "近半年（按180天计，含今天）", False)),
    (["近7天", "最近7日", "前7天", "近07天", "近 7 DAYS", "近7days", "近7TIAN", "最7天", "last 7 days",
      "in the Past 7 Days"],
     ("2025-03-06", "2025-03-12", "近7天（含今天）", False)),
    (["最近两周"], ("2025-02-27", "2025-03-12", "近2周（含今天）", False)),
    (["近一个月"], ("2025-02-11", "2025-03-12", "近1个月（按30天计，含今天）", False)),
    (["前3个月"], ("2024-12-13", "2025-03-12", "近3个月（按90天计，含今天）", False)),
    (["近4个季度"], ("2024-03-18", "2025-03-12", "近4个季度（按360天计，含今天）", False)),
    (["过去2季度"], ("2024-09-14", "2025-03-12", "近2个季度（按180天计，含今天）", False)),
    (["前两天"], ("2025-03-11", "2025-03-12", "近2天（含今天）", False)),
    (["大前日", "大前天"], ("2025-03-09", "2025-03-09", "大前天", False)),
    (["前天"], ("2025-03-10", "2025-03-10", "前天", False)),
    (["昨日", "yesterday's units"], ("2025-03-11", "2025-03-11", "昨天", False)),
    (["今日", "TODAY"], ("2025-03-12", "2025-03-12", "今天", False)),
    (["本周", "wtd", "本周本月", "this week"], ("2025-03-10", "2025-03-12", "本周（周一至今天）", False)),
    (["上周", "上周上月", "上一周", "上个周", "上礼拜", "上个礼拜", "上星期", "gross profit by brand last week", "previous week"],
     ("2025-03-03", "2025-03-09", "上周（周一至周日）", False)),
    (["上上周"], ("2025-02-24", "2025-03-02", "上上周（周一至周日，2025-02-24 至 2025-03-02）", False)),
    (["上周五"], ("2025-03-07", "2025-03-07", "上周五（2025-03-07）", False)),
    (["本月以来", "MTD", "这个月以来", "本月初至今", "month to date"], ("2025-03-01", "2025-03-12", "本月（1日至今天）", False)),
    (["本月", "this month"], ("2025-03-01", "2025-03-31", "本月（整月，1日至月末）", False)),
    (["上个月", "上一个月", "Last Month revenue by country", "revenue last month in USD"],
     ("2025-02-01", "2025-02-28", "上月（自然月）", False)),
    (["近一年", "最近一年", "过去1年"], ("2024-03-13", "2025-03-12", "近1年（按365天计，含今天）", False)),
    (["", "近0天", "近十二个月", "近十二个月和近7天", "SMTD", "当天", "last 0 days", "lastmonth", "next week",
      "todays"], DEFAULT_T2),
    # a period after a comparison word is the comparison's, never the main window
    (["销量较上周怎么样", "跟上个月比销量", "与上季度相比的广告费", "和上周对比"], DEFAULT_T2),
]


@pytest.mark.parametrize("question,expected", [(q, e) for qs, e in RELATIVE for q in qs])
def test_window_relative_rules(question, expected):
    assert window(question, T2) == expected


@pytest.mark.parametrize("question,today,expected", [
    ("本周", D(2025, 3, 10), ("2025-03-10", "2025-03-10", "本周（周一至今天）", False)),
    ("上周", D(2025, 3, 10), ("2025-03-03", "2025-03-09", "上周（周一至周日）", False)),
    ("本周", D(2025, 3, 16), ("2025-03-10", "2025-03-16", "本周（周一至今天）", False)),
    ("上月", D(2025, 1, 1), ("2024-12-01", "2024-12-31", "上月（自然月）", False)),
    ("今年", D(2025, 1, 1), ("2025-01-01", "2025-01-01", "今年（1月1日至今天）", False)),
    ("本月", D(2024, 2, 29), ("2024-02-01", "2024-02-29", "本月（整月，1日至月末）", False)),
    ("上月", D(2024, 2, 29), ("2024-01-01", "2024-01-31", "上月（自然月）", False)),
])
def test_window_relative_rules_at_calendar_edges(question, today, expected):
    assert window(question, today) == expected


# --- calendar month matching -------------------------------------------------

@pytest.mark.parametrize("text,pairs", [
    ("2026年5月与2025年5月", [("2026", 5), ("2025", 5)]),
    ("5月和6月", [(None, 5), (None, 6)]),
    ("10月份和11月份", [(None, 10), (None, 11)]),
    ("库龄超过3个月", []),
    *[(t, []) for t in ["超过3月", "超3月", "不少于3月", "账龄3月", "周转3月", "超过 3 月", "3月以上", "3月 以上",
                        "3月份以上", "3月份数量", "3月区间"]],
    ("近3月", [(None, 3)]),
    ("至少" + " " * 6 + "3月", []),
    ("至少" + " " * 7 + "3月", [(None, 3)]),
    ("2026年3月以上", [("2026", 3)]),
    ("2026 5月", [(None, 5)]),
    ("今年3月和去年3月", [(None, 3), (None, 3)]),
    ("15月", []),                 # no month inside a longer number
    ("2026年13月", []),
    ("2026年05月", [("2026", 5)]),  # a two-digit month keeps its year
    ("9999年1月", []),            # a year outside the pattern's reach names no month of today's
    ("2026.5月", [("2026", 5), (None, 5)]),
    ("2026/05", [("2026", 5)]),
    ("2026/5/1", []),
    ("2026-05-01至2026-05-31", []),
    ("May 2026 vs 2026-04", [("2026", 5), ("2026", 4)]),
    ("Sept. 2025", [("2025", 9)]),
    ("September, 2025", [("2025", 9)]),
    ("2025-oct", [("2025", 10)]),
    ("MAY 2026", [("2026", 5)]),
    ("june2026", [("2026", 6)]),
    ("2024 Jan", [("2024", 1)]),
    ("2024/may", [("2024", 5)]),
    ("销量May 2026", [("2026", 5)]),
    ("2026 May的销量", [("2026", 5)]),
    ("mayday 2025", []),
    ("May", []),
    ("上个月与2026年4月对比", [("2026", 4)]),
    ("", []),
])
def test_calendar_month_matches(text, pairs):
    assert list(corlith._calendar_month_matches(text)) == pairs


# --- explicit comparison period (today 2026-07-15, primary June 2026) ----------

T3 = D(2026, 7, 15)
JUNE = (D(2026, 6, 1), D(2026, 6, 30))
MAY_MONTH = ("2026-05-01", "2026-05-31", "显式对比自然月")
MAY_RANGE = ("2026-05-01", "2026-05-31", "显式对比周期")


@pytest.mark.parametrize("question,primary,expected", [
    ("2026年6月与2026年5月对比", JUNE, MAY_MONTH),
    ("对比6月(2026-06-01~2026-06-30)与5月(2026-05-01~2026-05-31)", JUNE, MAY_RANGE),
    ("对比6月(2026-06-01~2026-06-30)与5月(2026-05-01~2026-05-31)", None, ("2026-06-01", "2026-06-30", "显式对比周期")),
    ("6月销量和环比", JUNE, None),
    ("2026年6月销量同比", JUNE, None),
    ("6月5月", JUNE, None),
    ("6月和12月", JUNE, ("2025-12-01", "2025-12-31", "显式对比自然月")),  # the latest December begun
    ("6月 vs 5月", JUNE, MAY_MONTH),
    ("6月VS5月", JUNE, MAY_MONTH),
    ("6月vs.5月", JUNE, MAY_MONTH),
    ("6月比较5月", JUNE, MAY_MONTH),
    ("对比期2026/05/01至2026/05/31", JUNE, MAY_RANGE),
    ("6月与2026-05-01至06-30", JUNE, ("2026-05-01", "2026-06-30", "显式对比周期")),
    ("6月与2026-05-31至2026-05-01", JUNE, None),
    ("6月与2026-02-01至2026-02-30", JUNE, None),
    ("对比5月和2026-04-01至2026-04-30", JUNE, ("2026-04-01", "2026-04-30", "显式对比周期")),
    ("6月与2026年5月1日至2026年5月31日", JUNE, MAY_RANGE),
    ("6月对比库龄超过3月", JUNE, None),
    ("2026年6月对比2026年6月", JUNE, None),
    ("6月对比May 2025", JUNE, ("2025-05-01", "2025-05-31", "显式对比自然月")),
    ("销量和利润 6月 5月", JUNE, MAY_MONTH),
])
def test_explicit_comparison(question, primary, expected):
    got = corlith._explicit_comparison(question, T3, primary=primary)
    if expected is None:
        assert got is None
    else:
        assert list(got.items()) == [("type", "explicit_period"), ("start", expected[0]), ("end", expected[1]),
                                     ("label_zh", expected[2])]


# --- the command-line program ------------------------------------------------

PROGRAM = BUILD / "bin" / "corlith"


@pytest.mark.parametrize("args,question", [
    (["上个月", "环比"], "上个月 环比"),
    (["2026年6月与2026年5月对比"], "2026年6月与2026年5月对比"),
    (["全部时间"], "全部时间"),
    (["  近7天", "同比 "], "  近7天 同比 "),
])
def test_program_prints_the_record_as_json(args, question):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}
    run = subprocess.run([str(PROGRAM), *args], capture_output=True, env=env, timeout=60)
    assert (run.returncode, run.stderr) == (0, b"")
    today = D.fromisoformat(json.loads(run.stdout)["reference_date"])
    # The program reads the clock, so its record says so.
    record = {**corlith.parse(question, today=today), "resolution_source": corlith.parse(question)["resolution_source"]}
    assert run.stdout == (json.dumps(record, ensure_ascii=False, indent=1) + "\n").encode("utf-8")


def test_program_reports_the_date_range_error_naming_the_words():
    run = subprocess.run([str(PROGRAM), "近999999天"], capture_output=True, timeout=60)
    assert run.returncode != 0 and run.stdout == b""
    assert b"OverflowError" in run.stderr and "「近999999天」".encode() in run.stderr


@pytest.mark.parametrize("args,status,stream", [(["--help"], 0, "stdout"), (["-h"], 0, "stdout"), ([], 2, "stderr")])
def test_program_answers_help_and_no_arguments_with_its_usage(args, status, stream):
    run = subprocess.run([str(PROGRAM), *args], capture_output=True, timeout=60)
    assert run.returncode == status
    assert getattr(run, stream).startswith(b"usage: corlith") and b"reference_date" not in run.stdout


def test_importing_the_module_prints_nothing():
    run = subprocess.run([sys.executable, "-c", "import harbex.query.services.planner.corlith"],
                         capture_output=True, env={**os.environ, "PYTHONPATH": str(BUILD / "python")}, timeout=60)
    assert (run.returncode, run.stdout, run.stderr) == (0, b"", b"")


# --- rules reached through their rarer spellings --------------------------
# Each rule is tried only when the question holds a character its pattern
# needs; these spell the needed character the uncommon way (a letter that
# matches only when case is ignored, a full-width or dash range mark, a
# lower-case abbreviation, a date mark instead of 月).

@pytest.mark.parametrize("question,label", [
    ("近3dayſ", "近3天（含今天）"),
    ("2026 ſep，销量", "2026年9月（自然月）"),
    ("2026-01-01～2026-01-31", "明确日期范围 2026-01-01 至 2026-01-31"),
    ("2026年1月1日—1月5日", "明确日期范围 2026-01-01 至 2026-01-05"),
    ("2026年1月1日–1月5日", "明确日期范围 2026-01-01 至 2026-01-05"),
    ("qtd销量", "本季度（季度首日至今天）"),
    ("ytd", "今年（1月1日至今天）"),
    ("wtd", "本周（周一至今天）"),
    ("mtd", "本月（1日至今天）"),
    ("2026.5.3", "2026-05-03（单日）"),
    ("5/3", "2026-05-03（单日）；未写年份，按最近一次的5月3日（2026年）计"),
    ("5 / 3", "2026-05-03（单日）；未写年份，按最近一次的5月3日（2026年）计"),
    ("5月\u3000 3日", "2026-05-03（单日）；未写年份，按最近一次的5月3日（2026年）计"),
    ("2026/11", "2026年11月（自然月）"),
    ("去年q1", "2025年第1季度"),
    ("2026q2", "2026年第2季度"),
])
def test_rules_fire_on_their_rarer_spellings(question, label):
    assert corlith._window(question, D(2026, 6, 10))[2:] == (label, False)


@pytest.mark.parametrize("question,comparison", [
    ("2026年5月的销量 vs 2025 ſep", ("explicit_period", "2025-09-01", "2025-09-30")),
    ("2026年5月的销量vs 2025-04", ("explicit_period", "2025-04-01", "2025-04-30")),
    ("上周销量，较上周", ("period_over_period", "2026-05-25", "2026-05-31")),
])
def test_comparisons_found_through_rarer_cues(question, comparison):
    c = corlith.parse(question, today=D(2026, 6, 10))["comparison"]
    assert (c["type"], c["start"], c["end"]) == comparison


# --- wordings once read as another window ----------------------------------

T = D(2026, 11, 20)  # a Friday


@pytest.mark.parametrize("question,window", [
    # a written year kept
    ("2024年05月的销量", ("2024-05-01", "2024-05-31")),
    ("去年05月的销量", ("2025-05-01", "2025-05-31")),
    ("2024年jan的销量", ("2024-01-01", "2024-01-31")),
    ("VS2025 Jan的销量", ("2025-01-01", "2025-01-31")),
    # spans read whole
    ("近一年半的销量", ("2025-05-25", "2026-11-20")),
    ("11月月中的销量", ("2026-11-11", "2026-11-20")),
    ("5月1-3日的销量", ("2026-05-01", "2026-05-03")),
    ("上个月1-10号的销量", ("2026-10-01", "2026-10-10")),
    ("2027年5月31-2027年11月15", ("2027-05-31", "2027-11-15")),
    ("广告花费 6 月 9 日", ("2026-06-09", "2026-06-09")),
    ("近 1季度的销量", ("2026-08-23", "2026-11-20")),
    ("11月到2025年2月", ("2024-11-01", "2025-02-28")),      # only the last month writes its year
    ("去年11月至今年2月", ("2025-11-01", "2026-02-28")),    # 至今年 is not 至今
    # week words after 按
    ("按上个周看销量", ("2026-11-09", "2026-11-15")),
    ("按上上周看销量", ("2026-11-02", "2026-11-08")),
    # periods said without 个, 全年 alone
    ("这季度的销量", ("2026-10-01", "2026-11-20")),
    ("这月的销量", ("2026-11-01", "2026-11-30")),
    ("全年的销量", ("2026-01-01", "2026-12-31")),
    # today left out, 截至 a day before the period
    ("近7天的销量，今天不算", ("2026-11-13", "2026-11-19")),
    ("本月不含今天的销量", ("2026-11-01", "2026-11-19")),
    ("截至昨天本月累计销量", ("2026-11-01", "2026-11-19")),
    ("今年截至昨天累计销量", ("2026-01-01", "2026-11-19")),
])
def test_wordings_are_read_whole_with_their_year(question, window):
    record = corlith.parse(question, today=T)
    assert (record["start"], record["end"]) == window
    assert [kind for _, _, kind in corlith._time_spans(question, today=T) if kind == "unread"] == []


@pytest.mark.parametrize("question,comparison", [
    ("第三季度毛利同比去年", ("2025-07-01", "2025-09-30")),    # that quarter, not the whole year
    ("Q3 ACOS 同比去年", ("2025-07-01", "2025-09-30")),
    ("2026年3月销量环比上月", ("2026-02-01", "2026-02-28")),   # the month before the window
    ("2026年5月环比上个月", ("2026-04-01", "2026-04-30")),
])
def test_a_rate_against_last_period_compares_with_the_window_own(question, comparison):
    got = corlith.parse(question, today=T)["comparison"]
    assert (got["start"], got["end"]) == comparison


@pytest.mark.parametrize("question", [
    "上周期的销量",             # a cycle, not last week
    "排除沃尔玛和10月份的销量",  # the month is excluded with the retailer
    "不要大前天的数据",          # 大前天 is not split into 前天
    "不要环比上个月",
    "v2.3的销量",                # a version, not 2 March
    "2026年13月的销量",          # impossible dates: no other date
    "2026年2月30日的销量",
    "9999年1月的销量",
])
def test_wordings_that_name_no_window_are_read_as_none(question):
    record = corlith.parse(question, today=T)
    assert record["is_default"], record["label_zh"]


@pytest.mark.parametrize("question", ["2026年13月的销量", "2026年2月30日的销量"])
def test_an_impossible_date_is_asked_about(question):
    assert any(kind == "unread" for _, _, kind in corlith._time_spans(question, today=T))


@pytest.mark.parametrize("question,today,window", [
    ("明天的销量", T, ("2026-11-21", "2026-11-21")),
    ("下周的销量", T, ("2026-11-23", "2026-11-29")),
    ("下周三的销量", T, ("2026-11-25", "2026-11-25")),
    ("下个月的销量", T, ("2026-12-01", "2026-12-31")),
    ("下季度的销量", D(2026, 12, 31), ("2027-01-01", "2027-03-31")),
    ("明年的预算", T, ("2027-01-01", "2027-12-31")),
    ("今年感恩节的销量", T, ("2026-11-26", "2026-11-26")),
])
def test_a_period_after_today_is_read_and_labelled_still_to_come(question, today, window):
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == window
    assert "尚未到来" in record["label_zh"]


@pytest.mark.parametrize("question,words", [
    ("近999999天的销量", "近999999天"),
    ("最近100000个季度", "最近100000个季度"),
    ("sales in the last 99999999 days", "in the last 99999999 days"),
])
def test_a_count_beyond_the_calendar_names_its_words(question, words):
    with pytest.raises(OverflowError, match="「" + words + "」"):
        corlith.parse(question, today=T)


@pytest.mark.parametrize("question,window,comparison", [
    ("H1 sales", ("2026-01-01", "2026-06-30"), None),
    ("2025 H2 sales", ("2025-07-01", "2025-12-31"), None),
    ("H2 2025的销量", ("2025-07-01", "2025-12-31"), None),
    ("Q3 sales yoy", ("2026-07-01", "2026-09-30"), ("2025-07-01", "2025-09-30")),
    ("sales last quarter vs same period last year", ("2026-07-01", "2026-09-30"), ("2025-07-01", "2025-09-30")),
    ("last month gmv year over year", ("2026-10-01", "2026-10-31"), ("2025-10-01", "2025-10-31")),
    ("last weekend revenue", ("2026-11-14", "2026-11-15"), None),
    ("the day before yesterday orders", ("2026-11-18", "2026-11-18"), None),
    ("orders last Saturday", ("2026-11-14", "2026-11-14"), None),          # 上周六
    ("Q3 so far", ("2026-07-01", "2026-09-30"), None),                    # Q3 over: all of it
    ("sales from Dec 1 to today", ("2025-12-01", "2026-11-20"), None),
    ("gross profit by country for Q4 so far", ("2026-10-01", "2026-11-20"), None),
    ("上个月整月的销量", ("2026-10-01", "2026-10-31"), None),
])
def test_english_periods_and_year_over_year(question, window, comparison):
    record = corlith.parse(question, today=T)
    assert (record["start"], record["end"]) == window
    got = record["comparison"]
    assert (got and (got["start"], got["end"])) == (comparison or None)
    assert [kind for _, _, kind in corlith._time_spans(question, today=T) if kind == "unread"] == []
