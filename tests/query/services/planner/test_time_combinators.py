"""Combinators of the time reading with every anchor, both ways: days counted
before or after a day (之前那三天, 往前一周) from every named day and the
day words; a count or demonstrative after a span (这段, 这三天, 那一周);
the weekdays or weekend of a window, read only where they are one run of
days in it; months and days in Chinese numerals and days written without
their month; the last quarter written with 一 or without 度. Windows are
worked out here from the day; what does not fit stays asked."""
import datetime

import pytest

from test_calendar import DAYS, latest, window, unread, iso
from test_calendar import flow, plan  # noqa: F401  (the planner's fixtures)

D = datetime.date
DAY = datetime.timedelta(days=1)
# A Thursday mid-month, a Sunday, a Monday, a year's second day, a leap day.
TODAYS = [D(2026, 12, 10), D(2026, 12, 27), D(2026, 12, 28), D(2027, 1, 2), D(2028, 2, 29)]


def clipped(a, b, today):
    return iso((a, min(b, today)))


# --- days counted from one day ------------------------------------------------

# (words after the day, days, whether the day is held, back)
WAYS = [
    ("之前那三天", 3, False, True),
    ("之前的7天", 7, False, True),
    ("以前两周", 14, False, True),
    ("往前一周", 7, True, True),
    ("往前推10天", 10, True, True),
    ("之后三天", 3, False, False),
    ("以后的两个星期", 14, False, False),
    ("往后推5天", 5, True, False),
]


def counted(day, days, holds, back):
    if back:
        first = day - (days - 1 if holds else days) * DAY
    else:
        first = day if holds else day + DAY
    return first, first + (days - 1) * DAY


def day_words(today):
    friday = today - (today.weekday() + 3) * DAY
    return {"今天": today, "昨天": today - DAY, "前天": today - 2 * DAY, "上周五": friday}


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("words,days,holds,back", WAYS, ids=[w[0] for w in WAYS])
def test_days_counted_from_a_day_word_or_a_date(today, words, days, holds, back):
    anchors = dict(day_words(today))
    anchors["12月14号"] = D(today.year if D(today.year, 12, 14) <= today else today.year - 1, 12, 14)
    for anchor, day in anchors.items():
        a, b = counted(day, days, holds, back)
        question = f"{anchor}{words}的销量"
        if a > today:
            continue  # wholly after today: asked by the planner
        assert window(question, today) == clipped(a, b, today), question
        assert unread(question, today) == [], question


@pytest.mark.parametrize("words,days,holds,back", WAYS, ids=[w[0] for w in WAYS])
@pytest.mark.parametrize("canonical", DAYS)
def test_days_counted_from_every_named_day(canonical, words, days, holds, back):
    today = TODAYS[0]
    day = latest(canonical, today)[0]
    a, b = counted(day, days, holds, back)
    if a > today:
        pytest.skip("wholly after today")
    question = f"{canonical}{words}的销量"
    assert window(question, today) == clipped(a, b, today), question


def test_days_counted_from_a_span_or_in_an_unknown_unit_stay_asked(plan):
    for question in ["昨天往前三个班次的销量", "上周之后那几天的销量", "昨天往前一旬的销量", "今天之后三天的销量"]:
        assert plan(question)[0] == "clarify_required", question


# --- words after a span that point back at it --------------------------------

def spans(today):
    """(words, first, last) of spans ended by today."""
    monday = today - today.weekday() * DAY
    out = [("上周一到周三", monday - 7 * DAY, monday - 5 * DAY),
           (f"{(today - 20 * DAY).month}月{(today - 20 * DAY).day}日到{(today - 14 * DAY).month}月{(today - 14 * DAY).day}日",
            today - 20 * DAY, today - 14 * DAY),
           ("万圣节到感恩节", *_holiday_range("万圣节", "感恩节", today))]
    return [s for s in out if s[1] is not None]


def _holiday_range(first, second, today):
    a = latest(first, today)[0]
    b = latest(second, today)[0]
    if b < a:
        return None, None
    return a, b


BACK = ["这段", "那段时间", "这一段", "那几天", "这阵子"]


