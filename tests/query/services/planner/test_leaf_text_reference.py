"""The native time-window parser and field-term scans answer exactly as the
plain-Python version that bench/planner_text.py runs beside them, key order
included, over the benchmark's corpus, a held-out corpus of other wordings,
and a few texts that stress normalisation and the scans' shared memory of
the last question."""
import datetime as dt
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[4] / "bench"))
import planner_text  # noqa: E402
import planner_text_reference as reference  # noqa: E402
from harbex.query.services.planner import corlith, hollin  # noqa: E402

TODAY = planner_text.TODAY


def answers(time_parser, scans, q, term="销量", today=TODAY):
    record = time_parser.parse(q, today=today)
    comparison = record["comparison"]
    return (list(record.items()), comparison and list(comparison.items()),
            list(scans.requested_canonical_fields(q).items()), scans.sales_person_dimension_requested(q),
            list(scans.colloquial_metric_fields(q).items()), scans.has_standalone_term_occurrence(term, q),
            scans.has_standalone_term_occurrence(q, term))


@pytest.mark.parametrize("questions", [
    planner_text.corpus(),
    planner_text.corpus(seed=11, words=planner_text.HELD_OUT),
], ids=["bench", "held-out"])
def test_the_corpora_get_the_same_answers(questions):
    wrong = [q for q in questions if answers(reference, reference, q) != answers(corlith, hollin, q)]
    assert wrong == []


STRESS = [
    "", "   ", "\u3000ＧＭＶ\u3000", "销 售 额", "Straße的CTR", "ﬁ销量", "ＴＥＡＭ＿ＵＳＥＲＮＡＭＥ",
    "查询价格，询价", "毛利率和广告占比", "卖了 多少钱", "多少单价", "按销售 额", "销售：张三", "12月31日到1月5日",
    "11月1日到15日", "2024-12-20至01-05", "近十二个月和近7天", "近7DAYS", "Sept. 2025 vs 2025-08", "不看后面的数据",
    "对比6月(2026-06-01~2026-06-30)与5月(2026-05-01~2026-05-31)", "销量较上周怎么样", "库龄超过3月的SKU",
    # periods without a year, parts of months and weeks, two periods compared
    "11月份的销量", "Q4的毛利", "12月20日到1月2日", "去年11月", "前年的3月5日", "11月1日至今", "3月5日到现在", "12月上旬",
    "上个月下旬", "2月前10天", "上月底的库存", "3.1-3.15", "1.5w以上的SKU", "2.5%的转化率", "上上周", "上周三", "上周末",
    "周日的销量", "周末", "这周五和上周五", "上周日本的销量", "今年一季度和去年四季度比", "上个月和去年同月比", "昨天比前天",
    "上周销量较前一周", "本月较上月同期", "本月销量同比去年同期", "当前库存", "1季度", "上礼拜", "下半年", "2月29日", "近3月",
    "上一个月的销量", "本月各部门销售额环比上月", "前三季度", "前3个季度", "近7天和前7天对比", "近2周较前两周", "11月和12月的销量对比", "2026年11月与10月对比", "去年11月和12月比", "今年3月和去年3月",
    # ranges with a dash, weekday ranges, periods up to today, English words, two periods without a year
    "11月25日-12月5日各渠道的销量", "12月1号-15号", "上周一到上周三", "上周一至周三", "周五到周一", "上上周五至上周二",
    "本月初至今", "上周至今", "Q4至今", "本季度至今", "去年至今", "上月同期的销量", "这个月以来", "3月1号至今",
    "last month revenue by country", "gross profit by brand last week", "yesterday's units", "Today", "this week",
    "orders in the last 7 days", "past 3 months", "last 2 quarters", "Revenue YTD", "year-to-date", "month to date",
    "this quarter", "last quarter", "this year", "last year", "in November", "sept sales", "in may", "may I see",
    "nov 2025", "next week", "today_sales", "11月和10月比", "1月和12月比", "12月和1月比", "Q1和Q4比",
    "11月25日 - 12月5日", "11月的销量 last week",
    "gmv last week vs the week after", "上周一到下周三", "周五到周一", "去年12月至今", "近7天至今",
    "thıs week", "İn may", "laſt 7 days", "laſt Kelvin", "paſt 2 weeks",
]


@pytest.mark.parametrize("today", [TODAY, dt.date(2025, 1, 1), dt.date(2024, 2, 29), dt.date(2027, 1, 4),
                                   dt.date(2026, 12, 31), dt.date(2026, 3, 31)])
def test_stress_texts_get_the_same_answers(today):
    for q in STRESS:
        assert answers(reference, reference, q, today=today) == answers(corlith, hollin, q, today=today), q


def test_an_equal_question_of_another_object_and_a_new_question_are_read_afresh():
    first, second = "上个月各渠道的销售额卖了多少个", "本周按销售员的销量"
    for q in (first, second, "".join(list(first)), second[:3] + second[3:], first):
        assert answers(corlith, hollin, q) == answers(reference, reference, q)


def test_a_window_beyond_the_calendar_fails_on_both_sides():
    for parse in (reference.parse, corlith.parse):
        with pytest.raises(OverflowError):
            parse("近999999天", today=TODAY)
