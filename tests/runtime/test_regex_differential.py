"""The runtime's regex wrapper against CPython's re, the reference engine."""
import re

import pytest

from fixtures.regex_diff import assert_same_as_re, corpus, module_patterns, native_modules

DIALECT = [
    (r"\s+", 0),
    (r"\S+", 0),
    (r"\d+", 0),
    (r"\w+", 0),
    (r"\bgmv\b", 0),
    (r"(?P<num>\d+)(?:天|日)", 0),
    (r"(?P<a>x)|(?P<b>y)", 0),
    (r"(?P<w>\w)(?P=w)", 0),
    (r"(?<!不)看(?!看)", 0),
    (r"销售(?:额|量)?", 0),
    (r"gmv|ctr", re.IGNORECASE),
    (r"straße|istanbul", re.IGNORECASE),
    (r"[a-z]+", re.IGNORECASE),
    (r"lines$", 0),
    (r"^two", 0),
    (r"newline\Z", 0),
    (r"x{,3}", 0),
    (r"x{2,}", 0),
    (r"\u4e0a\u4e2a\u6708", 0),
    (r"[\s,，]+", 0),
    (r"[^\d\s]+", 0),
    (r"x*", 0),
    (r"", 0),
    (r"(a)|b", 0),
    (r".", 0),
    (r".+", re.DOTALL),
    (r"[😀-😂]|𠀋", 0),
    (r"(\d{4})-(\d{1,2})-(\d{1,2})", 0),
    (r"[0-9]+|[A-Za-z]+", 0),
    # Where PCRE2 reads Python's source differently.
    (r"[\S]+|[^\S\n]", 0),  # \S in a class: U+001C..U+001F are white space
    (r"[\v\t]", 0),  # \v is U+000B alone
    (r"x{,}y", 0),
    # '[' in a class is a literal, no POSIX class
    pytest.param(r"[[:alpha:]]+", 0, marks=pytest.mark.filterwarnings("ignore::FutureWarning")),
    (r"^", re.MULTILINE),  # also after a final line break
    (r"\B", 0),  # none in an empty text
    (r"\N{EM DASH}|\N{LATIN SMALL LETTER I}", re.IGNORECASE),
    (r"\111", re.IGNORECASE),  # octal I takes the Turkish letters too
    (r"(?#[)\s", 0),
    (r"(?im)istanbul|^", 0),  # leading inline flags count as the flags argument
    ("a\u2028b # [x\n | \\s", re.VERBOSE),  # U+2028 is a literal, '[' in a comment no class
]


@pytest.mark.parametrize("source,flags", DIALECT)
def test_dialect_matches_cpython(source, flags):
    assert_same_as_re(source, flags)


def _all_module_patterns():
    cases = []
    for name in native_modules():
        for attr, pattern in module_patterns(name):
            cases.append(pytest.param(pattern.pattern, pattern.flags & ~re.UNICODE, id=f"{name}.{attr}"))
    return cases


@pytest.mark.parametrize("source,flags", _all_module_patterns())
def test_every_exported_pattern_matches_cpython(source, flags):
    assert_same_as_re(source, flags)


def test_lone_surrogates_do_not_break_matching():
    import rtprobe

    text = "ab\ud800cd"
    assert rtprobe.Pattern("c").search(text) == ((3, 4),)
    assert [m for m in rtprobe.Pattern(".").finditer(text)][2] == ((2, 3),)


@pytest.mark.parametrize("pos", [0, 1, 2, 3, 9])
def test_start_positions_follow_cpython(pos):
    import rtprobe

    for source in ("", "b|$", "^a"):
        ref, mine = re.compile(source), rtprobe.Pattern(source)
        for name in ("search", "match"):
            want = getattr(ref, name)("ab", pos)
            assert getattr(mine, name)("ab", pos) == (want and (want.span(),)), (source, name)


def test_escape_matches_cpython():
    import rtprobe

    for text in corpus():
        assert rtprobe.escape(text) == re.escape(text)
