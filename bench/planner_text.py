#!/usr/bin/env python3
"""The planner's text work on one corpus of generated questions (plain,
full-width and mixed, about 24 characters): the runtime's normalisation next
to unicodedata.normalize("NFKC", s).casefold().strip(), and the per-question
time of corlith.parse plus the four hollin scans the planner runs on every
question, next to the plain-Python version of the same work
(planner_text_reference.py), side by side on this corpus and on a held-out
one built from other words. Medians over the corpus, in microseconds."""
import datetime as dt
import os
import pathlib
import random
import statistics
import sys
import time
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "testing"))

import rtprobe  # noqa: E402

sys.path.insert(0, str(ROOT / "bench"))
import planner_text_reference as reference  # noqa: E402

from harbex.query.services.planner import corlith, hollin  # noqa: E402

TODAY = dt.date(2026, 6, 10)
SUBJECTS = ["各渠道", "各国家", "按事业部", "各店铺", "按品牌", "各SKU", "亚马逊", "各销售员", "九部"]
METRICS = ["销售额", "销量", "订单量", "毛利率", "GMV", "广告费", "库存", "ACOS", "退款率", "业绩"]
TIMES = ["上个月", "近7天", "今年Q1", "2026年5月", "上周", "昨天", "本月", "近30天", "", "去年同期"]
TAILS = ["", "，环比", "，同比", "排名前10", "？", "（不含测试部）", "和利润", "的趋势"]


def full_width(text):
    out = []
    for ch in text:
        if "!" <= ch <= "~":
            out.append(chr(ord(ch) + 0xFEE0))
        elif ch == " ":
            out.append("\u3000")
        else:
            out.append(ch)
    return "".join(out)


# The held-out words: other time wordings (ranges, quarters, English and
# numeric months, comparisons, all time), negations, sales-person and
# colloquial wordings, ASCII metric names.
HELD_OUT = {
    "openers": ["统计", "查看", "分析一下", "列出", "帮我查", "", "请问"],
    "times": ["近两周", "本季度", "2025-03-01至2025-03-15", "上半年", "去年Q4", "11月1日到11月15日", "昨日", "本周",
              "MTD", "近3个月", "2026年5月与2026年4月对比", "过去 半年", "上季度", "今年第二季度", "前天", "2024年",
              "Jan 2026", "2026/05", "近90天", "大前天", "这个月", "年初至今", "5月3日", "全部时间", "不限日期",
              "近十五天", "上个月环比", "去年同期", "较上周", "库龄超过3月", "2026年6月对比2026年5月", "Q3", "近7days"],
    "subjects": ["各品类", "按团队", "按销售员", "每位销售", "销售为张三", "各平台", "按集团事业部", "各ASIN", "各站点",
                 "按销售负责人", "team_username", "所有销售", "按 销售 分组"],
    "metrics": ["销售金额", "出单量", "毛利润", "毛利率", "广告占比", "CTR", "ＧＭＶ", "采购成本", "成交额", "营业额",
                "广告花费", "销售情况", "销售数据", "收入"],
    "tails": ["", "，不要按国家拆分", "，排除亚马逊渠道", "（不含退款）", "卖了多少钱", "有多少单", "广告花了多少", "怎么样",
              "，同比去年同期", "，查询一下", "统计量", "，别加日期", "卖了多少个"],
    "closers": ["", "，按周汇总", "，谢谢！", "，只看德国站", "吧"],
}
BENCH = {
    "openers": ["帮我看一下", "请统计", "我想知道", "查询"],
    "times": TIMES, "subjects": SUBJECTS, "metrics": METRICS, "tails": TAILS,
    "closers": ["", "，按月汇总", "，谢谢", "，只看美国站"],
}


def corpus(n=2000, seed=7, words=BENCH):
    rng = random.Random(seed)
    questions = []
    for i in range(n):
        q = rng.choice(words["times"]) + rng.choice(words["subjects"]) + "的" + rng.choice(words["metrics"])
        q += rng.choice(words["tails"])
        q = rng.choice(words["openers"]) + q + rng.choice(words["closers"])
        kind = i % 3
        if kind == 1:
            q = full_width(q)
        elif kind == 2:
            q = "".join(full_width(ch) if rng.random() < 0.4 else ch for ch in q) + rng.choice(["", "\u3000", " "])
        questions.append(q)
    return questions


