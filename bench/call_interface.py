#!/usr/bin/env python3
"""Per-call cost of a native function bound through the call interface
against the same function as plain pybind11 makes it, for a few call shapes,
and a native coroutine function against the same written as a plain Python
`async def`, each call run to its end: the median of many timed batches, in
nanoseconds per call."""
import os
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "testing"))

import asyncprobe  # noqa: E402
import callprobe  # noqa: E402

BATCH = 2000
BATCHES = 300


def per_call(call):
    for _ in range(BATCH):
        call()
    samples = []
    for _ in range(BATCHES):
        t0 = time.perf_counter_ns()
        for _ in range(BATCH):
            call()
        samples.append((time.perf_counter_ns() - t0) / BATCH)
    return statistics.median(samples)


def run_to_end(coroutine_function):
    def call():
        coro = coroutine_function(1)
        try:
            coro.send(None)
        except StopIteration:
            pass
    return call


async def echo(value):
    return value


def main():
    c = callprobe
    box, raw_box = c.Box(1), c.RawBox()
    raw_box.value = 1
    cases = [
        ("one positional", lambda: c.raw_one(1), lambda: c.one(1)),
        ("one by keyword", lambda: c.raw_one(x=1), lambda: c.one(x=1)),
        ("no arguments", lambda: c.raw_nothing(), lambda: c.nothing()),
        ("six, two keyword", lambda: c.raw_mixed(1, 2, 3, e=5, g=6), lambda: c.mixed(1, 2, 3, e=5, g=6)),
        ("defaults filled", lambda: c.raw_defaults(1), lambda: c.defaults(1)),
        ("method", lambda: raw_box.get("value"), lambda: box.get("value")),
        ("coroutine, awaited", run_to_end(echo), run_to_end(asyncprobe.echo)),
    ]
    baseline = per_call(lambda: None)
    print(f"{'call':<20}{'pybind11 ns':>14}{'interface ns':>14}{'change':>10}   (coroutine: Python async def, native)")
    for label, old, new in cases:
        o, n = per_call(old) - baseline, per_call(new) - baseline
        print(f"{label:<20}{o:>14.1f}{n:>14.1f}{(n - o) / o * 100:>9.1f}%")


if __name__ == "__main__":
    main()
