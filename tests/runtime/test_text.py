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


class _Text(str):
    pass


_loop = []
_loop.append(_loop)
_deep = []
for _ in range(80):
    _deep = [_deep]

# Values written natively and values only json can write (subclasses, keys
# that are not str, objects, cycles, lone surrogates, deep nesting).
JSON_VALUES = [
    {"标签": "销售额", "n": [1, 2.5, None, True, False], "e": "😀", "t": (1, "x")},
    {"q": 'a"b\\c\b\f\n\r\t\x00\x1f\x7f', "": {}, "l": [], "z": 10 ** 30, "neg": -7},
    {"f": [float("nan"), float("inf"), -float("inf"), -0.0, 1e300, 0.1]},
    {"b": "z", "a": {"d": 1, "c": [{"y": None, "x": "ü"}]}},
    {1: "int key"}, {None: 1}, {"s": _Text("sub")}, {"o": object()}, {"set": {1}},
    {"surrogate": "\ud800"}, _loop, _deep, "plain", 3, None,
]


@pytest.mark.parametrize("index", range(len(JSON_VALUES)))
def test_plain_json_writes_what_json_writes(index):
    value = JSON_VALUES[index]
    plain = [rtprobe.plain_json(value, sort_keys, compact) for sort_keys in (False, True) for compact in (False, True)]
    native = index < 4 or index >= len(JSON_VALUES) - 3 or index == 9
    assert (None not in plain) == native
    for text, (sort_keys, compact) in zip(plain, [(False, False), (False, True), (True, False), (True, True)]):
        if text is None:
            continue
        separators = (",", ":") if compact else None
        assert text == json.dumps(value, ensure_ascii=False, sort_keys=sort_keys, separators=separators)
    try:
        expected = len(json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
    except (TypeError, ValueError, RecursionError) as exc:
        with pytest.raises(type(exc)):
            rtprobe.compact_bytes(value)
    else:
        assert rtprobe.compact_bytes(value) == expected


@pytest.mark.parametrize("value", [
    {"min": -2 ** 63, "max": 2 ** 63 - 1, "zero": 0, "nine": [9, 10, -9, -10, 99, 100]},
    ["销\ud800"], ["😀\udfff"], ["é\x01销\t😀"],
])
def test_compact_bytes_counts_every_string_kind(value):
    _assert_compact_bytes(value)


def _assert_compact_bytes(value):
    try:
        expected = len(json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
    except UnicodeEncodeError:
        with pytest.raises(UnicodeEncodeError):
            rtprobe.compact_bytes(value)
    else:
        assert rtprobe.compact_bytes(value) == expected, repr(value)[:80]


def test_compact_bytes_of_texts_read_in_blocks():
    # Texts are read sixteen bytes or eight two-byte units at a time, the
    # last block padded: an escape, a control character or a surrogate at
    # any place of a block, of the last one or just past it, counts.
    texts = []
    for base in ("a", "é", "销", "Ā"):
        for n in (0, 1, 7, 8, 9, 15, 16, 17, 24, 33):
            texts.append(base * n)
            for special in ('"', "\\", "\n", "\x01", "\x1f", "\ud800", "\udfff", "\u07ff", "\u0800", "😀"):
                for at in {0, n // 2, max(n - 1, 0), n}:
                    texts.append(base * at + special + base * (n - at))
    texts.append("销" * 70000 + '"')  # more blocks than a 16-bit lane can count at once
    texts.append("a" * 70000 + "\\")
    for text in texts:
        _assert_compact_bytes([text, {text: 1}])  # counted afresh, then from the kept count


@pytest.mark.parametrize("text", [
    "", "\n", "a", "a\n", "a\r\nb\rc\n\nd", "\r\r\n", "x\u2028y\u2029z\x85w", "a\x0bb\x0cc\x1cd\x1de\x1ef\x1fg",
    "line\r", "\n\na",
])
def test_splitlines_matches_python(text):
    assert rtprobe.splitlines(text) == text.splitlines()
