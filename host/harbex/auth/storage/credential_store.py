"""The host's credential store (stand-in).

One JSON file per store folder holds the login (e-mail, session and its
expiry) and one JWT per backend system:

    {"email": ..., "session_id": ..., "session_expires_at": ...,
     "tokens": {system_key: {"jwt": ..., "expires_at": ...}}}

Times are ISO 8601 in UTC. The folder is private to its owner (0700) and
the file too (0600); every change is written to a temporary file in the
same folder and renamed over the old one, so a reader sees the old record
or the new one, never half of one. Changes are read, modified and written
under an exclusive lock on ".store.lock" in the folder, so two writers
(threads or processes) never lose each other's update.
"""
from __future__ import annotations

import contextlib
import datetime as _dt
import fcntl
import json
import os
import pathlib
import tempfile
from typing import Optional

_FILE = "credentials.json"
_WRITE_LOCK = ".store.lock"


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

    @contextlib.contextmanager
    def _changing(self):
        """The current record, for a change written when the block ends."""
        self.base_dir.mkdir(mode=0o700, parents=True, exist_ok=True)
        fd = os.open(self.base_dir / _WRITE_LOCK, os.O_WRONLY | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX)
            record = self.load() or {}
            yield record
            self._write(record)
        finally:
            os.close(fd)

    def _write(self, record: dict) -> None:
        fd, tmp = tempfile.mkstemp(prefix=".credentials.", suffix=".tmp", dir=self.base_dir)
        try:
            with os.fdopen(fd, "w", encoding="utf-8") as out:
                json.dump(record, out, ensure_ascii=False)
                out.flush()
                os.fsync(out.fileno())
            os.replace(tmp, self._path)
        except BaseException:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(tmp)
            raise

    def save_login(self, email: Optional[str], session_id: str, session_expires_at: str) -> None:
        """Records a login: the e-mail and the session with its expiry."""
        with self._changing() as record:
            record.update(email=email, session_id=session_id, session_expires_at=session_expires_at)
            record.setdefault("tokens", {})

    def save_token(self, system_key: str, jwt: str, seconds) -> None:
        expires = _dt.datetime.now(_dt.timezone.utc) + _dt.timedelta(seconds=float(seconds))
        with self._changing() as record:
            record.setdefault("tokens", {})[system_key] = {"jwt": jwt, "expires_at": expires.isoformat()}

    def clear(self) -> None:
        """Leaves no session and no token."""
        if not self.base_dir.is_dir():
            return
        with self._changing() as record:
            record.clear()
