"""Kinds of time wording, each as a table of wordings: a day moved by an
offset written after it (后一天, 的前一周) on every kind of anchor, 年三十
only as that name, since X in English, the last or first days of a period,
clock times, chat abbreviations of periods, a period word before a word of
bookkeeping, counts in spoken numerals and self-corrections. Windows are
worked out here from the day; a reading that is not sure stays asked."""
import datetime

import pytest

from test_calendar import latest, window, unread, iso
from test_calendar import flow, plan  # noqa: F401  (the planner's fixtures)

D = datetime.date
DAY = datetime.timedelta(days=1)
# A Thursday mid-month, a Sunday, a Monday, a year's second day, the day
# after the Spring Festival of 2027, a leap day.
TODAYS = [D(2026, 12, 10), D(2026, 12, 27), D(2026, 12, 28), D(2027, 1, 2), D(2027, 2, 7), D(2028, 2, 29)]


def last_friday(today):
    return today - (today.weekday() + 3) * DAY


def dated(today, month, day):
    year = today.year if D(today.year, month, day) <= today else today.year - 1
    return D(year, month, day)


# --- a day moved by the offset written after it ------------------------------

# (words after the anchor, days, back)
OFFSETS = [("后一天", 1, False), ("的后一天", 1, False), ("之后两天", 2, False), ("后一周", 7, False),
           ("前三天", 3, True), ("的前一周", 7, True), ("前两个星期", 14, True), ("的前1天", 1, True),
           ("的第二天", 1, False), ("隔天", 1, False)]


def anchors(today):
    return {"12月1日": dated(today, 12, 1), "11月3号": dated(today, 11, 3), "感恩节": latest("感恩节", today)[0],
            "双十一": latest("双11", today)[0], "上周五": last_friday(today), "昨天": today - DAY}


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("words,days,back", OFFSETS, ids=[o[0] for o in OFFSETS])
def test_an_offset_after_a_day_moves_the_window(today, words, days, back):
    for anchor, day in anchors(today).items():
        a, b = (day - days * DAY, day - DAY) if back else (day + DAY, day + days * DAY)
        question = f"{anchor}{words}的销量"
        if a > today:
            continue  # wholly after today: asked by the planner
        assert window(question, today) == iso((a, min(b, today))), question
        assert unread(question, today) == [], question


@pytest.mark.parametrize("question", [
    "12月1日后一天各渠道的销售额", "上周五的后一天订单量多少", "感恩节的前一周毛利", "双十一前三天的广告费",
])
def test_an_offset_after_a_day_plans_the_moved_window(plan, question):
    status, start, end = plan(question)
    base = plan(question.replace("的后一天", "").replace("后一天", "").replace("的前一周", "").replace("前三天", ""))
    assert status == "planned", question
    assert (start, end) != base[1:], question


# The English offsets before a day: the day after, the day before, the week before or after.
@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("form,days,back", [("sales the day after {}", 1, False), ("the day before {} orders", 1, True),
                                            ("GMV the week before {}", 7, True), ("a week after {}, units sold", 7, False),
                                            ("one week before {} by channel", 7, True)])
def test_an_english_offset_before_a_day_moves_the_window(today, form, days, back):
    for anchor, day in [("Black Friday", latest("黑五", today)[0]), ("12/1", dated(today, 12, 1)),
                        ("Thanksgiving", latest("感恩节", today)[0]), ("Cyber Monday", latest("网一", today)[0])]:
        a, b = (day - days * DAY, day - DAY) if back else (day + DAY, day + days * DAY)
        question = form.format(anchor)
        if a > today:
            continue
        assert window(question, today) == iso((a, min(b, today))), question
        assert unread(question, today) == [], question


def test_the_day_before_yesterday_is_still_its_own_day():
    today = TODAYS[0]
    assert window("sales the day before yesterday", today) == iso((today - 2 * DAY, today - 2 * DAY))


