"""Write a generated source file, or with --check fail when the committed one
differs from what its generator writes now (the tests run the check)."""
import argparse
import pathlib
import sys


def write_or_check(out: pathlib.Path, text: str, script: str, description: str) -> None:
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--check", action="store_true", help="fail when the committed file differs")
    args = parser.parse_args()
    if args.check:
        if out.read_text(encoding="utf-8") != text:
            sys.exit(f"{out} is stale: run {pathlib.Path(script).name} again")
        return
    # An unchanged file keeps its time stamp, so a build after it relinks nothing.
    if out.exists() and out.read_text(encoding="utf-8") == text:
        print(f"{out} is current")
        return
    out.write_text(text, encoding="utf-8")
    print(f"wrote {out}")
