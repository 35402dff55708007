#!/usr/bin/env python3
"""Two builds of the planner side by side in one run: the questions of
bench/kestrun.py through build_model_kestrun on each build tree, with
nothing wrapped.

    python3 bench/kestrun_builds.py OLD_BUILD NEW_BUILD

A build is a folder that holds python/ (the importable tree `make` writes);
the benchmark's fixtures come from this checkout's tests/.

Wall time: each build runs in a child process of its own, and the two are
run in turns, several rounds, so that what else the machine does falls on
both alike; per question the lowest of the rounds' medians counts.
Instructions: valgrind's callgrind counts the instructions of a child that
warms up and then makes N calls of every question, less those of one that
only warms up, divided by N: the whole call, the host stand-in included,
with the import and the warm-up taken out. The counts repeat for the same
binary and input whatever the machine is doing, which the wall times do
not. KESTRUN_BUILDS_LEAVE_OUT (indices into the question list, "6,10")
leaves questions out, such as those whose outcome one build changed."""
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROUNDS = int(os.environ.get("KESTRUN_BUILDS_ROUNDS", "5"))
RUNS = int(os.environ.get("KESTRUN_BUILDS_RUNS", "40"))
COUNTED_CALLS = int(os.environ.get("KESTRUN_BUILDS_CALLS", "10"))
LEFT_OUT = {int(i) for i in os.environ.get("KESTRUN_BUILDS_LEAVE_OUT", "").split(",") if i.strip()}


def questions(bench) -> list:
    return [q for i, q in enumerate(bench.QUESTIONS) if i not in LEFT_OUT]


def child(build: str, mode: str, calls: int) -> None:
    os.environ["HARBEX_BUILD"] = build
    os.environ["KESTRUN_BENCH_PLAIN"] = "1"  # bench/kestrun.py wraps nothing
    os.environ["KESTRUN_BENCH_RUNS"] = str(calls)
    sys.path.insert(0, str(HERE))
    import kestrun as bench  # noqa: E402  (bench/kestrun.py)
    bench.QUESTIONS = questions(bench)
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    parse = bench.kestrun.corlith.parse
    bench.kestrun.corlith.parse = lambda query, today=None: parse(query, today=today or bench.TODAY)
    adapter = MetadataAdapter(bench.sample_adapter()._payload)
    enum_fn = bench.SampleEnum()
    if mode == "wall":
        print(json.dumps(bench.plain_series(adapter, enum_fn)))
        return
    for question in bench.QUESTIONS:  # the warm-up both counted children make
        for _ in range(3):
            bench.one_call(adapter, question, enum_fn)
    for _ in range(calls):
        for question in bench.QUESTIONS:
            bench.one_call(adapter, question, enum_fn)


def run_child(build: str, mode: str, calls: int, prefix=()) -> str:
    out = subprocess.run([*prefix, sys.executable, __file__, "--child", build, mode, str(calls)],
                         check=True, capture_output=True, text=True)
    return out.stdout


def instructions(build: str, calls: int, folder: str) -> int:
    out = os.path.join(folder, f"callgrind.{abs(hash((build, calls)))}")
    run_child(build, "count", calls, ("valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"))
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError(f"no instruction total in {out}")


def main() -> None:
    if sys.argv[1:2] == ["--child"]:
        child(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        return
    builds = [str(pathlib.Path(b).resolve()) for b in sys.argv[1:3]]
    if len(builds) != 2:
        print("kestrun_builds.py compares two build trees: python3 bench/kestrun_builds.py OLD_BUILD NEW_BUILD")
        return
    sys.path.insert(0, str(HERE))
    os.environ["KESTRUN_BENCH_PLAIN"] = "1"
    import kestrun as bench  # noqa: E402  (only its question list)
    bench.QUESTIONS = questions(bench)

    best = {b: [float("inf")] * len(bench.QUESTIONS) for b in builds}
    for _ in range(ROUNDS):
        for b in builds:
            medians = json.loads(run_child(b, "wall", RUNS))
            best[b] = [min(x, y) for x, y in zip(best[b], medians)]
    print(f"{'question':<34} " + " ".join(f"{pathlib.Path(b).name + ' ms':>14}" for b in builds))
    for i, question in enumerate(bench.QUESTIONS):
        print(f"{question:<34} " + " ".join(f"{best[b][i]:>14.3f}" for b in builds))
    print(f"{'median':<34} " + " ".join(f"{statistics.median(best[b]):>14.3f}" for b in builds))
    print(f"{'sum':<34} " + " ".join(f"{sum(best[b]):>14.3f}" for b in builds))
    if shutil.which("valgrind") is None:
        print("instructions: valgrind is not installed")
        return
    with tempfile.TemporaryDirectory() as folder:
        per_call = {}
        for b in builds:
            counted = instructions(b, COUNTED_CALLS, folder) - instructions(b, 0, folder)
            per_call[b] = counted / (COUNTED_CALLS * len(bench.QUESTIONS))
    old, new = (per_call[b] for b in builds)
    print("instructions per call (callgrind, mean over the questions): "
          + ", ".join(f"{pathlib.Path(b).name} {per_call[b] / 1e6:.2f} M" for b in builds)
          + f" ({(new - old) / old:+.1%})")


if __name__ == "__main__":
    main()
