"""A dataset selection made once is handed out again for a question asked of
fresh copies of cards and rules of the same content: every answer equals a
fresh one, a caller who changes what it got never reaches the next call, and
other cards, other rules or a host function changed in between
(a helper of the schema module) are answered anew."""
import copy

import pytest

from fixtures.kestrun_sample import SampleEnum, pin_planner_today, sample_adapter
from harbex.query.services.planner import kestrun, ulmacre
from harbex.query.services.planner import typed_schema_linking as schema

QUESTIONS = ["近7天各渠道销售额", "上周各仓库的可售库存", "近30天各ASIN的广告花费", "各渠道销售额"]


def inputs():
    return ulmacre.load_authorized_cards(sample_adapter()), schema.validate_rules(kestrun._load_rules_resource())


def test_fresh_copies_of_the_same_content_get_equal_answers_of_their_own():
    cards, rules = inputs()
    first = {q: ulmacre.plan_query(q, cards, rules) for q in QUESTIONS}
    for _ in range(2):
        for q in QUESTIONS:
            cards, rules = inputs()
            answer = ulmacre.plan_query(q, cards, rules)
            assert answer == first[q]
            answer["planner_status"] = "scribbled"
            answer.get("dataset_candidates", []).clear()
    assert ulmacre.plan_query(QUESTIONS[0], *inputs()) == first[QUESTIONS[0]]


def without_the_instant_dataset(cards, rules):
    return [c for c in cards if c["dataset_alias"] != "ds_instant"], rules


def without_domain_terms(cards, rules):
    rules = copy.deepcopy(rules)
    for entry in rules["domains"].values():
        entry["terms"] = []
    return cards, rules


@pytest.mark.parametrize("change", [without_the_instant_dataset, without_domain_terms], ids=["cards", "rules"])
def test_other_cards_or_rules_are_answered_anew(change):
    question = "近7天各渠道销售额"
    before = ulmacre.plan_query(question, *inputs())
    changed = ulmacre.plan_query(question, *change(*inputs()))
    assert changed != before
    assert changed == ulmacre.plan_query(question, *change(*inputs()))
    assert ulmacre.plan_query(question, *inputs()) == before


def test_a_host_helper_changed_between_calls_is_read(monkeypatch):
    question = "近7天各渠道销售额"
    before = ulmacre.plan_query(question, *inputs())
    assert ulmacre.plan_query(question, *inputs()) == before
    monkeypatch.setattr(schema, "term_matches", lambda term, text: False)  # the question names no domain
    blind = ulmacre.plan_query(question, *inputs())
    assert blind["intent"] != before["intent"]
    monkeypatch.undo()
    assert ulmacre.plan_query(question, *inputs()) == before


def test_model_contracts_asked_again_are_the_same(monkeypatch):
    pin_planner_today(monkeypatch)
    adapter = sample_adapter()
    answers = [kestrun.build_model_kestrun(adapter, q, enum_fn=SampleEnum()) for q in QUESTIONS]
    for _ in range(2):
        assert [kestrun.build_model_kestrun(sample_adapter(), q, enum_fn=SampleEnum()) for q in QUESTIONS] == answers
