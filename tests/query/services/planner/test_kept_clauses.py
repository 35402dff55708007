"""Readings of a question's clauses and currency words kept for a text met
before answer only for what they were read over: the clauses for the
catalogue they were read against, the currency words for their own text.
Each question is asked several times in turns, so that a kept reading is
served where one could be."""

from fixtures.kestrun_sample import SampleEnum
from harbex.query.services.planner import kestrun
from test_kept_readings import adapters  # noqa: F401 (the full catalogue and one without the ads)


def planned(adapter, question):
    contract = kestrun.build_model_kestrun(adapter, question, enum_fn=SampleEnum())
    answer = contract.get("answer_contract") or {}
    return (contract["status"], (contract.get("execution_ref") or {}).get("dataset_alias"),
            (contract.get("execution_ref") or {}).get("query_template"), answer.get("required_disclosures_zh"))


# A dataset named by its identifier in a half-SQL clause is read only where
# the catalogue has that dataset.
def test_a_kept_clause_reading_follows_the_catalogue(adapters):
    question = "from ds_sp_ads 上周花费"
    fresh = {name: planned(adapter, question) for name, adapter in adapters.items()}
    assert fresh["full"][1] == "ds_sp_ads" and fresh["without_ads"][1] != "ds_sp_ads"
    for order in (["full"] * 3 + ["without_ads"] * 3 + ["full"] * 2, ["without_ads", "full"] * 2):
        for name in order:
            assert planned(adapters[name], question) == fresh[name], name


# Currency words at other places of other texts: each text keeps its own spans.
CURRENCY_QUESTIONS = ["按欧元算上个月的销售额", "上个月的销售额按日元看", "上个月销售额，用美元和人民币分别展示",
                      "上个月卖了多少欧元"]


def test_kept_currency_spans_follow_the_text(adapters):
    adapter = adapters["full"]
    fresh = [planned(adapter, q) for q in CURRENCY_QUESTIONS]
    assert len({repr(f) for f in fresh}) == len(fresh)
    for _ in range(3):
        for question, expected in zip(CURRENCY_QUESTIONS, fresh):
            assert planned(adapter, question) == expected, question
