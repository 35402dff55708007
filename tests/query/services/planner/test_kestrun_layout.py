"""The planner core's folder keeps its stages apart: a file includes only
headers of its own stage and of earlier ones, in the order the folder's
README lists them, and names each header from the module folder."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[4]
KESTRUN = ROOT / "native" / "query" / "services" / "planner" / "kestrun"


def stages():
    readme = (KESTRUN / "README.md").read_text(encoding="utf-8")
    return [""] + re.findall(r"^- `([a-z_]+)/`", readme, re.M)


def sources():
    return sorted(p for p in KESTRUN.rglob("*") if p.suffix in (".cpp", ".hpp"))


def test_every_folder_is_a_listed_stage():
    folders = {p.parent.relative_to(KESTRUN).as_posix() for p in sources()} - {"."}
    assert folders == set(stages()[1:])


def stage_of(folder, order):
    return order.index("" if folder == pathlib.Path(".") else folder.as_posix())


def test_includes_run_to_earlier_stages_only():
    order = stages()
    wrong = []
    for path in sources():
        rel = path.relative_to(KESTRUN)
        own = stage_of(rel.parent, order)
        for line, name in re.findall(r'^(#include "([^"]+)")', path.read_text(encoding="utf-8"), re.M):
            if name.startswith("rt/"):
                continue
            if name.startswith("../"):
                # a sibling module's header, never one of this module's
                if KESTRUN.resolve() in (path.parent / name).resolve().parents:
                    wrong.append(f"{rel}: {line} is named from the module folder")
                continue
            target = KESTRUN / name
            if not target.is_file():
                wrong.append(f"{rel}: {line} is named from the module folder")
            elif rel != pathlib.Path("module.cpp") and stage_of(target.parent.relative_to(KESTRUN), order) > own:
                wrong.append(f"{rel}: {line} comes from a later stage")
    assert wrong == []
