"""Transport of the Rufus collector (stand-in): holds the caller's
authentication client, whose credential folder the collector's state lives in."""
from __future__ import annotations

from typing import Any, Optional


class RufusTransportClient:
    def __init__(self, auth_client: Optional[Any] = None):
        self.auth_client = auth_client
