"""One planning call reads each of the host's metadata tables at most once,
hands every pass the same rows, changes none of them, and what it returns
shares no container with them."""
import copy

import pytest

from fixtures.kestrun_sample import SampleEnum, pin_planner_today
from harbex.query.services.manager import QueryManager, load_sample_catalogue
from harbex.query.services.planner import entry, kestrun
from harbex.query.services.planner.metadata_adapter import MetadataAdapter
import journey_cases
import ownership_cases

READS = ("datasets_rows", "fields_rows", "select_columns_rows", "fingerprint")


class CountingAdapter(MetadataAdapter):
    """The host's adapter, counting its reads and keeping what each gave with a copy of it."""

    made = []

    def __init__(self, payload):
        super().__init__(payload)
        self.reads = dict.fromkeys(READS, 0)
        self.given = []  # (what a read returned, a deep copy of it then)
        CountingAdapter.made.append(self)

    def _read(self, name):
        self.reads[name] += 1
        value = getattr(super(), name)()
        self.given.append((value, copy.deepcopy(value)))
        return value


for _name in READS:
    setattr(CountingAdapter, _name, lambda self, _n=_name: self._read(_n))


def containers(value, seen):
    """The ids of every dict and list reachable from value."""
    if isinstance(value, (dict, list)) and id(value) not in seen:
        seen[id(value)] = value  # kept alive, so no id is reused meanwhile
        for item in value.values() if isinstance(value, dict) else value:
            containers(item, seen)
    return seen


def check(adapters, result, question="", shares=False):
    for adapter in adapters:
        over = {name: n for name, n in adapter.reads.items() if n > 1}
        assert not over, f"{question}: read more than once in one call: {over}"
        for value, before in adapter.given:
            assert value == before, f"{question}: the planner changed rows the host gave"
        if not shares:
            shared = containers(result, {}).keys() & containers([v for v, _ in adapter.given], {}).keys()
            assert not shared, f"{question}: the result shares containers with the host's rows"


QUESTIONS = sorted({c.question for c in journey_cases.CASES} | {q.case.question for q in ownership_cases.CASES})


@pytest.fixture
def counted(monkeypatch):
    pin_planner_today(monkeypatch)
    CountingAdapter.made = []
    return CountingAdapter


def test_each_table_is_read_once_per_call(counted):
    enum_fn = SampleEnum()
    payload = load_sample_catalogue()
    for question in QUESTIONS:
        adapter = counted(payload)
        check([adapter], kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn), question)
    # The internal plan alone, too; its guidance holds the rows' own values.
    adapter = counted(payload)
    check([adapter], kestrun.build_kestrun(adapter, "近7天各渠道销售额"), shares=True)


def reads_of(adapter, question):
    adapter.reads = dict.fromkeys(READS, 0)
    contract = kestrun.build_model_kestrun(adapter, question, enum_fn=SampleEnum())
    return contract, {name: n for name, n in adapter.reads.items() if n}


def test_the_same_adapter_is_not_read_again_while_its_fingerprint_stands(counted, monkeypatch):
    question = "上个月九部的销量和毛利"
    adapter = counted(load_sample_catalogue())
    first, reads = reads_of(adapter, question)
    assert reads == dict.fromkeys(READS, 1)
    again, reads = reads_of(adapter, question)
    assert reads == {"fingerprint": 1} and again == first
    # A caller that changes what it got changes no later answer.
    again["execution_ref"]["default_filters"][0]["values"].append("测试部X")
    assert reads_of(adapter, question)[0] == first

    # Another fingerprint, another adapter, or an answer that holds the rows: read afresh.
    tables = dict.fromkeys(READS[:3], 1)
    monkeypatch.setattr(adapter, "fingerprint", lambda: "sha256:changed")
    assert reads_of(adapter, question)[1] == tables
    assert reads_of(adapter, question)[1] == {}
    other = counted(load_sample_catalogue())
    assert reads_of(other, question)[1] == dict.fromkeys(READS, 1)
    resolve = kestrun._resolve_component_filters

    def leaking(contract, *args, adapter, **kwargs):
        contract = resolve(contract, *args, adapter=adapter, **kwargs)
        contract["leaked"] = adapter.fields_rows()[0]["alt_verbose_names"]
        return contract

    monkeypatch.setattr(kestrun, "_resolve_component_filters", leaking)
    reads_of(other, question)
    monkeypatch.setattr(kestrun, "_resolve_component_filters", resolve)
    assert reads_of(other, question)[1] == dict.fromkeys(READS, 1)


