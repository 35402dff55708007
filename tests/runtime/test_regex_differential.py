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
    # Literal words are searched for without the engine: the leftmost start,
    # then the first word listed that occurs there.
    ("上月|上个月|月", 0),
    ("a|ab|b", 0),
    ("ab|a", 0),
    ("去年同期|同比|比", 0),
    ("销售 额|#", 0),
    ("上月|上个月", re.IGNORECASE),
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


# A search skips to the first character that can start a match, as read
# from the pattern: each case hangs on one construct of that reading.
START_SET = [
    (r"(?:近|最)?\s*[0-9]+天", 0),  # optional first atom: its set and the next one's
    (r"(?<!不)(?:要|看)", 0),  # look-behind: zero width, sees before the start
    (r"(?=.*天)近\d", 0),  # look-ahead with '.' inside: skipped, not read
    (r"(?:(?:a|)b)?c{0,2}d", 0),  # an empty branch and a quantifier allowing none
    (r"x{,}y|{z", 0),  # {,} repeats; a '{' that is no quantifier is a literal
    (r"[\]\-a-c\u4e00]+", 0),  # class escapes and ranges
    (r"\d+|\s+月", 0),  # class escapes as first characters
    (r"k|s|i|同", re.IGNORECASE),  # Kelvin sign, long s and the Turkish i
    (r"(?>近|最)(?#c(\))\d++", 0),  # atomic group, comment (an escaped ')' in it), possessive repeat
    (r"\b(?:jan|feb)\b", re.IGNORECASE),
    (r"(?P<y>20\d{2})?年", 0),
    (r"月?", 0),  # can match empty: no skipping
    (r"^近|$", re.MULTILINE),
]
START_TEXTS = [
    "近7天", "最 12天", "12天", "不要看", "要看", "近1天", "c", "bcd", "abd", "xxy", "{z", "y",
    "]-bc一", "ａ一", "١٢月", "  月", "\u212a \u017f \u0130 \u0131 同", "近12", "jan feb", "JAN", "2026年", "年",
    "上个月", "a\n近\n", "",
]


@pytest.mark.parametrize("source,flags", START_SET)
def test_searches_skip_to_a_possible_first_character(source, flags):
    from fixtures.regex_diff import compare

    try:
        re.compile(source, flags)
    except re.error as exc:  # atomic groups and possessive repeats came with 3.11
        pytest.skip(f"this interpreter's re does not take {source!r}: {exc}")

    assert compare(source, flags, START_TEXTS + corpus()) == []
