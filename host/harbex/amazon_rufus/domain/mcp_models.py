"""Request and result models of the host's Rufus MCP tools (stand-in)."""
from __future__ import annotations

import dataclasses
from typing import Any, Dict, List, Optional


@dataclasses.dataclass
class RufusGetRequest:
    """One answer collection: a product, a country site and the questions."""

    asin: str
    country: str = "US"
    questions: Optional[List[str]] = None
    mode: str = "qa"

    def to_backend_kwargs(self) -> Dict[str, Any]:
        kwargs: Dict[str, Any] = {"asin": self.asin, "country": self.country, "mode": self.mode}
        if self.questions:
            kwargs["questions"] = list(self.questions)
        return kwargs


@dataclasses.dataclass
class RufusWatchLoginRequest:
    """A login capture on one country site."""

    country: str = "US"
    asin: Optional[str] = None
    timeout_seconds: int = 300

    def to_manager_kwargs(self) -> Dict[str, Any]:
        return {"country": self.country, "asin": self.asin, "timeout_seconds": self.timeout_seconds}


@dataclasses.dataclass
class RufusRemoteConsentRequest:
    """The remote authorisation preference of one country site."""

    country: str
    allowed: Optional[bool] = None


class RufusMcpResult:
    """The record a Rufus tool returns: the guarded payload in the tool envelope."""

    def __init__(self, payload: Dict[str, Any]):
        self.payload = payload

    def to_dict(self) -> Dict[str, Any]:
        return {"success": True, "data": self.payload, "error": None}
