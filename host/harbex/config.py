"""Host configuration (stand-in): the configuration folder and the version."""
from __future__ import annotations

import pathlib

__version__ = "0.0.0+standin"

# The host's configuration folder; the quota database and the per-caller
# credential folders live below it.
CONFIG_DIR: pathlib.Path = pathlib.Path.home() / ".harbex"
