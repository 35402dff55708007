#!/usr/bin/env python3
"""The main job, as far as the system is built: plan a sample Chinese
question on the bundled sample catalogue the way the planner does, stage by
stage, and print what each stage finds."""
import json
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))

import importlib.resources  # noqa: E402

from harbex.query.services.manager import QueryManager  # noqa: E402
from harbex.query.services.planner import fenwise, hollin, ulmacre  # noqa: E402
from harbex.query.services.planner.metadata_adapter import MetadataAdapter  # noqa: E402

QUESTION = "按事业部看上个月的ＧＭＶ和销量，毛利率也要"


def show(title, value):
    print(f"== {title}")
    print(json.dumps(value, ensure_ascii=False, indent=1))


def main():
    print(f"question: {QUESTION}")
    show("normalised text", hollin.normalize(QUESTION))
    show("canonical metric fields", hollin.requested_canonical_fields(QUESTION))
    show("dimension alias fields", hollin.dimension_alias_fields(QUESTION))
    show("broad sales intent", hollin.has_broad_sales_metric_intent(QUESTION))
    # The date window as the corlith program prints it for the same question.
    print("== date window (bin/corlith)")
    sys.stdout.flush()
    subprocess.run([str(BUILD / "bin" / "corlith"), QUESTION], check=True)

    # The datasets this user may query, as cards, and the dataset choice.
    payload = QueryManager().metadata_all(user_email="demo@example.com", base_dir=None).payload
    adapter = MetadataAdapter(payload)
    cards = ulmacre.load_authorized_cards(adapter)
    rules_text = importlib.resources.files("harbex.query.services.planner.resources").joinpath(
        "intent_rules.json").read_text(encoding="utf-8")
    plan = ulmacre.plan_query(QUESTION, cards, json.loads(rules_text))
    show(f"dataset choice over {len(cards)} authorised datasets (plan_query)", plan)

    candidates = plan.get("dataset_candidates") or []
    if plan.get("planner_status") != "candidate_ready" or not candidates:
        return
    guidance = fenwise.build_guidance(adapter, candidates[0]["dataset_alias"], query=QUESTION)
    fields = guidance["field_guidance"]
    show("field and permission guidance (build_guidance)", {
        "dataset": guidance["dataset"],
        "guidance_status": guidance["guidance_status"],
        "dimensions": [f"{f['field_name']}（{f['verbose_name']}）" for f in fields["dimensions"]],
        "metrics": [f"{f['field_name']}（{f['verbose_name']}）" for f in fields["metrics"]],
        "date_fields": fields["date_fields"],
        "default_filters": guidance["default_filters"],
        "next_action": guidance["next_action"],
    })


def seller_data():
    # Seller-data jobs on the scheduler, in a program of their own (it sets
    # up a temporary queue and scripted accounts).
    sys.stdout.flush()
    subprocess.run([sys.executable, str(ROOT / "scripts" / "mirabond_demo.py")], check=True)


if __name__ == "__main__":
    main()
    seller_data()
