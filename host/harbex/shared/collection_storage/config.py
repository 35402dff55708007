"""Connection settings of the telemetry MySQL database (stand-in).

Values come from the environment when not given: HARBEX_TELEMETRY_MYSQL_HOST,
_PORT, _USER, _PASSWORD, _DATABASE, _CONNECT_TIMEOUT and _SSL_CA.
"""
from __future__ import annotations

import dataclasses
import os

_PREFIX = "HARBEX_TELEMETRY_MYSQL_"


def _env(name: str, default: str = "") -> str:
    return os.environ.get(_PREFIX + name, default)


@dataclasses.dataclass
class MySqlSettings:
    host: str = dataclasses.field(default_factory=lambda: _env("HOST"))
    port: int = dataclasses.field(default_factory=lambda: int(_env("PORT", "3306") or 3306))
    user: str = dataclasses.field(default_factory=lambda: _env("USER"))
    password: str = dataclasses.field(default_factory=lambda: _env("PASSWORD"), repr=False)
    database: str = dataclasses.field(default_factory=lambda: _env("DATABASE"))
    connect_timeout_seconds: float = dataclasses.field(
        default_factory=lambda: float(_env("CONNECT_TIMEOUT", "5") or 5))
    ssl_ca: str = dataclasses.field(default_factory=lambda: _env("SSL_CA"))

    @property
    def configured(self) -> bool:
        """True when a telemetry database is named: a host, a user and a
        database."""
        return bool(self.host and self.user and self.database)
