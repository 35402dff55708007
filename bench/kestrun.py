#!/usr/bin/env python3
"""Planner latency: build_model_kestrun over the bundled sample catalogue for
a set of varied questions, on one build or on two side by side.

    python3 bench/kestrun.py                       this checkout's build alone
    python3 bench/kestrun.py BUILD                 one build folder
    python3 bench/kestrun.py OLD_BUILD NEW_BUILD   two, side by side
    python3 bench/kestrun.py --check-split [BUILD] checks the instruction split
    python3 bench/kestrun.py --stages [BUILD]      own instructions stage by stage
    python3 bench/kestrun.py --first [OLD] [NEW]   each question's first call
    python3 bench/kestrun.py --fresh [OLD] [NEW]   a new process: load, first call

A build folder holds python/ as `make` writes it (this checkout's is
$HARBEX_BUILD, build/ by default); the fixtures come from this checkout's
tests/. Per question, and as the median and the worst over the
questions, each build gets four figures:

- whole ms: the median wall time of a whole call, nothing wrapped;
- own ms: the median time of a call outside the host stand-in's Python (the
  metadata adapter, the intent-rules check, card profiles and the schema
  linking helpers, the card builder, the integrity mark and the enumeration
  callback), from a series in which every function and method of the
  stand-in's planner modules is wrapped with a timer. The wrapping is done
  before any native planner module is loaded, since they keep the functions
  they load. A host call made inside another is timed by the outer one; the
  wrappers' own cost counts as host time;
- whole M and own M: callgrind's instruction count of one call, whole and
  outside the host stand-in's Python.

Wall time: each series of each build (the plain one and the wrapped one)
runs in a child process of its own, kept for the whole run; the parent hands
the questions out in turns, each question to each build's two children in
each of ROUNDS rounds, who goes first alternating from round to round, so
that what else the machine does falls on all alike; per question the lowest
of the rounds' medians counts. All timing children run on one CPU
(KESTRUN_BENCH_CPU, by default the last this process may use): on a shared
machine, children on different CPUs differed more than the builds do.

Instructions: a child per build runs under valgrind's callgrind, the builds
at the same time (the counts do not depend on the machine's load). It warms
each question up and then makes CALLS calls of it, calling os.getppid()
before and after them; callgrind's --dump-before=getppid ends a part of the
profile there, so each question's calls have a part of their own, and the
part's total divided by CALLS is the whole call. The interpreter evaluates
every Python frame in _PyEval_EvalFrameDefault, and callgrind
(--separate-recs) names each activation of that function by how many are
under way: the driving loop runs in level L (found from the callers of the
getppid marker; 1 on CPython 3.11, where a Python call from Python code
adds no C frame), and the planner calls build_model_kestrun from it, so
every activation of level L+1 inside a part is Python code the planner
called: host work, with everything it calls (C builtins, copies, nested
Python at deeper levels). The sum of the inclusive costs of the calls into
level L+1 is the host's part; the rest is the planner's own: its native code
and the CPython API it calls, and the interpreter's cost of entering and
leaving each host function (argument binding, frame set-up: what a call of
the host costs the planner). The loop's few instructions per call count as
the planner's too. Nothing else may put Python code under the call: the
reference day is fixed with functools.partial over corlith.parse (C, no
Python frame), and the plain child lists the Python functions the planner
calls into (functions whose calling Python frame is the loop's), so the
table warns when any lies outside the host stand-in. --check-split shows the
split is right against host work of a known kind: two counted children whose
host functions are wrapped alike, one wrapper adding a Python loop over small
ints (which allocates nothing, so the planner's own allocations cost the
same), must give the same own count, and the host part must take all of
what the whole grows.

--stages splits the own count by stage: one more counted child per stage
wraps that one planner function (looked up on the module by every caller,
STAGES) in a Python function, which makes the stage, with everything it
calls, host work; the stage's own count is what the own count loses. The
rest is what no listed stage holds (the door, the readers of the entry, the
coverage check).

--first gives each question's first call instead: the planner keeps pure
readings of a question met before (kept readings), so a repeated question,
which the series above time, costs less than one the planner has not met.
Each round starts a fresh child per build and series, which warms the
planner up on WARM_QUESTIONS (none of them is timed) and then times one call
of each question; per question the lowest of the rounds counts.

--fresh gives what a new process pays: each round starts a fresh child per
build, which times loading the planner (the host stand-in's modules and
the native ones, with the tables they make at import), then the process's
first call (QUESTIONS[0]) and one call of a second question (QUESTIONS[1]),
each once; the lowest of the rounds counts. Neither the series nor --first
see this: their children are warmed up before anything is timed.

KESTRUN_BENCH_ROUNDS (6), KESTRUN_BENCH_RUNS (timed calls per question and
turn, 20), KESTRUN_BENCH_CALLS (counted calls per question, 2; 0 counts
no instructions) and KESTRUN_BENCH_LEAVE_OUT (indices into the question
list, "6,10": such as the questions whose outcome one build changed) set the
run."""
import datetime
import functools
import importlib
import inspect
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
ROUNDS = int(os.environ.get("KESTRUN_BENCH_ROUNDS", "6"))
RUNS = int(os.environ.get("KESTRUN_BENCH_RUNS", "20"))
CALLS = int(os.environ.get("KESTRUN_BENCH_CALLS", "2"))
LEFT_OUT = {int(i) for i in os.environ.get("KESTRUN_BENCH_LEAVE_OUT", "").split(",") if i.strip()}
CPU = int(os.environ.get("KESTRUN_BENCH_CPU", max(os.sched_getaffinity(0))))  # where the timing children run
WARM_RUNS = 10  # untimed calls before each question's timed series
WARM_COUNTED = 3  # uncounted calls before each question's counted ones
PAD = 250  # the Python loop --check-split adds to every host call (small ints: no allocation)
TODAY = datetime.date(2026, 6, 10)
ALL_QUESTIONS = [
    "近7天各渠道销售额",
    "上个月九部的销量和毛利",
    "各渠道销售额",
    "近30天亚马逊SC的销售额",
    "近30天不含Walmart的各平台销售额",
    "近7天九部和项目六部分别的销售额",
    "近7天ASIN B0ABCDEFGH 的广告花费",
    "本月各部门销售额环比上月",
    "近7天各仓库的可售库存",
    "近7天各渠道销售额，用美元和人民币分别展示",
    "近7天渠道SKU AB12345678 的销量",
    "按销售额从高到低看上周各国家的前10个渠道",
]
QUESTIONS = [q for i, q in enumerate(ALL_QUESTIONS) if i not in LEFT_OUT]
# What --first warms a child up on: questions of the same kinds, none timed.
WARM_QUESTIONS = [
    "上周各国家的销量",
    "本月亚马逊的毛利",
    "近14天各品牌的广告花费",
    "昨天的订单量",
    "上个月各仓库的在途库存",
    "今年各平台的销售额",
    "近3天德国的销售额",
    "上季度各部门毛利",
    "近30天各SKU销量前5",
    "去年12月的销售额",
]
# The host stand-in's planner modules (plain Python).
HOST_MODULES = [
    "harbex.query.services.planner.metadata_adapter",
    "harbex.query.services.planner.scoped_metadata_index",
    "harbex.query.services.planner.typed_schema_linking",
    "harbex.query.services.planner.plan_integrity",
    "harbex.query.services.planner.enum_cache",
    "harbex.query.services.planner.evidence_contract",
]
HOST_FIXTURE = "fixtures.kestrun_sample"  # the enumeration callback
# Stages for --stages: planner functions every caller looks up on the module,
# so that a wrapped one is called by all and changes no path (those that
# other stages recognise by identity, such as _platform_scope, are left out).
STAGES = ["build_kestrun", "build_model_contract", "_resolve_component_filters",
          "_attach_multi_currency_templates", "_ensure_ready_adapter"]
