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
    show("canonical metric fields (the question alone)", hollin.requested_canonical_fields(QUESTION))
    print("   毛利率 is a derived wording here, read as its parts: 毛利 (gross_profit) over 销售额 (price).\n"
          "   A dataset with a 毛利率 metric of its own keeps the word whole (see the guidance below).")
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
    # The planner reads the question with the dataset's own metric labels
    # protected, so 毛利率 names that dataset's metric, not 毛利.
    labels = [f["verbose_name"] for f in fields["metrics"] if f["verbose_name"] and f["verbose_name"] in QUESTION]
    show(f"canonical metric fields, the dataset's labels {'、'.join(labels)} protected",
         hollin.requested_canonical_fields(QUESTION, protected_terms=labels))
    print("   毛利率 is now the dataset's metric gross_margin (毛利率), the one the plan below uses.")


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


FLOW_QUESTIONS = (
    "上个月各部门的销售额",
    "近30天各渠道的销量，按销量降序前5",
    "上个月美元和人民币的销售额",
    QUESTION,
)


def _label(ref, field):
    for entry in (ref.get("metrics") or []) + (ref.get("dimensions") or []):
        if isinstance(entry, dict) and entry.get("field_name") == field and entry.get("label_zh"):
            return entry["label_zh"]
    return field


def _table(ref, rows, limit=5):
    if not rows:
        print("   (no rows)")
        return
    columns = list(rows[0])
    print("   " + " | ".join(_label(ref, c) for c in columns))
    for row in rows[:limit]:
        print("   " + " | ".join(f"{v:,.2f}" if isinstance(v, float) else str(v) for v in row.values()))
    if len(rows) > limit:
        print(f"   … {len(rows) - limit} more rows in the result")


def _show_run(ref, result):
    disclosures = result.get("result_disclosures") or {}
    rows = (result.get("result") or {}).get("result", {}).get("data") or []
    _table(ref, rows)
    print(f"   total: {disclosures.get('total_count')}   rows: {disclosures.get('row_count_returned')}")
    print(f"   result file: {disclosures.get('full_result_file') or disclosures.get('full_result_file_error')}")
    for key, text in disclosures.items():
        if key.endswith("_zh"):
            print(f"   disclosure: {text}")


def query_flow():
    """Plans and runs sample questions end to end through run_flow, on the
    stand-in's embedded sample query service."""
    from harbex.query.services.planner import entry, kestrun

    print("== query_flow: plan and run sample questions (run_flow)")
    if not hasattr(kestrun, "build_model_kestrun"):
        print("query_flow demo skipped: kestrun has no build_model_kestrun yet")
        return
    base = BUILD / "demo"
    qm = QueryManager(base_dir=base)
    for question in FLOW_QUESTIONS:
        print(f"-- question: {question}")
        try:
            result = entry.run_flow(question, user_email="demo@example.com", base_dir=str(base),
                                    result_dir=str(base / "results"), query_manager=qm)
        except AttributeError as error:
            # A planner whose entry is there before all of its stages.
            print(f"query_flow demo skipped: the planner is not complete yet ({error})")
            return
        view = result.get("model_view") or {}
        ref = result.get("execution_ref") or {}
        print(f"   status: {result.get('status')}   dataset: {view.get('dataset_name_zh')}")
        if "result" not in result and "currency_results" not in result:
            for key in ("clarification_reasons_zh", "pending_confirmations_zh", "block_reason_zh"):
                if view.get(key):
                    print(f"   {key}: {json.dumps(view[key], ensure_ascii=False)}")
            continue
        template = ref.get("query_template") or {}
        print(f"   filters: {json.dumps(template.get('filters'), ensure_ascii=False)}")
        for text in view.get("component_filter_disclosures_zh") or []:
            print(f"   disclosure: {text}")
        if "currency_results" in result:
            for item in result["currency_results"]:
                print(f"   currency {item['requested_currency']} (returned {item['returned_currency']}):")
                _show_run(ref, item["result"])
        else:
            _show_run(ref, result)


def seller_data():
    # Seller-data jobs on the scheduler, in a program of their own (it sets
    # up a temporary queue and scripted accounts).
    sys.stdout.flush()
    subprocess.run([sys.executable, str(ROOT / "scripts" / "mirabond_demo.py")], check=True)
    # The same service over REST: uvicorn on 127.0.0.1, one job over HTTP.
    subprocess.run([sys.executable, str(ROOT / "scripts" / "mirabond_rest_demo.py")], check=True)


def rufus_reports():
    """Renders the sample Rufus runs to Markdown files a user can open."""
    from harbex.amazon_rufus import samples
    from harbex.amazon_rufus.services.brisole import Brisole

    folder = BUILD / "demo" / "amazon-rufus"
    folder.mkdir(parents=True, exist_ok=True)
    formatter = Brisole()
    for name, record in (("qa-report.md", samples.sample_qa_result()),
                         ("diagnosis-report.md", samples.sample_diagnosis_result())):
        path = folder / name
        text = formatter.format_data(record)
        path.write_text(text, encoding="utf-8")
        print(f"== Rufus report {os.path.relpath(path, ROOT)} ({len(text.splitlines())} lines)")
        print("\n".join(text.splitlines()[:6]))


if __name__ == "__main__":
    main()
    query_flow()
    seller_data()
    rufus_reports()
