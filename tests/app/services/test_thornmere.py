"""The Git binding: runner, version gate, address normalisation, binding,
fetch, fast-forward push and remote probes, against real git with bare
repositories in a temporary folder and a fake git where real git cannot be
made to misbehave."""
import base64
import dataclasses
import http.server
import logging
import os
import threading

import pytest

from fixtures.gitrepo import Remote, git, process_gone
from harbex.app.domain.exceptions import AppGitError, GitUnavailableError
from harbex.app.services import thornmere

Result = thornmere.GitCommandResult
SHA = "0123456789abcdef0123456789abcdef01234567"


# --- helpers ----------------------------------------------------------------


@pytest.fixture
def scripted_git(tmp_path, fake_git):
    """A fake git that records its arguments and answers with the bytes and
    exit status the test sets."""
    state = tmp_path / "fake"
    state.mkdir()
    fake_git(
        f'd="{state}"\n'
        'printf "%s\\n" "$*" >> "$d/calls"\n'
        'cat "$d/out" 2>/dev/null; cat "$d/err" >&2 2>/dev/null\n'
        'exit $(cat "$d/rc" 2>/dev/null || echo 0)\n'
    )

    class Script:
        def answer(self, out=b"", err=b"", rc=0):
            (state / "out").write_bytes(out)
            (state / "err").write_bytes(err)
            (state / "rc").write_text(str(rc))

        def calls(self):
            path = state / "calls"
            return path.read_text().splitlines() if path.exists() else []

    return Script()


class ScriptedRunner:
    """Answers runs from a queue (a result or an error to raise) and records
    them; branch-name checks are answered as accepted."""

    def __init__(self, *answers):
        self.answers = list(answers)
        self.calls = []

    def run(self, cwd, args, *, check=True, input_text=None, env_overrides=None, raw_stdout=False):
        args = list(args)
        if args[0] == "check-ref-format":
            return Result(0, args[-1], "")
        self.calls.append({"args": args, "check": check, "env": dict(env_overrides or {}), "env_obj": env_overrides})
        answer = self.answers.pop(0)
        if isinstance(answer, BaseException):
            raise answer
        return answer


def git_error(excinfo):
    e = excinfo.value
    return e.code, e.message, e.fix_hint


def project(tmp_path, name="project"):
    root = tmp_path / name
    root.mkdir()
    return root


def local_repo(tmp_path, files=None, name="project", branch="main"):
    root = project(tmp_path, name)
    git(root, "init", "-q", "-b", branch)
    for rel, text in (files or {"README.md": "local\n"}).items():
        (root / rel).parent.mkdir(parents=True, exist_ok=True)
        (root / rel).write_text(text, encoding="utf-8")
    git(root, "add", "-A")
    git(root, "commit", "-q", "-m", "local")
    return root


# --- runner -----------------------------------------------------------------


def test_runner_environment_is_fixed_and_overrides_win(tmp_path, fake_git, monkeypatch):
    fake_git(
        'printf "%s|%s|%s|%s|%s|%s|%s|%s" "$LC_ALL" "$LANG" "$GIT_TERMINAL_PROMPT" "$GCM_INTERACTIVE" '
        '"${GIT_TRACE-unset}" "${GIT_TRACE_CURL-unset}" "${GIT_CURL_VERBOSE-unset}" "$HOST_ONLY"\n'
    )
    for name, value in {"LC_ALL": "fr_FR.UTF-8", "LANG": "de_DE", "GIT_TERMINAL_PROMPT": "1",
                        "GCM_INTERACTIVE": "Always", "GIT_TRACE": "1", "GIT_TRACE_CURL": "/tmp/x",
                        "GIT_CURL_VERBOSE": "1", "HOST_ONLY": "kept"}.items():
        monkeypatch.setenv(name, value)
    runner = thornmere.GitRunner()
    fixed = "C|C|0|Never|unset|unset|unset|kept"
    assert runner.run(tmp_path, ["x"]).stdout == fixed
    assert runner.run(tmp_path, ["x"], env_overrides={}).stdout == fixed
    assert (runner.run(tmp_path, ["x"], env_overrides={"GIT_TERMINAL_PROMPT": "1", "LANG": "en"}).stdout
            == "C|en|1|Never|unset|unset|unset|kept")
    assert os.environ["GIT_TERMINAL_PROMPT"] == "1"  # the host's own environment is untouched


def test_runner_passes_arguments_and_input_verbatim(tmp_path, fake_git):
    fake_git('for a in "$@"; do printf "<%s>" "$a"; done; printf "|"; cat\n')
    args = ["commit", "-m", "-starts with dash; $HOME *", "", "中文 名"]
    result = thornmere.GitRunner().run(tmp_path, args, input_text="protocol=https\nhost=例子\n\n")
    assert result.stdout == "<commit><-m><-starts with dash; $HOME *><><中文 名>|protocol=https\nhost=例子"


@pytest.mark.parametrize("out,expected", [
    (b"line\n", "line"),
    (b"  \n\tpadded both ends \r\n\n", "padded both ends"),
    (b"a\r\nb\rc\n", "a\nb\nc"),
    (b"caf\xc3\xa9 \xff\xfe end", "café \ufffd\ufffd end"),
    (b"  Password: hunter2\nnext", "Password=***\nnext"),
])
def test_runner_decodes_trims_and_scrubs_output(tmp_path, scripted_git, out, expected):
    scripted_git.answer(out=out, err=out)
    result = thornmere.GitRunner().run(tmp_path, ["status"])
    assert (result.stdout, result.stderr) == (expected, expected)


@pytest.mark.parametrize("out,err,rc,detail", [
    (b"out text", b"fatal: err text\n", 1, "fatal: err text"),
    (b"only stdout\n", b"", 2, "only stdout"),
    (b"only stdout", b" \n\t ", 2, "only stdout"),
    (b"  \n", b"\n \n", 128, "exit=128"),
    (b"", b"line one\nline two\n", 1, "line one\nline two"),
])
def test_runner_check_reports_the_first_nonblank_stream(tmp_path, scripted_git, out, err, rc, detail):
    scripted_git.answer(out=out, err=err, rc=rc)
    runner = thornmere.GitRunner()
    with pytest.raises(AppGitError) as excinfo:
        runner.run(tmp_path, ["fetch"])
    assert git_error(excinfo) == ("GIT-010", "Git 命令失败：" + detail, None)
    assert not isinstance(excinfo.value, GitUnavailableError)
    unchecked = runner.run(tmp_path, ["fetch"], check=False)
    assert unchecked.returncode == rc


