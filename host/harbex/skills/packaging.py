"""Where installed skills live (stand-in)."""
from __future__ import annotations

import pathlib


def get_central_skills_dir() -> pathlib.Path:
    """The central skill store, ~/.harbex/skills (need not exist)."""
    return pathlib.Path.home() / ".harbex" / "skills"