EVAL = "_PyEval_EvalFrameDefault"
MARKER = "getppid"  # what os.getppid() calls; nothing else in a child does

# ---------------------------------------------------------------- children

spent = [0]  # host ns of the call under way
timing = [False]
depth = [0]


def timed(fn):
    def wrapper(*args, **kwargs):
        if depth[0] or not timing[0]:
            return fn(*args, **kwargs)
        depth[0] = 1
        t0 = time.perf_counter_ns()
        try:
            return fn(*args, **kwargs)
        finally:
            spent[0] += time.perf_counter_ns() - t0
            depth[0] = 0
    wrapper.__wrapped__ = fn
    return wrapper


def padded(pad):
    def wrap(fn):
        def wrapper(*args, **kwargs):
            for _ in range(pad):
                pass
            return fn(*args, **kwargs)
        wrapper.__wrapped__ = fn
        return wrapper
    return wrap


def wrap_host(wrap):
    """Wraps every function and method the host stand-in's planner modules
    define, in place; runs before any native planner module is loaded."""
    for name in HOST_MODULES:
        module = importlib.import_module(name)
        for attr, value in list(vars(module).items()):
            if inspect.isfunction(value) and value.__module__ == name:
                setattr(module, attr, wrap(value))
            elif inspect.isclass(value) and value.__module__ == name:
                for method, member in list(vars(value).items()):
                    if inspect.isfunction(member):
                        setattr(value, method, wrap(member))
                    elif isinstance(member, staticmethod):
                        setattr(value, method, staticmethod(wrap(member.__func__)))
                    elif isinstance(member, classmethod):
                        setattr(value, method, classmethod(wrap(member.__func__)))


