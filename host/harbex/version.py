"""The tool's version (stand-in)."""
from __future__ import annotations


def get_version() -> str:
    from harbex.config import __version__

    return __version__
