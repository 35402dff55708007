"""Plan-integrity mark of the host (stand-in).

``attach`` sets ``execution_ref.plan_integrity`` to true and writes
``execution_ref.plan_integrity_mark``: "sha256:" and the first 32 hex digits
of the SHA-256 of the contract's canonical JSON (keys sorted, the mark's own
key left out). ``verify`` recomputes it. The mark guards against a contract
changed after planning by mistake; it is not a signature.
"""
from __future__ import annotations

import copy
import hashlib
import json
from typing import Any, Dict

MARK_KEY = "plan_integrity_mark"


def _digest(contract: Dict[str, Any]) -> str:
    body = copy.deepcopy(contract)
    ref = body.get("execution_ref")
    if isinstance(ref, dict):
        ref.pop(MARK_KEY, None)
    text = json.dumps(body, ensure_ascii=False, sort_keys=True, separators=(",", ":"), default=str)
    return "sha256:" + hashlib.sha256(text.encode("utf-8")).hexdigest()[:32]


def attach(contract: Dict[str, Any]) -> None:
    if not isinstance(contract, dict):
        raise TypeError(f"contract must be a dict, not {type(contract).__name__}")
    ref = contract.get("execution_ref")
    if not isinstance(ref, dict):
        raise TypeError("contract execution_ref must be a dict")
    ref["plan_integrity"] = True
    ref[MARK_KEY] = _digest(contract)


def verify(contract: Any) -> bool:
    if not isinstance(contract, dict):
        return False
    ref = contract.get("execution_ref")
    if not isinstance(ref, dict) or ref.get("plan_integrity") is not True:
        return False
    mark = ref.get(MARK_KEY)
    return isinstance(mark, str) and mark == _digest(contract)