def test_runner_scrubs_the_failure_message(tmp_path, scripted_git):
    scripted_git.answer(err=b"fatal: unable to access 'https://bob:s3cret@host/r.git/'\n", rc=128)
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitRunner().run(tmp_path, ["fetch"])
    assert "s3cret" not in str(excinfo.value.args) and "https://***@host/r.git/" in excinfo.value.message


def test_result_is_a_frozen_value_record():
    result = Result(0, "out", "err")
    assert [f.name for f in dataclasses.fields(Result)] == ["returncode", "stdout", "stderr"]
    assert result == Result(returncode=0, stdout="out", stderr="err")
    with pytest.raises(dataclasses.FrozenInstanceError):
        result.stdout = "x"


def test_runner_time_out_kills_the_child_and_its_children(tmp_path, fake_git):
    fake_git(f'echo $$ > "{tmp_path}/pid"\nsleep 30 &\necho $! > "{tmp_path}/child"\nwait\n')
    runner = thornmere.GitRunner(timeout=30)
    assert runner.timeout == 30.0 and isinstance(runner.timeout, float)
    assert thornmere.GitRunner().timeout == 120.0
    runner = thornmere.GitRunner(timeout=0.5)
    with pytest.raises(AppGitError) as excinfo:
        runner.run(tmp_path, ["fetch", "origin"])
    assert git_error(excinfo) == ("GIT-010", "Git 命令执行超时：git fetch", None)
    assert isinstance(excinfo.value.__cause__, TimeoutError)
    for name in ("pid", "child"):
        assert process_gone(int((tmp_path / name).read_text()))


def test_runner_without_git_raises_unavailable(tmp_path, monkeypatch):
    empty = tmp_path / "empty-bin"
    empty.mkdir()
    monkeypatch.setenv("PATH", str(empty))
    with pytest.raises(GitUnavailableError) as excinfo:
        thornmere.GitRunner().run(tmp_path, ["--version"])
    assert git_error(excinfo) == ("GIT-001", "未找到 Git。", "安装 Git 2.30+ 后重新打开终端。")
    assert isinstance(excinfo.value.__cause__, FileNotFoundError)


def test_runner_refuses_bad_arguments(tmp_path):
    runner = thornmere.GitRunner()
    for args in ("status", [b"status"], [1]):
        with pytest.raises(TypeError):
            runner.run(tmp_path, args)
    with pytest.raises(ValueError):
        runner.run(tmp_path, ["sta\0tus"])
    with pytest.raises(ValueError):
        runner.run(tmp_path, ["status"], env_overrides={"A=B": "x"})
    for overrides in ([("A", "1")], {"A": 1}):
        with pytest.raises(TypeError):
            runner.run(tmp_path, ["status"], env_overrides=overrides)
    with pytest.raises(TypeError):
        thornmere.GitRunner(timeout="30")


@pytest.mark.parametrize("text,expected", [
    ("see https://bob:pw@example.com/r.git now", "see https://***@example.com/r.git now"),
    ("HTTPS://TOKEN@Example.com/x", "HTTPS://***@Example.com/x"),
    ("https://example.com/r.git and git@example.com:r.git", "https://example.com/r.git and git@example.com:r.git"),
    ("ssh://git@example.com/r.git", "ssh://git@example.com/r.git"),
    ("Password: abc\nok", "Password=***\nok"),
    ("TOKEN = abc def", "TOKEN=***"),
    ("authorization:Basic Zm9v\nnext", "authorization=***\nnext"),
    ("the password: abc", "the password: abc"),
    ("first\n  password: abc", "first\n  password: abc"),
    ("token\n=\n\nvalue\nrest", "token=***\nrest"),
    ("token=\n\n  value", "token=***"),
    ("password:", "password:"),
])
def test_redact(text, expected):
    assert thornmere._redact(text) == expected


# --- version gate -----------------------------------------------------------


@pytest.mark.parametrize("text,triple", [
    ("git version 2.30.0", (2, 30, 0)),
    ("git version 2.30", (2, 30, 0)),
    ("git version 2.39.5.windows.1 (Apple Git-143)", (2, 39, 5)),
    ("banner\ngit version 10.2.3-rc1", (10, 2, 3)),
])
def test_parse_git_version(text, triple):
    assert thornmere._parse_git_version(text) == triple


@pytest.mark.parametrize("out,message", [
    (b"git version 2.29.9\n", "Git 版本过低：2.29.9，最低要求 2.30。"),
    (b"git version 2.29", "Git 版本过低：2.29.0，最低要求 2.30。"),
    (b"Git version 2.40.0", "无法解析 Git 版本：Git version 2.40.0"),
    (b"gitversion 2.40.0", "无法解析 Git 版本：gitversion 2.40.0"),
    (b"  \n", "无法解析 Git 版本："),
])
def test_ensure_git_refuses_old_or_unreadable_versions(tmp_path, scripted_git, out, message):
    scripted_git.answer(out=out)
    with pytest.raises(GitUnavailableError) as excinfo:
        thornmere.GitService()._ensure_git(tmp_path)
    assert git_error(excinfo) == ("GIT-001", message, None)


def test_ensure_git_runs_the_version_command_every_time(tmp_path, scripted_git):
    scripted_git.answer(out=b"git version 2.30.0\n")
    service = thornmere.GitService()
    service._ensure_git(tmp_path)
    service._ensure_git(tmp_path)
    assert scripted_git.calls() == ["--version", "--version"]
    scripted_git.answer(err=b"boom", rc=1)
    with pytest.raises(AppGitError) as excinfo:
        service._ensure_git(tmp_path)
    assert git_error(excinfo) == ("GIT-010", "Git 命令失败：boom", None)


