"""Fast paths of the model-contract entry that must give way when the
function they stand in for is replaced."""
import pytest

from fixtures.kestrun_sample import SampleEnum, pin_planner_today, sample_adapter
from harbex.query.services.planner import kestrun


@pytest.fixture(autouse=True)
def _today(monkeypatch):
    pin_planner_today(monkeypatch)


def platform_enumerations(enum_fn):
    return [table for table, field, _ in enum_fn.calls if field == "platform_name"]


@pytest.mark.parametrize("question", ["近30天亚马逊SC的销售额", "近30天不含Walmart的各平台销售额"])
def test_platform_table_comes_from_the_projection_that_is_called(monkeypatch, question):
    # The module's own projection: the table of the plan's component lookup,
    # enumerated once, and the plan projected after the re-plan only.
    own = SampleEnum()
    contract = kestrun.build_model_kestrun(sample_adapter(), question, enum_fn=own, refresh_fn=lambda: None)
    assert contract["execution_ref"]["platform_enum_source"] == "auto_enum_service"
    assert len(platform_enumerations(own)) == 1
    table = platform_enumerations(own)[0]

    # A replaced projection is asked for the table, and its answer is the one enumerated.
    project = kestrun.build_model_contract
    projected = []

    def replaced(internal, **kwargs):
        out = project(internal, **kwargs)
        projected.append(internal)
        if out["execution_ref"].get("platform_component_table_id") == table:
            out["execution_ref"]["platform_component_table_id"] = "39099"
        return out

    monkeypatch.setattr(kestrun, "build_model_contract", replaced)
    other = SampleEnum()
    kestrun.build_model_kestrun(sample_adapter(), question, enum_fn=other, refresh_fn=lambda: None)
    assert platform_enumerations(other) == ["39099"]
    assert len(projected) >= 1
