"""Cross-origin headers for the local front-end prototype."""
import pytest

from harbex.api import velmora

ALLOW = (b"access-control-allow-origin",)


@pytest.mark.parametrize(
    "origin, allowed",
    [
        ("http://localhost:4173", True),
        ("http://127.0.0.1:4174", True),
        ("http://10.0.0.1:4173", True),
        ("http://10.999.0.1:4173", True),
        ("http://192.168.1.20:4174", True),
        ("http://172.16.0.5:4173", True),
        ("http://172.31.255.255:4174", True),
        ("http://127.0.0.1:4175", False),
        ("https://localhost:4173", False),
        ("http://localhost:4173/", False),
        ("http://LOCALHOST:4173", False),
        ("http://172.32.0.5:4173", False),
        ("http://11.0.0.1:4173", False),
        ("http://192.168.1.20:4173\n", False),
        ("null", False),
        ("", False),
    ],
)
def test_is_allowed_prototype_origin(origin, allowed):
    assert velmora.is_allowed_prototype_origin(origin) is allowed


@pytest.mark.parametrize(
    "headers, expected",
    [
        ([], []),
        ([(b"host", b"x")], []),
        ([(b"ORIGIN", b"http://localhost:4173")],
         [(b"access-control-allow-origin", b"http://localhost:4173"), (b"vary", b"Origin")]),
        ([(b"origin", b"http://10.0.0.1:8080"), (b"origin", b"http://localhost:4173")], []),
        ([(b"origin", b"http://localhost:4173\xff")], []),
    ],
)
def test_headers_for_scope(headers, expected):
    assert velmora.velmora_headers_for_scope({"headers": headers}) == expected
    assert velmora.velmora_headers_for_scope({}) == []


def test_origin_must_be_text():
    with pytest.raises(TypeError, match="origin"):
        velmora.is_allowed_prototype_origin(b"http://localhost:4173")