def test_service_makes_a_runner_when_given_none():
    given = thornmere.GitRunner(timeout=5)
    assert thornmere.GitService(given).runner is given
    for falsy in (None, 0, ""):
        assert isinstance(thornmere.GitService(falsy).runner, thornmere.GitRunner)
    assert isinstance(thornmere.GitService().runner, thornmere.GitRunner)


# --- repository addresses ---------------------------------------------------


@pytest.mark.parametrize("url,normal", [
    ("https://bob:pw@GitHost.Example.COM/Org/Repo.git?x=1#frag", "https://githost.example.com/Org/Repo"),
    ("  https://host/Org/Repo.git/  ", "https://host/Org/Repo"),
    ("https://host/Org/Repo.git/?q", "https://host/Org/Repo.git"),
    ("https://host/r.git.git", "https://host/r.git"),
    ("https://host/r/.git", "https://host/r"),
    ("https://host/r.GIT", "https://host/r.GIT"),
    ("https://host:0443/r", "https://host:443/r"),
    ("https://host:0/r", "https://host/r"),
    ("https://host:/r", "https://host/r"),
    ("https://***@host/r", "https://host/r"),
    ("http://host///", "http://host"),
    ("https:///just/path", "https:///just/path"),
    ("https://[::1]:8443/r", "https://::1:8443/r"),
    ("HTTPS://Host/R.git/", "HTTPS://Host/R"),
    ("git@Host:Org/Repo.git/", "git@Host:Org/Repo"),
    ("/srv/repos/app.git", "/srv/repos/app"),
])
def test_normalize_repo_url(url, normal):
    assert thornmere._normalize_repo_url(url) == normal


@pytest.mark.parametrize("left,right,same", [
    ("https://u:p@HOST/org/app.git", "https://host/org/app", True),
    ("https://***@host/org/app.git/", "https://host/org/app", True),
    ("https://host:443/org/app", "https://host/org/app", False),
    ("HTTPS://host/org/app", "https://host/org/app", False),
    ("git@host:org/app.git", "git@host:org/app", True),
    ("git@host:org/app", "git@HOST:org/app", False),
])
def test_repo_urls_match(left, right, same):
    assert thornmere._repo_urls_match(left, right) is same


@pytest.mark.parametrize("url", [
    "https://host:abc/r", "https://host:65536/r", "https://[::1/r", "https://::1]/r", "https://host:+80/r",
])
def test_unreadable_ports_raise_value_errors_without_the_address(url):
    with pytest.raises(ValueError) as excinfo:
        thornmere._repo_urls_match(url, "https://host/r")
    assert url not in str(excinfo.value)
    with pytest.raises(ValueError):
        thornmere._repo_urls_match("https://host/r", url)


@pytest.mark.parametrize("value,ok", [
    (SHA, True), (SHA.upper(), False), (SHA[:-1], False), (SHA + "0", False), (SHA + "\n", False), ("", False),
])
def test_is_sha(value, ok):
    assert thornmere._is_sha(value) is ok


def test_address_functions_refuse_non_text():
    for call in (lambda: thornmere._normalize_repo_url(None), lambda: thornmere._repo_urls_match("a", b"a"),
                 lambda: thornmere._is_sha(1)):
        with pytest.raises(TypeError):
            call()


# --- transport errors and fetch ---------------------------------------------


@pytest.mark.parametrize("result,kwargs,code", [
    (Result(128, "", ""), {}, "GIT-010"),
    (Result(1, "", "fatal: Authentication failed"), {}, "GIT-002"),
    (Result(1, "", "remote: HTTP 403 rejected"), {"non_fast_forward": True}, "GIT-003"),
    (Result(1, "", "hint: fetch first"), {}, "GIT-010"),
    (Result(1, "", "ERROR: Repository not found."), {"repository_not_found_is_auth": True}, "GIT-002"),
    (Result(1, "", "ERROR: Repository not found."), {}, "GIT-010"),
    (Result(1, "403 forbidden", "fatal: something else"), {}, "GIT-010"),
    (Result(1, "", "fatal: could not read Username: terminal prompts disabled"), {}, "GIT-002"),
])
def test_transport_error_classification(result, kwargs, code):
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService(ScriptedRunner())._raise_git_transport_error(result, **kwargs)
    assert excinfo.value.code == code


def test_transport_error_texts():
    service = thornmere.GitService(ScriptedRunner())
    with pytest.raises(AppGitError) as excinfo:
        service._raise_git_transport_error(Result(128, "", ""))
    assert git_error(excinfo) == ("GIT-010", "Git 远端操作失败：exit=128", None)
    with pytest.raises(AppGitError) as excinfo:
        service._raise_git_transport_error(Result(1, "", "Fatal: Weird\nSecond"))
    assert excinfo.value.message == "Git 远端操作失败：Fatal: Weird\nSecond"
    with pytest.raises(AppGitError) as excinfo:
        service._raise_git_transport_error(Result(1, "", "! [rejected]"), non_fast_forward=True)
    branch = thornmere.GIT_DEFAULT_BRANCH
    assert git_error(excinfo) == ("GIT-003", f"远端 {branch} 已领先，已拒绝非 fast-forward 推送。",
                                  f"先合并 origin/{branch} 后重试；禁止使用 force push。")
    with pytest.raises(AppGitError) as excinfo:
        service._raise_git_transport_error(Result(1, "", "HTTP 401"))
    assert git_error(excinfo) == ("GIT-002", "Git 凭据缺失、失效或无仓库写权限。",
                                  "重新执行命令以自动刷新认证；持续失败请检查 Corvane 与 Git 服务。")


@pytest.mark.parametrize("printed", [SHA.upper(), SHA[:12], ""])
def test_fetch_refuses_an_unresolved_tracking_reference(tmp_path, printed):
    runner = ScriptedRunner(Result(0, "", ""), Result(0, printed, ""))
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService(runner)._fetch_remote_branch(tmp_path, branch="dev")
    assert git_error(excinfo) == ("GIT-REPO-NOT-READY", "远端仓库尚未准备好 dev 分支。",
                                  "稍后重新执行；仓库和 dev 应由 Corvane create 创建。")
    assert runner.calls[0]["args"] == ["fetch", "--", "origin", "dev:refs/remotes/origin/dev"]
    assert runner.calls[1]["args"] == ["rev-parse", "--verify", "origin/dev"]


