"""The type stubs written at build time: one beside every module's shared
object, the package's py.typed marker, and mypy's stubtest holding every
stub against the module it describes."""
import importlib
import os
import pathlib
import subprocess
import sys
import typing

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TREE = ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"
MODULES = sorted(".".join(p.relative_to(TREE).with_suffix("").with_suffix("").parts)
                 for p in (TREE / "harbex").rglob("*.so"))


def stub_of(module):
    return TREE.joinpath(*module.split(".")).with_suffix(".pyi")


def test_every_module_has_a_stub_and_the_package_is_marked_typed():
    assert (TREE / "harbex" / "py.typed").is_file()
    # A module the build's interpreter could not import for want of a
    # third-party package (named in the stamp) has none.
    skipped = {line.split(":")[0] for line in (TREE.parent / "stubs.stamp").read_text().splitlines()}
    assert [m for m in MODULES if not stub_of(m).is_file() and m not in skipped] == []


def test_stubs_spell_signatures_docstrings_records_and_only_public_names():
    corlith = stub_of("harbex.query.services.planner.corlith").read_text()
    assert "def parse(query: str, *, today: datetime.date | None = None) -> DateWindow:\n" \
           '    """The date window of a question' in corlith
    # The record's fixed keys, as the public TypedDict that the result names.
    assert "class DateWindow(TypedDict):" in corlith and "    comparison: ComparisonPeriod | None\n" in corlith
    assert "def _window" not in corlith and "_set_clock" not in corlith
    assert "\nimport datetime\n" in corlith
    wexbrook = stub_of("harbex.mcp.wexbrook").read_text()
    assert "_verify_remote" not in wexbrook
    assert "    async def __call__(self, scope: collections.abc.MutableMapping[str, Any], " in wexbrook
    quota = stub_of("harbex.mcp.quota").read_text()
    assert "_QuotaRow" not in quota and "_NativeType" not in quota
    assert "@dataclasses.dataclass(frozen=True)\nclass QuotaPolicy:\n" in quota
    # A ticket holds its snapshot dict: the record type is unhashable.
    ticket = quota[quota.index("class QuotaTicket:"):]
    assert ticket[:ticket.index("\n\n")].endswith("    __hash__: ClassVar[None]  # type: ignore[assignment]")
    assert "    error_response: QuotaErrorResponse | None = None\n" in quota
    # Simple defaults are written out; others are `...`.
    mirabond = stub_of("harbex.api.mirabond").read_text()
    assert "    site: str = 'US'\n    period: str = '30d'\n    page_size: int = 100\n" in mirabond
    assert "    params: dict[str, Any] = ...\n" in mirabond and "    job_id: MirabondJobId | None = None\n" in mirabond
    # An empty tuple is written out; a tuple with items is not a literal the stub can spell.
    entry_stub = stub_of("harbex.query.services.planner.entry").read_text()
    assert "requested_fields: collections.abc.Sequence[str] = (), " in entry_stub
    # Any value is taken: object, not Any.
    assert "def normalize(value: object) -> str:" in stub_of("harbex.query.services.planner.hollin").read_text()


def test_records_with_a_dict_field_are_unhashable_and_the_others_hash():
    from harbex.mcp import quota

    policy = quota.QuotaPolicy("tool", "service", 5)
    assert hash(policy) == hash(quota.QuotaPolicy("tool", "service", 5))
    ticket = quota.QuotaTicket(policy, "email:a@example.com", {})
    for record in (ticket, quota.QuotaDecision(True, ticket=ticket), quota.QuotaDecision(False)):
        with pytest.raises(TypeError, match="unhashable type"):
            hash(record)
    assert quota.QuotaTicket.__hash__ is None and quota.QuotaAccessContext.__hash__ is not None


@pytest.mark.timeout(900)
def test_stubtest_passes_over_every_module(tmp_path):
    pytest.importorskip("mypy.stubtest", reason="mypy is not installed for this interpreter")
    # The stubs are checked; the host stand-in they import (plain Python
    # written without annotations) is read for its names only.
    config = tmp_path / "mypy.ini"
    config.write_text(f"[mypy]\nfollow_imports = silent\ncache_dir = {tmp_path / 'cache'}\n")
    path = os.pathsep.join(filter(None, [str(TREE), os.environ.get("PYTHONPATH")]))
    env = dict(os.environ, MYPYPATH=str(TREE), PYTHONPATH=path)
    # A runtime TypedDict has typing's metaclass, which stubtest (1.0) takes
    # for a mismatch with the stub's TypedDict: only that one error is let
    # pass, for each public one; any other error of a TypedDict fails.
    metaclass_only = {f"{name}.{attr} is inconsistent, metaclass differs"
                      for name in MODULES for attr, value in vars(importlib.import_module(name)).items()
                      if typing.is_typeddict(value) and value.__module__ == name}
    # Every module, so one that has no stub fails here too.
    run = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--concise", "--mypy-config-file", str(config),
                          *MODULES], cwd=tmp_path, env=env, capture_output=True, text=True)
    errors = [line for line in run.stdout.splitlines() if line.strip() and line not in metaclass_only]
    assert run.returncode in (0, 1) and run.stderr == "" and errors == [], \
        "\n".join(errors)[-6000:] + run.stderr[-2000:]


