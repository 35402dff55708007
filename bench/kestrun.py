#!/usr/bin/env python3
"""Planner latency: build_model_kestrun over the bundled sample catalogue for
a set of varied questions, many runs each. Prints per question the median
time of a whole call, the median time spent inside the host stand-in's
Python (the metadata adapter, the intent-rules check, card profiles and the
schema-linking helpers, the card builder, the integrity mark and the
enumeration callback) and the time outside it, then the medians over the
questions. The outside time is split once more: the sibling planner modules
(ulmacre, fenwise, corlith, hollin) and what is left, kestrun's own.

The host and sibling times are measured in a second, instrumented series
(each host and sibling callable wrapped with a timer; a call inside another
wrapped call counts for the inner one only); the outside time is the plain
median less the instrumented host median, so the wrappers' own cost counts
as host time."""
import datetime
import os
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))
sys.path.insert(0, str(ROOT / "tests"))

from fixtures.kestrun_sample import SampleEnum, sample_adapter  # noqa: E402
from harbex.query.services.planner import fenwise, kestrun, plan_integrity, ulmacre  # noqa: E402
from harbex.query.services.planner import typed_schema_linking as schema  # noqa: E402
from harbex.query.services.planner.metadata_adapter import MetadataAdapter  # noqa: E402

RUNS = int(os.environ.get("KESTRUN_BENCH_RUNS", "200"))
TODAY = datetime.date(2026, 6, 10)
QUESTIONS = [
    "近7天各渠道销售额",
    "上个月九部的销量和毛利",
    "各渠道销售额",
    "近30天亚马逊SC的销售额",
    "近30天不含Walmart的各平台销售额",
    "近7天九部和项目六部分别的销售额",
    "近7天ASIN B0ABCDEFGH 的广告花费",
    "本月各部门销售额环比上月",
    "近7天各仓库的可售库存",
    "近7天各渠道销售额，用美元和人民币分别展示",
    "近7天渠道SKU AB12345678 的销量",
    "按销售额从高到低看上周各国家的前10个渠道",
]

spent = {"host": 0, "sibling": 0}
running = []  # [kind, start] of the wrapped calls under way, innermost last


def timed(fn, kind="host"):
    def wrapper(*args, **kwargs):
        t0 = time.perf_counter_ns()
        if running:
            outer = running[-1]
            spent[outer[0]] += t0 - outer[1]
        running.append([kind, t0])
        try:
            return fn(*args, **kwargs)
        finally:
            t1 = time.perf_counter_ns()
            spent[kind] += t1 - running.pop()[1]
            if running:
                running[-1][1] = t1
    return wrapper


class TimedAdapter(MetadataAdapter):
    pass


def instrument():
    """Wraps every host callable the planner reaches; returns the undo list."""
    undo = []

    def patch(owner, name, kind="host"):
        original = getattr(owner, name)
        undo.append((owner, name, original))
        setattr(owner, name, timed(original, kind))

    for name in ("datasets_rows", "fields_rows", "select_columns_rows", "fingerprint"):
        patch(TimedAdapter, name)
    for name, value in list(vars(ulmacre).items()):
        if callable(value) and getattr(value, "__module__", "").startswith("harbex.query.services.planner.") \
                and value.__module__ != ulmacre.__name__ and not isinstance(value, type):
            patch(ulmacre, name)
    for name in ("validate_rules", "extract_query_semantics"):
        patch(schema, name)
    patch(plan_integrity, "attach")
    # The sibling functions the planner core calls.
    for module, names in ((ulmacre, ("plan_query", "load_authorized_cards")),
                          (fenwise, ("build_guidance", "_compact_field")),
                          (fenwise.hollin, ("colloquial_metric_fields", "has_broad_sales_metric_intent",
                                            "has_standalone_term_occurrence", "requested_canonical_fields",
                                            "sales_person_dimension_requested")),
                          (kestrun.corlith, ("parse", "negated_spans"))):
        for name in names:
            patch(module, name, "sibling")
    return undo


def one_call(adapter, question, enum_fn):
    return kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)


def main():
    parse = kestrun.corlith.parse
    kestrun.corlith.parse = lambda query, today=None: parse(query, today=today or TODAY)
    payload = sample_adapter()._payload
    plain = MetadataAdapter(payload)
    timed_adapter = TimedAdapter(payload)
    enum_fn = SampleEnum()
    timed_enum = timed(enum_fn)

    totals, hosts, outsides, siblings, owns = [], [], [], [], []
    print(f"{'question':<34} {'total ms':>9} {'host ms':>9} {'outside ms':>10} {'siblings':>9} {'kestrun':>9}  status")
    for question in QUESTIONS:
        for _ in range(10):
            one_call(plain, question, enum_fn)
        samples = []
        for _ in range(RUNS):
            t0 = time.perf_counter_ns()
            contract = one_call(plain, question, enum_fn)
            samples.append(time.perf_counter_ns() - t0)
        total = statistics.median(samples) / 1e6

        undo = instrument()
        try:
            host_samples, sibling_samples = [], []
            for _ in range(RUNS):
                spent["host"] = spent["sibling"] = 0
                one_call(timed_adapter, question, timed_enum)
                host_samples.append(spent["host"])
                sibling_samples.append(spent["sibling"])
        finally:
            for owner, name, original in reversed(undo):
                setattr(owner, name, original)
        host = statistics.median(host_samples) / 1e6
        outside = max(total - host, 0.0)
        sibling = min(statistics.median(sibling_samples) / 1e6, outside)
        totals.append(total)
        hosts.append(host)
        outsides.append(outside)
        siblings.append(sibling)
        owns.append(outside - sibling)
        print(f"{question:<34} {total:>9.3f} {host:>9.3f} {outside:>10.3f} {sibling:>9.3f} {outside - sibling:>9.3f}"
              f"  {contract['status']}")
    print(f"median over {len(QUESTIONS)} questions, {RUNS} runs each: total {statistics.median(totals):.3f} ms, "
          f"host stand-in {statistics.median(hosts):.3f} ms "
          f"({100 * statistics.median(hosts) / statistics.median(totals):.0f}%), "
          f"outside {statistics.median(outsides):.3f} ms "
          f"(sibling modules {statistics.median(siblings):.3f} ms, kestrun {statistics.median(owns):.3f} ms)")


if __name__ == "__main__":
    main()
