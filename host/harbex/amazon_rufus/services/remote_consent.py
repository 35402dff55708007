"""Per-country remote authorisation preference of the Rufus collector
(stand-in), kept as one JSON file in its base folder."""
from __future__ import annotations

import datetime as dt
import json
import os
import pathlib
from typing import Any, Dict, Optional

FILE_NAME = "remote_consent.json"


def _default_base_dir() -> pathlib.Path:
    from harbex.config import CONFIG_DIR

    return pathlib.Path(CONFIG_DIR) / "amazon-rufus"


class RemoteConsentStore:
    def __init__(self, base_dir: Optional[os.PathLike] = None):
        self.base_dir = pathlib.Path(base_dir) if base_dir else _default_base_dir()

    @property
    def path(self) -> pathlib.Path:
        return self.base_dir / FILE_NAME

    def _load(self) -> Dict[str, Any]:
        try:
            return json.loads(self.path.read_text(encoding="utf-8"))
        except FileNotFoundError:
            return {}

    def status(self, country: str) -> Dict[str, Any]:
        key = str(country).strip().upper()
        entry = self._load().get(key)
        if entry is None:
            return {"country": key, "status": "unset", "use_remote_authorization": None, "updated_at": None,
                    "source": None}
        return {"country": key, "status": "set", "use_remote_authorization": entry["allowed"],
                "updated_at": entry["updated_at"], "source": entry["source"]}

    def save(self, *, country: str, allowed: bool, source: str) -> Dict[str, Any]:
        key = str(country).strip().upper()
        data = self._load()
        now = dt.datetime.now(dt.timezone.utc).isoformat(timespec="seconds")
        data[key] = {"allowed": bool(allowed), "updated_at": now, "source": source}
        self.base_dir.mkdir(parents=True, exist_ok=True)
        tmp = self.path.with_suffix(".tmp")
        tmp.write_text(json.dumps(data, ensure_ascii=False, indent=1), encoding="utf-8")
        os.replace(tmp, self.path)
        return {"country": key, "status": "saved", "use_remote_authorization": bool(allowed), "updated_at": now,
                "source": source}
