import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# HARBEX_BUILD names the build folder (default "build"); the Makefile sets it.
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
for path in (BUILD / "python", BUILD / "testing", ROOT / "tests"):
    if str(path) not in sys.path:
        sys.path.insert(0, str(path))
