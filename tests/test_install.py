"""The modules installed into a site-packages folder beside the host package:
plainly with cmake --install, and as the wheel harbex-native with Debian's
pip, which lists it, knows its version and removes it without touching the
host's files. A module whose host module is missing says so."""
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import zipfile

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
TREE = BUILD / "python"
VERSION = re.search(r"project\(harbex_native VERSION (\S+)", (ROOT / "CMakeLists.txt").read_text())[1]
BUILT = sorted(p.relative_to(TREE) for p in (TREE / "harbex").rglob("*") if p.suffix in (".so", ".pyi"))
MODULES = [".".join(p.with_suffix("").with_suffix("").parts) for p in BUILT if p.suffix == ".so"]
IMPORT_EACH = ("import importlib, sys\n"
               "site = sys.argv[1]\n"
               "for name in sys.argv[2:]:\n"
               "    module = importlib.import_module(name)\n"
               "    assert module.__file__.startswith(site), module.__file__\n")


def outside_env(*path):
    """The environment with nothing of the build on the import path; other
    packages on it (the interpreter's third-party ones) stay."""
    kept = [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep)
            if p and not pathlib.Path(p).resolve().is_relative_to(BUILD.resolve())]
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([*map(str, path), *kept]), PYTHONDONTWRITEBYTECODE="1")
    env.pop("HARBEX_BUILD", None)
    return env


def run(*command, **kwargs):
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True, **kwargs)
    assert done.returncode == 0, (done.stdout + done.stderr)[-3000:]
    return done.stdout


def test_install_into_a_site_folder_and_import_every_module_from_there(tmp_path):
    site = tmp_path / "site-packages"
    run("cmake", "--install", BUILD, "--prefix", site)

    installed = sorted(p.relative_to(site) for p in site.rglob("*") if p.is_file())
    assert installed == sorted(BUILT + [pathlib.Path("harbex/py.typed")])
    assert any(p.suffix == ".so" for p in BUILT) and any(p.suffix == ".pyi" for p in BUILT)

    # The host's own package installed in the same folder, then every module
    # imported with nothing of the build on the path.
    shutil.copytree(ROOT / "host", site, dirs_exist_ok=True)
    run(sys.executable, "-c", IMPORT_EACH, site, *MODULES, cwd=tmp_path, env=outside_env(site))


def test_the_default_site_folder_is_the_interpreters_purelib():
    cache = (BUILD / "CMakeCache.txt").read_text()
    assert f"CMAKE_INSTALL_PREFIX:PATH={sysconfig.get_paths()['purelib']}\n" in cache


def stubless(names):
    """The shared objects among names without a stub beside them."""
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    return [n for n in names if n.endswith(".so") and n[: -len(suffix)] + ".pyi" not in names]


def py310():
    done = subprocess.run(["bash", "-c", "source scripts/py310-find && find_py310"], cwd=ROOT,
                          capture_output=True, text=True)
    return done.stdout.strip() or None


@pytest.mark.timeout(1800)
@pytest.mark.skipif(not (ROOT / "build-py310").is_dir() or not py310(),
                    reason="no Python 3.10 build here (make test-py310 makes one)")
@pytest.mark.skipif(BUILD.name == "build-py310",
                    reason="the suite runs on that build: the wheel test above packs it and checks every stub")
def test_the_py310_wheel_built_as_the_readme_says_holds_every_stub():
    # The README's command, which configures as the build tree's was, with
    # nothing more on the command line: the stub writer must see the host's
    # packages (FastAPI for the REST routes) by itself.
    run("make", "wheel", f"PYTHON={py310()}", "BUILD=build-py310", cwd=ROOT,
        env=dict(outside_env(), HARBEX_BUILD="build-py310"))
    (wheel,) = (ROOT / "build-py310" / "dist").glob("harbex_native-*-cp310-*.whl")
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
    modules = [n for n in names if n.endswith(".so")]
    assert len(modules) == 24 and stubless(names) == [] and "harbex/py.typed" in names


