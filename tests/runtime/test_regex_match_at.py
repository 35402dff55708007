"""A match at one position (re.match(text, pos)) against CPython's re, at
every position of each text: patterns whose first characters lie beyond
Latin-1 run a JIT-compiled anchored copy there, and a position whose
character starts no match is answered before the text is checked."""
import re

import pytest

import rtprobe

PATTERNS = [
    (r"(?:要|需要|得)?(?:给|发给)(?:老板|领导)们?(?:看|过目)?", 0),  # optional lead, then alternatives
    (r"(?<!不)(?:看|要)(?P<what>销量|销售额)?", 0),  # look-behind sees before the position
    (r"(?:近|最近)\s*(?P<n>[0-9一二三]+)\s*(?:天|日)(?=的|$)", 0),  # groups and a look-ahead
    (r"(?:这|那)(?:[0-9两几]{1,3})?(?:个|款|些)", 0),
    (r"(?:i mean|我是说)[\s，,]*", re.IGNORECASE),  # Latin and Chinese first characters, any case
    (r"[\u4e00-\u9fff]{2,}", 0),
    (r"(?:合计|总共|in total)(?![a-z])", re.IGNORECASE),
]
TEXTS = [
    "要发给老板们看一下近7天的销量",
    "不看销量，看销售额",
    "最近 三 天的这两个款，我是说那些",
    "I MEAN 近12日 in total, 总共",
    "给领导过目合计in totals",
    "近7天",
    "",
]


@pytest.mark.parametrize("source,flags", PATTERNS)
def test_match_at_every_position_follows_cpython(source, flags):
    ref, mine = re.compile(source, flags), rtprobe.Pattern(source, flags)
    for text in TEXTS:
        for pos in range(len(text) + 2):
            want = ref.match(text, pos)
            want = want and tuple(want.span(g) if want.group(g) is not None else None for g in range(ref.groups + 1))
            assert mine.match(text, pos) == want, (source, text, pos)


def test_a_lone_surrogate_at_the_position_is_read_as_a_replacement():
    # Matching reads a lone surrogate as U+FFFD, at the position tried too.
    assert rtprobe.Pattern("[^a-z]").match("a\ud800b", 1) == ((1, 2),)
    assert rtprobe.Pattern("(?:看|\ufffd)").match("a\ud800b", 1) == ((1, 2),)
    assert rtprobe.Pattern("(?:看|要)").match("a\ud800b", 1) is None