def load(build, wrap=None):
    """The planner of a build with the sample adapter and enumeration
    callback, the host wrapped with `wrap` when given."""
    sys.path.insert(0, str(ROOT / "tests"))
    sys.path.insert(0, str(pathlib.Path(build) / "python"))
    if wrap:
        wrap_host(wrap)
    from fixtures.kestrun_sample import SampleEnum, sample_adapter
    from harbex.query.services.planner import kestrun
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    kestrun.corlith.parse = functools.partial(kestrun.corlith.parse, today=TODAY)
    enum_fn = SampleEnum()
    return kestrun, MetadataAdapter(sample_adapter()._payload), wrap(enum_fn) if wrap else enum_fn


def python_entries(kestrun, adapter, enum_fn):
    """The Python functions a call of each question, once warmed up, enters
    from the planner, as "module:function" (those whose calling Python frame
    is this one)."""
    here, entered = sys._getframe(), set()

    def profile(frame, event, arg):
        if event == "call" and frame.f_back is here:
            entered.add(f"{frame.f_globals.get('__name__')}:{frame.f_code.co_name}")
    for question in QUESTIONS:
        for _ in range(WARM_COUNTED):
            kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
        sys.setprofile(profile)
        try:
            kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
        finally:
            sys.setprofile(None)
    return sorted(entered)


def serve(build, series):
    """A timing child: each line it reads names a question (its index), and
    it answers with the medians of RUNS calls of it: the whole time when the
    series is "plain" (nothing wrapped), the host time and the time outside
    the host when it is "wrapped". A question is warmed up on its first turn.
    The line "entries" asks for the Python functions the planner enters."""
    os.sched_setaffinity(0, {CPU})
    kestrun, adapter, enum_fn = load(build, timed if series == "wrapped" else None)
    warmed = set()
    for line in sys.stdin:
        if line.strip() == "entries":
            print(json.dumps(python_entries(kestrun, adapter, enum_fn)), flush=True)
            continue
        i = int(line)
        question = QUESTIONS[i]
        timing[0] = series == "wrapped"
        if i not in warmed:
            warmed.add(i)
            for _ in range(WARM_RUNS):
                kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
        wholes, hosts = [], []
        for _ in range(RUNS):
            spent[0] = 0
            t0 = time.perf_counter_ns()
            contract = kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
            wholes.append(time.perf_counter_ns() - t0)
            hosts.append(spent[0])
        timing[0] = False
        if series == "plain":
            reply = {"whole": statistics.median(wholes) / 1e6, "status": contract["status"]}
        else:
            reply = {"host": statistics.median(hosts) / 1e6,
                     "own": statistics.median(w - h for w, h in zip(wholes, hosts)) / 1e6}
        print(json.dumps(reply), flush=True)