@pytest.mark.parametrize("today", TODAYS, ids=str)
def test_a_demonstrative_or_fitting_count_after_a_span_is_that_span(today):
    for words, a, b in spans(today):
        n = (b - a).days + 1
        counts = [f"这{n}天", f"那{n}天"] + (["这一周", "那一周"] if n <= 7 else [])
        for back in BACK + counts:
            question = f"{words}{back}的销售额"
            assert window(question, today) == iso((a, b)), question
            assert unread(question, today) == [], question


def test_a_count_that_does_not_fit_the_span_is_asked(plan):
    for question in ["上周一到周三这5天的销售额", "12月1日到7日这两周的销量", "万圣节到感恩节这一周的订单量"]:
        assert plan(question)[0] == "clarify_required", question


# --- the weekdays or weekend of a window --------------------------------------

WEEKDAY_WORDS = [("工作日", False), ("周一到周五", False), ("平日", False), ("周末", True), ("双休日", True)]


def windows(today):
    monday = today - today.weekday() * DAY
    last_month_end = today.replace(day=1) - DAY
    return {"上周": (monday - 7 * DAY, monday - DAY), "本周": (monday, today), "近7天": (today - 6 * DAY, today),
            "近两周": (today - 13 * DAY, today), "上个月": (last_month_end.replace(day=1), last_month_end)}


def one_run(a, b, weekend):
    """The days of a..b on the weekend (or on weekdays) when they are one run."""
    days = [a + i * DAY for i in range((b - a).days + 1) if ((a + i * DAY).weekday() >= 5) == weekend]
    if not days or (days[-1] - days[0]).days + 1 != len(days):
        return None
    return days[0], days[-1]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("words,weekend", WEEKDAY_WORDS, ids=[w for w, _ in WEEKDAY_WORDS])
def test_the_weekdays_or_weekend_of_a_window(today, words, weekend):
    for name, (a, b) in windows(today).items():
        question = f"{name}的{words}销售额"
        run = one_run(a, b, weekend)
        if run is None:  # not one run of days (or none): never read as one
            assert unread(question, today) or window(question, today) == window(f"{name}的销售额", today), question
        else:
            assert window(question, today) == iso(run), question
            assert unread(question, today) == [], question


def test_weekdays_of_a_window_that_cannot_hold_them_are_asked(plan):
    for question in ["上个月工作日的订单量", "近两周周末的销售额", "近30天双休日的销量"]:
        assert plan(question)[0] == "clarify_required", question


# --- months and days in Chinese numerals; days without their month ------------