def load_stubgen():
    import importlib.util

    spec = importlib.util.spec_from_file_location("stubgen", ROOT / "scripts" / "stubgen.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.mark.parametrize("value,text", [
    (None, "None"), (False, "False"), (3, "3"), (2.5, "2.5"), (float("nan"), "..."), ("US", "'US'"),
    ("x" * 51, "..."), ("a\nb", "..."), ((), "()"), ((1,), "..."), ([], "..."), ({}, "..."),
])
def test_simple_defaults_are_written_out_and_others_are_an_ellipsis(value, text):
    assert load_stubgen().default_text(value) == text


def test_annotations_are_spelled_with_their_imports_and_text_that_names_nothing_is_refused():
    import callprobe

    stubgen = load_stubgen()
    writer = stubgen.Writer(callprobe)
    writer.function("annotated", callprobe.annotated, "callprobe.annotated")
    assert writer.lines == ["def annotated(when: datetime.date, items: list[Box] | None = None, *args: int, "
                            "flag: bool = False, **kwargs: collections.abc.Callable[[str, int], None]) -> dict[str, Any]: ..."]
    assert writer.imports == {"datetime", "collections.abc"} and writer.typing == {"Any"}
    with pytest.raises(stubgen.StubError, match="callprobe.unresolved\\(x\\): the annotation 'NoSuchName'"):
        stubgen.Writer(callprobe).build()


def test_every_public_docstring_is_english():
    import importlib
    import inspect
    import re

    chinese = re.compile(r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
    found = []
    for name in MODULES:
        module = importlib.import_module(name)
        things = [(name, module)]
        for attr, value in vars(module).items():
            if attr.startswith("_") or getattr(value, "__module__", None) != name:
                continue
            things.append((f"{name}.{attr}", value))
            if isinstance(value, type):
                things += [(f"{name}.{attr}.{a}", m) for a, m in vars(value).items()
                           if not a.startswith("_") and (inspect.isroutine(m) or isinstance(m, property))]
        found += [where for where, thing in things if chinese.search(getattr(thing, "__doc__", None) or "")]
    assert found == []


def test_every_public_definition_in_the_stubs_has_its_docstring():
    import ast

    missing = []

    def walk(body, where):
        for node in body:
            if not isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
                continue
            # __init__ is the class's; a pydantic model's Config is pydantic's.
            if not (node.name.startswith("_") or node.name == "Config") and ast.get_docstring(node) is None:
                missing.append(f"{where}.{node.name}")
            if isinstance(node, ast.ClassDef):
                walk(node.body, f"{where}.{node.name}")

    for module in MODULES:
        if stub_of(module).is_file():
            tree = ast.parse(stub_of(module).read_text())
            if ast.get_docstring(tree) is None:
                missing.append(module)
            walk(tree.body, module)
    assert missing == []


def test_a_module_holding_imported_names_lists_its_own_in_all():
    from harbex.query.services.planner import corlith, entry, kestrun

    # entry imports kestrun, the host's QueryManager and a cache function.
    assert entry.__all__[-2:] == ["run_plan", "run_flow"] and "FlowResult" in entry.__all__
    assert not {"kestrun", "QueryManager", "invalidate_metadata_cache"} & set(entry.__all__)
    # kestrun's tables are its own; typing's names and siblings are not.
    assert "MAX_OUTPUT_BYTES" in kestrun.__all__ and "ModelContract" in kestrun.__all__
    assert not {"Sequence", "Any", "json", "corlith", "MetadataAdapter"} & set(kestrun.__all__)
    # A module of its own names only needs none.
    assert not hasattr(corlith, "__all__")
    stub = stub_of("harbex.query.services.planner.entry").read_text()
    assert f"__all__ = {entry.__all__!r}\n" in stub