def test_fetch_classifies_a_failed_fetch(tmp_path):
    runner = ScriptedRunner(Result(128, "", "fatal: Repository not found."))
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService(runner)._fetch_remote_branch(tmp_path, branch="main")
    assert excinfo.value.code == "GIT-010"


def test_fetch_stores_the_remote_tracking_branch(tmp_path, remote):
    tip = remote.commit({"a.txt": "a"})
    root = local_repo(tmp_path)
    git(root, "remote", "add", "origin", remote.url)
    assert thornmere.GitService()._fetch_remote_branch(root, branch="main") == tip
    assert git(root, "rev-parse", "refs/remotes/origin/main") == tip


# --- remote probes ----------------------------------------------------------


def test_probe_remote_branch_real(tmp_path, remote):
    service = thornmere.GitService()
    assert service.probe_remote_branch(tmp_path, repo_url=remote.url) is None
    tip = remote.commit({"a.txt": "a"})
    assert service.probe_remote_branch(tmp_path, repo_url=remote.url) == tip
    assert service.probe_remote_branch(tmp_path, repo_url=remote.url, branch="other") is None
    with pytest.raises(AppGitError) as excinfo:
        service.probe_remote_branch(tmp_path, repo_url="-uupload-pack=touch pwned")
    assert excinfo.value.code == "GIT-010" and "'-uupload-pack=touch pwned'" in excinfo.value.message
    assert not (tmp_path / "pwned").exists()


@pytest.mark.parametrize("out,expected", [
    (f"{SHA}\trefs/heads/main\n{'f' * 40}\trefs/heads/x/refs/heads/main", SHA),
    ("", None),
])
def test_probe_reads_the_first_line(tmp_path, out, expected):
    runner = ScriptedRunner(Result(0, out, ""))
    assert thornmere.GitService(runner).probe_remote_branch(tmp_path, repo_url="https://h/r") == expected
    assert runner.calls[0]["args"] == ["ls-remote", "--", "https://h/r", "refs/heads/main"]
    assert runner.calls[0]["check"] is False


@pytest.mark.parametrize("token", [SHA.upper(), "a" * 64])
def test_probe_refuses_names_that_are_not_commit_ids(tmp_path, token):
    runner = ScriptedRunner(Result(0, f"{token}\trefs/heads/dev", ""))
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService(runner).probe_remote_branch(tmp_path, repo_url="https://h/r", branch="dev")
    assert git_error(excinfo) == ("GIT-REPO-NOT-READY", "Corvane 已登记应用，但仓库 dev 暂不可访问。",
                                  "稍后重新执行 harbex app init；仓库和 dev 由 Corvane 创建。")


def test_repository_not_found_counts_as_auth_only_when_asked(tmp_path):
    not_found = Result(128, "", "remote: Repository not found.")
    service = thornmere.GitService(ScriptedRunner(not_found, not_found, not_found))
    with pytest.raises(AppGitError) as excinfo:
        service.probe_remote_branch(tmp_path, repo_url="https://h/r", repository_not_found_is_auth=True)
    assert excinfo.value.code == "GIT-002"
    with pytest.raises(AppGitError) as excinfo:
        service.probe_remote_branch(tmp_path, repo_url="https://h/r")
    assert excinfo.value.code == "GIT-010"
    with pytest.raises(AppGitError) as excinfo:
        service.probe_remote_branch_with_basic_auth(tmp_path, repo_url="https://h/r", username="u", token="t")
    assert excinfo.value.code == "GIT-010"


@pytest.mark.parametrize("host_count,first", [(None, 0), ("2", 2)])
def test_basic_probe_configuration_entries(tmp_path, monkeypatch, host_count, first):
    if host_count is not None:
        monkeypatch.setenv("GIT_CONFIG_COUNT", host_count)
    runner = ScriptedRunner(Result(0, "", ""))
    service = thornmere.GitService(runner)
    assert service.probe_remote_branch_with_basic_auth(
        tmp_path, repo_url="https://Host/App.git", username="用户", token="tok:en", branch="dev") is None
    basic = base64.b64encode("用户:tok:en".encode()).decode()
    n = first
    assert list(runner.calls[0]["env"].items()) == [
        ("GIT_CONFIG_COUNT", str(n + 3)),
        (f"GIT_CONFIG_KEY_{n}", "credential.helper"), (f"GIT_CONFIG_VALUE_{n}", ""),
        (f"GIT_CONFIG_KEY_{n + 1}", "http.extraHeader"), (f"GIT_CONFIG_VALUE_{n + 1}", ""),
        (f"GIT_CONFIG_KEY_{n + 2}", "http.https://Host/App.git.extraHeader"),
        (f"GIT_CONFIG_VALUE_{n + 2}", f"Authorization: Basic {basic}"),
    ]
    assert runner.calls[0]["args"] == ["ls-remote", "--", "https://Host/App.git", "refs/heads/dev"]
    assert runner.calls[0]["env_obj"] == {}  # emptied once the child ended
    assert os.environ.get("GIT_CONFIG_COUNT") == host_count


@pytest.mark.parametrize("answer", [Result(128, "", "fatal: boom"), AppGitError("GIT-010", "timeout")])
def test_basic_probe_empties_its_overrides_after_a_failure(tmp_path, answer):
    runner = ScriptedRunner(answer)
    with pytest.raises(AppGitError):
        thornmere.GitService(runner).probe_remote_branch_with_basic_auth(
            tmp_path, repo_url="https://h/r", username="u", token="secret-token")
    assert runner.calls[0]["env_obj"] == {}


@pytest.mark.parametrize("username,token", [("", "t"), ("u", "")])
def test_basic_probe_refuses_incomplete_credentials_before_running(tmp_path, username, token):
    runner = ScriptedRunner()
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService(runner).probe_remote_branch_with_basic_auth(
            tmp_path, repo_url="https://h/r", username=username, token=token)
    assert git_error(excinfo) == ("GIT-002", "Corvane 返回的 Git 凭据不完整。", None)
    assert runner.calls == []


