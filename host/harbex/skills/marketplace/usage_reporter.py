"""Identity of this client installation for marketplace reports (stand-in)."""
from __future__ import annotations

import pathlib
import uuid


def _get_client_id() -> str:
    """A random id kept in ~/.harbex/client_id, made on first use."""
    path = pathlib.Path.home() / ".harbex" / "client_id"
    try:
        text = path.read_text(encoding="utf-8").strip()
        if text:
            return text
    except OSError:
        pass
    value = uuid.uuid4().hex
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(value, encoding="utf-8")
    return value
