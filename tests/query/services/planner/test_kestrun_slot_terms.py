"""Generic slot terms: the words of the intent rules that a bare authorised
value's main segment may not be, read anew from the rules on every call."""
import json

import pytest

from fixtures.planner import intent_rules
from harbex.query.services.planner import kestrun as k


def with_rules(monkeypatch, rules):
    monkeypatch.setattr(k, "_load_rules_resource", lambda: rules() if callable(rules) else rules, raising=False)


def test_words_of_slots_filter_fields_and_domains(monkeypatch):
    with_rules(monkeypatch, {
        "slots": {"platform": {"amazon": {"terms": ["Amazon ", "亚马逊"]}, "odd": ["x"]},
                  "grain": ["not", "a", "map"], "ad_type": {"sp": {"terms": ["SP", "亚马逊"]}, "none": {}}},
        "filter_fields": {"platform": ["平台", "  "], "country": None},
        "domains": {"sales": {"terms": ["销售"]}, "bad": "skip"},
        "metric_terms": ["销量"],
    })
    assert k._generic_slot_terms() == {"amazon", "亚马逊", "sp", "平台", "销售"}


def test_the_shipped_rules_give_words_and_are_read_each_call(monkeypatch):
    words = k._generic_slot_terms() if hasattr(k, "_load_rules_resource") else None
    if words is not None:
        assert words and "" not in words
    reads = []
    with_rules(monkeypatch, lambda: reads.append(1) or intent_rules())
    k._generic_slot_terms()
    k._generic_slot_terms()
    assert len(reads) == 2


@pytest.mark.parametrize("error", [OSError("gone"), FileNotFoundError("gone"), ValueError("bad"),
                                   json.JSONDecodeError("bad", "x", 0), UnicodeDecodeError("utf-8", b"\xff", 0, 1, "x")])
def test_an_unreadable_resource_gives_no_words(monkeypatch, error):
    def fail():
        raise error
    with_rules(monkeypatch, fail)
    assert k._generic_slot_terms() == set()


@pytest.mark.parametrize("rules,error", [
    (lambda: (_ for _ in ()).throw(KeyError("x")), KeyError),
    (["not", "a", "record"], AttributeError),
    ({"slots": ["x"]}, AttributeError),
    ({"filter_fields": {"platform": [1]}}, TypeError),
])
def test_a_malformed_resource_is_a_fault(monkeypatch, rules, error):
    with_rules(monkeypatch, rules)
    with pytest.raises(error):
        k._generic_slot_terms()