def per_item(fn, items, rounds=5):
    best = []
    for item in items:
        fn(item)
    for _ in range(rounds):
        times = []
        for item in items:
            t0 = time.perf_counter_ns()
            fn(item)
            times.append(time.perf_counter_ns() - t0)
        best.append(statistics.median(times) / 1000)
    return min(best)


def scans_of(time_parser, fields):
    """The five calls the planner makes on every question, on one side,
    each looked up on its module as the planner does."""
    def scans(q):
        time_parser.parse(q, today=TODAY)
        fields.requested_canonical_fields(q)
        fields.sales_person_dimension_requested(q)
        fields.colloquial_metric_fields(q)
        fields.has_standalone_term_occurrence("销量", q)
    return scans


planner_scans = scans_of(corlith, hollin)
reference_scans = scans_of(reference, reference)


def results(time_parser, scans, q):
    """What the five calls return, dicts as item lists so that key order counts."""
    record = time_parser.parse(q, today=TODAY)
    comparison = record["comparison"]
    return (list(record.items()), comparison and list(comparison.items()),
            list(scans.requested_canonical_fields(q).items()), scans.sales_person_dimension_requested(q),
            list(scans.colloquial_metric_fields(q).items()), scans.has_standalone_term_occurrence("销量", q))


def differences(questions):
    """The questions on which the plain-Python scans answer otherwise."""
    return [q for q in questions if results(reference, reference, q) != results(corlith, hollin, q)]


def side_by_side(questions, rounds=9, chunk=500):
    """Per-question time of the native and the plain-Python scans, in
    microseconds: the corpus in chunks, each chunk run by both sides in turn
    several times and the best time of each side kept, so that a burst of
    load on the machine falls on one round of one chunk, not on one side."""
    totals = {planner_scans: 0, reference_scans: 0}
    for i in range(0, len(questions), chunk):
        part = questions[i:i + chunk]
        best = {fn: float("inf") for fn in totals}
        for _ in range(rounds):
            for fn in totals:
                t0 = time.perf_counter_ns()
                for q in part:
                    fn(q)
                best[fn] = min(best[fn], time.perf_counter_ns() - t0)
        for fn in totals:
            totals[fn] += best[fn]
    return totals[planner_scans] / len(questions) / 1000, totals[reference_scans] / len(questions) / 1000


def main():
    questions = corpus()
    print(f"{len(questions)} questions, {statistics.mean(map(len, questions)):.1f} characters on average")
    python = per_item(lambda s: unicodedata.normalize("NFKC", s).casefold().strip(), questions)
    batch = []
    for _ in range(20):
        t0 = time.perf_counter_ns()
        rtprobe.normalize_all(questions)
        batch.append((time.perf_counter_ns() - t0) / len(questions) / 1000)
    native = min(batch)
    called = per_item(hollin.normalize, questions)
    print(f"normalisation: runtime {native:.3f} µs per text, unicodedata.normalize+casefold+strip {python:.3f} µs: "
          f"{python / native:.1f}x")
    print(f"  through a Python call per text (hollin.normalize): {called:.3f} µs, {python / called:.1f}x")
    for name, subset in (("plain", questions[0::3]), ("full-width", questions[1::3]), ("mixed", questions[2::3])):
        print(f"corlith.parse + 4 hollin scans, {name:10s}: {per_item(planner_scans, subset):.2f} µs per question")
    print(f"corlith.parse alone, mixed: {per_item(lambda q: corlith.parse(q, today=TODAY), questions[2::3]):.2f} µs")
    held_out = corpus(seed=11, words=HELD_OUT)
    for name, items in (("bench corpus", questions), ("held-out corpus", held_out)):
        wrong = differences(items)
        if wrong:
            sys.exit(f"{name}: the plain-Python scans differ from the native ones on {len(wrong)} questions, "
                     f"first {wrong[0]!r}")
        native_us, python_us = side_by_side(items)
        print(f"side by side, {name:15s}: native {native_us:.2f} µs, plain Python {python_us:.2f} µs per question: "
              f"{python_us / native_us:.1f}x")


if __name__ == "__main__":
    main()
