"""Seller-data service settings (stand-in)."""
from __future__ import annotations

import dataclasses
import pathlib


def _default_output_dir() -> pathlib.Path:
    from harbex.config import CONFIG_DIR

    return pathlib.Path(CONFIG_DIR) / "mirabond" / "output"


@dataclasses.dataclass
class MirabondSettings:
    task_lease_seconds: float = 30.0
    task_heartbeat_seconds: float = 10.0
    shutdown_timeout_seconds: float = 10.0
    account_cache_ttl_seconds: float = 600.0
    browser_cooldown_seconds: float = 30.0
    task_timeout_seconds: float = 900.0
    default_site: str = "US"
    default_period: str = "last_30_days"
    default_mode: str = "api"
    account_name: str = "default"
    output_dir: pathlib.Path = dataclasses.field(default_factory=_default_output_dir)


def load_settings() -> MirabondSettings:
    return MirabondSettings()
