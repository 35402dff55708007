"""The type stubs written at build time: one beside every module's shared
object, the package's py.typed marker, and mypy's stubtest holding every
stub against the module it describes."""
import os
import pathlib
import subprocess
import sys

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


def test_stubs_spell_the_signatures():
    corlith = stub_of("harbex.query.services.planner.corlith").read_text()
    assert "def parse(query: str, *, today: datetime.date | None = ...) -> dict[str, Any]: ..." in corlith
    assert "def _window(query: Any, today: Any) -> Any: ..." in corlith
    assert "\nimport datetime\n" in corlith
    wexbrook = stub_of("harbex.mcp.wexbrook").read_text()
    assert "    async def _verify_remote(self, api_key: Any) -> Any: ..." in wexbrook
    quota = stub_of("harbex.mcp.quota").read_text()
    assert "\nclass _QuotaRow(metaclass=_NativeType):\n    def __init__(self, /, *args: Any, **kwargs: Any)" in quota


@pytest.mark.timeout(900)
def test_stubtest_passes_over_every_module(tmp_path):
    pytest.importorskip("mypy.stubtest", reason="mypy is not installed for this interpreter")
    # The stubs are checked; the host stand-in they import (plain Python
    # written without annotations) is read for its names only.
    config = tmp_path / "mypy.ini"
    config.write_text(f"[mypy]\nfollow_imports = silent\ncache_dir = {tmp_path / 'cache'}\n")
    path = os.pathsep.join(filter(None, [str(TREE), os.environ.get("PYTHONPATH")]))
    env = dict(os.environ, MYPYPATH=str(TREE), PYTHONPATH=path)
    # Every module, so one that has no stub fails here too.
    run = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--mypy-config-file", str(config), *MODULES],
                         cwd=tmp_path, env=env, capture_output=True, text=True)
    assert run.returncode == 0, run.stdout[-6000:] + run.stderr[-2000:]


def load_stubgen():
    import importlib.util

    spec = importlib.util.spec_from_file_location("stubgen", ROOT / "scripts" / "stubgen.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def test_annotations_are_spelled_with_their_imports_and_text_that_names_nothing_is_refused():
    import callprobe

    stubgen = load_stubgen()
    writer = stubgen.Writer(callprobe)
    writer.function("annotated", callprobe.annotated, "callprobe.annotated")
    assert writer.lines == ["def annotated(when: datetime.date, items: list[Box] | None = ..., *args: int, "
                            "flag: bool = ..., **kwargs: collections.abc.Callable[[str, int], None]) -> dict[str, Any]: ..."]
    assert writer.imports == {"datetime", "collections.abc"} and writer.typing == {"Any"}
    with pytest.raises(stubgen.StubError, match="callprobe.unresolved\\(x\\): the annotation 'NoSuchName'"):
        stubgen.Writer(callprobe).build()