def test_basic_probe_refuses_an_unreadable_config_count(tmp_path, monkeypatch):
    monkeypatch.setenv("GIT_CONFIG_COUNT", "two")
    runner = ScriptedRunner()
    with pytest.raises(ValueError):
        thornmere.GitService(runner).probe_remote_branch_with_basic_auth(
            tmp_path, repo_url="https://h/r", username="u", token="t")
    assert runner.calls == []


def test_probe_arguments_are_checked(tmp_path):
    service = thornmere.GitService(ScriptedRunner())
    with pytest.raises(TypeError):
        service.probe_remote_branch(tmp_path, "https://h/r")
    with pytest.raises(TypeError):
        service.probe_remote_branch(tmp_path, repo_url=None)
    with pytest.raises(TypeError):
        service.probe_remote_branch_with_basic_auth(tmp_path, repo_url="https://h/r", username="u", token=None)


class BasicAuthHandler(http.server.BaseHTTPRequestHandler):
    """Dumb-protocol info/refs behind Basic authentication."""

    expected = ""
    seen = []

    def do_GET(self):
        self.seen.append(dict(self.headers))
        if self.headers.get("Authorization") != self.expected:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="apps"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = f"{SHA}\trefs/heads/main\n".encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


@pytest.fixture
def basic_server():
    handler = type("Handler", (BasicAuthHandler,), {"seen": []})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield handler, f"http://127.0.0.1:{server.server_address[1]}/apps/demo.git"
    server.shutdown()
    server.server_close()


def test_basic_probe_against_a_server(tmp_path, basic_server, git_home, monkeypatch, caplog):
    handler, url = basic_server
    token = "tok-" + "9" * 20
    handler.expected = "Basic " + base64.b64encode(f"app-user:{token}".encode()).decode()
    # A helper with a stale password and a header configured for every
    # request must both be switched off for this one child; a trace asked
    # for by the host must not record the header.
    (git_home / ".git-credentials").write_text(url.replace("http://", "http://app-user:stale@") + "\n")
    with open(os.environ["GIT_CONFIG_GLOBAL"], "a") as f:
        f.write('[credential]\n\thelper = store\n[http]\n\textraHeader = X-Leak: 1\n')
    trace = tmp_path / "trace.log"
    monkeypatch.setenv("GIT_TRACE_CURL", str(trace))
    monkeypatch.setenv("GIT_CURL_VERBOSE", "1")
    caplog.set_level(logging.DEBUG)
    service = thornmere.GitService()

    assert service.probe_remote_branch_with_basic_auth(tmp_path, repo_url=url, username="app-user", token=token) == SHA
    assert all("X-Leak" not in h for h in handler.seen)
    with pytest.raises(AppGitError) as excinfo:
        service.probe_remote_branch_with_basic_auth(tmp_path, repo_url=url, username="app-user", token="wrong")
    assert excinfo.value.code == "GIT-002"
    assert token not in caplog.text and token not in str(excinfo.value.args)
    assert (git_home / ".git-credentials").read_text().count("stale") == 1  # helper neither read nor written
    assert not trace.exists()

    with pytest.raises(AppGitError) as excinfo:
        service.probe_remote_branch(tmp_path, repo_url=url)  # the plain probe does use the stale password
    assert excinfo.value.code == "GIT-002"
    assert any(h.get("Authorization") == "Basic " + base64.b64encode(b"app-user:stale").decode()
               for h in handler.seen)


# --- branch names and addresses refused before any command -------------------


@pytest.mark.parametrize("branch", ["-f", "--force", "bad..name", "with space", "@{-1}", "HEAD"])
def test_bad_branch_names_are_refused(tmp_path, remote, branch):
    root = tmp_path / "project"
    service = thornmere.GitService()
    with pytest.raises(AppGitError) as excinfo:
        service.initialize(root, repo_url=remote.url, branch=branch)
    assert git_error(excinfo) == ("GIT-010", f"Git 分支名无效：{branch}",
                                  "改用合法的 Git 分支名后重新执行 harbex app init。")
    assert not (root / ".git").exists()
    for call in (lambda: service.push_all(root, repo_url=remote.url, message="m", branch=branch),
                 lambda: service.probe_remote_branch(root, repo_url=remote.url, branch=branch),
                 lambda: service.probe_remote_branch_with_basic_auth(
                     root, repo_url=remote.url, username="u", token="t", branch=branch)):
        with pytest.raises(AppGitError) as excinfo:
            call()
        assert excinfo.value.message == f"Git 分支名无效：{branch}"


@pytest.mark.parametrize("url", ["https://bob:s3cret@host/app.git", "HTTP://s3cret@host/app", "https://s3cret:@h/a",
                                 "https://host/app.git?private_token=s3cret", "http://host/a?ref=main&access_token=s3cret",
                                 "https://host/app.git#password=s3cret", "https://host/app.git?private%5Ftoken=s3cret",
                                 "https://host/app.git?%61ccess_token=s3cret"])
def test_addresses_with_credentials_are_refused(tmp_path, url):
    root = tmp_path / "project"
    runner = ScriptedRunner()
    service = thornmere.GitService(runner)
    calls = (lambda: service.initialize(root, repo_url=url),
             lambda: service.probe_remote_branch(tmp_path, repo_url=url),
             lambda: service.probe_remote_branch_with_basic_auth(tmp_path, repo_url=url, username="u", token="t"),
             lambda: service._set_remote(tmp_path, "origin", url))
    for call in calls:
        with pytest.raises(ValueError) as excinfo:
            call()
        assert "s3cret" not in str(excinfo.value)
    assert runner.calls == [] and not root.exists()


def test_a_query_without_credentials_is_kept(tmp_path):
    runner = ScriptedRunner(Result(2, "", ""), Result(0, "", ""), Result(0, "", ""))
    thornmere.GitService(runner)._set_remote(tmp_path, "origin", "https://host/app.git?ref=main")
    assert runner.calls[1]["args"] == ["remote", "add", "origin", "https://host/app.git?ref=main"]


