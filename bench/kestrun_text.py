#!/usr/bin/env python3
"""kestrun's per-question text work on the generated question corpus (plain,
full-width and mixed): the functions of the planner core that read the
question itself, each called as the planning of one question calls it (the
component filter readers once per component filter record, on the
component query text). Prints the median per question of each, in
microseconds, and their sum."""
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))

from planner_text import corpus, per_item  # noqa: E402

from harbex.query.services.planner import kestrun  # noqa: E402

SPECS = list(kestrun._ENUM_COMPONENT_SPECS)
LABELS = [list(spec.get("label_terms") or []) for spec in SPECS]
DIMENSIONS = [{"field_name": "channel_name", "verbose_name": "渠道"}, {"field_name": "country_name", "verbose_name": "国家"}]
METRICS = [{"field_name": "sales_amount", "verbose_name": "销售额"}, {"field_name": "sales_qty", "verbose_name": "销量"}]


def each_spec(fn):
    def run(q):
        for spec, labels in zip(SPECS, LABELS):
            fn(spec, labels, q)
    return run


FUNCTIONS = [
    ("currencies (global, unsupported)",
     lambda q: (kestrun._detect_global_currencies(q), kestrun._detect_unsupported_currencies(q))),
    ("consumed literals (date, currency, department)",
     lambda q: (kestrun._date_literals_consumed(q), kestrun._currency_literals_consumed(q),
                kestrun._department_literals_consumed(q))),
    ("department values", lambda q: (kestrun._extract_requested_department_value(q),
                                     kestrun._mentioned_department_values(q))),
    ("product IDs and chart references", lambda q: (kestrun._extract_asin_values(q), kestrun._chart_action(q))),
    ("daily grain", kestrun._daily_grain_requested),
    ("requested metric terms", kestrun._requested_metric_terms),
    ("order and limit", lambda q: kestrun._resolve_order_and_limit(q, DIMENSIONS, METRICS)),
    ("labelled values, every record", each_spec(lambda spec, labels, q: kestrun._labeled_value_match(q, labels))),
    ("record extraction, every record", each_spec(lambda spec, labels, q: kestrun._spec_extract(spec, q))),
    ("postfix candidates, every record",
     each_spec(lambda spec, labels, q: kestrun._postfix_label_value_candidates(q, labels))),
    ("polarity", lambda q: kestrun._component_filter_polarity(q, [q[-4:]])),
]


def main():
    questions = corpus()
    component = [kestrun._normalize_component_value(q) for q in questions]
    total = 0.0
    print(f"{len(questions)} questions; median µs per question")
    for name, fn in FUNCTIONS:
        texts = component if "record" in name or name == "polarity" else questions
        t = per_item(fn, texts, rounds=3)
        total += t
        print(f"  {name:<48} {t:>9.2f}")
    print(f"sum of the medians: {total:.2f} µs per question")


if __name__ == "__main__":
    main()
