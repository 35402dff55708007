#!/usr/bin/env python3
"""Latency of ulmacre.plan_query over the sample catalogue's cards: the median
time per question over a set of questions that reach every phase (a named
dataset, a description, a permission enumeration, scoring with and without
the default dataset, clarifications)."""
import json
import os
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))

import harbex.query.services as services  # noqa: E402
from harbex.query.services.planner import ulmacre  # noqa: E402
from harbex.query.services.planner.metadata_adapter import MetadataAdapter  # noqa: E402

QUESTIONS = [
    "用ds_order_sales看上个月各部门的销售额",
    "订单销售趋势数据集里上周的销量",
    "当前账号可见的部门有哪些",
    "上个月各渠道销售额排名前10",
    "亚马逊SC的SP广告花费和ACOS",
    "不用即时综合数据集，看各部门销售额和库存",
    "库龄和补货情况",
    "walmart的sb广告效果",
    "帮我看一下最近的情况",
    "ds_unknown 的数据",
]
RUNS = 2000


def main():
    folder = pathlib.Path(services.__file__).parent
    payload = json.loads((folder / "sample_catalogue.json").read_text(encoding="utf-8"))
    rules = json.loads((folder / "planner" / "resources" / "intent_rules.json").read_text(encoding="utf-8"))
    cards = ulmacre.load_authorized_cards(MetadataAdapter(payload))
    medians = []
    print(f"plan_query over {len(cards)} sample cards, {RUNS} runs per question")
    for question in QUESTIONS:
        for _ in range(50):
            ulmacre.plan_query(question, cards, rules)
        samples = []
        for _ in range(RUNS):
            t0 = time.perf_counter_ns()
            ulmacre.plan_query(question, cards, rules)
            samples.append(time.perf_counter_ns() - t0)
        median = statistics.median(samples) / 1000
        medians.append(median)
        status = ulmacre.plan_query(question, cards, rules)["planner_status"]
        print(f"  {median:9.1f} us  {status:17s} {question}")
    print(f"median per question: {statistics.median(medians):.1f} us")


if __name__ == "__main__":
    main()
