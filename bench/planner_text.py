#!/usr/bin/env python3
"""The planner's text work on one corpus of generated questions (plain,
full-width and mixed, about 24 characters): the runtime's normalisation next
to unicodedata.normalize("NFKC", s).casefold().strip(), and the per-question
time of corlith.parse plus the four hollin scans the planner runs on every
question. Medians over the corpus, in microseconds."""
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


def corpus(n=2000, seed=7):
    rng = random.Random(seed)
    questions = []
    for i in range(n):
        q = rng.choice(TIMES) + rng.choice(SUBJECTS) + "的" + rng.choice(METRICS) + rng.choice(TAILS)
        q = rng.choice(["帮我看一下", "请统计", "我想知道", "查询"]) + q + rng.choice(["", "，按月汇总", "，谢谢", "，只看美国站"])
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


def planner_scans(q):
    corlith.parse(q, today=TODAY)
    hollin.requested_canonical_fields(q)
    hollin.sales_person_dimension_requested(q)
    hollin.colloquial_metric_fields(q)
    hollin.has_standalone_term_occurrence(q, "销量")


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


if __name__ == "__main__":
    main()
