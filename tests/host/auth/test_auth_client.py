"""The host stand-in's AuthClient: the session exchange against a local zell
backend and the default request credentials read from the credential store."""
from __future__ import annotations

import json
import sys
import types
from datetime import datetime, timedelta, timezone

import pytest

import harbex.auth
from harbex.auth import AuthClient
from harbex.auth.exceptions import NotAuthenticatedError, TokenFetchError

from shared.upload_server import ScriptedServer


@pytest.fixture
def zell(monkeypatch):
    srv = ScriptedServer()
    monkeypatch.setattr(harbex.auth, "ZELL_URL", srv.url + "/")
    yield srv
    srv.close()


def test_exchange_posts_the_session_and_returns_the_jwt(zell):
    zell.reply(200, {"jwt": "jwt-1", "expires_in": 3600})
    assert AuthClient().get_token_by_session("s-1", "zell") == "jwt-1"
    (sent,) = zell.requests
    assert sent.path == "/v1/auth/token" and json.loads(sent.body) == {"session_id": "s-1"}


@pytest.mark.parametrize("status", [401, 403, 500])
def test_refusal_carries_its_status(zell, status):
    zell.reply(status, {"message": "no"})
    with pytest.raises(TokenFetchError) as caught:
        AuthClient().get_token_by_session("s-1", "zell")
    assert caught.value.status_code == status and "s-1" not in str(caught.value)


def test_unreachable_backend_is_a_token_fetch_error(monkeypatch):
    monkeypatch.setattr(harbex.auth, "ZELL_URL", "http://127.0.0.1:1")
    with pytest.raises(TokenFetchError) as caught:
        AuthClient().get_token_by_session("s-1", "zell")
    assert caught.value.__cause__ is not None


class _Store:
    records = {}
    opened = []

    def __init__(self, base_dir=None):
        _Store.opened.append(base_dir)
        self.base_dir = base_dir

    def load(self):
        return _Store.records.get(self.base_dir)


@pytest.fixture
def store(monkeypatch):
    module = types.ModuleType("harbex.auth.storage.credential_store")
    module.CredentialStore = _Store
    monkeypatch.setitem(sys.modules, "harbex.auth.storage.credential_store", module)
    _Store.records, _Store.opened = {}, []
    return _Store


def _iso(delta):
    return (datetime.now(timezone.utc) + delta).isoformat()


def test_default_credentials_use_the_stored_jwt(store, tmp_path):
    store.records[tmp_path] = {"session_id": "s-9", "tokens": {"zell": {"jwt": "jwt-9", "expires_at": _iso(timedelta(hours=1))}}}
    assert AuthClient(base_dir=tmp_path).build_request_auth("zell") == (
        {"Authorization": "Bearer jwt-9"}, {"quilletUserToken": "s-9"})
    assert store.opened == [tmp_path]


def test_expired_jwt_is_exchanged_for_the_stored_session(store, zell):
    store.records[None] = {"session_id": "s-9", "tokens": {"zell": {"jwt": "old", "expires_at": _iso(-timedelta(minutes=1))}}}
    zell.reply(200, {"jwt": "fresh", "expires_in": 3600})
    headers, cookies = AuthClient().build_request_auth("zell")
    assert headers == {"Authorization": "Bearer fresh"} and cookies == {"quilletUserToken": "s-9"}


@pytest.mark.parametrize("record", [None, {}, {"tokens": {"zell": {"jwt": ""}}}])
def test_nobody_logged_in(store, record):
    store.records[None] = record
    with pytest.raises(NotAuthenticatedError):
        AuthClient().build_request_auth("zell")