def first_calls(build, series):
    """A --first child: warmed up on WARM_QUESTIONS, it times one call of
    each question and prints their whole (plain) or own (wrapped) times."""
    os.sched_setaffinity(0, {CPU})
    kestrun, adapter, enum_fn = load(build, timed if series == "wrapped" else None)
    for question in WARM_QUESTIONS:
        kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
    times = []
    timing[0] = series == "wrapped"
    for question in QUESTIONS:
        spent[0] = 0
        t0 = time.perf_counter_ns()
        kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
        times.append((time.perf_counter_ns() - t0 - spent[0]) / 1e6)
    timing[0] = False
    print(json.dumps(times), flush=True)


def first(builds):
    """Each question's first call, whole and own, side by side."""
    sides = range(len(builds))
    best = {(k, series): [float("inf")] * len(QUESTIONS) for k in sides for series in ("plain", "wrapped")}
    for r in range(ROUNDS):
        for k in (sides if r % 2 == 0 else reversed(sides)):
            for series in ("plain", "wrapped"):
                out = subprocess.run([sys.executable, __file__, "--child", builds[k], "first-" + series],
                                     capture_output=True, text=True, check=True).stdout
                best[k, series] = [min(a, b) for a, b in zip(best[k, series], json.loads(out))]
    names = labels(builds)
    width = max(9, *(len(n) for n in names))
    group = (width + 1) * len(builds) - 1
    print(f"{cell('', 42)} {'first whole ms':^{group}} {'first own ms':^{group}}")
    print(f"{cell('question', 42)} " + " ".join(" ".join(f"{n:>{width}}" for n in names) for _ in range(2)))

    def row(label, pick):
        print(f"{cell(label, 42)} " + " ".join(
            " ".join(f"{pick(best[k, series]):>{width}.3f}" for k in sides) for series in ("plain", "wrapped")))
    for i, question in enumerate(QUESTIONS):
        row(question, lambda values: values[i])
    row(f"median of {len(QUESTIONS)}", statistics.median)
    row("worst", max)
    print(f"{ROUNDS} rounds, a fresh child per build and series each, warmed up on {len(WARM_QUESTIONS)} "
          "other questions; one call per question, the lowest of the rounds counts")


def fresh_process(build):
    """A --fresh child: the load and the first two calls of a new process, in ms."""
    os.sched_setaffinity(0, {CPU})
    t0 = time.perf_counter_ns()
    kestrun, adapter, enum_fn = load(build)
    t1 = time.perf_counter_ns()
    kestrun.build_model_kestrun(adapter, QUESTIONS[0], enum_fn=enum_fn)
    t2 = time.perf_counter_ns()
    kestrun.build_model_kestrun(adapter, QUESTIONS[1], enum_fn=enum_fn)
    t3 = time.perf_counter_ns()
    print(json.dumps([(t1 - t0) / 1e6, (t2 - t1) / 1e6, (t3 - t2) / 1e6]), flush=True)


def fresh(builds):
    """A new process's load and first calls, side by side."""
    sides = range(len(builds))
    best = [[float("inf")] * 3 for _ in sides]
    for r in range(ROUNDS):
        for k in (sides if r % 2 == 0 else reversed(sides)):
            out = subprocess.run([sys.executable, __file__, "--child", builds[k], "fresh"],
                                 capture_output=True, text=True, check=True).stdout
            best[k] = [min(a, b) for a, b in zip(best[k], json.loads(out))]
    names = labels(builds)
    width = max(9, *(len(n) for n in names))
    print(f"{cell('a new process, ms', 42)} " + " ".join(f"{n:>{width}}" for n in names))
    for i, label in enumerate(["load (imports and their tables)", f"first call: {QUESTIONS[0]}",
                               f"next call: {QUESTIONS[1]}"]):
        print(f"{cell(label, 42)} " + " ".join(f"{best[k][i]:>{width}.1f}" for k in sides))
    print(f"{ROUNDS} rounds, a fresh child per build each; the lowest of the rounds counts")


