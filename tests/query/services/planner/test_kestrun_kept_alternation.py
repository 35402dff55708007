"""Readings kept per question text when one question is read over several
datasets' records in turn (as a call that plans it on two datasets does):
each keeps an answer of its own, and none answers for another's records."""
from test_kestrun_field_selection import CHANNEL, PIECES, AMOUNT, f, projected

# One question, three catalogues whose selections differ.
CATALOGUES = [
    ([CHANNEL], [PIECES, AMOUNT], [CHANNEL], [PIECES, AMOUNT]),
    ([f("国家", name="c9")], [AMOUNT], [f("国家", name="c9")], [AMOUNT]),
    ([CHANNEL], [PIECES], [CHANNEL], [PIECES, f("金额（美元）", name="m3")]),
]
QUESTION = "各渠道的件数和金额，按国家"


def test_kept_selections_of_one_question_over_several_catalogues_stay_apart():
    fresh = [projected(*c, query=QUESTION) for c in CATALOGUES]
    assert fresh[0] != fresh[1]
    for _ in range(3):  # met once, kept for each catalogue, then answered from what was kept
        for catalogue, expected in zip(CATALOGUES, fresh):
            assert projected(*catalogue, query=QUESTION) == expected
