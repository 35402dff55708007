import pytest

import harbex.auth
from fixtures.secret_logs import secret_free_logs  # noqa: F401  (autouse: no credential in any log line)
from fixtures.zell_standin import ZellStandIn


@pytest.fixture
def zell(monkeypatch):
    backend = ZellStandIn()
    monkeypatch.setattr(harbex.auth, "ZELL_URL", backend.url + "/")
    yield backend
    backend.close()


@pytest.fixture(autouse=True)
def config_dir(tmp_path, monkeypatch):
    import harbex.config

    folder = tmp_path / "config"
    monkeypatch.setattr(harbex.config, "CONFIG_DIR", folder)
    return folder
