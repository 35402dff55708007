"""What the planner keeps for speed must not outlive the call it serves: the
intent rules file is looked at once per entry call, and a change of it
between two calls is read by the next one."""
import importlib.util
import os
import sys

import pytest

from fixtures.kestrun_sample import SampleEnum, pin_planner_today, sample_adapter
from harbex.query.services.planner import kestrun


@pytest.fixture
def rules_file(tmp_path, monkeypatch):
    """The real loader over a resource package of our own, holding the shipped rules."""
    import json

    shipped = json.dumps(kestrun._load_rules_resource(), ensure_ascii=False)
    package = tmp_path / "resources"
    package.mkdir()
    (package / "__init__.py").write_text("")
    target = package / "intent_rules.json"
    name = "harbex.query.services.planner.resources"
    spec = importlib.util.spec_from_file_location(name, package / "__init__.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    monkeypatch.setitem(sys.modules, name, module)

    def write(text, stamp):
        target.write_text(text, encoding="utf-8")
        os.utime(target, ns=(stamp, stamp))

    write(shipped, 10**18)
    return write


@pytest.mark.parametrize("entry", ["build_model_kestrun", "build_kestrun"])
def test_a_rules_change_between_entry_calls_is_read_by_the_next(rules_file, monkeypatch, entry):
    pin_planner_today(monkeypatch)
    adapter = sample_adapter()
    kwargs = {"enum_fn": SampleEnum()} if entry == "build_model_kestrun" else {}
    call = getattr(kestrun, entry)
    for _ in range(2):  # the second over the kept parse
        call(adapter, "近7天各渠道销售额", **kwargs)
    rules_file("{nope", 10**18 + 1)
    with pytest.raises(ValueError):
        call(adapter, "近7天各渠道销售额", **kwargs)
