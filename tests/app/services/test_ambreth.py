"""The Git credential store against git's own store helper in a temporary
HOME, plus a recording runner for what must never reach git."""
import logging
import os

import pytest

from harbex.app.domain.exceptions import AppGitError
from harbex.app.services import ambreth, thornmere

Result = thornmere.GitCommandResult
URL = "https://git.example.com/apps/demo.git"
TOKEN = "ghp_" + "7" * 24


class RecordingRunner:
    def __init__(self, *answers):
        self.answers = list(answers)
        self.calls = []

    def run(self, cwd, args, *, check=True, input_text=None, env_overrides=None, raw_stdout=False):
        self.calls.append({"args": list(args), "check": check, "input": input_text, "raw": raw_stdout})
        return self.answers.pop(0)


@pytest.fixture
def store_helper(git_home):
    """git's store helper, configured in the private global configuration."""
    with open(os.environ["GIT_CONFIG_GLOBAL"], "a", encoding="utf-8") as f:
        f.write("[credential]\n\thelper = store\n")
    return git_home / ".git-credentials"


def error_of(excinfo):
    return excinfo.value.code, excinfo.value.message, excinfo.value.fix_hint


@pytest.mark.parametrize("url,username,password,payload", [
    ("HTTPS://Git.Example.COM:8443/apps/x.git", None, None, "protocol=https\nhost=git.example.com:8443\n\n"),
    ("http://host:0/x", "", "", "protocol=http\nhost=host\n\n"),
    ("https://host/x?q#f", "u", None, "protocol=https\nhost=host\nusername=u\n\n"),
    ("https://bob:s3cret@host/x", "app", "pw=1", "protocol=https\nhost=host\nusername=app\npassword=pw=1\n\n"),
])
def test_credential_payload(url, username, password, payload):
    assert ambreth._credential_payload(url, username=username, password=password) == payload


@pytest.mark.parametrize("url", [
    "ssh://git@host/apps/x.git", "git@host:apps/x.git", "ftp://host/x", "https:///no-host", "https:host/x", "",
])
def test_only_http_addresses_are_served(tmp_path, url):
    runner = RecordingRunner()
    store = ambreth.AmbrethCredentialStore(runner)
    calls = (lambda: ambreth._credential_payload(url, username="u"),
             lambda: store.has_credential(tmp_path, repo_url=url, username="u"),
             lambda: store.save_credential(tmp_path, repo_url=url, username="u", token="t"),
             lambda: store.erase_credential(tmp_path, repo_url=url, username=None))
    for call in calls:
        with pytest.raises(AppGitError) as excinfo:
            call()
        assert error_of(excinfo) == ("GIT-002", "仅支持为 HTTP(S) 仓库保存 Git 凭据。", None)
    assert runner.calls == []


@pytest.mark.parametrize("url,username,password", [
    (URL, "u\nprotocol=http", None), (URL, "u", "tok\rX"), (URL, "u\0", None), ("https://evil%0A\nhost=x/r", "u", None),
])
def test_values_that_would_break_the_request_are_refused(url, username, password):
    with pytest.raises(AppGitError) as excinfo:
        ambreth._credential_payload(url, username=username, password=password)
    assert excinfo.value.code == "GIT-002" and "tok" not in excinfo.value.message


def test_unreadable_port_is_an_invalid_value():
    with pytest.raises(ValueError):
        ambreth._credential_payload("https://host:99999/x", username=None)


@pytest.mark.parametrize("text,fields", [
    ("protocol=https\nhost=h\npassword=a=b=c", {"protocol": "https", "host": "h", "password": "a=b=c"}),
    ("no separator\r\nk= v \rk2=\u2028k=again", {"k": "again", "k2": ""}),
    ("", {}),
])
def test_parse_fields(text, fields):
    assert ambreth._parse_fields(text) == fields


def test_save_look_up_and_erase_with_the_store_helper(tmp_path, store_helper, caplog):
    caplog.set_level(logging.DEBUG)
    store = ambreth.AmbrethCredentialStore()
    assert isinstance(store.runner, thornmere.GitRunner)
    assert store.has_credential(tmp_path, repo_url=URL, username="app-user") is False

    store.save_credential(tmp_path, repo_url=URL, username="app-user", token=TOKEN)
    assert store_helper.read_text() == f"https://app-user:{TOKEN}@git.example.com\n"  # no path was sent

    other_repo = "https://GIT.example.com/apps/other"
    cases = [
        (dict(username="app-user"), True),
        (dict(username=None), True),
        (dict(username=""), False),
        (dict(username="someone-else"), False),
        (dict(username="app-user", token_hint=""), True),
        (dict(username="app-user", token_hint=TOKEN[-6:]), True),
        (dict(username="app-user", token_hint="777778"), False),
    ]
    for kwargs, expected in cases:
        assert store.has_credential(tmp_path, repo_url=URL, **kwargs) is expected, kwargs
    assert store.has_credential(tmp_path, repo_url=other_repo, username="app-user") is True

    store.erase_credential(tmp_path, repo_url=URL, username="app-user")
    assert store_helper.read_text() == ""
    assert store.has_credential(tmp_path, repo_url=URL, username=None) is False
    assert TOKEN not in caplog.text


