"""Authentication settings of the host (stand-in)."""
from __future__ import annotations

import os


def get_zell_url() -> str:
    """The zell backend's base address, read anew on every call.

    HARBEX_ZELL_URL moves it; the default is the one ``harbex.auth.ZELL_URL``
    has, so both names agree.
    """
    return os.environ.get("HARBEX_ZELL_URL") or "https://zell.example.com"
