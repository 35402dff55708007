#!/usr/bin/env python3
"""fenwise over the question corpus of bench/planner_text.py and the sample
catalogue's datasets: the median time per call of build_guidance (contract
mode for the four business datasets, full mode for a permission component as
the planner asks for it) and of the scoring and selection steps it runs,
each with its inputs prepared the way build_guidance prepares them.
Microseconds. build_guidance runs twice: over the host stand-in's metadata
adapter (which builds new rows and a new fingerprint on every call), and
over a snapshot of it that hands out the same rows each time, which leaves
the guidance's own time. The overall line is the median over the four
business datasets of both."""
import os
import pathlib
import statistics
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))
sys.path.insert(0, str(ROOT / "tests"))

from planner_text import corpus, per_item  # noqa: E402

from fixtures.kestrun_sample import sample_adapter  # noqa: E402
from harbex.query.services.planner import fenwise  # noqa: E402

ROUNDS = int(os.environ.get("FENWISE_BENCH_ROUNDS", "3"))
DATASETS = ["ds_instant", "ds_order_sales", "ds_inventory", "ds_sp_ads"]


class Snapshot:
    """The adapter's four answers, read once and handed out as they are."""

    def __init__(self, adapter):
        self._answers = (adapter.datasets_rows(), adapter.fields_rows(), adapter.select_columns_rows(),
                         adapter.fingerprint())

    def datasets_rows(self):
        return self._answers[0]

    def fields_rows(self):
        return self._answers[1]

    def select_columns_rows(self):
        return self._answers[2]

    def fingerprint(self):
        return self._answers[3]


def main():
    questions = corpus()
    adapter = sample_adapter()
    snapshot = Snapshot(adapter)
    fields_by_alias = {}
    for row in adapter.fields_rows():
        fields_by_alias.setdefault(row["dataset_alias"], []).append(row)
    datasets = adapter.datasets_rows()
    select_columns = adapter.select_columns_rows()
    normalized = [fenwise._normalize(q) for q in questions]
    prepared = [(n, fenwise._tokens(n)) for n in normalized]
    empty = set()

    print(f"fenwise over {len(questions)} corpus questions, best median of {ROUNDS} rounds, µs per call")
    overall, own = [], []
    for alias in DATASETS:
        fields = fields_by_alias[alias]
        dimensions = [f for f in fields if f["field_type"] == "dimension"]
        metrics = [f for f in fields if f["field_type"] == "metric"]
        rows = [
            ("build_guidance", lambda q: fenwise.build_guidance(adapter, alias, query=q), questions),
            ("build_guidance over the snapshot", lambda q: fenwise.build_guidance(snapshot, alias, query=q),
             questions),
            ("_select_fields dimensions",
             lambda q: fenwise._select_fields(dimensions, q, 8, empty, "contract"), questions),
            ("_select_fields metrics", lambda q: fenwise._select_fields(metrics, q, 8, empty, "contract"), questions),
            ("_field_score, all fields",
             lambda p: [fenwise._field_score(f, p[0], p[1]) for f in fields], prepared),
            ("_base_name_only_field_names metrics",
             lambda n: fenwise._base_name_only_field_names(metrics, n), normalized),
            ("_permission_scope",
             lambda q: fenwise._permission_scope(alias, datasets, fields, select_columns, q, empty, "contract", 32),
             questions),
        ]
        print(f"{alias} ({len(dimensions)} dimensions, {len(metrics)} metrics)")
        for name, fn, items in rows:
            median = per_item(fn, items, ROUNDS)
            if name == "build_guidance":
                overall.append(median)
            elif name == "build_guidance over the snapshot":
                own.append(median)
            print(f"  {median:9.1f}  {name}")
    for name, source in (("adapter", adapter), ("snapshot", snapshot)):
        component = per_item(lambda q: fenwise.build_guidance(source, "ds_comp_platform", query="平台",
                                                              requested_fields=["platform_name"], output_mode="full"),
                             questions[:200], ROUNDS)
        print(f"ds_comp_platform, full mode, one field requested, over the {name}: {component:.1f} µs")
    print(f"text helpers: _normalize {per_item(fenwise._normalize, questions, ROUNDS):.2f} µs, "
          f"_tokens {per_item(fenwise._tokens, normalized, ROUNDS):.2f} µs")
    print(f"build_guidance, median over the {len(DATASETS)} business datasets: {statistics.median(overall):.1f} µs "
          f"over the adapter, {statistics.median(own):.1f} µs over the snapshot")


if __name__ == "__main__":
    main()
