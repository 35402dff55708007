"""Git fixtures: a private HOME and global configuration for every test, real
bare repositories, and a fake git first on PATH for what real git will not
do on demand."""
import pytest

from fixtures.gitrepo import Remote, install_fake_git, isolate_git


@pytest.fixture(autouse=True)
def git_home(tmp_path, monkeypatch):
    """The developer's own git configuration is never read or written."""
    return isolate_git(tmp_path, monkeypatch)


@pytest.fixture
def remote(tmp_path):
    return Remote(tmp_path)


@pytest.fixture
def fake_git(tmp_path, monkeypatch):
    """fake_git(body) puts a /bin/sh script named git first on PATH."""
    return lambda body: install_fake_git(tmp_path / "fakebin", body, monkeypatch)