# A span before the offset, or a month's edge: 月底前三天 may be the month's
# last three days or the three before its last day; not sure, so asked.
@pytest.mark.parametrize("question", [
    "月底前三天的销量", "本月月底前两天的订单量", "上月底前三天的销售额", "月初后两天的销量", "上周后两天的销量",
    "上个月后三天的毛利", "12月1日后第二天的销量", "第二天的销量",
])
def test_an_offset_that_is_not_sure_is_asked(plan, question):
    assert plan(question)[0] == "clarify_required", question


# --- 年三十 only as that name -------------------------------------------------

@pytest.mark.parametrize("question,expected", [
    ("他今岁三十，今年的销量", lambda t: (D(t.year, 1, 1), t)),
    ("今年三十个订单以上的店铺有哪些", lambda t: (D(t.year, 1, 1), t)),
    ("去年三十人的团队卖了多少", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("今年三十多单的渠道", lambda t: (D(t.year, 1, 1), t)),
    ("前年三十万的销售额", lambda t: (D(t.year - 2, 1, 1), D(t.year - 2, 12, 31))),
    ("本年三十家店的销量", lambda t: (D(t.year, 1, 1), t)),
])
@pytest.mark.parametrize("today", TODAYS, ids=str)
def test_a_count_after_a_year_word_is_no_new_years_eve(question, expected, today):
    assert window(question, today) == iso(expected(today)), question


@pytest.mark.parametrize("today", TODAYS, ids=str)
def test_new_years_eve_by_its_contiguous_names(today):
    eve = latest("除夕", today)
    for name in ["年三十", "大年三十", "年三十那天", "大年三十晚上", "年三十的"]:
        assert window(f"{name}销量", today) == iso(eve), name


# --- since X, in English and Chinese -------------------------------------------

def since_anchors(today):
    """(words, the first day) of anchors begun by today."""
    monday = today - today.weekday() * DAY
    return [("Monday", monday), ("tuesday", monday + DAY if monday + DAY <= today else monday - 6 * DAY),
            ("12/1", dated(today, 12, 1)), ("Dec 1", dated(today, 12, 1)), ("Black Friday", latest("黑五", today)[0]),
            ("Thanksgiving", latest("感恩节", today)[0]), ("last week", monday - 7 * DAY),
            ("the start of the month", D(today.year, today.month, 1)), ("the beginning of the year", D(today.year, 1, 1)),
            ("yesterday", today - DAY)]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("form", ["sales since {}", "since {} orders", "ever since {}, how many units", "GMV since {} by channel"])
def test_since_in_english_runs_to_today(today, form):
    for words, first in since_anchors(today):
        question = form.format(words)
        assert window(question, today) == iso((first, today)), question
        assert unread(question, today) == [], question


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("form", ["从{}起的销量", "自{}以来的订单量", "{}以来各渠道销售额", "自打{}起卖了多少", "打从{}开始的毛利",
                                  "自从{}以来的销量"])
def test_since_in_chinese_runs_to_today(today, form):
    monday = today - today.weekday() * DAY
    for words, first in [("12月1日", dated(today, 12, 1)), ("黑五", latest("黑五", today)[0]), ("上周一", monday - 7 * DAY),
                         ("11月15号", dated(today, 11, 15)), ("感恩节", latest("感恩节", today)[0])]:
        question = form.format(words)
        assert window(question, today) == iso((first, today)), question


@pytest.mark.parametrize("question", ["sales since 12/1 until 12/5", "since Black Friday to yesterday, orders"])
def test_since_with_an_end_is_not_run_to_today(question):
    today = TODAYS[0]
    assert window(question, today)[1] != str(today), question


# --- the last or first days of a period ----------------------------------------

def month_of(today, back=0):
    y, m = today.year, today.month - back
    while m < 1:
        y, m = y - 1, m + 12
    first = D(y, m, 1)
    return first, (D(y + (m == 12), m % 12 + 1, 1) - DAY)


def quarter_before(today):
    q = (today.month - 1) // 3
    y, q = (today.year, q - 1) if q else (today.year - 1, 3)
    return D(y, 3 * q + 1, 1), month_of(D(y, 3 * q + 3, 1))[1]


def latest_month(today, month):
    return month_of(D(today.year if month <= today.month else today.year - 1, month, 1))


def tail(pair, n):
    return pair[1] - (n - 1) * DAY, pair[1]


def head(pair, n):
    return pair[0], pair[0] + (n - 1) * DAY


PARTS = [
    ("上个月最后一周的销量", lambda t: tail(month_of(t, 1), 7)),
    ("上个月月底最后5天的销量", lambda t: tail(month_of(t, 1), 5)),
    ("11月底最后3天的订单量", lambda t: tail(latest_month(t, 11), 3)),
    ("上月末最后一周各渠道销售额", lambda t: tail(month_of(t, 1), 7)),
    ("上月末三天的毛利", lambda t: tail(month_of(t, 1), 3)),
    ("上个月月尾两天卖了多少", lambda t: tail(month_of(t, 1), 2)),
    ("上季度末最后10天的广告费", lambda t: tail(quarter_before(t), 10)),
    ("去年年底最后两个月的销量", lambda t: (D(t.year - 1, 11, 1), D(t.year - 1, 12, 31))),
    ("上月头十天的销量", lambda t: head(month_of(t, 1), 10)),
    ("上个月月初5天的销量", lambda t: head(month_of(t, 1), 5)),
    ("first 10 days of last month sales", lambda t: head(month_of(t, 1), 10)),
    ("last 5 days of last month, orders", lambda t: tail(month_of(t, 1), 5)),
    ("本月最后三天的销量", lambda t: tail(month_of(t), 3)),
    ("月底最后5天的销量", lambda t: tail(month_of(t), 5)),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,expected", PARTS, ids=[p[0] for p in PARTS])
def test_the_last_or_first_days_of_a_period(question, expected, today):
    a, b = expected(today)
    if a > today:
        pytest.skip("wholly after today: asked by the planner")
    assert window(question, today) == iso((a, b)), question
    assert unread(question, today) == [], question


# 初三 after a month is its third day, not its first three days.
@pytest.mark.parametrize("question", ["上个月月底前三天的销量", "本月初三天的销量"])
def test_a_part_of_an_edge_that_is_not_sure_is_asked(plan, question):
    assert plan(question)[0] == "clarify_required", question


# --- chat abbreviations of periods, as their Chinese twins -----------------------

CHAT = [("yday sales", "昨天的sales"), ("ystd orders by channel", "昨天的orders by channel"), ("lw GMV", "上周GMV"),
        ("LW的销量", "上周的销量"), ("tw sales", "本周sales"), ("lm 毛利", "上个月毛利"), ("sales vs LY", "sales vs 去年"),
        ("L7D sales", "近7天sales"), ("l30d订单量", "近30天订单量"), ("L4W销量", "近4周销量"), ("L3M GMV", "近3个月GMV"),
        ("T30 sales", "近30天sales"), ("T90D 广告费", "近90天广告费"), ("TTM revenue", "近12个月revenue"),
        ("last wk orders", "上周orders"), ("this mo sales", "本月sales"), ("ytd vs today sales", "昨天 vs 今天 sales"),
        ("上周销量WoW", "上周销量周环比"), ("上个月GMV MoM", "上个月GMV月环比"), ("YTD sales", "今年以来sales")]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("chat,chinese", CHAT, ids=[c for c, _ in CHAT])
def test_a_chat_abbreviation_reads_as_its_chinese_twin(chat, chinese, today):
    import harbex.query.services.planner.corlith as corlith
    a, b = corlith.parse(chat, today=today), corlith.parse(chinese, today=today)
    assert (a["start"], a["end"], a.get("comparison")) == (b["start"], b["end"], b.get("comparison")), chat
    assert not a["is_default"], chat
    assert unread(chat, today) == [], chat


# A code, a site or a word of its own is no period.
@pytest.mark.parametrize("question,kept", [("LW01的上周销量", "上周"), ("SKU-L7D上个月销量", "上个月"), ("TW站上个月销量", "上个月"),
                                           ("wow 上周卖了多少", "上周"), ("my mom asked: 上个月销量", "上个月"),
                                           ("ytd sales", "今年以来")])
def test_an_abbreviation_inside_a_code_or_a_word_is_no_period(question, kept):
    import harbex.query.services.planner.corlith as corlith
    today = TODAYS[0]
    a, b = corlith.parse(question, today=today), corlith.parse(kept, today=today)
    assert (a["start"], a["end"], a.get("comparison")) == (b["start"], b["end"], None), question


# --- clock times -----------------------------------------------------------------

# A clock time or a part of a day narrows the window below a day: the plan
# filters by day, so it is asked, never dropped.
@pytest.mark.parametrize("question", [
    "今天上午的销量", "昨天下午3点以后的订单", "12月1日10点后的销量", "12月1日10点到18点的销售额", "上周五14:00以后的订单量",
    "12/1 9am-5pm sales", "昨天晚上的毛利", "前天凌晨各渠道的销量", "2026-12-01 10:00:00 以后的订单", "昨天八点半以后卖了多少",
])
def test_a_clock_time_that_narrows_the_window_is_asked(plan, question):
    assert plan(question)[0] == "clarify_required", question


@pytest.mark.parametrize("question,day,note", [
    ("2026-12-01T10:00的销量", D(2026, 12, 1), True),
    ("2026-12-02 18:30 各渠道订单量", D(2026, 12, 2), True),
    ("2026-12-01 00:00 ~ 2026-12-08 00:00 的销量", None, False),   # whole days: nothing left out
])
def test_a_timestamp_reads_its_day_and_says_the_time_is_left_out(question, day, note):
    import harbex.query.services.planner.corlith as corlith
    record = corlith.parse(question, today=D(2026, 12, 10))
    if day:
        assert (record["start"], record["end"]) == iso((day, day)), question
    else:
        assert (record["start"], record["end"]) == iso((D(2026, 12, 1), D(2026, 12, 7))), question
    assert ("时刻不参与筛选" in record["label_zh"]) == note, question


# 点 and the parts of a day in other words are no clock times.
@pytest.mark.parametrize("question", ["上周销量高一点的渠道", "重点看上周的销量", "上个月有点低的品牌", "上周三点建议里提到的渠道销量"])
def test_other_words_with_a_point_are_no_clock_time(question):
    assert unread(question, TODAYS[0]) == [], question


# --- the period's kind said again before a word of bookkeeping ---------------------

KIND = [("上周末卖了多少 周末战绩咋样", "上周末卖了多少"), ("上周末两天的订单量，周末效果", "上周末两天的订单量"),
        ("Q3销售额合计，季度对账", "Q3销售额合计"), ("上个月毛利多少，月度复盘用", "上个月毛利多少"),
        ("去年的销量，年度汇总", "去年的销量"), ("上季度各渠道销售额，季度复盘", "上季度各渠道销售额"),
        ("本月的广告费 月度报表", "本月的广告费"), ("Q3 sales QoQ", "Q3 sales 季度环比"), ("今年订单量，年度的总结", "今年订单量")]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,plain", KIND, ids=[k for k, _ in KIND])
def test_the_kind_said_again_is_the_window(question, plain, today):
    assert window(question, today) == window(plain, today), question
    assert unread(question, today) == [], question


@pytest.mark.parametrize("question", ["上个月的毛利，季度对账", "季度对账，销售额多少", "去年的销量，月度汇总", "上周的销量 周末呢"])
def test_a_kind_the_window_is_not_is_asked(plan, question):
    assert plan(question)[0] == "clarify_required", question


# --- counts as sellers say them -------------------------------------------------------

SPOKEN = [("近俩月的销量", "近两月的销量"), ("这仨礼拜的订单量", "近三周的订单量"), ("近两个礼拜的订单", "近两周的订单"),
          ("过去三个星期各渠道销售额", "过去三周各渠道销售额"), ("最近俩星期的毛利", "最近两周的毛利"),
          ("近叁个月的销量", "近三个月的销量"), ("近贰周的广告费", "近两周的广告费"), ("近拾天卖了多少", "近十天卖了多少"),
          ("叁月份的销量", "3月份的销量"), ("半拉月的销量", "近半个月的销量"), ("上个月头俩礼拜", "上个月前两周"),
          ("这俩礼拜的销量", "这两周的销量"), ("过去的两周各渠道的销量", "过去两周各渠道的销量"),
          ("最近这三天的订单量", "这三天的订单量"), ("最近这俩礼拜的毛利", "这两周的毛利")]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("spoken,plain", SPOKEN, ids=[s for s, _ in SPOKEN])
def test_a_spoken_count_reads_as_the_plain_one(spoken, plain, today):
    assert window(spoken, today) == window(plain, today), spoken
    assert window(spoken, today) != window("的销量", today), spoken
    assert unread(spoken, today) == [], spoken


# A rough count, a fiscal month the catalogue cannot place, a lunar day
# without its month, a unit alone (wk), a count of days before a day in
# English (one day, or the days up to it?), 前个月 (last month, or the one
# before?) and 年前/年后 (the Spring Festival's, or the year's?) are asked.
@pytest.mark.parametrize("question", ["近十来天的销量", "近二十多天的订单量", "近个把月的毛利", "上个财务月的销售额",
                                      "十月份财务月的销量", "财务10月的销量", "农历初一的销量", "初八各渠道的订单量",
                                      "wk sales by channel", "sales 2 days before Christmas", "orders three weeks after Prime Day",
                                      "前个月的销量", "年前的销量", "年后各渠道的订单量", "农历十五的销量"])
def test_a_rough_count_or_a_fiscal_month_is_asked(plan, question):
    assert plan(question)[0] == "clarify_required", question


# 咱俩 and 叁号仓 are no counts.
def test_a_pair_of_people_or_a_place_is_no_count():
    today = TODAYS[0]
    assert window("咱俩上个月的销量", today) == window("上个月的销量", today)
    assert window("上周叁号仓的销量", today) == window("上周的销量", today)


# --- self-corrections: the later time word holds ------------------------------------

CORRECTIONS = [("上个月，不对，上上个月的销量", "上上个月的销量"), ("上周的，哦不，上上周的订单量", "上上周的订单量"),
               ("本月销量，不是，是上个月", "上个月销量"), ("昨天的毛利，说错了，前天的", "前天的毛利"),
               ("Q3，更正一下，Q2的销售额", "Q2的销售额"), ("上周各渠道的销量，我是说上上周", "上上周各渠道的销量"),
               ("11月，应该是10月的广告费", "10月的广告费")]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,plain", CORRECTIONS, ids=[c for c, _ in CORRECTIONS])
def test_a_time_word_taken_back_gives_way_to_the_next(question, plain, today):
    assert window(question, today) == window(plain, today), question
    assert unread(question, today) == [], question


@pytest.mark.parametrize("question", ["上个月，不对，上上个月的销量", "本月销量，不是，是上个月"])
def test_a_corrected_question_plans_the_later_window(plan, question):
    status, start, end = plan(question)
    assert status == "planned", question


# 不是 before what it excludes, and 不对 in a question of its own, take
# nothing back: the first window holds, or both are asked about.
@pytest.mark.parametrize("question,plain", [("上个月的销量，不是本月的", "上个月的销量"), ("上周的数据，不对吧", "上周的数据"),
                                            ("昨天的订单，不是前天", "昨天的订单")])
def test_a_negation_that_is_no_correction_keeps_the_window(question, plain):
    today = TODAYS[0]
    assert window(question, today) == window(plain, today) or unread(question, today), question


# 号 and 日 after a day without its month read alike; 15日均 and 15日内 count days.
@pytest.mark.parametrize("today", TODAYS, ids=str)
def test_a_day_written_with_ri_reads_as_with_hao(today):
    for day in ["1", "15", "28"]:
        assert window(f"{day}日的销量", today) == window(f"{day}号的销量", today), day
    for counted in ["15日均销量", "15日内的订单"]:
        assert window(counted, today) == window("的销量", today) or unread(counted, today), counted