def test_a_refreshed_adapter_is_read_once_too(counted, monkeypatch):
    monkeypatch.setattr(kestrun, "MetadataAdapter", counted)
    empty = counted(None)
    contract = kestrun.build_model_kestrun(empty, "近7天各渠道销售额", enum_fn=SampleEnum(),
                                           refresh_fn=load_sample_catalogue)
    assert contract["status"] == "planned"
    rebuilt = [a for a in counted.made if a is not empty]
    assert len(rebuilt) == 1 and rebuilt[0].reads["fields_rows"] == 1
    check(counted.made, contract)


def test_the_entry_reads_each_table_once(counted, monkeypatch, tmp_path):
    monkeypatch.setattr(entry, "MetadataAdapter", counted)
    qm = QueryManager(base_dir=tmp_path)
    for question in ("近7天各渠道销售额", "上个月项目九部的销量和毛利", "近30天不含Walmart的各平台销售额"):
        counted.made = []
        contract = entry.run_plan(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=qm)
        assert contract["status"] == "planned" and len(counted.made) == 1
        check(counted.made, contract)


def test_kept_tables_belong_to_one_adapter_object(counted):
    # Equal payloads give equal fingerprints: only the object tells the adapters apart.
    question = "上个月九部的销量和毛利"
    first, second = counted(load_sample_catalogue()), counted(load_sample_catalogue())
    assert first.fingerprint() == second.fingerprint()
    assert reads_of(first, question)[1] == dict.fromkeys(READS, 1)
    assert reads_of(second, question)[1] == dict.fromkeys(READS, 1)
    assert reads_of(second, question)[1] == {"fingerprint": 1}
    assert reads_of(first, question)[1] == dict.fromkeys(READS, 1)


@pytest.mark.parametrize("leak", [
    lambda rows: rows[0]["alt_verbose_names"],    # a list inside a row
    lambda rows: ("field", rows[0]),              # a row, inside a tuple
    lambda rows: {"held": ((rows[1],),)},         # a row, inside tuples inside a dict
], ids=["row_list_value", "row_in_tuple", "row_in_nested_tuple"])
def test_an_answer_holding_kept_rows_ends_their_reuse(counted, monkeypatch, leak):
    question = "上个月九部的销量和毛利"
    adapter = counted(load_sample_catalogue())
    resolve = kestrun._resolve_component_filters

    def leaking(contract, *args, adapter, **kwargs):
        contract = resolve(contract, *args, adapter=adapter, **kwargs)
        contract["leaked"] = leak(adapter.fields_rows())
        return contract

    monkeypatch.setattr(kestrun, "_resolve_component_filters", leaking)
    reads_of(adapter, question)
    monkeypatch.setattr(kestrun, "_resolve_component_filters", resolve)
    assert reads_of(adapter, question)[1] == dict.fromkeys(READS, 1)


def scribble(value):
    """Changes every dict and list reachable from value, as a careless caller might."""
    if isinstance(value, dict):
        for item in list(value.values()):
            scribble(item)
        value["scribbled"] = True
    elif isinstance(value, list):
        for item in list(value):
            scribble(item)
        value.append("scribbled")


def test_what_is_kept_of_the_tables_follows_each_call(counted):
    # Over one adapter, questions on other datasets in turn, each answer
    # changed by its caller: every answer is the one a fresh adapter gives.
    questions = ["上个月九部的销量和毛利", "上个月九部的销量和毛利", "近7天各仓库的可售库存",
                 "近7天ASIN B0ABCDEFGH 的广告花费", "上个月九部的销量和毛利", "近7天各仓库的可售库存"]
    fresh = {q: kestrun.build_model_kestrun(counted(load_sample_catalogue()), q, enum_fn=SampleEnum())
             for q in questions}
    adapter = counted(load_sample_catalogue())
    for question in questions:
        answer, reads = reads_of(adapter, question)
        assert answer == fresh[question], question
        scribble(answer)
    assert reads == {"fingerprint": 1}  # the tables were kept throughout


def test_seller_words_follow_a_catalogue_changed_under_one_adapter(counted):
    # 广告投了多少 reads as 广告花费, which one dataset alone carries until a
    # second one names a field so too; an adapter whose rows change gives a
    # new fingerprint, and every answer is the one a fresh adapter gives.
    def renamed(payload):
        for d in payload["datasets"]:
            for f in d.get("fields") or []:
                if d["dataset_alias"] == "ds_order_sales" and f.get("field_name") == "advertising_fee":
                    f["alt_verbose_names"] = ["广告花费"]
        return payload

    question = "上周广告投了多少"
    adapter = counted(load_sample_catalogue())
    before = [reads_of(adapter, question)[0] for _ in range(2)]
    after_payload = renamed(load_sample_catalogue())
    renamed(adapter._payload)
    after = [reads_of(adapter, question)[0] for _ in range(2)]
    fresh = kestrun.build_model_kestrun(counted(after_payload), question, enum_fn=SampleEnum())
    assert before[0] == before[1] != fresh
    assert after == [fresh, fresh]
