"""Dedicated seller-data accounts bound to users' e-mails (stand-in).

A SQLite file below the host's configuration folder holds the accounts and
the bindings, in the tables that the collector monitor reads
(`mirabond_dedicated_accounts`, `mirabond_user_account_bindings`). A
dedicated account's password is kept apart, encrypted with a key file next
to the database (`mirabond_dedicated_account_secrets`); the key file is made
on the first write of a password.
"""
from __future__ import annotations

import dataclasses
import hashlib
import os
import pathlib
import sqlite3
from typing import Optional

_SECRETS = (
    "CREATE TABLE IF NOT EXISTS mirabond_dedicated_account_secrets ("
    " account_id TEXT NOT NULL PRIMARY KEY, secret BLOB NOT NULL)"
)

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


@dataclasses.dataclass(frozen=True)
class MirabondDedicatedAccount:
    account_id: str
    account_name: str
    username: str
    _store: "MirabondAccountBindingStore" = dataclasses.field(repr=False, compare=False)

    def to_account(self):
        """The usable account, its password decrypted."""
        from harbex.mirabond.accounts import MirabondAccount

        return MirabondAccount(name=self.account_name, username=self.username,
                               password=self._store._password(self.account_id), account_id=self.account_id)


@dataclasses.dataclass(frozen=True)
class MirabondBinding:
    user_email: str
    account: MirabondDedicatedAccount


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

    def _fernet(self, create: bool):
        from cryptography.fernet import Fernet

        key_path = self.db_path.with_suffix(".key")
        if not key_path.exists():
            if not create:
                return None
            key_path.parent.mkdir(parents=True, exist_ok=True)
            fd = os.open(str(key_path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
            with os.fdopen(fd, "wb") as handle:
                handle.write(Fernet.generate_key())
        return Fernet(key_path.read_bytes())

    def bind(self, user_email: str, account_id: str, account_name: str, username: str,
             password: Optional[str] = None) -> None:
        """Binds a dedicated account to a user (the host's admin path)."""
        secret = self._fernet(create=True).encrypt(password.encode("utf-8")) if password is not None else None
        with self._connect() as conn:
            if secret is not None:
                conn.execute(_SECRETS)
                conn.execute("INSERT OR REPLACE INTO mirabond_dedicated_account_secrets (account_id, secret)"
                             " VALUES (?, ?)", (account_id, secret))
            conn.execute(
                "INSERT OR REPLACE INTO mirabond_dedicated_accounts (account_id, account_name, username)"
                " VALUES (?, ?, ?)",
                (account_id, account_name, username),
            )
            conn.execute(
                "INSERT OR REPLACE INTO mirabond_user_account_bindings (user_email, account_id) VALUES (?, ?)",
                (user_email.strip().lower(), account_id),
            )

    def _binding_row(self, email: str):
        """(user_email, account_id, account_name, username) of the caller's
        dedicated account, or None."""
        conn = self._connect()
        try:
            return conn.execute(
                "SELECT b.user_email, a.account_id, a.account_name, a.username"
                " FROM mirabond_user_account_bindings b"
                " JOIN mirabond_dedicated_accounts a ON a.account_id = b.account_id"
                " WHERE b.user_email = ?",
                (email.strip().lower(),),
            ).fetchone()
        finally:
            conn.close()

    def get_binding_reference(self, email: str) -> Optional[MirabondBindingReference]:
        row = self._binding_row(email)
        if row is None:
            return None
        user_email, account_id, account_name, username = row
        return MirabondBindingReference(user_email, account_id, mirabond_account_key(account_name, username))

    def get_binding(self, email: str) -> Optional[MirabondBinding]:
        row = self._binding_row(email)
        if row is None:
            return None
        user_email, account_id, account_name, username = row
        return MirabondBinding(user_email, MirabondDedicatedAccount(account_id, account_name, username, self))


    def _password(self, account_id: str) -> str:
        conn = self._connect()
        try:
            conn.execute(_SECRETS)
            row = conn.execute("SELECT secret FROM mirabond_dedicated_account_secrets WHERE account_id = ?",
                               (account_id,)).fetchone()
        finally:
            conn.close()
        if row is None:
            return ""
        fernet = self._fernet(create=False)
        if fernet is None:
            raise ValueError("米拉邦专属账号密钥文件缺失")
        return fernet.decrypt(row[0]).decode("utf-8")