@pytest.mark.parametrize("helper", [None, "!f() { cat >/dev/null; }; f"])
def test_a_save_that_stores_nothing_says_so(tmp_path, helper, caplog):
    """git approves with success when no helper is configured, or when the
    helper keeps nothing; the token is read back before the save succeeds."""
    if helper is not None:
        with open(os.environ["GIT_CONFIG_GLOBAL"], "a", encoding="utf-8") as f:
            f.write(f"[credential]\n\thelper = {helper}\n")
    caplog.set_level(logging.DEBUG)
    with pytest.raises(AppGitError) as excinfo:
        ambreth.AmbrethCredentialStore().save_credential(tmp_path, repo_url=URL, username="app-user", token=TOKEN)
    assert error_of(excinfo)[:2] == ("GIT-002", "Git 凭据没有保存下来：本机没有配置 credential helper，或 helper 没有保存它。")
    assert "credential.helper" in error_of(excinfo)[2]
    assert TOKEN not in str(excinfo.value) and TOKEN not in caplog.text


def test_look_up_reads_the_helper_answer_unscrubbed(tmp_path):
    # "password=..." would be scrubbed to "password=***" by the runner; the
    # look-up must test the real value and never return or show it.
    runner = RecordingRunner(Result(0, f"protocol=https\r\nhost=h\r\nusername=u\r\npassword={TOKEN}\r\n", ""))
    store = ambreth.AmbrethCredentialStore(runner=runner)
    assert store.has_credential(tmp_path, repo_url="https://h/x", username="u", token_hint=TOKEN[-4:]) is True
    call = runner.calls[0]
    assert call == {"args": ["credential", "fill"], "check": False, "raw": True,
                    "input": "protocol=https\nhost=h\nusername=u\n\n"}


@pytest.mark.parametrize("answer", [Result(128, "password=x", ""), Result(0, "username=u", ""),
                                    Result(0, "username=u\npassword=", "")])
def test_look_up_without_a_usable_answer_is_false(tmp_path, answer):
    store = ambreth.AmbrethCredentialStore(RecordingRunner(answer))
    assert store.has_credential(tmp_path, repo_url=URL, username=None) is False


def test_erase_without_a_user_name_sends_protocol_and_host_only(tmp_path):
    runner = RecordingRunner(Result(0, "", ""))
    ambreth.AmbrethCredentialStore(runner).erase_credential(tmp_path, repo_url=URL, username=None)
    assert runner.calls[0]["args"] == ["credential", "reject"]
    assert runner.calls[0]["input"] == "protocol=https\nhost=git.example.com\n\n"


@pytest.mark.parametrize("username,token,url", [("", TOKEN, URL), ("u", "", URL), ("u", "", "ssh://host/x")])
def test_save_refuses_incomplete_credentials_first(tmp_path, username, token, url):
    runner = RecordingRunner()
    with pytest.raises(AppGitError) as excinfo:
        ambreth.AmbrethCredentialStore(runner).save_credential(tmp_path, repo_url=url, username=username, token=token)
    assert error_of(excinfo) == ("GIT-002", "Corvane 返回的 Git 凭据不完整。", None)
    assert runner.calls == []


def test_helper_failures(tmp_path, caplog):
    caplog.set_level(logging.DEBUG)
    failing = Result(1, "", f"fatal: helper broke for password={TOKEN}")
    store = ambreth.AmbrethCredentialStore(RecordingRunner(failing, failing))
    hint = "检查 Git Credential Manager 后重新执行 app init。"
    with pytest.raises(AppGitError) as excinfo:
        store.save_credential(tmp_path, repo_url=URL, username="u", token=TOKEN)
    assert error_of(excinfo) == ("GIT-002", "Git 凭据写入系统 credential helper 失败。", hint)
    assert TOKEN not in str(excinfo.value)
    with pytest.raises(AppGitError) as excinfo:
        store.erase_credential(tmp_path, repo_url=URL, username="u")
    assert error_of(excinfo) == ("GIT-002", "清理本机旧 Git 凭据失败。", hint)
    assert TOKEN not in caplog.text


def test_argument_types(tmp_path):
    store = ambreth.AmbrethCredentialStore(RecordingRunner())
    bad = (lambda: store.has_credential(tmp_path, repo_url=None, username="u"),
           lambda: store.has_credential(tmp_path, repo_url=URL, username=1),
           lambda: store.has_credential(tmp_path, repo_url=URL, username="u", token_hint=b"x"),
           lambda: store.save_credential(tmp_path, repo_url=URL, username=None, token="t"),
           lambda: store.erase_credential(tmp_path, URL, None),
           lambda: store.has_credential(tmp_path, repo_url=URL),
           lambda: ambreth._credential_payload(URL),
           lambda: ambreth._parse_fields(None))
    for call in bad:
        with pytest.raises(TypeError):
            call()
