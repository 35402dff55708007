#!/usr/bin/env python3
"""The main job, as far as the system is built: read a sample Chinese
question the way the planner does and print what each stage finds."""
import json
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))

from harbex.query.services.planner import hollin  # noqa: E402

QUESTION = "按事业部看上个月的ＧＭＶ和销量，毛利率也要"


def show(title, value):
    print(f"== {title}")
    print(json.dumps(value, ensure_ascii=False, indent=1))


def main():
    print(f"question: {QUESTION}")
    show("normalised text", hollin.normalize(QUESTION))
    show("canonical metric fields", hollin.requested_canonical_fields(QUESTION))
    show("dimension alias fields", hollin.dimension_alias_fields(QUESTION))
    show("broad sales intent", hollin.has_broad_sales_metric_intent(QUESTION))
    # The date window as the corlith program prints it for the same question.
    print("== date window (bin/corlith)")
    sys.stdout.flush()
    subprocess.run([str(BUILD / "bin" / "corlith"), QUESTION], check=True)


if __name__ == "__main__":
    main()
