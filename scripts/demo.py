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
from harbex.query.services.planner import fenwise, hollin, kestrun, ulmacre  # noqa: E402
from harbex.query.services.planner.metadata_adapter import MetadataAdapter  # noqa: E402

QUESTION = "按事业部看上个月的ＧＭＶ和销量，毛利率也要"
# Two more for the model contract: a platform the sample account cannot see,
# and a question without any time wording, which needs a confirmation.
MORE_QUESTIONS = ["上个月TikTok的销售额", "各渠道销售额"]

# What the sample account's permission components enumerate.
SAMPLE_ACCOUNT = {
    ("39001", "dept_name"): ["项目二部", "项目六部", "九部"],
    ("39002", "channel_name"): ["Amazon-US-A店", "Amazon-UK-B店", "Walmart-US-C店"],
    ("39003", "country_name"): ["美国", "英国", "德国"],
    ("39007", "platform_name"): ["Amazon-SC", "Amazon-VC", "Walmart"],
}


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
    if plan.get("planner_status") == "candidate_ready" and candidates:
        guidance_section(adapter, candidates[0]["dataset_alias"])

    kestrun_section(adapter)


def guidance_section(adapter, dataset_alias):
    guidance = fenwise.build_guidance(adapter, dataset_alias, query=QUESTION)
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


def sample_enum(table_id, field_name, *, limit):
    return SAMPLE_ACCOUNT.get((str(table_id), field_name), [])[:limit]


def kestrun_section(adapter):
    """The whole plan as the agent receives it (build_model_kestrun)."""
    for question in [QUESTION] + MORE_QUESTIONS:
        contract = kestrun.build_model_kestrun(adapter, question, enum_fn=sample_enum)
        view, ref = contract["model_view"], contract["execution_ref"]
        template = ref.get("query_template")
        show(f"model contract for 「{question}」 (build_model_kestrun)", {
            "status": contract["status"],
            "next_action": view.get("next_action"),
            "dimensions": view.get("dimensions"),
            "metrics": view.get("metrics"),
            "filters": template["filters"] if template else None,
            "component_filters": ref.get("resolved_component_filters", []),
            "query_template": template,
            "questions_for_the_user": view.get("pending_confirmations_zh") or view.get("clarification_messages_zh"),
            "block_reason": view.get("block_reason_zh"),
        })


def seller_data():
    # Seller-data jobs on the scheduler, in a program of their own (it sets
    # up a temporary queue and scripted accounts).
    sys.stdout.flush()
    subprocess.run([sys.executable, str(ROOT / "scripts" / "mirabond_demo.py")], check=True)


if __name__ == "__main__":
    main()
    seller_data()
