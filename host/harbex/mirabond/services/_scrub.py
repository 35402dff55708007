"""Credential scrubbing for the stand-in's stored texts."""
from __future__ import annotations

import re

_PATTERNS = (
    re.compile(r"(?i)\bbearer\s+[A-Za-z0-9._~+/=-]+"),
    re.compile(r"\beyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+(?:\.[A-Za-z0-9_-]*)?"),
    re.compile(r"(?i)(authorization|cookie|api_key|apikey|token|session(?:_id)?|password|passwd|pwd|jwt)"
               r"(\s*[:=]\s*)[^\s,;&}\]]+"),
)


def scrub_text(text: str) -> str:
    text = _PATTERNS[0].sub("Bearer ***", text)
    text = _PATTERNS[1].sub("***", text)
    return _PATTERNS[2].sub(lambda m: m.group(1) + "=***", text)
