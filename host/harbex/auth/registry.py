"""The host's registry of backend systems (stand-in).

Each system has an alias, the key of its token in the credential store
(here always the alias itself), its base address and its token route.
zell is built in; its address is ``harbex.auth.ZELL_URL``, read at each
lookup so that a moved backend is seen at once.
"""
from __future__ import annotations

from typing import Iterable, List, Optional


def _zell() -> dict:
    import harbex.auth

    return {
        "alias": "zell",
        "system_key": "zell",
        "url": harbex.auth.ZELL_URL.rstrip("/"),
        "token_endpoint": harbex.auth.ZELL_TOKEN_ENDPOINT,
    }


class SystemRegistry:
    """zell plus the systems given to the constructor, in that order."""

    def __init__(self, systems: Optional[Iterable[dict]] = None):
        self._extra: List[dict] = []
        for system in systems or ():
            record = dict(system)
            record.setdefault("system_key", record["alias"])
            self._extra.append(record)

    def list_all(self) -> List[dict]:
        return [_zell()] + [dict(s) for s in self._extra]

    def get(self, alias: str) -> dict:
        from harbex.auth.exceptions import UnknownSystemError

        for system in self.list_all():
            if system["alias"] == alias:
                return {k: system[k] for k in ("system_key", "url", "token_endpoint")}
        raise UnknownSystemError(f"未知的后端系统: {alias}")