# An address that git cannot reach at once: nothing listens on port 1.
TOKENED = "https://127.0.0.1:1/apps/demo.git?private_token=glpat-s3cret"


def test_git_failures_never_show_a_token_in_a_query(tmp_path, remote):
    # the runner's own refusal, from real git
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitRunner().run(tmp_path, ["ls-remote", "--", TOKENED])
    assert excinfo.value.code == "GIT-010" and excinfo.value.message.startswith("Git 命令失败：")
    assert "127.0.0.1:1/apps/demo.git?***" in excinfo.value.message and "s3cret" not in str(excinfo.value.args)
    # a transport failure on an origin that was set by hand
    root = local_repo(tmp_path)
    git(root, "remote", "add", "origin", TOKENED)
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService()._fetch_remote_branch(root, branch="main")
    assert excinfo.value.code == "GIT-010" and excinfo.value.message.startswith("Git 远端操作失败：")
    assert "s3cret" not in str(excinfo.value.args)
    # binding the folder reports that earlier origin without its query
    bound = thornmere.GitService().initialize(root, repo_url=remote.url)
    assert bound["previous_origin"] == "https://127.0.0.1:1/apps/demo.git?***"
    assert git(root, "remote", "get-url", "origin") == remote.url


# --- initialisation ---------------------------------------------------------


def test_initialize_adopts_the_remote_branch_in_an_empty_folder(tmp_path, remote):
    files = {"README.md": "remote\n", "文档/说明.md": "中文\n", "src/app.py": "print(1)\n"}
    tip = remote.commit(files)
    root = tmp_path / "new" / "project"
    record = thornmere.GitService().initialize(root, repo_url=remote.url, credential_username="app-user")
    assert record == {"git_created": True, "previous_origin": None, "remote_branch": "main",
                      "remote_branch_sha": tip, "remote_branch_exists": True}
    assert list(record) == ["git_created", "previous_origin", "remote_branch", "remote_branch_sha",
                            "remote_branch_exists"]
    assert git(root, "symbolic-ref", "HEAD") == "refs/heads/main"
    assert git(root, "rev-parse", "HEAD") == tip
    for rel, text in files.items():
        assert (root / rel).read_text(encoding="utf-8") == text
    assert git(root, "status", "--porcelain") == ""
    assert git(root, "rev-parse", "--abbrev-ref", "main@{upstream}") == "origin/main"
    assert git(root, "config", "--get-all", "remote.origin.pushurl") == remote.url
    assert git(root, "config", f"credential.{remote.url}.username") == "app-user"


def test_initialize_keeps_local_files_and_writes_only_missing_ones(tmp_path, remote, monkeypatch):
    remote.commit({"shared.txt": "remote version\n", "a.txt": "remote a\n", "*.txt": "literal star\n",
                   "only-remote.txt": "from remote\n"})
    monkeypatch.setenv("GIT_GLOB_PATHSPECS", "1")  # a host setting must not turn names into patterns
    root = project(tmp_path)
    (root / "shared.txt").write_text("local version\n")
    (root / "a.txt").write_text("local a\n")
    record = thornmere.GitService().initialize(root, repo_url=remote.url)
    assert record["git_created"] is True and record["remote_branch_exists"] is True
    assert (root / "shared.txt").read_text() == "local version\n"
    assert (root / "a.txt").read_text() == "local a\n"  # not selected by the name "*.txt"
    assert (root / "*.txt").read_text() == "literal star\n"
    assert (root / "only-remote.txt").read_text() == "from remote\n"
    assert git(root, "diff", "--name-only").splitlines() == ["a.txt", "shared.txt"]
    assert git(root, "diff", "--cached", "--name-only") == ""


def test_initialize_never_replaces_a_local_entry_in_the_way_of_a_remote_path(tmp_path, remote):
    # git's checkout of a path would unlink a local file or link standing
    # where the remote has a folder, to make that folder.
    remote.commit({"docs/guide.md": "remote guide\n", "lib/util.py": "remote util\n", "src/new.py": "new\n"})
    root = project(tmp_path)
    (root / "docs").write_text("local notes\n")
    (root / "vendor").mkdir()
    (root / "lib").symlink_to("vendor")
    thornmere.GitService().initialize(root, repo_url=remote.url)
    assert (root / "docs").read_text() == "local notes\n"
    assert (root / "lib").is_symlink() and list((root / "vendor").iterdir()) == []
    assert (root / "src" / "new.py").read_text() == "new\n"  # a missing folder is still made


def test_initialize_with_an_empty_remote(tmp_path, remote):
    root = local_repo(tmp_path, branch="master")
    git(root, "update-ref", "refs/remotes/origin/main", "HEAD")
    record = thornmere.GitService().initialize(root, repo_url=remote.url)
    assert record == {"git_created": False, "previous_origin": None, "remote_branch": "main",
                      "remote_branch_sha": None, "remote_branch_exists": False}
    assert git(root, "branch", "--show-current") == "main"
    assert git(root, "rev-parse", "--verify", "-q", "refs/remotes/origin/main", check=False) == ""
    assert git(root, "rev-parse", "--abbrev-ref", "main@{upstream}", check=False) == ""

    fresh = project(tmp_path, "fresh")
    git(fresh, "init", "-q", "-b", "trunk")
    assert thornmere.GitService().initialize(fresh, repo_url=remote.url)["git_created"] is False
    assert git(fresh, "symbolic-ref", "HEAD") == "refs/heads/main"


def test_initialize_refuses_a_detached_head(tmp_path, remote):
    remote.commit({"a.txt": "a"})
    root = local_repo(tmp_path)
    git(root, "checkout", "-q", "--detach")
    before = git(root, "config", "--list", "--local")
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService().initialize(root, repo_url=remote.url, credential_username="u")
    assert git_error(excinfo) == ("GIT-DETACHED-HEAD", "当前项目处于 detached HEAD，无法绑定应用仓库。",
                                  "请先切换到本地分支后重新执行 harbex app init。")
    assert git(root, "config", "--list", "--local") == before


