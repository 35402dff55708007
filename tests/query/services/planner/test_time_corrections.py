"""A time the writer takes back for the one after it: a clause that opens
by denying a time (不是这周，是上周; 并非本月，而是上个月) reads the later one,
wherever the figures stand, at every day; a denial with no time after its
break, or one inside a clause, is not read so."""
import datetime

import pytest

from test_calendar import window, unread

D = datetime.date
TODAYS = [D(2026, 12, 10), D(2026, 12, 27), D(2027, 1, 2), D(2028, 2, 29)]

CORRECTIONS = [
    ("不是上周，是上上周的订单量", "上上周的订单量"),
    ("并非本月，而是上个月：各国家销售额", "上个月各国家销售额"),
    ("不是近7天，是近30天，各平台销量", "近30天各平台销量"),
    ("不是今年的，要去年的毛利", "去年的毛利"),
    ("不是昨天，看前天，美国站销量", "前天美国站销量"),
    ("各部门毛利，不是这个季度，是上季度", "上季度各部门毛利"),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,meant", CORRECTIONS, ids=[c[0] for c in CORRECTIONS])
def test_a_denied_time_reads_the_one_after_it(question, meant, today):
    assert window(question, today) == window(meant, today), question
    assert unread(question, today) == [], question

