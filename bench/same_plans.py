#!/usr/bin/env python3
"""Two builds of the planner plan the same questions the same way: every
answer compared as JSON (key order included) at several reference days.

    python3 bench/same_plans.py OLD_BUILD NEW_BUILD

A build is a folder that holds python/ and testing/ as `make` writes them;
the questions and fixtures come from this checkout's tests/. Each build at
each reference day runs in a child process of its own whose clock says noon
of that day in Beijing (libfaketime, as the journey tests fake the day),
with PYTHONPATH at that build; a few children run at once.

What is planned, table by table (the name the summary gives it):
  journey, ownership, heldout, heldout2, ...
      the questions of tests/query/services/planner/journey_cases.py (CASES
      and TIME_CASES), ownership_cases.py and every heldout*_cases.py
      through kestrun.build_model_kestrun with a fresh
      sample adapter and the sample enumeration callback per question
      (fixtures.kestrun_sample.plan_sample, as the planner tests plan);
  journey/run_plan, ...
      the same questions through entry.run_plan over one query manager and
      one base folder, as the journey tests run run_flow;
  time
      corlith.parse of the questions of test_time_reading.py and
      test_corlith.py (their tables, their parametrized questions, the
      generated corpus and the repeated-word questions), once with the
      reference day given and once read from the clock;
  golden
      test_kestrun_golden.py's cases with their options (the question of
      every file in tests/fixtures/kestrun_golden is one of them), its odd
      questions, and its questions over the catalogue with an ASIN field
      added to the instant dataset;
  bench
      the twelve questions of bench/kestrun.py, over one adapter as the
      benchmark plans them.
Planned again: after the first pass, every question of the question
tables is planned a second time in the same process, in reverse order,
through build_model_kestrun over one adapter and one enumeration callback
for the whole pass and through run_plan over the same query manager and
folder (warm caches); "X/again" compares each second answer with the first
one of the same process, for each build.

An answer is the returned dict, or {"raised": type name, "message": text}
when the call raised, dumped with json.dumps(sort_keys=False,
ensure_ascii=False). Normalised: nothing. The answers of both builds were
searched for values that differ between runs (uuids, times of day, epoch
seconds, temporary paths, object addresses, hex digests) and none was
found: the only uuids are the chart ids the golden questions name, the hex
digests are the plan-integrity marks (a hash of the contract, so they
change only with it), and no time of day, path or address appears. What
could make two runs differ is held equal instead: every child starts its
clock at the same instant of its day and gets an empty folder of its own as
run_plan's base folder and as HOME (so that no user cache is read or
written). A value that differs between runs is thus a change: every
difference is printed, with the table, the day, the question and a short
diff (the diff for the first few of a table and day, the question
alone for the rest). The summary gives per table and day the questions
compared and how many differ; the exit status is 1 when any differ."""
import ast
import concurrent.futures
import datetime
import difflib
import importlib.util
import json
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
TESTS = ROOT / "tests"
PLANNER_TESTS = TESTS / "query" / "services" / "planner"
DAYS = [datetime.date(2026, 12, 28), datetime.date(2027, 1, 1), datetime.date(2026, 10, 1),
        datetime.date(2026, 12, 1), datetime.date(2028, 2, 29)]
CHILDREN_AT_ONCE = 6
USER = "ops@example.com"
DIFFS_SHOWN = 5  # per table and day


# ------------------------------------------------------------------ the child

def bench_questions() -> list:
    """bench/kestrun.py's ALL_QUESTIONS, read from its source (importing it would wrap the host)."""
    tree = ast.parse((HERE / "kestrun.py").read_text(encoding="utf-8"))
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(getattr(t, "id", None) == "ALL_QUESTIONS" for t in node.targets):
            return ast.literal_eval(node.value)
    raise RuntimeError("bench/kestrun.py has no ALL_QUESTIONS")


def unique(items) -> list:
    return list(dict.fromkeys(items))


def parametrized_questions(module, only=None) -> list:
    """The values of every `question` argument of the module's parametrized tests (or of the test `only`)."""
    out = []
    for name, test in vars(module).items():
        if not name.startswith("test_") or only not in (None, name):
            continue
        for mark in getattr(test, "pytestmark", []):
            if mark.name != "parametrize":
                continue
            names = mark.args[0].replace(" ", "").split(",") if isinstance(mark.args[0], str) else list(mark.args[0])
            if "question" not in names:
                continue
            at = names.index("question")
            for value in mark.args[1]:
                value = getattr(value, "values", value)  # pytest.param
                question = value if len(names) == 1 else value[at]
                if isinstance(question, str):
                    out.append(question)
    return out


