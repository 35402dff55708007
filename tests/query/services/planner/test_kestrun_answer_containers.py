"""Every answer holds its own containers: a caller that edits one answer
changes no module table and no other answer."""
import types

from fixtures.kestrun_sample import SampleEnum, pin_planner_today, sample_adapter
from harbex.query.services.planner import corlith, entry, fenwise, hollin, kestrun, ulmacre
import journey_cases
import ownership_cases


def containers(value, seen, path="", paths=None):
    """Every dict, list and set reachable from value, by id, with where it was first found."""
    if isinstance(value, (dict, list, set)) and id(value) not in seen:
        seen[id(value)] = value  # kept alive, so no id is reused meanwhile
        if paths is not None:
            paths[id(value)] = path
        items = value.items() if isinstance(value, dict) else enumerate(value) if isinstance(value, list) else ()
        for key, item in items:
            containers(item, seen, f"{path}[{key!r}]", paths)
    elif isinstance(value, tuple):
        for at, item in enumerate(value):
            containers(item, seen, f"{path}[{at}]", paths)
    return seen


def module_containers():
    seen = {}
    for module in (kestrun, fenwise, hollin, ulmacre, corlith, entry):
        for name, value in vars(module).items():
            if not isinstance(value, types.ModuleType):
                containers(value, seen)
    return seen


def test_answers_share_no_container_with_the_modules_or_each_other(monkeypatch):
    pin_planner_today(monkeypatch)
    questions = sorted({c.question for c in journey_cases.CASES} | {q.case.question for q in ownership_cases.CASES})
    # Each question twice, the second time over kept tables.
    adapter = sample_adapter()
    answers = [(q, kestrun.build_model_kestrun(adapter, q, enum_fn=SampleEnum(), refresh_fn=lambda: None))
               for q in questions + questions]
    modules = module_containers()
    owner = {}
    faults = []
    for at, (question, answer) in enumerate(answers):
        paths = {}
        for ident in containers(answer, {}, paths=paths):
            if ident in modules:
                faults.append(f"{question}: {paths[ident]} is a module's own")
            elif ident in owner and owner[ident] != at:
                faults.append(f"{question}: {paths[ident]} is also in the answer to {answers[owner[ident]][0]}")
            owner.setdefault(ident, at)
    assert not faults, f"{len(faults)} shared containers: {faults[:10]}"