def test_the_wheel_is_refused_for_a_module_without_its_stub(tmp_path):
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    stage = tmp_path / "stage"
    for name in ("harbex/api/mirabond", "harbex/mcp/quota"):
        (stage / name).parent.mkdir(parents=True, exist_ok=True)
        (stage / (name + suffix)).write_bytes(b"\x7fELF")
    (stage / "harbex/mcp/quota.pyi").write_text("")
    (stage / "harbex/py.typed").write_text("")
    stamp = tmp_path / "stubs.stamp"
    stamp.write_text("harbex.api.mirabond: fastapi\n")
    done = subprocess.run([sys.executable, ROOT / "scripts" / "wheel.py", stage, "--version", "1.0",
                           "--out", tmp_path / "dist", "--stubs-stamp", stamp], capture_output=True, text=True)
    assert done.returncode != 0 and not (tmp_path / "dist").exists()
    assert f"no type stub for harbex.api.mirabond (fastapi is not importable by {sys.executable})" in done.stderr
    assert "quota" not in done.stderr and "-DHARBEX_EXTRA_PYTHONPATH" in done.stderr


def snapshot(folder):
    """Every file (by content) and folder under folder."""
    return {str(p.relative_to(folder)): hashlib.sha256(p.read_bytes()).hexdigest() if p.is_file() else "folder"
            for p in folder.rglob("*")}


def test_the_wheel_installs_beside_the_host_with_pip_and_uninstalls_completely(tmp_path):
    # make wheel's own step, on the tree the build made.
    run("cmake", "--build", BUILD, "--target", "harbex_wheel")
    (wheel,) = (BUILD / "dist").glob("harbex_native-*.whl")
    tag = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    assert wheel.name == f"harbex_native-{VERSION}-{tag}-{tag}-{platform}.whl"
    info = f"harbex_native-{VERSION}.dist-info"
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        metadata = archive.read(f"{info}/METADATA").decode()
    # The modules, each with its stub, and the marker, nothing of the host.
    assert sorted(n for n in names if not n.startswith(info)) == sorted(
        [p.as_posix() for p in BUILT] + ["harbex/py.typed"])
    assert stubless(names) == []
    assert sorted(n for n in names if n.startswith(info)) == [f"{info}/{n}" for n in ("METADATA", "RECORD", "WHEEL")]
    assert "Name: harbex-native\n" in metadata and f"Version: {VERSION}\n" in metadata
    assert [line for line in metadata.splitlines() if line.startswith("Requires-Dist: ")] == [
        "Requires-Dist: fastapi>=0.92.0,<1", "Requires-Dist: starlette>=0.26.1,<1",
        "Requires-Dist: httpx>=0.23.3,<1", "Requires-Dist: pydantic>=1.10.4,<2"]

    # A fresh environment of Debian's interpreter (its third-party packages,
    # FastAPI and the rest, seen through the system site), the host package
    # installed in its site folder.
    venv = tmp_path / "venv"
    run(sys.executable, "-m", "venv", "--system-site-packages", venv)
    python, pip = venv / "bin" / "python", [venv / "bin" / "python", "-m", "pip", "--disable-pip-version-check"]
    site = pathlib.Path(run(python, "-c", "import sysconfig; print(sysconfig.get_paths()['purelib'])").strip())
    shutil.copytree(ROOT / "host" / "harbex", site / "harbex")
    before = snapshot(site)
    env = outside_env()

    # Its requirements are met by the system's packages. (Debian's FastAPI 0.92 says starlette<0.26 while
    # Debian ships 0.26.1, so pip cannot resolve FastAPI itself there without an index: --no-deps.)
    from packaging.requirements import Requirement
    import importlib.metadata

    for line in metadata.splitlines():
        if line.startswith("Requires-Dist: "):
            wanted = Requirement(line.split(": ", 1)[1])
            assert wanted.specifier.contains(importlib.metadata.version(wanted.name)), wanted
    run(*pip, "install", "--no-index", "--no-deps", wheel, env=env)
    added = set(snapshot(site)) - set(before)
    assert {p for p in added if not p.startswith("harbex_native-")} == (
        {p.as_posix() for p in BUILT} | {"harbex/py.typed"})
    assert {k: v for k, v in snapshot(site).items() if k in before} == before  # the host's files untouched

    run(python, "-c", IMPORT_EACH, site, *MODULES, cwd=tmp_path, env=env)
    assert run(python, "-c", "import importlib.metadata as m; print(m.version('harbex-native'))", env=env).strip() \
        == VERSION
    assert f"harbex-native {VERSION}" in " ".join(run(*pip, "list", env=env).split())

    run(*pip, "uninstall", "--yes", "harbex-native", env=env)
    assert snapshot(site) == before


