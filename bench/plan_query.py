#!/usr/bin/env python3
"""Latency of ulmacre.plan_query over the sample catalogue's cards: the median
time per question over a set of questions that reach every phase (a named
dataset, a description, a permission enumeration, scoring with and without
the default dataset, clarifications).

A second series, in a child process in which ulmacre binds timed wrappers
of the host stand-in's schema-linking services and of hollin's metric-term
test (the services among themselves still call the plain functions), gives
the median time spent in them; the time outside them is the plain median
less that one, so the wrappers' own cost counts as host time."""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))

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
HOST_FLAG = "--host-series"
BOUND_AT_IMPORT = ("normalize", "term_matches", "validate_rules", "extract_query_semantics", "profile_card")
host_ns = [0]
depth = [0]


def instrument_host():
    """Has ulmacre bind timed wrappers of the host services; returns the undo list."""
    from harbex.query.services.planner import hollin
    from harbex.query.services.planner import typed_schema_linking as schema

    def timed(fn):
        def wrapper(*args, **kwargs):
            if depth[0]:
                return fn(*args, **kwargs)
            depth[0] = 1
            t0 = time.perf_counter_ns()
            try:
                return fn(*args, **kwargs)
            finally:
                host_ns[0] += time.perf_counter_ns() - t0
                depth[0] = 0
        return wrapper

    undo = []
    for owner, names in ((schema, ("normalize", "term_matches", "validate_rules", "extract_query_semantics",
                                   "profile_card", "slot_label", "slot_value_label")),
                         (hollin, ("metric_term_is_covered",))):
        for name in names:
            undo.append((owner, name, getattr(owner, name)))
            setattr(owner, name, timed(getattr(owner, name)))
    return undo


def setup():
    import harbex.query.services as services
    from harbex.query.services.planner import ulmacre
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    folder = pathlib.Path(services.__file__).parent
    payload = json.loads((folder / "sample_catalogue.json").read_text(encoding="utf-8"))
    rules = json.loads((folder / "planner" / "resources" / "intent_rules.json").read_text(encoding="utf-8"))
    return ulmacre, ulmacre.load_authorized_cards(MetadataAdapter(payload)), rules


def host_series():
    undo = instrument_host()
    ulmacre, cards, rules = setup()
    for owner, name, original in undo:
        if name in BOUND_AT_IMPORT:  # the others ulmacre looks up at every call
            setattr(owner, name, original)
    medians = []
    for question in QUESTIONS:
        for _ in range(50):
            ulmacre.plan_query(question, cards, rules)
        samples = []
        for _ in range(RUNS):
            host_ns[0] = 0
            ulmacre.plan_query(question, cards, rules)
            samples.append(host_ns[0])
        medians.append(statistics.median(samples) / 1000)
    print(json.dumps(medians))


def main():
    ulmacre, cards, rules = setup()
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
        medians.append(statistics.median(samples) / 1000)
    child = subprocess.run([sys.executable, __file__, HOST_FLAG], check=True, capture_output=True, text=True)
    hosts = json.loads(child.stdout)
    print(f"  {'total us':>9} {'host us':>9} {'outside':>8}  status")
    for question, median, host in zip(QUESTIONS, medians, hosts):
        status = ulmacre.plan_query(question, cards, rules)["planner_status"]
        print(f"  {median:9.1f} {host:9.1f} {median - host:8.1f}  {status:17s} {question}")
    outside = [m - h for m, h in zip(medians, hosts)]
    print(f"median per question: {statistics.median(medians):.1f} us, host stand-in {statistics.median(hosts):.1f} us, "
          f"outside {statistics.median(outside):.1f} us")


if __name__ == "__main__":
    host_series() if HOST_FLAG in sys.argv else main()
