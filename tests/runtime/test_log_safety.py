"""What outside data looks like in a log or trace line, the HTTP client's
log records, and the traceback a caught Python exception keeps."""
import io
import logging
import traceback

import pytest
import rtprobe

from fixtures.secret_logs import secret_free_logs  # noqa: F401  (autouse: no credential in any log line)
from tests.fixtures.http_backend import ScriptedBackend
from tests.fixtures.log_lines import unescape


@pytest.mark.parametrize(
    "text, controls, field",
    [
        ("plain/path-1.md", "plain/path-1.md", "plain/path-1.md"),
        ("a\nb\r\tc\x00\x7f\x85", "a\\nb\\r\\tc\\x00\\x7f\\x85", "a\\nb\\r\\tc\\x00\\x7f\\x85"),
        ("line\u2028para\u2029", "line\\u2028para\\u2029", "line\\u2028para\\u2029"),
        ("abc\u202edm.exe\u2066\u200f\u061c", "abc\\u202edm.exe\\u2066\\u200f\\u061c",
         "abc\\u202edm.exe\\u2066\\u200f\\u061c"),
        ("literal \\n", "literal \\\\n", "literal\\x20\\\\n"),
        ("x valid=True\u3000y", "x valid=True\u3000y", "x\\x20valid=True\\u3000y"),
        ("报告 B0X", "报告 B0X", "报告\\x20B0X"),
        ("", "", ""),
    ],
)
def test_escaping_reads_back_to_the_text(text, controls, field):
    assert rtprobe.escape_controls(text) == controls
    assert rtprobe.escape_controls_utf8(text) == controls
    assert rtprobe.escape_field(text) == field
    assert rtprobe.escape_field_utf8(text) == field
    assert unescape(controls) == text and unescape(field) == text
    assert " " not in field and "\n" not in controls
    # Nothing to escape: the very object comes back.
    plain = "plain-路径"
    assert rtprobe.escape_field(plain) is plain


def test_list_field_delimiters_and_the_character_classes():
    assert rtprobe.escape_field("x,api_key", ",") == "x\\x2capi_key"
    assert rtprobe.escape_field("x,api_key") == "x,api_key"
    assert [c for c in "\x00\x1f\x7f\x9f\u061c\u200e\u200f\u202a\u202e\u2066\u2069\u2028"
            if not rtprobe.is_control_or_bidi(c)] == []
    assert [c for c in " a\xa0\u200b\u200d\u2067\u206a\u3000中" if rtprobe.is_control_or_bidi(c)] == ["\u2067"]


def test_the_http_client_logs_no_query_or_user_information(secret_free_logs):
    """The verifier is asked with the key in the query; the client's own
    request lines, at DEBUG on the root logger, never show it."""
    import asyncio

    import httpx

    from harbex.mcp import wexbrook

    with ScriptedBackend() as verifier:
        verifier.answer = lambda r: (200, {"valid": True}, 0.0)
        mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url=verifier.url + "/verify?tenant=t1")
        assert asyncio.run(mw._verify_remote("sk-live-query-key")) == {"valid": True}
        assert verifier.requests[0].query == [("tenant", "t1"), ("api_key", "sk-live-query-key")]
        # Another caller of the same client library, after the filter is in place.
        httpx.get(verifier.url + "/other?token=sk-live-other", auth=("user", "pw-secret"))
        # A logger of the library made after that (a newer version makes
        # some only when a request first needs them).
        late = logging.getLogger("httpcore.late%d" % id(verifier))
        late.debug("send_request url=%s", "http://u:pw-late@h.example/x#sk-live-fragment")
        late.debug("HTTP Request: GET " + verifier.url + "/late?api_key=sk-live-late")
    text = "\n".join(secret_free_logs.lines)
    assert "HTTP Request: GET " + verifier.url + "/verify?*** " in text
    assert "sk-live-query-key" not in text and "sk-live-other" not in text and "pw-secret" not in text
    assert "send_request url=http://***@h.example/x#***" in text and "/late?***" in text
    assert "pw-late" not in text and "sk-live-late" not in text and "sk-live-fragment" not in text
    assert "tenant" not in text


