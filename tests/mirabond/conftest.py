"""Shared fixtures of the seller-data scheduler tests: a configuration
folder and a queue database below tmp_path, short timings, a scripted
remote account source."""
import asyncio
import pathlib

import pytest

import harbex.config
from harbex.mirabond.accounts import MirabondAccount
from harbex.mirabond.browser_route import worker as browser
from harbex.mirabond.config import MirabondSettings
from harbex.mirabond.domain.models import MirabondScenarioRequest
from harbex.mirabond.services import api_manager
from harbex.mirabond.services.task_queue_store import MirabondTaskQueueStore
from harbex.shared.integration_accounts import REMOTE_SOURCE


@pytest.fixture(autouse=True)
def isolated(tmp_path, monkeypatch):
    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path / "config")
    REMOTE_SOURCE.set([])
    REMOTE_SOURCE.reads.clear()
    browser._SESSIONS.clear()
    browser.CLOSED.clear()
    monkeypatch.setattr(api_manager, "BEHAVIOURS", dict(api_manager.BEHAVIOURS))
    yield


@pytest.fixture
def settings(tmp_path):
    return MirabondSettings(task_lease_seconds=2.0, task_heartbeat_seconds=0.2, shutdown_timeout_seconds=2.0,
                            account_cache_ttl_seconds=600.0, browser_cooldown_seconds=0.0,
                            task_timeout_seconds=5.0, output_dir=tmp_path / "out")


@pytest.fixture
def store(tmp_path):
    s = MirabondTaskQueueStore(tmp_path / "queue.sqlite3")
    yield s
    s.close()
