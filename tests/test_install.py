"""cmake --install puts every module's shared object, its stub and the
py.typed marker at their dotted paths under the site-packages folder named,
and nothing of the host stand-in; a host installed there imports them."""
import os
import pathlib
import shutil
import subprocess
import sys
import sysconfig

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
TREE = BUILD / "python"


def test_install_into_a_site_folder_and_import_every_module_from_there(tmp_path):
    site = tmp_path / "site-packages"
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(site)], check=True, capture_output=True)

    built = sorted(p.relative_to(TREE) for p in (TREE / "harbex").rglob("*") if p.suffix in (".so", ".pyi"))
    installed = sorted(p.relative_to(site) for p in site.rglob("*") if p.is_file())
    assert installed == sorted(built + [pathlib.Path("harbex/py.typed")])
    assert any(p.suffix == ".so" for p in built) and any(p.suffix == ".pyi" for p in built)

    # The host's own package installed in the same folder, then every module
    # imported with nothing of the build on the path.
    shutil.copytree(ROOT / "host", site, dirs_exist_ok=True)
    names = [".".join(p.with_suffix("").with_suffix("").parts) for p in built if p.suffix == ".so"]
    script = ("import importlib, sys\n"
              "for name in sys.argv[1:]:\n"
              "    module = importlib.import_module(name)\n"
              f"    assert module.__file__.startswith({str(site)!r}), module.__file__\n")
    # Other packages on the path (the interpreter's third-party ones) stay.
    kept = [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep)
            if p and not pathlib.Path(p).resolve().is_relative_to(BUILD.resolve())]
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(site), *kept]))
    run = subprocess.run([sys.executable, "-c", script, *names], cwd=tmp_path, env=env, capture_output=True,
                         text=True)
    assert run.returncode == 0, run.stderr[-3000:]


def test_the_default_site_folder_is_the_interpreters_purelib():
    cache = (BUILD / "CMakeCache.txt").read_text()
    assert f"CMAKE_INSTALL_PREFIX:PATH={sysconfig.get_paths()['purelib']}\n" in cache