class Child:
    """A timing child of one build and series."""

    def __init__(self, build, series):
        self.build = build
        self.proc = subprocess.Popen([sys.executable, __file__, "--child", build, series],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, line):
        self.proc.stdin.write(f"{line}\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()
        if not reply:
            raise RuntimeError(f"the timing child of {self.build} ended (exit {self.proc.wait()})")
        return json.loads(reply)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def counted_child(build, pad, stage=""):
    """Under callgrind: each question's counted calls between two markers;
    pad >= 0 wraps the host with a loop of pad turns (--check-split); a
    stage is wrapped in a Python function (--stages)."""
    kestrun, adapter, enum_fn = load(build, padded(pad) if pad >= 0 else None)
    if stage:
        inner = getattr(kestrun, stage)
        setattr(kestrun, stage, lambda *args, **kwargs: inner(*args, **kwargs))
    for question in QUESTIONS:
        for _ in range(WARM_COUNTED):
            kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
        os.getppid()
        for _ in range(CALLS):
            kestrun.build_model_kestrun(adapter, question, enum_fn=enum_fn)
        os.getppid()


# ---------------------------------------------------------------- callgrind


def profile_part(path):
    """Total instructions of a callgrind part and the inclusive cost of its
    calls, {(caller, callee): instructions}."""
    total, calls, caller, callee, call_line = None, {}, None, None, False
    with open(path) as f:
        for line in f:
            if line.startswith("fn="):
                caller = line[3:].rstrip("\n")
            elif line.startswith("cfn="):
                callee = line[4:].rstrip("\n")
            elif line.startswith("calls="):
                call_line = True
            elif call_line:
                call_line = False
                key = (caller, callee)
                calls[key] = calls.get(key, 0) + int(line.split()[1])
            elif line.startswith("summary:"):
                total = int(line.split()[1])
    if total is None:
        raise RuntimeError(f"no instruction total in {path}")
    return total, calls


def level(name):
    """The recursion level callgrind gives an activation: f'3 is 3, f is 1."""
    base, quote, n = name.rpartition("'")
    return (base, int(n)) if quote and n.isdigit() else (name, 1)


def host_instructions(calls):
    """The inclusive cost of the calls into the Python level just above the
    level that made the marker's call."""
    callers = {}
    for caller, callee in calls:
        callers.setdefault(callee, set()).add(caller)
    seen, todo, loop = set(), [MARKER], []
    while todo:  # up the callers of the marker to the first Python frames
        for caller in callers.get(todo.pop(), ()):
            if caller in seen:
                continue
            seen.add(caller)
            base, n = level(caller)
            if base == EVAL:
                loop.append(n)
            else:
                todo.append(caller)
    if not loop:
        raise RuntimeError(f"no {EVAL} above the marker: does the interpreter have its symbols?")
    entry = f"{EVAL}'{min(loop) + 1}"
    return sum(cost for (_, callee), cost in calls.items() if callee == entry)


def instructions(build, folder, pad=-1, stage=""):
    """Starts a counted child; returns a function that waits for it and gives
    per question (whole, own) instructions per call."""
    handle, out = tempfile.mkstemp(prefix="callgrind.", dir=folder)
    os.close(handle)
    proc = subprocess.Popen(
        ["valgrind", "--tool=callgrind", f"--separate-recs50={EVAL}", "--compress-strings=no",
         "--compress-pos=no", f"--dump-before={MARKER}", f"--callgrind-out-file={out}",
         sys.executable, __file__, "--child", build, "count", str(pad), stage],
        env={**os.environ, "PYTHONHASHSEED": "0"}, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def result():
        stdout, stderr = proc.communicate()
        if proc.returncode:
            raise RuntimeError(f"counted child of {build} failed:\n{stderr[-3000:]}")
        per_question = []
        for i in range(len(QUESTIONS)):  # part 2i+1 warms question i up, part 2i+2 counts it
            total, calls = profile_part(f"{out}.{2 * i + 2}")
            host = host_instructions(calls)
            per_question.append((total / CALLS, (total - host) / CALLS))
        return per_question
    return result


# ---------------------------------------------------------------- parent


def cell(text, width):
    """text left-aligned in width columns, a wide character taking two."""
    shown = sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in text)
    return text + " " * max(0, width - shown)


def foreign_entries(entries):
    host = tuple(f"{m}:" for m in [*HOST_MODULES, HOST_FIXTURE])
    return [e for e in entries if not e.startswith(host)]


def labels(builds):
    names = [pathlib.Path(b).name for b in builds]
    return names if len(set(names)) == len(names) else [f"{i + 1}:{n}" for i, n in enumerate(names)]


def check_split(build):
    """Counts one build twice, the host wrapped alike, once with a Python
    loop in every host call, and compares the splits."""
    with tempfile.TemporaryDirectory() as folder:
        waits = [instructions(build, folder, 0), instructions(build, folder, PAD)]
        bare, loaded = (wait() for wait in waits)
    child = Child(build, "plain")
    entries = child.ask("entries")
    child.close()
    print(f"Python the planner calls into: {', '.join(entries)}")
    foreign = foreign_entries(entries)
    print(f"outside the host stand-in: {', '.join(foreign) if foreign else 'none'}")
    print(f"{cell('', 42)} {'bare wrappers':^19} {'with the loop':^19}")
    print(f"{cell('question', 42)} {'whole M':>9} {'own M':>9} {'whole M':>9} {'own M':>9}"
          f" {'+whole M':>9} {'+host M':>9} {'own Δ':>8}")
    for question, (w0, o0), (w1, o1) in zip(QUESTIONS, bare, loaded):
        print(f"{cell(question, 42)} {w0 / 1e6:>9.3f} {o0 / 1e6:>9.3f} {w1 / 1e6:>9.3f} {o1 / 1e6:>9.3f}"
              f" {(w1 - w0) / 1e6:>9.3f} {((w1 - o1) - (w0 - o0)) / 1e6:>9.3f} {(o1 - o0) / o0:>+8.2%}")
    grown = sum(w1 - w0 for (w0, _), (w1, _) in zip(bare, loaded))
    host_grown = sum((w1 - o1) - (w0 - o0) for (w0, o0), (w1, o1) in zip(bare, loaded))
    worst = max(abs(o1 - o0) / o0 for (_, o0), (_, o1) in zip(bare, loaded))
    moved = max(abs(o1 - o0) for (_, o0), (_, o1) in zip(bare, loaded))
    print(f"a loop of {PAD} turns in every host call: the host part takes {host_grown / grown:.2%} of the growth, "
          f"the own count moves by at most {worst:.2%} ({moved:.0f} instructions a call)")


def stages(build):
    """The own count of each question split by STAGES, as K instructions."""
    with tempfile.TemporaryDirectory() as folder:
        waits = [instructions(build, folder)] + [instructions(build, folder, stage=s) for s in STAGES]
        whole, *wrapped = (wait() for wait in waits)
    own = [o for _, o in whole]
    parts = [[o - w for o, (_, w) in zip(own, c)] for c in wrapped]
    rest = [o - sum(p[i] for p in parts) for i, o in enumerate(own)]
    rows = [("own (whole call)", own)] + list(zip(STAGES, parts)) + [("rest", rest)]
    print(f"{cell('own K instructions', 34)} {'median':>7} " + " ".join(f"{i:>6}" for i in range(len(QUESTIONS))))
    for label, values in rows:
        print(f"{cell(label, 34)} {statistics.median(values) / 1e3:>7.0f} "
              + " ".join(f"{v / 1e3:>6.0f}" for v in values))
    print("columns: the questions by index; " + "; ".join(f"{i} {q}" for i, q in enumerate(QUESTIONS)))


def main():
    if sys.argv[1:2] == ["--child"]:
        build, mode = sys.argv[2], sys.argv[3]
        if mode == "count":
            counted_child(build, int(sys.argv[4]), sys.argv[5] if len(sys.argv) > 5 else "")
        elif mode == "fresh":
            fresh_process(build)
        elif mode.startswith("first-"):
            first_calls(build, mode[len("first-"):])
        else:
            serve(build, mode)
        return
    args = sys.argv[1:]
    if args[:1] == ["--check-split"]:
        if shutil.which("valgrind") is None:
            print("--check-split needs valgrind")
            return
        check_split(str(pathlib.Path(args[1] if args[1:] else BUILD).resolve()))
        return
    if args[:1] == ["--stages"]:
        if shutil.which("valgrind") is None or CALLS <= 0:
            print("--stages needs valgrind and KESTRUN_BENCH_CALLS > 0")
            return
        stages(str(pathlib.Path(args[1] if args[1:] else BUILD).resolve()))
        return
    if args[:1] == ["--fresh"]:
        fresh([str(pathlib.Path(b).resolve()) for b in args[1:] or [BUILD]])
        return
    if args[:1] == ["--first"]:
        first([str(pathlib.Path(b).resolve()) for b in args[1:] or [BUILD]])
        return
    if len(args) > 2:
        print("python3 bench/kestrun.py [OLD_BUILD] [NEW_BUILD]")
        return
    builds = [str(pathlib.Path(b).resolve()) for b in args or [BUILD]]
    counting = CALLS > 0 and shutil.which("valgrind") is not None
    sides = range(len(builds))  # a build given twice is two sides
    whole, own, host = ([[float("inf")] * len(QUESTIONS) for _ in sides] for _ in range(3))
    status = [[None] * len(QUESTIONS) for _ in sides]
    children = [(Child(b, "plain"), Child(b, "wrapped")) for b in builds]
    for r in range(ROUNDS):
        for i in range(len(QUESTIONS)):
            for k in (sides if r % 2 == 0 else reversed(sides)):  # who goes first alternates
                plain, wrapped = (child.ask(i) for child in children[k])
                whole[k][i] = min(whole[k][i], plain["whole"])
                own[k][i] = min(own[k][i], wrapped["own"])
                host[k][i] = min(host[k][i], wrapped["host"])
                status[k][i] = plain["status"]
    entries = [plain.ask("entries") for plain, _ in children]
    for pair in children:
        for child in pair:
            child.close()
    # the counted children last, all at once: their load does not touch the wall times
    with tempfile.TemporaryDirectory() as folder:
        waits = [instructions(b, folder) for b in builds] if counting else []
        counts = [wait() for wait in waits]

    names = labels(builds)
    columns = [("whole ms", whole, 1, 3), ("own ms", own, 1, 3)]
    if counting:
        columns += [("whole M", [[w for w, _ in c] for c in counts], 1e6, 2),
                    ("own M", [[o for _, o in c] for c in counts], 1e6, 3)]
    width = max(9, *(len(n) for n in names))
    group = (width + 1) * len(builds) - 1
    print(f"{cell('', 42)} " + " ".join(f"{title:^{group}}" for title, *_ in columns))
    print(f"{cell('question', 42)} " + " ".join(" ".join(f"{n:>{width}}" for n in names) for _ in columns)
          + "  status")

    def row(label, pick, tail=""):
        print(f"{cell(label, 42)} " + " ".join(
            " ".join(f"{pick(series[k]) / scale:>{width}.{digits}f}" for k in sides)
            for _, series, scale, digits in columns) + tail)
    for i, question in enumerate(QUESTIONS):
        states = [status[k][i] for k in sides]
        row(question, lambda values: values[i], "  " + (states[0] if len(set(states)) == 1 else "/".join(states)))
    row(f"median of {len(QUESTIONS)}", statistics.median)
    row("worst", max)
    print(f"{ROUNDS} rounds of {RUNS} timed calls per question, build and series, the lowest median counts"
          + (f"; instructions from {CALLS} counted calls per question after {WARM_COUNTED}" if counting
             else "; no instructions counted (valgrind missing or KESTRUN_BENCH_CALLS=0)"))
    for k in sides:
        line = f"{names[k]}: host stand-in (wrapped series) median {statistics.median(host[k]):.3f} ms"
        if counting:
            line += f", {statistics.median(w - o for w, o in counts[k]) / 1e6:.2f} M instructions"
        print(line)
        foreign = foreign_entries(entries[k])
        if foreign:
            print(f"{names[k]}: the planner calls Python outside the host stand-in, counted as host: "
                  f"{', '.join(foreign)}")
    if len(builds) == 2:
        print(f"{names[1]} against {names[0]}, medians: " + ", ".join(
            f"{title} {statistics.median(series[1]) / statistics.median(series[0]) - 1:+.1%}"
            for title, series, *_ in columns))


if __name__ == "__main__":
    main()
