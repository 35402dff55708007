"""The native NFKC, case folding and lower case against the interpreter's
unicodedata and str methods: every code point alone, every pair that can
compose, and random strings mixing combining marks, Hangul jamo and
syllables, full-width forms and astral characters."""
import random
import unicodedata

import rtprobe

ALL = [chr(c) for c in range(0x110000) if not 0xD800 <= c <= 0xDFFF]


def test_tables_follow_this_interpreter():
    assert rtprobe.unicode_version() == unicodedata.unidata_version


def test_every_code_point_alone():
    for ch in ALL:
        assert rtprobe.nfkc(ch) == unicodedata.normalize("NFKC", ch), hex(ord(ch))
        assert rtprobe.casefold(ch) == ch.casefold(), hex(ord(ch))
        assert rtprobe.lower(ch) == ch.lower(), hex(ord(ch))


def _composable_pairs():
    for ch in ALL:
        raw = unicodedata.decomposition(ch)
        if raw and not raw.startswith("<"):
            parts = [chr(int(p, 16)) for p in raw.split()]
            if len(parts) == 2:
                yield "".join(parts)
    for lead in range(0x1100, 0x1113):
        for vowel in range(0x1161, 0x1176, 4):
            yield chr(lead) + chr(vowel) + chr(0x11A8 + (lead + vowel) % 27)
    for syllable in range(0xAC00, 0xD7A4, 97):
        yield chr(syllable) + chr(0x11A8 + syllable % 27)


def test_every_pair_that_can_compose():
    for s in _composable_pairs():
        for text in (s, s + "\u0301", "\u0327" + s, s[0] + "\u0323" + s[1:]):
            assert rtprobe.nfkc(text) == unicodedata.normalize("NFKC", text), ascii(text)


def test_random_mixed_strings():
    rng = random.Random(20261219)
    marks = [chr(c) for c in range(0x300, 0x370)] + ["\u0e48", "\u05b0", "\u302a", "\u3099", "\u309a", "\u0f71", "\u0f72"]
    pools = [
        marks,
        [chr(c) for c in range(0x1100, 0x1200)] + [chr(c) for c in range(0xAC00, 0xAC00 + 400)],
        [chr(c) for c in range(0xFF01, 0xFF5F)] + ["\u3000", "\u2460", "\u3392", "\ufb01", "\u1e9e", "\u0130"],
        [chr(c) for c in range(0x41, 0x7B)] + list("中文销量ＧＭＶ亚马逊") + ["\u03a3", "\u03c3", "\u0345"],
        ["\U0001d400", "\U0001f600", "\U00020000", "\U0002f800", "\U0001d15e", "\U000110ab"],
    ]
    for _ in range(60000):
        text = "".join(rng.choice(rng.choice(pools)) for _ in range(rng.randint(1, 12)))
        assert rtprobe.nfkc(text) == unicodedata.normalize("NFKC", text), ascii(text)
        assert rtprobe.casefold(text) == text.casefold(), ascii(text)
        assert rtprobe.lower(text) == text.lower(), ascii(text)
        assert rtprobe.normalize(text) == unicodedata.normalize("NFKC", text).casefold().strip(), ascii(text)


def test_a_str_subclass_gives_a_plain_str():
    class S(str):
        pass

    for fn in (rtprobe.nfkc, rtprobe.casefold, rtprobe.normalize):
        assert type(fn(S("abc"))) is str
