"""Readings kept for a question met before answer only for what they were
read over: the time reading for its day, the seller words for the catalogue
they were read against. Each is asked several times in turns, so that a
kept reading is served where one could be."""
import copy
import datetime

import pytest

from fixtures.kestrun_sample import SampleEnum
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import kestrun
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

D = datetime.date

# (text, day, window): one text read on several days.
WINDOWS = [
    ("上周各渠道销售额", D(2026, 6, 10), ("2026-06-01", "2026-06-07")),
    ("上周各渠道销售额", D(2026, 6, 17), ("2026-06-08", "2026-06-14")),
    ("上周各渠道销售额", D(2027, 1, 2), ("2026-12-21", "2026-12-27")),
    ("近7天", D(2026, 6, 10), ("2026-06-04", "2026-06-10")),
    ("近7天", D(2027, 1, 2), ("2026-12-27", "2027-01-02")),
]


def test_a_kept_time_reading_follows_the_day():
    for _ in range(3):
        for text, day, window in WINDOWS:
            record = kestrun.corlith.parse(text, today=day)
            assert (record["start"], record["end"]) == window, (text, day)


# 广告投了多少 is the ads dataset's 广告花费 where the catalogue has that
# dataset, and the instant dataset's 广告费 where it has not.
QUESTION = "上周广告投了多少"


@pytest.fixture(scope="module")
def adapters():
    full = load_sample_catalogue()
    without_ads = copy.deepcopy(full)
    without_ads["datasets"] = [d for d in without_ads["datasets"] if d["dataset_alias"] != "ds_sp_ads"]
    return {"full": MetadataAdapter(full), "without_ads": MetadataAdapter(without_ads)}


def planned(adapter):
    contract = kestrun.build_model_kestrun(adapter, QUESTION, enum_fn=SampleEnum())
    return (contract["status"], contract["execution_ref"]["dataset_alias"],
            contract["answer_contract"]["required_disclosures_zh"])


def test_a_kept_seller_reading_follows_the_catalogue(adapters):
    expected = {"full": "ds_sp_ads", "without_ads": "ds_instant"}
    fresh = {name: planned(adapter) for name, adapter in adapters.items()}
    assert {name: answer[1] for name, answer in fresh.items()} == expected
    # The same adapter several times (its tables kept), then the other, and back; then in turns.
    for order in (["full"] * 3 + ["without_ads"] * 3 + ["full"] * 2, ["without_ads", "full"] * 2):
        for name in order:
            assert planned(adapters[name]) == fresh[name], name