NUMERALS = [
    ("十月一号到十月七号", "10月1号到10月7号"),
    ("十月 一号 到 十月 七号", "10月1号到10月7号"),
    ("十二月二十五日", "12月25日"),
    ("十一月 三十号", "11月30号"),
    ("九月十号到二十号", "9月10号到20号"),
    ("上个月一号到十号", "上个月1号到10号"),
    ("这个月二号", "这个月2号"),
    ("三月八号", "3月8号"),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("cn,digits", NUMERALS, ids=[c for c, _ in NUMERALS])
def test_chinese_numerals_read_as_digits(today, cn, digits):
    want = window(f"{digits}的销量", today)
    assert window(f"{cn}的销量", today) == want, cn
    assert unread(f"{cn}的销量", today) == [], cn


@pytest.mark.parametrize("text", ["第十号仓的库存", "一号仓的库存", "三号店的销量", "十号线的订单"])
def test_a_numbered_place_is_no_day(text):
    from harbex.query.services.planner import corlith
    assert corlith.parse(text, today=TODAYS[0])["is_default"], text


def latest_month_day(first, last, today):
    year, month = today.year, today.month
    for _ in range(13):
        try:
            a, b = D(year, month, first), D(year, month, last)
        except ValueError:
            a = None
        if a and a <= today:
            return a, min(b, today)
        year, month = (year, month - 1) if month > 1 else (year - 1, 12)
    raise AssertionError


DAYS_ONLY = [("1号到15号", 1, 15), ("1 号 到 15 号", 1, 15), ("十号到二十号", 10, 20), ("20日至25日", 20, 25),
             ("15号", 15, 15), ("三十一号", 31, 31), ("5号-8号", 5, 8)]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("words,first,last", DAYS_ONLY, ids=[w for w, _, _ in DAYS_ONLY])
def test_days_without_their_month_are_in_the_latest_month_begun(today, words, first, last):
    question = f"{words}的订单量"
    assert window(question, today) == iso(latest_month_day(first, last, today)), question
    assert unread(question, today) == [], question


@pytest.mark.parametrize("question", ["上个月的销量，15号那天的毛利", "15号到3号的销量"])
def test_a_day_without_its_month_beside_another_reading_or_backwards_is_asked(question):
    assert unread(question, TODAYS[0]), question


# --- the last quarter and this one in other words ------------------------------

QUARTERS = [("上一季", "上季度"), ("上季", "上季度"), ("前一季度", "上季度"), ("前一季", "上季度"), ("上个季", "上季度"),
            ("这一季", "本季度"), ("今季", "本季度"), ("这季", "本季度")]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("words,plain", QUARTERS, ids=[w for w, _ in QUARTERS])
def test_quarter_words(today, words, plain):
    assert window(f"{words}各部门的订单数", today) == window(f"{plain}各部门的订单数", today)
    assert unread(f"{words}各部门的订单数", today) == []


@pytest.mark.parametrize("question", ["上季节性商品的销量", "这季节的销量"])
def test_a_season_is_no_quarter(question):
    assert window(question, TODAYS[0]) != window("上季度的销量", TODAYS[0])


# --- the planner takes them ----------------------------------------------------

@pytest.mark.parametrize("question,plain", [
    ("上一季每个国家的销售额", "上季度每个国家的销售额"),
    ("十一月 一号 到 十一月 五号 各平台的订单量", "11月1日到11月5日各平台的订单量"),
    ("昨天往前一周的毛利", None),
    ("感恩节到圣诞节那段时间的销量", "感恩节到圣诞节的销量"),
    ("上周的工作日各国家销售额", None),
    ("2 号 到 6 号的销量", None),
])
def test_the_planner_plans_them(plan, question, plain):
    got = plan(question)
    assert got[0] == "planned", (question, got)
    if plain:
        assert got == plan(plain), question


# --- German and Japanese time words read as their Chinese twins ---------------

FOREIGN = [
    ("letzte Woche", "上周"), ("Letzten Monat", "上个月"), ("vorige Woche", "上周"), ("diesen Monat", "本月"),
    ("Vorjahr", "去年"), ("gestern", "昨天"), ("vorgestern", "前天"), ("letzten 14 Tagen", "近14天"),
    ("letzte 3 Wochen", "近3周"), ("Weihnachten", "圣诞节"), ("Heiligabend", "平安夜"), ("Muttertag", "母亲节"),
    ("先月", "上个月"), ("先々月", "上上个月"), ("今週", "本周"), ("一昨日", "前天"), ("前四半期", "上季度"),
    ("今四半期", "本季度"), ("昨年", "去年"), ("敬老の日", "敬老日"), ("文化の日", "文化之日"), ("海の日", "海之日"),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("foreign,chinese", FOREIGN, ids=[f for f, _ in FOREIGN])
def test_foreign_time_words_read_as_their_chinese_twins(today, foreign, chinese):
    for words in ["{} 的订单量", "各渠道 {} 销售额", "销量 {}"]:
        assert window(words.format(foreign), today) == window(words.format(chinese), today), foreign
        assert unread(words.format(foreign), today) == [], foreign


@pytest.mark.parametrize("text", ["Heutelabel 的销量", "Vorgesternshop 的销量", "letzte 3 Kisten 的销量", "Neugestern 的订单"])
def test_foreign_words_inside_other_words_are_no_time(text):
    from harbex.query.services.planner import corlith
    assert corlith.parse(text, today=TODAYS[0])["is_default"], text


# --- words of the present after the figure asked --------------------------------

@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("period,tail", [("这个月", "到现在多少"), ("今年", "至今一共多少"), ("本周", "截至目前"),
                                         ("本季度", "到目前为止有多少"), ("这个月", "迄今")])
def test_the_present_after_the_figure_runs_the_window_to_today(today, period, tail):
    question = f"{period}的销售额{tail}"
    start = window(f"{period}的销售额", today)[0]
    assert window(question, today) == (start, str(today)), question
    assert unread(question, today) == [], question


def test_the_present_after_a_window_over_before_today_is_asked(plan):
    for question in ["上个月销售额到现在多少", "上周的订单量至今"]:
        assert plan(question)[0] == "clarify_required", question
