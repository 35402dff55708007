"""Installs skills into the agent runtimes' skill folders (stand-in)."""
from __future__ import annotations

import dataclasses
import pathlib
import shutil

# Each runtime's skill folder below the user's home folder.
RUNTIME_FOLDERS = {"claude": (".claude", "skills"), "codex": (".codex", "skills")}


@dataclasses.dataclass
class InstallOutcome:
    runtime: str
    path: str
    status: str

    def to_dict(self) -> dict:
        return {"runtime": self.runtime, "path": self.path, "status": self.status}


@dataclasses.dataclass
class BatchResult:
    installs: list


class SkillsManager:
    def _targets(self, link_targets, cwd, runtime):
        if link_targets:
            return [(name, pathlib.Path(folder)) for name, folder in link_targets]
        home = pathlib.Path(cwd)
        if runtime:
            if runtime not in RUNTIME_FOLDERS:
                raise ValueError(f"unknown runtime: {runtime}")
            names = [runtime]
        else:
            names = [n for n, (top, _) in RUNTIME_FOLDERS.items() if (home / top).is_dir()]
        return [(n, home.joinpath(*RUNTIME_FOLDERS[n])) for n in names]

    def _install_central(self, skill_name, template_dir, link_targets=None, cwd=None, runtime=None, force=False,
                         source="local"):
        """Copies the skill's files from template_dir into each target's
        skill folder: only the given link targets when there are any,
        otherwise the named runtime or every runtime found in cwd."""
        installs = []
        for name, folder in self._targets(link_targets, cwd or pathlib.Path.home(), runtime):
            dest = folder / skill_name
            if dest.is_symlink() or dest.is_file():
                dest.unlink()
            elif dest.exists():
                shutil.rmtree(dest)
            folder.mkdir(parents=True, exist_ok=True)
            shutil.copytree(template_dir, dest, symlinks=True)
            installs.append(InstallOutcome(name, str(dest), "installed"))
        return BatchResult(installs)
