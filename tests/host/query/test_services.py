"""Enumeration cache, plan integrity, evidence contract, query manager."""
import datetime
import json

import pytest

from harbex.query.services import manager, metadata_cache
from harbex.query.services.planner import enum_cache, evidence_contract, plan_integrity
from harbex.query.services.planner.metadata_adapter import MetadataAdapter


def test_enum_cache_round_trip_and_file_names(tmp_path, monkeypatch):
    clock = [1_000_000.0]
    monkeypatch.setattr(enum_cache, "_now", lambda: clock[0])
    assert enum_cache.get(39001, "dept_name", base_dir=tmp_path) is None
    assert enum_cache.get_age_hours(39001, "dept_name", base_dir=tmp_path) is None
    enum_cache.put(39001, "dept_name", ["一部", "二部"], base_dir=tmp_path)
    clock[0] += 1800
    assert enum_cache.get(39001, "dept_name", base_dir=tmp_path) == ["一部", "二部"]
    assert enum_cache.get("39001", "dept_name", base_dir=tmp_path) == ["一部", "二部"]
    assert enum_cache.get_age_hours(39001, "dept_name", base_dir=tmp_path) == 0.5
    assert enum_cache.get(39001, "channel_name", base_dir=tmp_path) is None
    files = list((tmp_path / "enum_cache").iterdir())
    assert len(files) == 1 and "39001" not in files[0].name and "dept" not in files[0].name
    clock[0] += 24 * 3600
    assert enum_cache.get(39001, "dept_name", base_dir=tmp_path) is None


def test_enum_cache_refuses_bad_values_and_ignores_broken_files(tmp_path):
    for values in ([], "一部", ["一部", 2]):
        with pytest.raises(ValueError):
            enum_cache.put(1, "dept_name", values, base_dir=tmp_path)
    enum_cache.put(1, "dept_name", ["一部"], base_dir=tmp_path)
    (path,) = (tmp_path / "enum_cache").iterdir()
    path.write_text("{broken", encoding="utf-8")
    assert enum_cache.get(1, "dept_name", base_dir=tmp_path) is None


def test_plan_integrity_mark():
    contract = {"status": "planned", "execution_ref": {"query_template": {"limit": 10}}}
    plan_integrity.attach(contract)
    ref = contract["execution_ref"]
    assert ref["plan_integrity"] is True and len(ref["plan_integrity_mark"]) == len("sha256:") + 32
    assert plan_integrity.verify(contract)
    assert plan_integrity.verify(json.loads(json.dumps(contract)))
    contract["execution_ref"]["query_template"]["limit"] = 11
    assert not plan_integrity.verify(contract)
    assert not plan_integrity.verify({"execution_ref": {}}) and not plan_integrity.verify(None)
    with pytest.raises(TypeError):
        plan_integrity.attach({"status": "planned"})


@pytest.mark.parametrize("days_ago,status", [(0, "fresh"), (1, "fresh"), (2, "stale"), (None, "unknown")])
def test_evidence_contract_freshness(days_ago, status):
    meta = {"currency": "USD", "total": 3}
    if days_ago is not None:
        meta["data_as_of"] = (evidence_contract._today() - datetime.timedelta(days=days_ago)).isoformat()
    evidence = evidence_contract.build_evidence_contract(
        {"success": True, "data": [{}, {}, {}], "meta": meta}, dataset_name_zh="订单销售趋势数据集")
    assert evidence["freshness_status"] == status
    assert (evidence["row_count"], evidence["total_count"], evidence["currency"]) == (3, 3, "USD")
    assert evidence_contract.build_evidence_contract(None, dataset_name_zh="x") is None


def test_metadata_all_caches_until_invalidated(tmp_path, monkeypatch):
    loads = []
    real = manager.load_sample_catalogue
    monkeypatch.setattr(manager, "load_sample_catalogue", lambda: loads.append(1) or real())
    qm = manager.QueryManager()
    first = qm.metadata_all(user_email="a@example.com", base_dir=str(tmp_path))
    assert not first.from_cache and MetadataAdapter(first.payload).datasets_rows()
    first.payload["datasets"].clear()
    second = qm.metadata_all(user_email="a@example.com", base_dir=str(tmp_path))
    assert second.from_cache and second.payload["datasets"] and len(loads) == 1
    metadata_cache.invalidate_metadata_cache(user_email="a@example.com", base_dir=str(tmp_path))
    third = qm.metadata_all(user_email="a@example.com", base_dir=str(tmp_path))
    assert not third.from_cache and len(loads) == 2