def test_initialize_counts_a_git_file_as_a_repository(tmp_path, remote):
    root = local_repo(tmp_path)
    (root / ".git").rename(tmp_path / "elsewhere.git")
    (root / ".git").write_text(f"gitdir: {tmp_path / 'elsewhere.git'}\n")
    record = thornmere.GitService().initialize(root, repo_url=remote.url)
    assert record["git_created"] is False
    assert git(tmp_path / "elsewhere.git", "config", "remote.origin.url") == remote.url


def test_initialize_accepts_local_history_that_contains_the_remote(tmp_path, remote):
    tip = remote.commit({"a.txt": "a"})
    root = tmp_path / "project"
    git(tmp_path, "clone", "-q", remote.url, str(root))
    (root / "b.txt").write_text("b")
    git(root, "add", "-A")
    git(root, "commit", "-q", "-m", "local work")
    record = thornmere.GitService().initialize(root, repo_url=remote.url)
    assert record["remote_branch_sha"] == tip
    assert git(root, "rev-parse", "--abbrev-ref", "main@{upstream}") == "origin/main"


def test_initialize_refuses_unrelated_history(tmp_path, remote):
    remote.commit({"a.txt": "a"})
    root = local_repo(tmp_path, branch="dev-local")
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService().initialize(root, repo_url=remote.url)
    assert git_error(excinfo) == ("GIT-003", "远端 main 包含本地尚未合并的提交，拒绝自动合并无关历史。",
                                  "先人工核对并合并 origin/main；禁止使用 force push。")
    # Nothing is undone: origin, the fetched branch and the new name remain.
    assert git(root, "remote", "get-url", "origin") == remote.url
    assert git(root, "branch", "--show-current") == "main"
    assert git(root, "rev-parse", "--abbrev-ref", "main@{upstream}", check=False) == ""


def test_initialize_never_replaces_an_existing_branch(tmp_path, remote):
    root = local_repo(tmp_path, branch="master")
    git(root, "branch", "main")
    (root / "more.txt").write_text("more")
    git(root, "add", "-A")
    git(root, "commit", "-q", "-m", "second")
    kept = git(root, "rev-parse", "main")
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService().initialize(root, repo_url=remote.url)
    assert excinfo.value.code == "GIT-010" and "already exists" in excinfo.value.message
    assert git(root, "rev-parse", "main") == kept
    assert git(root, "branch", "--show-current") == "master"


def test_initialize_origin_and_push_urls(tmp_path, remote):
    other = Remote(tmp_path, "other")
    service = thornmere.GitService()

    root = local_repo(tmp_path, name="elsewhere")
    git(root, "remote", "add", "origin", other.url)
    assert service.initialize(root, repo_url=remote.url)["previous_origin"] == other.url
    assert git(root, "remote", "get-url", "origin") == remote.url

    same = local_repo(tmp_path, name="same-repo")
    git(same, "remote", "add", "origin", remote.url + "/")
    git(same, "config", "--add", "remote.origin.pushurl", other.url)
    git(same, "config", "--add", "remote.origin.pushurl", remote.url)
    assert service.initialize(same, repo_url=remote.url)["previous_origin"] == remote.url + "/"
    assert git(same, "remote", "get-url", "origin") == remote.url + "/"  # same repository: not rewritten
    assert git(same, "config", "--get-all", "remote.origin.pushurl") == remote.url

    assert service.initialize(same, repo_url=remote.url + "/")["previous_origin"] is None


@pytest.mark.parametrize("username", [None, ""])
def test_initialize_without_a_user_name_keeps_the_earlier_one(tmp_path, remote, username):
    root = local_repo(tmp_path)
    key = f"credential.{remote.url}.username"
    git(root, "config", key, "earlier")
    thornmere.GitService().initialize(root, repo_url=remote.url, credential_username=username)
    assert git(root, "config", key) == "earlier"


def test_initialize_is_repeatable(tmp_path, remote):
    remote.commit({"a.txt": "a"})
    root = tmp_path / "project"
    service = thornmere.GitService()
    first = service.initialize(root, repo_url=remote.url)
    config = git(root, "config", "--list", "--local")
    second = service.initialize(root, repo_url=remote.url)
    assert second == dict(first, git_created=False)
    assert git(root, "config", "--list", "--local") == config


def test_initialize_argument_types(tmp_path):
    service = thornmere.GitService(ScriptedRunner())
    for kwargs in ({"repo_url": None}, {"repo_url": "u", "branch": None}, {"repo_url": "u", "branch": 1},
                   {"repo_url": "u", "credential_username": 5}):
        with pytest.raises(TypeError):
            service.initialize(tmp_path / "p", **kwargs)
    assert not (tmp_path / "p").exists()


# --- fast-forward push ------------------------------------------------------


def bound_repo(tmp_path, remote, files=None, name="project"):
    root = project(tmp_path, name)
    for rel, text in (files or {}).items():
        (root / rel).parent.mkdir(parents=True, exist_ok=True)
        (root / rel).write_text(text)
    thornmere.GitService().initialize(root, repo_url=remote.url)
    return root


def test_push_all_publishes_a_new_repository(tmp_path, remote):
    root = bound_repo(tmp_path, remote, {"app.py": "print('hi')\n", ".gitignore": ".harbex/\n",
                                         ".harbex/app.json": "{}"})
    result = thornmere.GitService().push_all(root, repo_url=remote.url, message="-first release")
    tip = remote.tip()
    assert result == {"commit_sha": tip, "remote_commit_sha": tip, "committed": True, "pushed": True}
    assert list(result) == ["commit_sha", "remote_commit_sha", "committed", "pushed"]
    assert git(root, "log", "-1", "--format=%s") == "-first release"
    assert git(remote.path, "ls-tree", "-r", "--name-only", "main").splitlines() == [".gitignore", "app.py"]
    assert git(root, "rev-parse", "--abbrev-ref", "main@{upstream}") == "origin/main"


