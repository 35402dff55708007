"""The runtime's one scrubber and its shell quoting."""
import subprocess

import pytest

import rtprobe

JWT = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1c2VyQGV4YW1wbGUuY29tIn0.c2lnbmF0dXJlLXBhcnQ"


@pytest.mark.parametrize(
    "text, expected",
    [
        ("plain 中文 text", "plain 中文 text"),
        ("GET https://u:p4ss@api.example.com/v1 failed", "GET https://***@api.example.com/v1 failed"),
        ("POST https://zell.example.com/v1/verify?api_key=sk-123&x=1 timed out",
         "POST https://zell.example.com/v1/verify?*** timed out"),
        ("GET https://bob:p@ss@api.example.com/v1 failed", "GET https://***@api.example.com/v1 failed"),
        ("GET https://h.example.com/cb?x=1#sk-live-frag done", "GET https://h.example.com/cb?***#*** done"),
        ("mail bob@example.com about https://h.example.com/a", "mail bob@example.com about https://h.example.com/a"),
        ("Authorization: Bearer abc.def", "Authorization: ***"),
        ("headers {'authorization': 'Bearer abc', 'x': 'y'}", "headers {'authorization': ***, 'x': 'y'}"),
        ('{"Cookie": "quilletUserToken=t0k; sid=9"}', '{"Cookie": ***}'),
        ("cookie: a=b; c=d\nnext line", "cookie: ***\nnext line"),
        ("x-mcp-api-key=k-42", "x-mcp-api-key=***"),
        ("认证失败Bearer tok_123==", "认证失败Bearer ***"),
        ("token was " + JWT + " here", "token was *** here"),
        ("失败：api_key=sk-live-1 会话session_id: 77aa, 下一步", "失败：api_key=*** 会话session_id: ***, 下一步"),
        ('{"password": "hunter2", "user": "a"}', '{"password": "***", "user": "a"}'),
        ("quilletUserToken=abc; path=/", "quilletUserToken=***; path=/"),
        ("share_code=XYZ123", "share_code=***"),
        ("Basic dXNlcjpwYXNz", "Basic ***"),
    ],
)
def test_scrub(text, expected):
    assert rtprobe.scrub(text) == expected


def test_scrub_takes_any_value_through_str():
    assert rtprobe.scrub({"token": "abc"}) == "{'token': '***'}"


def test_error_summary_names_the_class_and_cuts_the_scrubbed_message():
    class TokenFetchError(Exception):
        pass

    err = TokenFetchError("fetch https://h/x?session=s3cr3t failed " + "x" * 400)
    summary = rtprobe.error_summary(err)
    assert summary.startswith("TokenFetchError: fetch https://h/x?*** failed ")
    assert "s3cr3t" not in summary
    assert len(summary) == 200
    assert rtprobe.error_summary(RuntimeError("boom"), 8) == "RuntimeE"


@pytest.mark.parametrize(
    "word",
    ["ds_30101", "a b", "it's", "$(rm -rf /)", "a;b", 'x"y', "line\nbreak", "订单 ✓", "", "-x", "'", '{"a": [1, "b"]}'],
)
def test_shell_quote_is_one_word_for_sh(word):
    quoted = rtprobe.shell_quote(word)
    out = subprocess.run(["sh", "-c", 'printf "%s\\0" ' + quoted], capture_output=True, check=True).stdout
    assert out.decode() == word + "\0"


def test_shell_quote_leaves_plain_words():
    assert rtprobe.shell_quote("ds_30101.v-2") == "ds_30101.v-2"
    assert rtprobe.shell_quote("a/b") == "'a/b'"