@pytest.mark.parametrize("host, text", [
    # No host package at all beside the modules.
    ([], "harbex.mcp.wexbrook needs the host module 'harbex.api', which is not installed: "
         "install the host package 'harbex' beside the native modules"),
    # A host package without one module the native one imports.
    (["harbex/__init__.py", "harbex/mcp/__init__.py"],
     "harbex.mcp.wexbrook needs the host module 'harbex.api', which is not installed: "
     "install the host package 'harbex' beside the native modules"),
])
def test_a_missing_host_module_is_named_with_its_remedy(tmp_path, host, text):
    site = tmp_path / "site-packages"
    target = site / "harbex" / "mcp"
    target.mkdir(parents=True)
    for name in host:
        shutil.copy(ROOT / "host" / name, site / name)
    shutil.copy(next((TREE / "harbex" / "mcp").glob("wexbrook.*.so")), target)
    probe = ("try:\n    import harbex.mcp.wexbrook\n"
             "except ImportError as e:\n    print(type(e).__name__, e.name, repr(e.__cause__), e, sep='\\n')\n")
    out = run(sys.executable, "-c", probe, cwd=tmp_path, env=outside_env(site)).splitlines()
    assert out == ["ModuleNotFoundError", "harbex.api", "ModuleNotFoundError(\"No module named 'harbex.api'\")", text]


def test_a_host_module_without_a_name_the_module_imports_is_named(tmp_path):
    site = tmp_path / "site-packages"
    shutil.copytree(ROOT / "host", site)
    config = site / "harbex" / "config.py"
    config.write_text(re.sub(r"(?m)^__version__ =", "_version =", config.read_text()))
    shutil.copy(next((TREE / "harbex" / "auth" / "core").glob("drevance.*.so")), site / "harbex" / "auth" / "core")
    probe = ("try:\n    import harbex.auth.core.drevance\n"
             "except ImportError as e:\n    print(type(e).__name__, e.name, e, sep='\\n')\n")
    out = run(sys.executable, "-c", probe, cwd=tmp_path, env=outside_env(site)).splitlines()
    assert out == ["ImportError", "harbex.config",
                   "harbex.auth.core.drevance needs a name that the host module 'harbex.config' does not have "
                   "(cannot import name '__version__' from 'harbex.config'): install the host package 'harbex' "
                   "these modules are built for beside them"]


@pytest.mark.parametrize("module, importing_host_module", [
    ("harbex.amazon_rufus.services.calvetry", None),
    ("harbex.amazon_rufus.services.lunveil", None),
    # the host module the native one imports first, itself importing a name of harbex.auth
    ("harbex.mcp.wexbrook", "harbex/config.py"),
])
def test_a_host_package_folder_that_only_the_native_modules_fill_is_a_missing_host_module(tmp_path, module,
                                                                                          importing_host_module):
    # Every native module installed, the host without harbex.auth: the
    # folder harbex/auth holds only the native core/, a namespace package.
    site = tmp_path / "site-packages"
    run("cmake", "--install", BUILD, "--prefix", site)
    shutil.copytree(ROOT / "host", site, dirs_exist_ok=True, ignore=lambda d, names: (
        names if pathlib.Path(d) == ROOT / "host" / "harbex" / "auth" else []))
    if importing_host_module:
        with open(site / importing_host_module, "a", encoding="utf-8") as f:
            f.write("\nfrom harbex.auth import AuthClient\n")
    probe = (f"try:\n    import {module}\n"
             "except ImportError as e:\n    print(type(e).__name__, e.name, e, type(e.__cause__).__name__, sep='\\n')\n")
    out = run(sys.executable, "-c", probe, cwd=tmp_path, env=outside_env(site)).splitlines()
    assert out[:3] == ["ModuleNotFoundError", "harbex.auth",
                       f"{module} needs the host module 'harbex.auth', which is not installed: "
                       "install the host package 'harbex' beside the native modules"]
    # the host module's own import fails with "cannot import name": an ImportError, not a missing module
    assert out[3] == ("ImportError" if importing_host_module else "ModuleNotFoundError")
