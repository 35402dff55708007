"""Rufus report throughput: reports per second through Brisole.format_data
over the golden result records (question-and-answer runs, diagnosis runs and
a structured report), each record rendered in turn; the median of several
rounds is reported, overall and per kind of report."""
import json
import os
import pathlib
import statistics
import time

from harbex.amazon_rufus.services.brisole import Brisole

ROUNDS = int(os.environ.get("BRISOLE_BENCH_ROUNDS", "7"))
PASSES = int(os.environ.get("BRISOLE_BENCH_PASSES", "200"))
FIXTURES = pathlib.Path(__file__).resolve().parent.parent / "tests" / "fixtures" / "rufus"


def rate(formatter, records):
    started = time.perf_counter()
    for _ in range(PASSES):
        for record in records:
            formatter.format_data(record)
    return PASSES * len(records) / (time.perf_counter() - started)


def main():
    records = {p.stem: json.loads(p.read_text(encoding="utf-8")) for p in sorted(FIXTURES.glob("*.json"))}
    formatter = Brisole()
    groups = {
        "all golden records": list(records.values()),
        "question-and-answer": [r for n, r in records.items() if n.startswith("qa_")],
        "free-text diagnosis": [r for n, r in records.items() if n.startswith("diagnosis_")],
        "structured report": [r for n, r in records.items() if n.startswith("structured_")],
    }
    for label, group in groups.items():
        rates = [rate(formatter, group) for _ in range(ROUNDS)]
        print(f"brisole {label} ({len(group)} records): {statistics.median(rates):,.0f} reports/s")


if __name__ == "__main__":
    main()
