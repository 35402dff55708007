#!/usr/bin/env python3
"""Latency of corlith.parse on ordinary questions: the median and the 99th
percentile over many runs of each, with a fixed reference day and with the
clock's own."""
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


if __name__ == "__main__":
    main()