def test_push_all_clean_trees(tmp_path, remote):
    remote.commit({"a.txt": "a"})
    root = bound_repo(tmp_path, remote)
    service = thornmere.GitService()
    head = git(root, "rev-parse", "HEAD")
    assert service.push_all(root, repo_url=remote.url, message="m") == {
        "commit_sha": head, "remote_commit_sha": head, "committed": False, "pushed": False}

    git(root, "commit", "-q", "--allow-empty", "-m", "ahead")
    ahead = git(root, "rev-parse", "HEAD")
    assert service.push_all(root, repo_url=remote.url, message="m") == {
        "commit_sha": ahead, "remote_commit_sha": ahead, "committed": False, "pushed": True}
    assert remote.tip() == ahead


def test_push_all_without_any_commit(tmp_path, remote):
    root = bound_repo(tmp_path, remote)
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService().push_all(root, repo_url=remote.url, message="m")
    assert git_error(excinfo) == ("GIT-NO-COMMIT", "当前项目没有可推送的 Git commit。", None)


def test_push_all_refuses_when_the_remote_holds_unmerged_commits(tmp_path, remote):
    remote.commit({"a.txt": "a"})
    root = bound_repo(tmp_path, remote)
    remote_tip = remote.commit({"b.txt": "b"}, message="someone else")
    (root / "c.txt").write_text("c")
    with pytest.raises(AppGitError) as excinfo:
        thornmere.GitService().push_all(root, repo_url=remote.url, message="mine")
    assert git_error(excinfo) == ("GIT-003", "远端 main 包含本地尚未合并的提交，已拒绝非 fast-forward 推送。",
                                  "先合并 origin/main 后重试；禁止使用 force push。")
    assert remote.tip() == remote_tip
    assert git(root, "log", "-1", "--format=%s") == "mine"  # the commit stays local


def test_push_all_refuses_a_remote_that_moved_during_the_push(tmp_path, remote):
    remote.commit({"a.txt": "a"})
    root = bound_repo(tmp_path, remote)

    class Racing(thornmere.GitService):
        def _fetch_remote_branch(self, root, *, branch):
            fetched = super()._fetch_remote_branch(root, branch=branch)
            remote.commit({"race.txt": "x"}, message="raced")
            return fetched

    (root / "c.txt").write_text("c")
    with pytest.raises(AppGitError) as excinfo:
        Racing().push_all(root, repo_url=remote.url, message="mine")
    assert excinfo.value.message == "远端 main 已领先，已拒绝非 fast-forward 推送。"


def test_push_all_concludes_a_pending_merge(tmp_path, remote):
    remote.commit({"a.txt": "a"})
    root = bound_repo(tmp_path, remote)
    git(root, "checkout", "-q", "-b", "side")
    git(root, "commit", "-q", "--allow-empty", "-m", "side")
    git(root, "checkout", "-q", "main")
    git(root, "merge", "-q", "--no-commit", "--no-ff", "-s", "ours", "side")
    assert git(root, "status", "--porcelain") == ""
    result = thornmere.GitService().push_all(root, repo_url=remote.url, message="merge side")
    assert result["committed"] is True and result["pushed"] is True
    assert len(git(root, "log", "-1", "--format=%P").split()) == 2


def test_push_all_guards(tmp_path, remote):
    service = thornmere.GitService()
    plain = project(tmp_path, "plain")
    with pytest.raises(AppGitError) as excinfo:
        service.push_all(plain, repo_url=remote.url, message="m")
    assert git_error(excinfo) == ("GIT-NOT-INITIALIZED", "当前目录尚未初始化 Git。", "请先执行 harbex app init。")

    root = bound_repo(tmp_path, remote, {"app.py": "x", ".harbex/app.json": "{}"})
    tracked_msg = ("APP-BINDING-TRACKED", ".harbex/app.json 是本地绑定文件，禁止进入 Git 提交。",
                   "在项目 .gitignore 中加入 .harbex/；如已跟踪，请先从 Git 索引移除。")
    with pytest.raises(AppGitError) as excinfo:
        service.push_all(root, repo_url=remote.url, message="m")
    assert git_error(excinfo) == tracked_msg
    assert git(root, "ls-files") == ""  # refused before anything was staged
    (root / ".gitignore").write_text(".harbex/\n")
    git(root, "add", "-f", ".harbex/app.json")
    with pytest.raises(AppGitError) as excinfo:
        service.push_all(root, repo_url=remote.url, message="m")
    assert git_error(excinfo) == tracked_msg
    git(root, "rm", "-q", "--cached", ".harbex/app.json")

    other = Remote(tmp_path, "other")
    git(root, "config", "--add", "remote.origin.pushurl", remote.url)
    with pytest.raises(AppGitError) as excinfo:
        service.push_all(root, repo_url=remote.url, message="m")
    assert git_error(excinfo) == ("GIT-ORIGIN-MISMATCH", "Git origin 的 push URL 与当前应用仓库不一致。",
                                  "请重新执行 harbex app init 收敛 origin push URL。")
    git(root, "config", "--unset-all", "remote.origin.pushurl")
    git(root, "remote", "set-url", "origin", other.url)
    with pytest.raises(AppGitError) as excinfo:
        service.push_all(root, repo_url=remote.url, message="m")
    assert git_error(excinfo) == ("GIT-ORIGIN-MISMATCH", "Git origin 与当前应用的独立仓库不一致。",
                                  "请重新执行 harbex app init。")
    git(root, "remote", "set-url", "origin", remote.url)  # no separate push address: the fetch address counts
    assert service.push_all(root, repo_url=remote.url, message="m")["pushed"] is True


def test_origin_matches(tmp_path, remote):
    service = thornmere.GitService()
    assert service.origin_matches(project(tmp_path, "plain"), repo_url=remote.url) is False
    root = local_repo(tmp_path)
    assert service.origin_matches(root, repo_url=remote.url) is False
    git(root, "remote", "add", "origin", remote.url + "//")
    assert service.origin_matches(root, repo_url=remote.url) is True
    assert service.origin_matches(root, repo_url=str(tmp_path / "other.git")) is False
    git(root, "remote", "set-url", "origin", "https://host:99999/app")
    with pytest.raises(ValueError):
        service.origin_matches(root, repo_url=remote.url)
