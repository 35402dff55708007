"""A long question costs time in proportion to its length, at every text
entry point of the planner, whatever word it repeats: the CPU time of a
4096-character question of one repeated time, comparison or grouping word is
at most about four times that of a 1024-character one. A complexity
property, not a timing figure: the best of a few runs on each side, and room
for noise; a quadratic reading (sixteen times) or worse fails it."""
import datetime
import json
import pathlib
import tempfile
import time

import pytest

import harbex.query.services as services
from fixtures.kestrun_sample import SampleEnum, sample_adapter
from harbex.query.services.planner import corlith, entry, fenwise, hollin, kestrun, ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

TODAY = datetime.date(2026, 6, 10)
SHORT, LONG = 1024, 4096
# Four times the length, four times the time; the rest is room for noise.
RATIO, FLOOR = 4 * 1.75, 0.002

TIME_WORDS = ["上个月", "近7天", "2025年1月", "昨天", "上上周", "11月", "去年同期", "本月至今", "12月20日到1月2日", "Q4",
              "last week", "双11", "上半年", "12.1-12.5", "上周三", "今年截至5月底", "截至昨天本月", "截至",
              "黑五那周", "感恩节到昨天", "近7天不含今天", "Black Friday "]
COMPARISON_WORDS = ["同比", "环比", "对比", "上个月同比", "上个月环比", "和上周比", "较上周", "比", "vs", "昨天比前天"]
GROUPING_WORDS = ["按国家", "各渠道", "分别", "按月", "每个部门的"]
WORDS = TIME_WORDS + COMPARISON_WORDS + GROUPING_WORDS
# The whole planner costs milliseconds a call: a few words of each kind.
PLANNER_WORDS = ["上个月同比", "上个月环比", "和上周比", "近7天", "2025年1月", "各渠道的销售额", "按国家", "不要按品牌"]


def repeated(word, length):
    return (word * (length // len(word) + 1))[:length]


def cpu_time(call, text, runs):
    best = float("inf")
    for _ in range(runs):
        start = time.process_time()
        try:
            call(text)
        except (ValueError, RuntimeError):
            pass  # a refusal is an answer too; its time counts the same
        best = min(best, time.process_time() - start)
    return best


@pytest.fixture(scope="module")
def planner_setup():
    folder = pathlib.Path(services.__file__).parent
    payload = json.loads((folder / "sample_catalogue.json").read_text(encoding="utf-8"))
    rules = json.loads((folder / "planner" / "resources" / "intent_rules.json").read_text(encoding="utf-8"))
    from harbex.query.services.manager import QueryManager

    with tempfile.TemporaryDirectory() as base:
        yield {"adapter": sample_adapter(), "cards": ulmacre.load_authorized_cards(MetadataAdapter(payload)),
               "rules": rules, "base": base, "qm": QueryManager(base_dir=base)}


TEXT_ENTRIES = {
    "corlith.parse": lambda q: corlith.parse(q, today=TODAY),
    "corlith.negated_spans": corlith.negated_spans,
    "corlith.mask_negated_spans": corlith.mask_negated_spans,
    "corlith.mask_comparison_clause": corlith.mask_comparison_clause,
    "corlith._time_spans": lambda q: corlith._time_spans(q, today=TODAY),
    "corlith._window": lambda q: corlith._window(q, TODAY),
    "corlith._calendar_month_matches": corlith._calendar_month_matches,
    "corlith._explicit_comparison": lambda q: corlith._explicit_comparison(q, TODAY),
    "hollin.normalize": hollin.normalize,
    "hollin.requested_canonical_fields": hollin.requested_canonical_fields,
    "hollin.colloquial_metric_fields": hollin.colloquial_metric_fields,
    "hollin.has_broad_sales_metric_intent": hollin.has_broad_sales_metric_intent,
    "hollin.dimension_alias_fields": hollin.dimension_alias_fields,
    "hollin.sales_person_dimension_requested": hollin.sales_person_dimension_requested,
    "hollin.has_standalone_term_occurrence": lambda q: hollin.has_standalone_term_occurrence("销量", q),
}

PLANNER_ENTRIES = {
    "fenwise.build_guidance": lambda s: lambda q: fenwise.build_guidance(s["adapter"], "ds_order_sales", query=q),
    "ulmacre.plan_query": lambda s: lambda q: ulmacre.plan_query(q, s["cards"], s["rules"]),
    "kestrun.build_kestrun": lambda s: lambda q: kestrun.build_kestrun(s["adapter"], q),
    "kestrun.build_model_kestrun": lambda s: lambda q: kestrun.build_model_kestrun(
        s["adapter"], q, enum_fn=SampleEnum(), refresh_fn=lambda: None),
    "kestrun.build_model_contract": lambda s: (
        lambda internal: lambda q: kestrun.build_model_contract(internal, q))(
            kestrun.build_kestrun(s["adapter"], "上个月各渠道的销售额")),
    "entry.run_plan": lambda s: lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=s["base"],
                                                         query_manager=s["qm"]),
    "entry.run_flow": lambda s: lambda q: entry.run_flow(q, user_email="ops@example.com", base_dir=s["base"],
                                                         query_manager=s["qm"]),
}


def slow_words(call, words, runs):
    slow = []
    for word in words:
        short = cpu_time(call, repeated(word, SHORT), runs)
        long = cpu_time(call, repeated(word, LONG), runs)
        if long > RATIO * short + FLOOR:
            slow.append((word, round(short * 1000, 2), round(long * 1000, 2)))
    return slow


@pytest.mark.parametrize("name", TEXT_ENTRIES)
def test_a_text_scan_grows_with_the_length(name):
    assert slow_words(TEXT_ENTRIES[name], WORDS, runs=5) == []


@pytest.mark.parametrize("name", PLANNER_ENTRIES)
def test_a_planner_call_grows_with_the_length(name, planner_setup):
    assert slow_words(PLANNER_ENTRIES[name](planner_setup), PLANNER_WORDS, runs=3) == []
