"""A holiday with a count or a word of its days after it (国庆七天, 十一那几天,
五一三天假, 黑五四天): the days from its first day off (the day itself where
the calendar holds no days off), never a default window; 十一 names the
National Day holiday only before such words. And the words that leave
today out (今天不算, 不含今天) beside a window that already ends before
today agree with it; beside one that holds today they cut it; written
before the window they are never its day."""
import datetime

import pytest

from test_calendar import latest, window, unread, iso

D = datetime.date
DAY = datetime.timedelta(days=1)
# Inside the National Day holiday, the day after it, a Sunday in spring,
# a day inside the Spring Festival holiday, the day after Thanksgiving, a leap day.
TODAYS = [D(2026, 10, 3), D(2026, 10, 8), D(2027, 5, 2), D(2027, 2, 9), D(2026, 11, 27), D(2028, 2, 29)]

# (name, canonical, whether the count runs from the days off)
NAMES = [("国庆", "国庆节", True), ("十一", "国庆节", True), ("五一", "劳动节", True), ("春节", "春节", True),
         ("黑五", "黑五", True), ("端午", "端午节", False), ("圣诞", "圣诞节", False)]
COUNTS = [("七天", 7), ("7天", 7), ("三天假", 3), ("5天的假期", 5), ("两天", 2), ("四天长假", 4)]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("name,canonical,off", NAMES, ids=[n[0] for n in NAMES])
def test_a_holiday_and_a_count_of_days(name, canonical, off, today):
    first = latest(canonical, today, span=off)[0]
    for words, n in COUNTS:
        question = f"{name}{words}各部门销售额"
        assert window(question, today) == iso((first, min(first + (n - 1) * DAY, today))), question
        assert unread(question, today) == [], question


@pytest.mark.parametrize("today", TODAYS, ids=str)
def test_shiyi_before_the_words_of_its_days_is_the_national_day_holiday(today):
    days = iso(latest("国庆节", today, span=True))
    for words in ["那几天", "期间", "放假那几天", "这几天"]:
        question = f"十一{words}卖了多少钱"
        assert window(question, today) == days, question
        assert unread(question, today) == [], question


@pytest.mark.parametrize("question", ["十一月的销量", "十一个订单的销售额", "近十一天的销量", "双十一期间的销量", "第十一天的销量"])
def test_shiyi_elsewhere_is_no_holiday(question):
    today = D(2026, 12, 10)
    assert window(question, today)[0] != "2026-10-01", question


@pytest.mark.parametrize("question,expected", [
    # A window over before today: the words agree and are read.
    ("今年截至昨天的广告费（不含今天）", ("2026-01-01", "2026-12-09")),
    ("上周的订单量，今天不算", ("2026-11-30", "2026-12-06")),
    ("上个月的销量，不算今天", ("2026-11-01", "2026-11-30")),
    ("本月到昨天的毛利，不包括今天", ("2026-12-01", "2026-12-09")),
    # A window that holds today: cut at yesterday, wherever the words stand.
    ("本月销量，今天不算", ("2026-12-01", "2026-12-09")),
    ("今天不算，本月各国家销售额", ("2026-12-01", "2026-12-09")),
    ("本月不计今天的销量", ("2026-12-01", "2026-12-09")),
    ("近7天销量 今天不算", ("2026-12-03", "2026-12-09")),
])
def test_words_that_leave_today_out(question, expected):
    today = D(2026, 12, 10)
    assert window(question, today) == expected, question
    assert unread(question, today) == [], question
