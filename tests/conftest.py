import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
for sub in ("build/python", "build/testing", "tests"):
    path = str(ROOT / sub)
    if path not in sys.path:
        sys.path.insert(0, path)
