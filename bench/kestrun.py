#!/usr/bin/env python3
"""Planner latency: build_model_kestrun over the bundled sample catalogue for
a set of varied questions, many runs each. Prints per question the median
time of a whole call, the median time spent inside the host stand-in's
Python (the metadata adapter, the intent-rules check, card profiles and the
schema-linking helpers, the card builder, the integrity mark and the
enumeration callback) and the time outside it, then the medians over the
questions. The outside time is split once more: the sibling planner modules
(ulmacre, fenwise, corlith, hollin) and what is left, kestrun's own.

Every function and method of the host stand-in's planner modules is wrapped
with a timer before any planner module is loaded, so that the functions the
native modules keep from their load are the wrapped ones too. The wrappers
time only while the instrumented series runs; each of its runs gives its
whole time, the host time (a host call inside another wrapped call counts
for the inner one only; the wrappers' own cost counts as host time) and so
the time outside the host, and the medians of those are printed. The total
column is the median of a plain series run first in a child process of
this script with nothing wrapped."""
import datetime
import importlib
import json
import inspect
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))
sys.path.insert(0, str(ROOT / "tests"))

RUNS = int(os.environ.get("KESTRUN_BENCH_RUNS", "200"))
PLAIN = os.environ.get("KESTRUN_BENCH_PLAIN") == "1"  # the child that times the plain series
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
# The host stand-in's planner modules (plain Python).
HOST_MODULES = [
    "harbex.query.services.planner.metadata_adapter",
    "harbex.query.services.planner.scoped_metadata_index",
    "harbex.query.services.planner.typed_schema_linking",
    "harbex.query.services.planner.plan_integrity",
    "harbex.query.services.planner.enum_cache",
    "harbex.query.services.planner.evidence_contract",
]

spent = {"host": 0, "sibling": 0}
running = []  # [kind, start] of the wrapped calls under way, innermost last
timing = [False]


def timed(fn, kind="host"):
    def wrapper(*args, **kwargs):
        if not timing[0]:
            return fn(*args, **kwargs)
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
    wrapper.__wrapped__ = fn
    return wrapper


def wrap_host():
    """Wraps every function and method the host stand-in's planner modules
    define, in place; runs before any native planner module is loaded."""
    for name in HOST_MODULES:
        module = importlib.import_module(name)
        for attr, value in list(vars(module).items()):
            if inspect.isfunction(value) and value.__module__ == name:
                setattr(module, attr, timed(value))
            elif inspect.isclass(value) and value.__module__ == name:
                for method, member in list(vars(value).items()):
                    if inspect.isfunction(member):
                        setattr(value, method, timed(member))
                    elif isinstance(member, staticmethod):
                        setattr(value, method, staticmethod(timed(member.__func__)))
                    elif isinstance(member, classmethod):
                        setattr(value, method, classmethod(timed(member.__func__)))


if not PLAIN:
    wrap_host()
from fixtures.kestrun_sample import SampleEnum, sample_adapter  # noqa: E402
from harbex.query.services.planner import fenwise, kestrun, ulmacre  # noqa: E402
from harbex.query.services.planner.metadata_adapter import MetadataAdapter  # noqa: E402


def instrument():
    """Wraps the sibling functions the planner core calls; returns the undo list."""
    undo = []
    for module, names in ((ulmacre, ("plan_query", "load_authorized_cards")),
                          (fenwise, ("build_guidance", "_compact_field")),
                          (fenwise.hollin, ("colloquial_metric_fields", "has_broad_sales_metric_intent",
                                            "has_standalone_term_occurrence", "requested_canonical_fields",
                                            "sales_person_dimension_requested")),
                          (kestrun.corlith, ("parse", "negated_spans"))):
        for name in names:
            original = getattr(module, name)
            undo.append((module, name, original))
            setattr(module, name, timed(original, "sibling"))
    return undo


def one_call(adapter, question, enum_fn):
    return kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)


def plain_series(adapter, enum_fn):
    """Per question, the median whole time of a call with nothing wrapped."""
    medians = []
    for question in QUESTIONS:
        for _ in range(10):
            one_call(adapter, question, enum_fn)
        samples = []
        for _ in range(RUNS):
            t0 = time.perf_counter_ns()
            one_call(adapter, question, enum_fn)
            samples.append(time.perf_counter_ns() - t0)
        medians.append(statistics.median(samples) / 1e6)
    return medians


def main():
    parse = kestrun.corlith.parse
    kestrun.corlith.parse = lambda query, today=None: parse(query, today=today or TODAY)
    adapter = MetadataAdapter(sample_adapter()._payload)
    if PLAIN:
        print(json.dumps(plain_series(adapter, SampleEnum())))
        return
    child = subprocess.run([sys.executable, __file__], env={**os.environ, "KESTRUN_BENCH_PLAIN": "1"},
                           check=True, capture_output=True, text=True)
    plain_totals = json.loads(child.stdout)
    enum_fn = timed(SampleEnum())

    totals, hosts, outsides, siblings, owns = [], [], [], [], []
    print(f"{'question':<34} {'total ms':>9} {'host ms':>9} {'outside ms':>10} {'siblings':>9} {'kestrun':>9}  status")
    for question, total in zip(QUESTIONS, plain_totals):
        for _ in range(10):
            contract = one_call(adapter, question, enum_fn)

        undo = instrument()
        timing[0] = True
        try:
            host_samples, outside_samples, sibling_samples = [], [], []
            for _ in range(RUNS):
                spent["host"] = spent["sibling"] = 0
                t0 = time.perf_counter_ns()
                one_call(adapter, question, enum_fn)
                whole = time.perf_counter_ns() - t0
                host_samples.append(spent["host"])
                outside_samples.append(whole - spent["host"])
                sibling_samples.append(spent["sibling"])
        finally:
            timing[0] = False
            for owner, name, original in reversed(undo):
                setattr(owner, name, original)
        host = statistics.median(host_samples) / 1e6
        outside = statistics.median(outside_samples) / 1e6
        sibling = min(statistics.median(sibling_samples) / 1e6, outside)
        totals.append(total)
        hosts.append(host)
        outsides.append(outside)
        siblings.append(sibling)
        owns.append(outside - sibling)
        print(f"{question:<34} {total:>9.3f} {host:>9.3f} {outside:>10.3f} {sibling:>9.3f} {outside - sibling:>9.3f}"
              f"  {contract['status']}")
    print(f"median over {len(QUESTIONS)} questions, {RUNS} runs each: total {statistics.median(totals):.3f} ms, "
          f"host stand-in {statistics.median(hosts):.3f} ms, "
          f"outside {statistics.median(outsides):.3f} ms "
          f"(sibling modules {statistics.median(siblings):.3f} ms, kestrun {statistics.median(owns):.3f} ms); "
          f"slowest question outside {max(outsides):.3f} ms")


if __name__ == "__main__":
    main()