def logged_with_traceback(error, fmt="failed", args=()):
    """The lines a real handler and formatter write for one record that
    carries error's traceback."""
    stream = io.StringIO()
    handler = logging.StreamHandler(stream)
    handler.setFormatter(logging.Formatter("%(levelname)s %(message)s"))
    logger = logging.getLogger("harbex.probe.kept")
    logger.addHandler(handler)
    try:
        rtprobe.log_traceback("harbex.probe.kept", logging.ERROR, fmt, args, error)
    finally:
        logger.removeHandler(handler)
    return stream.getvalue().splitlines()


def _inner():
    raise ValueError("deep failure")


def _outer():
    _inner()


def test_a_caught_exception_keeps_its_traceback():
    """No Python except clause sees these errors before C++ catches them."""
    kept = rtprobe.kept_error(_outer)
    names = [frame.name for frame in traceback.extract_tb(kept.__traceback__)]
    assert names[-2:] == ["_outer", "_inner"]

    with pytest.raises(ValueError) as info:
        rtprobe.raise_kept(_outer)
    assert [f.name for f in traceback.extract_tb(info.value.__traceback__)][-2:] == ["_outer", "_inner"]

    lines = logged_with_traceback(rtprobe.kept_error(_outer), "failed: %s", ("x",))
    assert lines[0] == "ERROR failed: x" and lines[1] == "Traceback (most recent call last):"
    assert any("in _outer" in line for line in lines) and any("in _inner" in line for line in lines)
    assert lines[-1] == "ValueError: deep failure"


def test_an_error_message_in_a_traceback_cannot_start_a_line():
    def fail():
        try:
            raise KeyError("first")
        except KeyError as first:
            raise ValueError("boom\n2026-01-01 00:00:00,000 harbex.mcp INFO forged") from first

    lines = logged_with_traceback(rtprobe.kept_error(fail))
    assert lines[0] == "ERROR failed" and not any(line.startswith("2026-01-01") for line in lines)
    assert lines[-1] == "ValueError: boom\\n2026-01-01 00:00:00,000 harbex.mcp INFO forged"
    assert "The above exception was the direct cause of the following exception:" in lines
    assert "KeyError: 'first'" in lines and sum(line.startswith("Traceback ") for line in lines) == 2


@pytest.mark.parametrize("steps", [
    # the host replaces the factory without chaining after our first
    # request: our next request and the host's own show no key
    ["ours", "swap", "ours", "host"],
    # swapped after our last request, the host's own request: the loggers'
    # filters alone hold; a logger made after our next request has no
    # filter: the factory, wrapped again around the host's, alone holds
    ["ours", "swap", "host", "ours", "late"],
])
def test_a_record_factory_the_host_sets_later_lets_no_key_through(secret_free_logs, steps):
    import asyncio

    import httpx

    from harbex.mcp import wexbrook

    before = logging.getLogRecordFactory()
    with ScriptedBackend() as verifier:
        verifier.answer = lambda r: (200, {"valid": True}, 0.0)
        mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url=verifier.url + "/verify")
        actions = {
            "ours": lambda n: asyncio.run(mw._verify_remote(f"sk-live-ours-{n}")),
            "swap": lambda n: logging.setLogRecordFactory(lambda *a, **k: logging.LogRecord(*a, **k)),
            "host": lambda n: httpx.get(verifier.url + "/own?api_key=sk-live-host-key"),
            "late": lambda n: logging.getLogger("httpcore.after%d" % id(verifier)).debug(
                "HTTP Request: GET " + verifier.url + "/late?api_key=sk-live-late"),
        }
        try:
            for n, step in enumerate(steps):
                actions[step](n)
        finally:
            logging.setLogRecordFactory(before)
    text = "\n".join(secret_free_logs.lines)
    assert text.count("HTTP Request: GET " + verifier.url + "/verify?*** ") == steps.count("ours")
    assert "/own?***" in text and ("/late?***" in text) == ("late" in steps)
    assert "sk-live" not in text
