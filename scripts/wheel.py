"""Packs the installed modules into a wheel that pip installs and removes.

    python3 scripts/wheel.py STAGE --version X.Y.Z --out DIR

STAGE is a folder that `cmake --install` filled (every module's shared object
and stub at its dotted path under harbex/, and harbex/py.typed). A module
without its stub stops it, named with the package the stub writer could not
import (from --stubs-stamp). The wheel
holds exactly those files and the distribution's metadata, under the
distribution name harbex-native: it ships no __init__.py, nothing of the host
package `harbex`, so it installs beside the host and its uninstall leaves the
host's files as they were. Run it with the interpreter the modules are built
for: the wheel's tags are that interpreter's, and every shared object must
carry its extension suffix.
"""
import argparse
import base64
import hashlib
import io
import pathlib
import sys
import sysconfig
import zipfile

NAME = "harbex-native"
SUMMARY = "Native modules of the harbex host package (planner, MCP middleware, REST routes, stores)"
# The third-party packages the modules import, from the versions the suite
# runs on (Debian 12's: FastAPI 0.92.0, Starlette 0.26.1, httpx 0.23.3,
# pydantic 1.10.4) up to their next breaking release: the REST request models
# are pydantic 1 models (ConstrainedStr, Extra), so pydantic stays below 2.
REQUIRES = ["fastapi>=0.92.0,<1", "starlette>=0.26.1,<1", "httpx>=0.23.3,<1", "pydantic>=1.10.4,<2"]
# Fixed entry times (the earliest a ZIP can hold), so that one tree gives one
# wheel byte for byte.
EPOCH = (1980, 1, 1, 0, 0, 0)


def tags():
    interpreter = f"cp{sys.version_info.major}{sys.version_info.minor}"
    abi = interpreter + sys.abiflags
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return interpreter, abi, platform


def digest(data):
    return "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()


def unstubbed(found, stage, suffix, stamp):
    """The modules among found without their stub, each with the package
    whose absence kept the stub writer from importing it (from its stamp)."""
    why = {}
    if stamp is not None and stamp.is_file():
        for line in stamp.read_text().splitlines():
            module, _, package = line.partition(": ")
            why[module] = package
    names = {p.relative_to(stage).as_posix() for p in found}
    missing = []
    for p in found:
        if p.name.endswith(suffix):
            rel = p.relative_to(stage).as_posix()
            if rel[: -len(suffix)] + ".pyi" not in names:
                module = rel[: -len(suffix)].replace("/", ".")
                missing.append(f"{module} ({why[module]} is not importable by {sys.executable})"
                               if module in why else module)
    return missing


def files_of(stage, stamp=None):
    """The staged files, in a fixed order; refuses what a wheel of this
    distribution must not hold, and a module without its stub: the wheel
    ships py.typed, which tells type checkers that every module has one."""
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    found = sorted(p for p in stage.rglob("*") if p.is_file())
    if not any(p.name.endswith(suffix) for p in found):
        sys.exit(f"wheel: no shared object ending in {suffix} under {stage}")
    missing = unstubbed(found, stage, suffix, stamp)
    if missing:
        sys.exit("wheel: no type stub for " + ", ".join(missing) + ": the stub writer imports every module, so "
                 "give the folder of the host's packages with -DHARBEX_EXTRA_PYTHONPATH=... (by default "
                 "/usr/lib/python3/dist-packages) and build again")
    for p in found:
        rel = p.relative_to(stage)
        if rel.parts[0] != "harbex" or p.suffix == ".py":
            sys.exit(f"wheel: {rel} is not a module of this distribution (the host package owns its Python files)")
        if p.suffix == ".so" and not p.name.endswith(suffix):
            sys.exit(f"wheel: {rel} is not built for this interpreter (expected the suffix {suffix})")
    return found


def add(archive, name, data, executable=False):
    """Writes one member; returns its line of the RECORD."""
    info = zipfile.ZipInfo(name, EPOCH)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = (0o755 if executable else 0o644) << 16
    archive.writestr(info, data)
    return f"{name},{digest(data)},{len(data)}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("stage", type=pathlib.Path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", type=pathlib.Path, required=True)
    parser.add_argument("--stubs-stamp", type=pathlib.Path, help="the stub writer's list of modules it left out")
    args = parser.parse_args()

    files = files_of(args.stage, args.stubs_stamp)
    interpreter, abi, platform = tags()
    tag = f"{interpreter}-{abi}-{platform}"
    dist = NAME.replace("-", "_")
    info_dir = f"{dist}-{args.version}.dist-info"
    metadata = (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {args.version}\nSummary: {SUMMARY}\n"
                f"Requires-Python: =={sys.version_info.major}.{sys.version_info.minor}.*\n"
                + "".join(f"Requires-Dist: {r}\n" for r in REQUIRES))
    wheel = f"Wheel-Version: 1.0\nGenerator: harbex scripts/wheel.py\nRoot-Is-Purelib: false\nTag: {tag}\n"

    args.out.mkdir(parents=True, exist_ok=True)
    target = args.out / f"{dist}-{args.version}-{tag}.whl"
    buffer = io.BytesIO()
    record = []
    with zipfile.ZipFile(buffer, "w") as archive:
        for path in files:
            name = path.relative_to(args.stage).as_posix()
            record.append(add(archive, name, path.read_bytes(), executable=path.suffix == ".so"))
        record.append(add(archive, f"{info_dir}/METADATA", metadata.encode()))
        record.append(add(archive, f"{info_dir}/WHEEL", wheel.encode()))
        # The RECORD lists itself without a hash.
        record.append(f"{info_dir}/RECORD,,")
        add(archive, f"{info_dir}/RECORD", ("\n".join(record) + "\n").encode())
    for old in args.out.glob(f"{dist}-*.whl"):
        old.unlink()
    target.write_bytes(buffer.getvalue())
    print(target)


if __name__ == "__main__":
    main()
