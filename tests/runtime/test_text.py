"""Text semantics of the runtime against CPython's own str methods."""
import json
import sys
import unicodedata

import pytest
import rtprobe

SPECIALS = ["", " ", "\u3000ＧＭＶ\u3000", "Straße", "İ", "ﬁ", "a\u001c", "\u00a0x\u00a0", "x\n", "𠀋😀", "ǰ"]


def _generated():
    # Every BMP code point and a sample of the astral planes, in short chunks,
    # with blanks around them so that stripping is exercised too.
    chars = [chr(c) for c in range(0x20, 0x30000) if not 0xD800 <= c <= 0xDFFF]
    for i in range(0, len(chars), 64):
        yield " " + "".join(chars[i:i + 64]) + "\u3000"


def test_normalize_equals_nfkc_casefold_strip():
    for s in list(_generated()) + SPECIALS:
        assert rtprobe.normalize(s) == unicodedata.normalize("NFKC", s).casefold().strip(), s


def test_normalize_of_non_text_is_empty():
    for value in (None, 1, 1.5, True, [], {}, b"abc"):
        assert rtprobe.normalize(value) == ""


def test_whitespace_set_strip_and_split_match_python():
    for c in range(sys.maxunicode + 1):
        if 0xD800 <= c <= 0xDFFF:
            continue
        ch = chr(c)
        assert rtprobe.isspace(ch) == ch.isspace(), hex(c)
    for s in SPECIALS + ["a \u2003b\u001fc  ", "\u3000\u3000"]:
        assert rtprobe.strip(s) == s.strip()
        assert rtprobe.split(s) == s.split()
        assert rtprobe.roundtrip(s) == s


@pytest.mark.parametrize("text,sep", [("a_b__c_", "_"), ("", "_"), ("销售额销售", "销售"), ("a😀b", "😀"), ("ab", "")])
def test_split_on_a_separator_matches_python(text, sep):
    try:
        want = text.split(sep)
    except ValueError as exc:
        with pytest.raises(ValueError, match=str(exc)):
            rtprobe.split(text, sep)
    else:
        assert rtprobe.split(text, sep) == want


def test_compact_size_is_cpython_json_bytes():
    record = {"标签": "销售额", "n": [1, 2.5, None, True], "e": "😀"}
    expected = len(json.dumps(record, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
    assert rtprobe.compact_size(record) == expected


@pytest.mark.parametrize("text", [
    "", "\n", "a", "a\n", "a\r\nb\rc\n\nd", "\r\r\n", "x\u2028y\u2029z\x85w", "a\x0bb\x0cc\x1cd\x1de\x1ef\x1fg",
    "line\r", "\n\na",
])
def test_splitlines_matches_python(text):
    assert rtprobe.splitlines(text) == text.splitlines()
