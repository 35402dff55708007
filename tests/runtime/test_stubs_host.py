"""The stubs as a host's developer meets them: a small FastAPI host app
type-checks under mypy --strict and pyright's strict mode with no error, the
mistakes the stubs exist to catch are caught by both, and an IDE (jedi)
shows a stub's docstring."""
import json
import os
import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TREE = ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"
EXAMPLE = ROOT / "tests" / "fixtures" / "host_example"


def pyright():
    # scripts/bootstrap installs the pinned pyright there; a machine that
    # ran it has it, so its absence is a failure, not a skip.
    folder = subprocess.run(["bash", str(ROOT / "scripts" / "pyright-path")], capture_output=True, text=True,
                            check=True).stdout.strip()
    path = pathlib.Path(folder) / "node_modules" / ".bin" / "pyright"
    assert path.is_file(), f"pyright is not installed at {path}: run scripts/bootstrap"
    return path


def marked(name, checker):
    """The lines of an example file marked as errors for that checker."""
    lines = set()
    for number, line in enumerate((EXAMPLE / name).read_text().splitlines(), 1):
        mark = re.search(r"# wrong(\[(\w+)\])?:", line)
        if mark and mark.group(2) in (None, checker):
            lines.add(number)
    return lines


def run_mypy(tmp_path, name, no_any=False):
    pytest.importorskip("mypy", reason="mypy is not installed for this interpreter")
    config = tmp_path / "mypy.ini"
    # The host stand-in is plain Python without annotations: read for its
    # names, its own errors not reported.
    config.write_text(f"[mypy]\ncache_dir = {tmp_path / 'cache'}\n[mypy-harbex.*]\nfollow_imports = silent\n")
    run = subprocess.run([sys.executable, "-m", "mypy", "--strict", *(["--disallow-any-expr"] if no_any else []),
                          "--config-file", str(config),
                          "--no-error-summary", str(EXAMPLE / name)],
                         cwd=tmp_path, env=dict(os.environ, MYPYPATH=str(TREE)), capture_output=True, text=True)
    errors = {}
    for line in run.stdout.splitlines():
        found = re.match(rf".*{re.escape(name)}:(\d+): error: (.*)", line)
        if found:
            errors.setdefault(int(found.group(1)), []).append(found.group(2))
    assert run.returncode in (0, 1), run.stdout + run.stderr
    return errors


def run_pyright(tmp_path, name, no_any=False):
    # pyright has no check for explicit Any: its strict mode reports what is
    # unknown.
    config = tmp_path / "pyrightconfig.json"
    config.write_text(json.dumps({"typeCheckingMode": "strict", "extraPaths": [str(TREE)]}))
    run = subprocess.run([str(pyright()), "-p", str(config), "--pythonpath", sys.executable, "--outputjson",
                          str(EXAMPLE / name)], cwd=tmp_path, capture_output=True, text=True)
    report = json.loads(run.stdout)
    errors = {}
    for d in report["generalDiagnostics"]:
        if d["severity"] == "error":
            errors.setdefault(d["range"]["start"]["line"] + 1, []).append(d["message"])
    return errors


CHECKERS = {"mypy": run_mypy, "pyright": run_pyright}


@pytest.mark.timeout(300)
@pytest.mark.parametrize("checker", sorted(CHECKERS))
def test_the_host_example_type_checks_strictly(tmp_path, checker):
    assert CHECKERS[checker](tmp_path, "app.py") == {}


@pytest.mark.timeout(300)
@pytest.mark.parametrize("checker", sorted(CHECKERS))
def test_the_planner_results_read_by_key_type_check_with_no_any(tmp_path, checker):
    assert CHECKERS[checker](tmp_path, "planner.py", no_any=True) == {}


@pytest.mark.timeout(300)
@pytest.mark.parametrize("checker", sorted(CHECKERS))
def test_the_stubs_catch_a_frozen_field_a_wrong_argument_and_an_unknown_key(tmp_path, checker):
    errors = CHECKERS[checker](tmp_path, "wrong.py")
    assert set(errors) == marked("wrong.py", checker), errors


