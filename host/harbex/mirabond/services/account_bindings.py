"""Dedicated seller-data accounts bound to users' e-mails (stand-in).

A SQLite file below the host's configuration folder holds the accounts and
the bindings, in the tables that the collector monitor reads.
"""
from __future__ import annotations

import dataclasses
import hashlib
import pathlib
import sqlite3
from typing import Optional

_SCHEMA = (
    "CREATE TABLE IF NOT EXISTS mirabond_dedicated_accounts ("
    " account_id TEXT NOT NULL PRIMARY KEY, account_name TEXT NOT NULL, username TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS mirabond_user_account_bindings ("
    " user_email TEXT NOT NULL PRIMARY KEY, account_id TEXT NOT NULL)",
)


def mirabond_account_key(account_name: str, username: str) -> str:
    text = f"mirabond:{account_name.strip().casefold()}:{username.strip().casefold()}"
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


@dataclasses.dataclass(frozen=True)
class MirabondBindingReference:
    user_email: str
    account_id: str
    account_key: str


class MirabondAccountBindingStore:
    def __init__(self, db_path=None):
        if db_path is None:
            from harbex.config import CONFIG_DIR

            db_path = pathlib.Path(CONFIG_DIR) / "mirabond" / "account_bindings.sqlite3"
        self.db_path = pathlib.Path(db_path)

    def _connect(self) -> sqlite3.Connection:
        self.db_path.parent.mkdir(parents=True, exist_ok=True)
        conn = sqlite3.connect(str(self.db_path), timeout=5)
        for statement in _SCHEMA:
            conn.execute(statement)
        return conn

    def bind(self, user_email: str, account_id: str, account_name: str, username: str) -> None:
        """Binds a dedicated account to a user (the host's admin path)."""
        with self._connect() as conn:
            conn.execute(
                "INSERT OR REPLACE INTO mirabond_dedicated_accounts (account_id, account_name, username)"
                " VALUES (?, ?, ?)",
                (account_id, account_name, username),
            )
            conn.execute(
                "INSERT OR REPLACE INTO mirabond_user_account_bindings (user_email, account_id) VALUES (?, ?)",
                (user_email.strip().lower(), account_id),
            )

    def get_binding_reference(self, email: str) -> Optional[MirabondBindingReference]:
        conn = self._connect()
        try:
            row = conn.execute(
                "SELECT b.user_email, a.account_id, a.account_name, a.username"
                " FROM mirabond_user_account_bindings b"
                " JOIN mirabond_dedicated_accounts a ON a.account_id = b.account_id"
                " WHERE b.user_email = ?",
                (email.strip().lower(),),
            ).fetchone()
        finally:
            conn.close()
        if row is None:
            return None
        user_email, account_id, account_name, username = row
        return MirabondBindingReference(user_email, account_id, mirabond_account_key(account_name, username))
