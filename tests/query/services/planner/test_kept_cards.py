"""The dataset cards of a catalogue are built and checked once while a
planning call's snapshot holds the tables kept from the call before it (the
same adapter object under the same fingerprint): each later call gets copies
of them. Another adapter, a replaced card builder or a caller who changes the
cards it got never makes an answer differ from a fresh adapter's."""
import pytest

from fixtures.kestrun_sample import SampleEnum, pin_planner_today
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import kestrun, scoped_metadata_index, ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

QUESTION = "上周广告投了多少"  # 广告花费 of the ads dataset, unless the orders dataset names a field so too


def renamed(payload):
    for d in payload["datasets"]:
        for f in d.get("fields") or []:
            if d["dataset_alias"] == "ds_order_sales" and f.get("field_name") == "advertising_fee":
                f["alt_verbose_names"] = ["广告花费"]
    return payload


class OneFingerprint(MetadataAdapter):
    """Every catalogue under one fingerprint: only the object tells them apart."""

    def fingerprint(self):
        return "one"


def plan(adapter, question=QUESTION):
    return kestrun.build_model_kestrun(adapter, question, enum_fn=SampleEnum())


@pytest.fixture(autouse=True)
def today(monkeypatch):
    pin_planner_today(monkeypatch)


def test_kept_cards_answer_only_their_own_adapter():
    plain, changed = OneFingerprint(load_sample_catalogue()), OneFingerprint(renamed(load_sample_catalogue()))
    fresh = {id(plain): plan(OneFingerprint(load_sample_catalogue())),
             id(changed): plan(OneFingerprint(renamed(load_sample_catalogue())))}
    assert fresh[id(plain)] != fresh[id(changed)]
    for adapter in [plain, plain, plain, changed, changed, plain, changed]:
        assert plan(adapter) == fresh[id(adapter)]


def test_a_replaced_card_builder_answers(monkeypatch):
    build = scoped_metadata_index.build_cards

    def without_ads(given):
        return [card for card in build(given) if "广告花费" not in card["metric_terms"]]

    monkeypatch.setattr(scoped_metadata_index, "build_cards", without_ads)
    fresh = plan(MetadataAdapter(load_sample_catalogue()))
    monkeypatch.setattr(scoped_metadata_index, "build_cards", build)
    adapter = MetadataAdapter(load_sample_catalogue())
    before = [plan(adapter) for _ in range(3)]
    assert fresh != before[0]
    monkeypatch.setattr(scoped_metadata_index, "build_cards", without_ads)
    assert [plan(adapter) for _ in range(2)] == [fresh, fresh]


def scribble_terms(card):
    for key in ulmacre.FIELD_TERM_KEYS:
        card[key].append("scribbled")


def scribble_name(card):
    card["dataset_name"] = "scribbled"


@pytest.mark.parametrize("scribble", [scribble_terms, scribble_name], ids=["term_lists", "card"])
def test_cards_changed_by_a_caller_do_not_reach_the_next_call(monkeypatch, scribble):
    load, seen = ulmacre.load_authorized_cards, []

    def scribbling(adapter):
        cards = load(adapter)
        seen.append([(card["dataset_name"], [list(card[key]) for key in ulmacre.FIELD_TERM_KEYS]) for card in cards])
        for card in cards:
            scribble(card)
        return cards

    monkeypatch.setattr(ulmacre, "load_authorized_cards", scribbling)
    adapter = MetadataAdapter(load_sample_catalogue())
    for _ in range(4):
        plan(adapter, "上个月九部的销量和毛利")
    assert seen[-1] == seen[0]
