"""The host's credential store (stand-in).

One JSON file per store folder holds the login (e-mail, session and its
expiry) and one JWT per backend system. Times are ISO 8601 in UTC.
"""
from __future__ import annotations

import datetime as _dt
import json
import os
import pathlib
from typing import Optional

_FILE = "credentials.json"


def _default_dir() -> pathlib.Path:
    from harbex.config import CONFIG_DIR

    return pathlib.Path(CONFIG_DIR) / "credentials"


class CredentialStore:
    def __init__(self, base_dir=None):
        self.base_dir = pathlib.Path(base_dir) if base_dir else _default_dir()

    @property
    def _path(self) -> pathlib.Path:
        return self.base_dir / _FILE

    def load(self) -> Optional[dict]:
        try:
            text = self._path.read_text(encoding="utf-8")
        except FileNotFoundError:
            return None
        record = json.loads(text)
        return record if isinstance(record, dict) else None

    def _write(self, record: dict) -> None:
        self.base_dir.mkdir(parents=True, exist_ok=True)
        tmp = self._path.with_suffix(".tmp")
        tmp.write_text(json.dumps(record, ensure_ascii=False), encoding="utf-8")
        os.replace(tmp, self._path)

    def save_login(self, email: Optional[str], session_id: str, session_expires_at: str) -> None:
        """Records a login: the e-mail and the session with its expiry."""
        record = self.load() or {}
        record.update(email=email, session_id=session_id, session_expires_at=session_expires_at)
        record.setdefault("tokens", {})
        self._write(record)

    def save_token(self, system_key: str, jwt: str, seconds) -> None:
        record = self.load() or {}
        expires = _dt.datetime.now(_dt.timezone.utc) + _dt.timedelta(seconds=float(seconds))
        record.setdefault("tokens", {})[system_key] = {"jwt": jwt, "expires_at": expires.isoformat()}
        self._write(record)

    def clear(self) -> None:
        try:
            self._path.unlink()
        except FileNotFoundError:
            pass
