#!/usr/bin/env python3
"""Latency of corlith.parse on ordinary questions: the median and the 99th
percentile over many runs of each, with a fixed reference day and with the
clock's own. Then the CPU time of every text entry point on questions of
4096 characters that repeat one time, comparison or grouping word, and the
slowest of them (the bar: under 50 ms each)."""
import datetime as dt
import os
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))

from harbex.query.services.planner import corlith  # noqa: E402

QUESTIONS = [
    "按事业部看上个月的ＧＭＶ和销量，毛利率也要",
    "2026年6月与2026年5月对比各渠道销售额",
    "近7天各国家的订单量，不要按品牌拆分，环比",
    "今年Q1的广告费同比",
    "帮我看一下各店铺的销量排名前10",  # no time wording: every rule runs
]
RUNS = 20000
TODAY = dt.date(2026, 6, 10)
LONG = 4096
BAR_MS = 50
# Every word a question may repeat: time, comparison and grouping words.
REPEATED = [
    "上个月", "近7天", "2025年1月", "昨天", "前天", "上上周", "上周三", "本周", "本月至今", "11月", "11月上旬", "去年同期",
    "12月20日到1月2日", "2024-12-20至01-05", "12.1-12.5", "Q4", "今年", "去年", "上半年", "近一年", "双11", "元旦",
    "last week", "Jan 2025", "yesterday", "至今", "截至",
    "同比", "环比", "对比", "比", "和", "与", "较", "vs", "上个月同比", "上个月环比", "和上周比", "较上周", "昨天比前天",
    "上一个周期", "环比上上周",
    "按国家", "各渠道", "分别", "按月", "每个部门的", "不要按品牌",
]
ENTRIES = {
    "parse": lambda q: corlith.parse(q, today=TODAY),
    "_time_spans": lambda q: corlith._time_spans(q, today=TODAY),
    "negated_spans": corlith.negated_spans,
    "mask_negated_spans": corlith.mask_negated_spans,
    "mask_comparison_clause": corlith.mask_comparison_clause,
    "_window": lambda q: corlith._window(q, TODAY),
    "_calendar_month_matches": corlith._calendar_month_matches,
    "_explicit_comparison": lambda q: corlith._explicit_comparison(q, TODAY),
}


def measure(question, **kwargs):
    for _ in range(200):
        corlith.parse(question, **kwargs)
    samples = []
    for _ in range(RUNS):
        t0 = time.perf_counter_ns()
        corlith.parse(question, **kwargs)
        samples.append(time.perf_counter_ns() - t0)
    samples.sort()
    return statistics.median(samples) / 1000, samples[int(len(samples) * 0.99)] / 1000


def main():
    print(f"corlith.parse, {RUNS} runs per question (microseconds)")
    medians = []
    for question in QUESTIONS:
        median, p99 = measure(question, today=TODAY)
        clock_median, _ = measure(question)
        medians.append(median)
        print(f"  median {median:7.1f}  p99 {p99:7.1f}  (clock day: median {clock_median:7.1f})  {question}")
    print(f"  median over the questions: {statistics.median(medians):.1f} us")
    long_questions()


def cpu_ms(fn, text, runs=3):
    best = float("inf")
    for _ in range(runs):
        t0 = time.process_time()
        fn(text)
        best = min(best, time.process_time() - t0)
    return best * 1000


def long_questions():
    print(f"text entry points on {LONG}-character questions of one repeated word ({len(REPEATED)} words), "
          f"CPU ms, best of 3")
    slowest = (0.0, "", "")
    for name, fn in ENTRIES.items():
        worst = (0.0, "")
        for word in REPEATED:
            q = (word * (LONG // len(word) + 1))[:LONG]
            worst = max(worst, (cpu_ms(fn, q), word))
        print(f"  {name:24s} slowest {worst[0]:8.2f} ms  ({worst[1]!r} repeated)")
        slowest = max(slowest, (worst[0], name, worst[1]))
    verdict = "under" if slowest[0] < BAR_MS else "OVER"
    print(f"slowest {LONG}-character question: {slowest[1]} {slowest[0]:.2f} ms CPU ({slowest[2]!r} repeated), "
          f"{verdict} the {BAR_MS} ms bar")


if __name__ == "__main__":
    main()