def test_the_host_example_runs_behind_the_guard(tmp_path):
    import importlib.util

    from starlette.testclient import TestClient

    spec = importlib.util.spec_from_file_location("host_example_app", EXAMPLE / "app.py")
    example = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(example)
    client = TestClient(example.app)
    assert client.get("/window", params={"q": "本月"}).status_code == 401
    answer = client.get("/window", params={"q": "本月"}, headers={"Authorization": "Bearer example-key"})
    assert answer.json() == {"start": "2026-03-01", "end": "2026-03-31", "label": "本月（整月，1日至月末）"}
    # The request models built with their defaults left out, as their stubs allow.
    assert [r.site for r in example.run_requests() if hasattr(r, "site")] == ["US", "US", "US"]
    policy = next(iter(example.policies_by_service()))
    assert example.same_policy(policy, example.raised(policy, policy.daily_limit))


def test_the_planner_example_reads_real_results(tmp_path):
    import importlib.util

    from fixtures.planner import intent_rules
    from harbex.query.services.manager import load_sample_catalogue

    spec = importlib.util.spec_from_file_location("host_example_planner", EXAMPLE / "planner.py")
    example = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(example)
    email = "host@example.com"
    planned = example.plan_summary("上个月各国家的销售额", email, tmp_path)
    assert planned["status"] == "planned" and planned["fields"] == "country_name" and planned["ask"] is None
    asked = example.plan_summary("上个月的退货率", email, tmp_path)
    assert asked["status"] == "clarify_required" and "退货率" in str(asked["ask"])
    flow = example.run("上个月各国家的销售额", email, tmp_path)
    totals = example.total_by_key(flow, "country_name", "price")
    assert len(totals) > 1 and list(totals.values()) == sorted(totals.values(), reverse=True)
    assert example.disclosures(flow)[:2] == (len(totals), "CNY")
    assert example.per_currency(example.run("用欧元和英镑各出一份上个月各国家的销售额", email, tmp_path)) == \
        {"EUR": len(totals), "GBP": len(totals)}
    assert example.selection(example.MetadataAdapter(load_sample_catalogue()), "上个月各国家的销售额",
                             intent_rules()) == ("ready", "candidate_ready", "get_fenwise")
    assert example.outcome(flow)[0] == "ran" and example.outcome(example.run_flow_plain("上个月的退货率", email,
                                                                                     tmp_path))[0] == "asked"
    assert example.amount_currency(flow, "price") == "CNY"
    assert example.planned_or_error("销" * 5000, email, tmp_path) == "query_too_long"
    assert example.window_label("本月") == "本月（整月，1日至月末）"
    assert "Commuters." in example.report("B0CHX1W1XY", "Who is it for?", "Commuters.")


def test_an_ide_reads_a_stub_docstring_and_no_private_helper(tmp_path):
    jedi = pytest.importorskip("jedi", reason="jedi is not installed for this interpreter")
    # The stubs alone (no shared object for jedi to inspect): what it shows
    # comes from them.
    for stub in (TREE / "harbex").rglob("*.pyi"):
        target = tmp_path / stub.relative_to(TREE)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(stub.read_text())
    source = "from harbex.query.services.planner import corlith\ncorlith.parse"
    project = jedi.Project(str(tmp_path), added_sys_path=[str(tmp_path)], smart_sys_path=False)
    [name] = jedi.Script(source, path=str(tmp_path / "host.py"), project=project).infer(2, len("corlith.pa"))
    assert name.module_path.suffix == ".pyi"
    assert name.docstring().startswith("parse(query: str, *, today: datetime.date | None=None) -> DateWindow\n\n"
                                       "The date window of a question")
    # With the modules installed, completion lists the public names only.
    project = jedi.Project(str(TREE), added_sys_path=[str(TREE)], smart_sys_path=False)
    script = jedi.Script("from harbex.query.services.planner import corlith\ncorlith.",
                         path=str(TREE / "host.py"), project=project)
    completions = {c.name for c in script.complete(2, 8)}
    assert {"parse", "negated_spans"} <= completions and "_window" not in completions