def question_tables() -> dict:
    import importlib

    import journey_cases as jc
    import ownership_cases

    tables = {"journey": unique(c.question for c in jc.CASES + jc.TIME_CASES),
              "ownership": unique(q.case.question for q in ownership_cases.CASES)}
    # Every held-out table, the ones added later too: heldout_cases.py, heldout2_cases.py, ...
    held = sorted(PLANNER_TESTS.glob("heldout*_cases.py"), key=lambda p: (len(p.stem), p.stem))
    for path in held:
        module = importlib.import_module(path.stem)
        tables[path.stem[: -len("_cases")]] = unique(c.question for c in module.CASES)
    return tables


def time_questions() -> list:
    import test_corlith
    import test_time_reading as tr

    repeated = [(w * (4096 // len(w) + 1))[:4096] for w in tr.REPEATED_TIME + tr.REPEATED_OTHER]
    return unique([row[0] for row in tr.TABLE] + parametrized_questions(tr) + [q for q, _, _ in tr.CORPUS]
                  + repeated + parametrized_questions(test_corlith))


def answer(call):
    try:
        return call()
    except Exception as error:  # an error is an answer too
        return {"raised": type(error).__name__, "message": str(error)}


def child(build: str, day: str, out_path: str, tmp: str) -> None:
    import journey_cases as jc
    import test_kestrun_golden as golden
    from fixtures.kestrun_sample import SampleEnum, plan_sample, sample_adapter
    from harbex.query.services.manager import QueryManager, load_sample_catalogue
    from harbex.query.services.planner import corlith, entry, kestrun
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    today = datetime.date.fromisoformat(day)
    if jc.beijing_today() != today:
        raise RuntimeError(f"the clock says {jc.beijing_today()}, not {today}")
    tables = question_tables()
    out = {}

    def run(name, keyed_calls):
        out[name] = [(key, answer(call)) for key, call in keyed_calls]

    for name, questions in tables.items():
        run(name, [(q, lambda q=q: plan_sample(q)) for q in questions])
    qm = QueryManager(base_dir=tmp)
    plan = lambda q: entry.run_plan(q, user_email=USER, base_dir=tmp, query_manager=qm)
    for name, questions in tables.items():
        run(f"{name}/run_plan", [(q, lambda q=q: plan(q)) for q in questions])

    run("time", [(q, lambda q=q: {"given day": answer(lambda: corlith.parse(q, today=today)),
                                  "clock": answer(lambda: corlith.parse(q))}) for q in time_questions()])
    # a golden file's question with its case's options (the default options for a file without a case)
    named = {p.stem: (json.loads(p.read_text(encoding="utf-8"))["question"], {})
             for p in sorted(golden.GOLDEN.glob("*.json"))}
    named.update(golden.CASES)
    goldens = [(f"{name}: {named[name][0]}", lambda name=name: golden.run(*named[name])) for name in sorted(named)]
    goldens += [(f"odd: {q}", lambda q=q: golden.run(q, {})) for q in golden.ODD_QUESTIONS]

    def with_asin(question):
        payload = sample_adapter()._payload
        instant = next(d for d in payload["datasets"] if d["dataset_alias"] == "ds_instant")
        instant["fields"].append({"field_name": "asin", "verbose_name": "ASIN", "field_type": "dimension"})
        return kestrun.build_model_kestrun(MetadataAdapter(payload), question, enum_fn=SampleEnum())
    goldens += [(f"asin field: {q}", lambda q=q: with_asin(q))
                for q in parametrized_questions(golden, "test_one_token_is_never_locked_on_two_fields")]
    run("golden", goldens)
    adapter, enum_fn = MetadataAdapter(load_sample_catalogue()), SampleEnum()
    run("bench", [(q, lambda q=q: kestrun.build_model_kestrun(adapter, q, enum_fn=enum_fn)) for q in bench_questions()])

    # Again, in the same process, the other way round, over warm caches.
    adapter, enum_fn = MetadataAdapter(load_sample_catalogue()), SampleEnum()
    for name, questions in tables.items():
        again = lambda q: kestrun.build_model_kestrun(adapter, q, enum_fn=enum_fn, refresh_fn=lambda: None)
        out[f"{name}/again"] = list(reversed([(q, answer(lambda: again(q))) for q in reversed(questions)]))
        out[f"{name}/run_plan/again"] = list(reversed([(q, answer(lambda: plan(q))) for q in reversed(questions)]))

    report = {name: [[key, json.dumps(value, ensure_ascii=False, sort_keys=False)] for key, value in rows]
              for name, rows in out.items()}
    pathlib.Path(out_path).write_text(json.dumps(report, ensure_ascii=False), encoding="utf-8")


# ----------------------------------------------------------------- the parent

def child_python() -> str:
    """This interpreter when it has pytest (the test modules import it), else Debian's, which the build targets."""
    if importlib.util.find_spec("pytest") is not None or not os.path.exists("/usr/bin/python3"):
        return sys.executable
    return "/usr/bin/python3"


def run_child(build: str, day: datetime.date, folder: str, library: str) -> dict:
    """{table: [[key, answer as JSON text]]} of one build at one day."""
    import journey_cases as jc  # main put the planner tests on the path
    tmp = tempfile.mkdtemp(prefix=f"{day}-", dir=folder)
    out_path = f"{tmp}.json"
    tree = pathlib.Path(build)
    env = jc.day_env(day, library, HOME=tmp,
                     PYTHONPATH=os.pathsep.join(map(str, [tree / "python", tree / "testing", TESTS, PLANNER_TESTS])))
    done = subprocess.run([child_python(), str(pathlib.Path(__file__).resolve()), "--child", build, day.isoformat(),
                           out_path, tmp], env=env, capture_output=True, text=True, timeout=1800)
    if done.returncode != 0:
        raise RuntimeError(f"{build} at {day} failed:\n{done.stderr[-3000:]}")
    return json.loads(pathlib.Path(out_path).read_text(encoding="utf-8"))


def shown(key: str) -> str:
    return key if len(key) <= 80 else f"{key[:60]}… ({len(key)} characters)"


def short_diff(a: str, b: str, lines: int = 14) -> str:
    canonical = lambda t: json.dumps(json.loads(t), ensure_ascii=False, sort_keys=True)
    if canonical(a) == canonical(b):
        return "      the same keys and values, in another order"
    pretty = lambda t: json.dumps(json.loads(t), ensure_ascii=False, indent=1).splitlines()
    diff = [d[:200] for d in difflib.unified_diff(pretty(a), pretty(b), "first", "second", n=1, lineterm="")][2:]
    return "\n".join("      " + d for d in diff[:lines]) + ("\n      …" if len(diff) > lines else "")


def compare(first: list, second: list, table: str, day, differences: list) -> tuple:
    """(compared, differing) of two runs of one table; the differences are appended."""
    a, b = dict(first), dict(second)
    differing = 0
    for key in unique(list(a) + list(b)):
        if a.get(key) == b.get(key):
            continue
        differing += 1
        if key not in a or key not in b:
            detail = "\n      only in the " + ("second" if key not in a else "first") + " run"
        else:
            detail = "\n" + short_diff(a[key], b[key]) if differing <= DIFFS_SHOWN else ""
        differences.append(f"{table} at {day}: {shown(key)}{detail}")
    return len(set(a) | set(b)), differing


def main() -> int:
    if sys.argv[1:2] == ["--child"]:
        sys.path[:] = [p for p in sys.path if pathlib.Path(p or ".").resolve() != HERE]  # bench/ holds no modules
        child(*sys.argv[2:6])
        return 0
    if len(sys.argv) != 3:
        print("same_plans.py compares two build trees: python3 bench/same_plans.py OLD_BUILD NEW_BUILD")
        return 0 if len(sys.argv) == 1 else 2
    builds = [str(pathlib.Path(b).resolve()) for b in sys.argv[1:3]]
    for b in builds:
        if not (pathlib.Path(b) / "python" / "harbex").is_dir():
            print(f"{b} holds no build (python/harbex is missing)")
            return 2
    sys.path.insert(0, str(PLANNER_TESTS))
    import journey_cases as jc

    library = jc.faketime_library()
    if library is None:
        print("libfaketime is not installed (scripts/bootstrap installs it)")
        return 2
    with tempfile.TemporaryDirectory(prefix="same_plans-") as folder:
        runs = [(b, d) for d in DAYS for b in builds]
        with concurrent.futures.ThreadPoolExecutor(CHILDREN_AT_ONCE) as pool:
            by = dict(zip(runs, pool.map(lambda r: run_child(*r, folder, library), runs)))
    old, new = builds
    tables = list(by[(old, DAYS[0])])
    differences, rows = [], []
    for table in tables:
        if table.endswith("/again"):
            base = table[:-len("/again")]
            for which, build in (("old", old), ("new", new)):
                for day in DAYS:
                    rows.append((f"{table} ({which})", day,
                                 *compare(by[(build, day)][base], by[(build, day)][table], f"{table} ({which})", day,
                                          differences)))
        else:
            for day in DAYS:
                rows.append((table, day, *compare(by[(old, day)][table], by[(new, day)][table], table, day,
                                                  differences)))
    for line in differences:
        print(line)
    width = max(len(r[0]) for r in rows)
    cells = {(table, day): f"{compared}/{differing}" for table, day, compared, differing in rows}
    print(f"{'questions compared/differing':<{width}} " + " ".join(f"{d!s:>10}" for d in DAYS))
    for table in unique(r[0] for r in rows):
        print(f"{table:<{width}} " + " ".join(f"{cells[(table, d)]:>10}" for d in DAYS))
    total = sum(r[3] for r in rows)
    print(f"old {old}, new {new}: {sum(r[2] for r in rows)} answers compared, {total} differ")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
