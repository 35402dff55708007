"""The calendar of named days, both ways: every name of every day reads as
its day (and plans as its canonical name does) at reference days around the
year, every word around a day works with every day, a day still to come in
the year the question names is asked about, and a name the calendar does not
hold is never read as some other day. The days are worked out here from the
rules of the calendar (datetime and a small lunar table), not from corlith."""
import datetime

import pytest

from harbex.query.services.planner import corlith

D = datetime.date
DAY = datetime.timedelta(days=1)


def nth_weekday(year, month, weekday, n):
    first = D(year, month, 1)
    return first + DAY * ((weekday - first.weekday()) % 7 + 7 * (n - 1))


def thanksgiving(year):
    return nth_weekday(year, 11, 3, 4)


# Spring Festival, Dragon Boat, Mid-Autumn, Pure Brightness (April).
LUNAR = {
    2023: (D(2023, 1, 22), D(2023, 6, 22), D(2023, 9, 29), 5),
    2024: (D(2024, 2, 10), D(2024, 6, 10), D(2024, 9, 17), 4),
    2025: (D(2025, 1, 29), D(2025, 5, 31), D(2025, 10, 6), 4),
    2026: (D(2026, 2, 17), D(2026, 6, 19), D(2026, 9, 25), 5),
    2027: (D(2027, 2, 6), D(2027, 6, 9), D(2027, 9, 15), 5),
    2028: (D(2028, 1, 26), D(2028, 5, 28), D(2028, 10, 3), 4),
}

# canonical name: (its other names, the day in a year, the days off as offsets)
DAYS = {
    "元旦": (["New Year's Day"], lambda y: D(y, 1, 1), None),
    "马丁路德金日": (["MLK Day", "Martin Luther King Day"], lambda y: nth_weekday(y, 1, 0, 3), None),
    "情人节": (["valentine's day", "Valentines Day"], lambda y: D(y, 2, 14), None),
    "总统日": (["Presidents' Day", "presidents day"], lambda y: nth_weekday(y, 2, 0, 3), None),
    "妇女节": (["三八节", "women's day"], lambda y: D(y, 3, 8), None),
    "清明节": (["清明"], lambda y: D(y, 4, LUNAR[y][3]), None),
    "劳动节": (["五一", "五一劳动节"], lambda y: D(y, 5, 1), (0, 4)),
    "母亲节": (["Mother's Day", "mothers day"], lambda y: nth_weekday(y, 5, 6, 2), None),
    # the last Monday of May: the Monday of the week that holds May 25-31
    "阵亡将士纪念日": (["Memorial Day"], lambda y: max(D(y, 5, d) for d in range(25, 32) if D(y, 5, d).weekday() == 0), None),
    "618": (["六一八"], lambda y: D(y, 6, 18), None),
    "父亲节": (["Father's Day"], lambda y: nth_weekday(y, 6, 6, 3), None),
    "美国独立日": (["Independence Day", "4th of July", "4th July", "July 4th", "美国国庆"], lambda y: D(y, 7, 4), None),
    "劳工节": (["US Labor Day", "labor day", "美国劳工节"], lambda y: nth_weekday(y, 9, 0, 1), None),
    "哥伦布日": (["Columbus Day"], lambda y: nth_weekday(y, 10, 0, 2), None),
    "万圣节": (["Halloween"], lambda y: D(y, 10, 31), None),
    "国庆节": (["国庆", "National Day"], lambda y: D(y, 10, 1), (0, 6)),
    "感恩节": (["Thanksgiving", "thanksgiving day"], thanksgiving, None),
    "黑五": (["黑色星期五", "Black Friday", "black-friday"], lambda y: thanksgiving(y) + DAY, (0, 3)),
    "网一": (["网络星期一", "Cyber Monday"], lambda y: thanksgiving(y) + 4 * DAY, None),
    "双11": (["双十一", "光棍节", "Singles' Day"], lambda y: D(y, 11, 11), None),
    "退伍军人节": (["Veterans Day", "veterans' day"], lambda y: D(y, 11, 11), None),
    "双12": (["双十二"], lambda y: D(y, 12, 12), None),
    "平安夜": (["Christmas Eve"], lambda y: D(y, 12, 24), None),
    "圣诞节": (["圣诞", "Christmas", "Xmas"], lambda y: D(y, 12, 25), None),
    "节礼日": (["Boxing Day"], lambda y: D(y, 12, 26), None),
    "跨年夜": (["New Year's Eve", "new years eve", "NYE"], lambda y: D(y, 12, 31), None),
    "加拿大感恩节": (["Canadian Thanksgiving"], lambda y: nth_weekday(y, 10, 0, 2), None),
    "加拿大国庆日": (["加拿大日", "Canada Day"], lambda y: D(y, 7, 1), None),
    "维多利亚日": (["Victoria Day"], lambda y: max(D(y, 5, d) for d in range(18, 25) if D(y, 5, d).weekday() == 0), None),
    "成人之日": (["成人日", "Coming of Age Day"], lambda y: nth_weekday(y, 1, 0, 2), None),
    "昭和之日": (["Showa Day"], lambda y: D(y, 4, 29), (0, 6)),
    "海之日": (["Marine Day"], lambda y: nth_weekday(y, 7, 0, 3), None),
    "敬老日": (["敬老之日", "Respect for the Aged Day"], lambda y: nth_weekday(y, 9, 0, 3), None),
    "体育之日": (["运动之日"], lambda y: nth_weekday(y, 10, 0, 2), None),
    "文化之日": (["Culture Day"], lambda y: D(y, 11, 3), None),
    "勤劳感谢日": (["Labor Thanksgiving Day"], lambda y: D(y, 11, 23), None),
    "英国五月初银行假日": (["early May bank holiday"], lambda y: nth_weekday(y, 5, 0, 1), None),
    "英国春季银行假日": (["spring bank holiday"], lambda y: max(D(y, 5, d) for d in range(25, 32) if D(y, 5, d).weekday() == 0), None),
    "英国夏季银行假日": (["summer bank holiday"], lambda y: max(D(y, 8, d) for d in range(25, 32) if D(y, 8, d).weekday() == 0), None),
    "德国统一日": (["德国国庆", "German Unity Day"], lambda y: D(y, 10, 3), None),
    "法国国庆日": (["法国国庆", "Bastille Day"], lambda y: D(y, 7, 14), None),
    "意大利共和国日": (["意大利国庆"], lambda y: D(y, 6, 2), None),
    "西班牙国庆日": (["西班牙国庆"], lambda y: D(y, 10, 12), None),
    "墨西哥独立日": (["墨西哥国庆", "Mexican Independence Day"], lambda y: D(y, 9, 16), None),
    "澳大利亚日": (["澳洲国庆", "Australia Day"], lambda y: D(y, 1, 26), None),
    "春节": (["大年初一", "正月初一", "农历新年", "Chinese New Year", "Lunar New Year", "Spring Festival"],
             lambda y: LUNAR[y][0], (-1, 5)),
    "除夕": (["大年三十", "年三十"], lambda y: LUNAR[y][0] - DAY, None),
    "元宵节": (["元宵", "正月十五", "上元节", "Lantern Festival"], lambda y: LUNAR[y][0] + 14 * DAY, None),
    "端午节": (["端午", "端阳", "端午佳节", "Dragon Boat Festival"], lambda y: LUNAR[y][1], None),
    "中秋节": (["中秋", "团圆节", "Mid-Autumn Festival"], lambda y: LUNAR[y][2], None),
}
# Names of the days off themselves.
SPAN_NAMES = {"国庆黄金周": "国庆节", "十一黄金周": "国庆节", "五一假期": "劳动节", "春节假期": "春节", "日本黄金周": "昭和之日"}

NAMES = [(canonical, name) for canonical, (others, _, _) in DAYS.items() for name in [canonical, *others]]

# A year's first day, a quarter's first day, a month's last day, a leap day,
# a Sunday, the days before and after Thanksgiving, the day of the Spring
# Festival, a day inside the National Day holiday.
REFERENCE = [D(2027, 1, 1), D(2026, 10, 1), D(2026, 11, 30), D(2028, 2, 29), D(2026, 11, 29), D(2026, 11, 25),
             D(2026, 11, 27), D(2026, 2, 17), D(2026, 10, 3)]


def days_of(canonical, year, span=False):
    _, rule, off = DAYS[canonical]
    day = rule(year)
    if not span:
        return day, day
    return day + off[0] * DAY, day + off[1] * DAY


def latest(canonical, today, span=False):
    """The latest one begun; a holiday under way runs to today."""
    for year in (today.year, today.year - 1):
        first, last = days_of(canonical, year, span)
        if first <= today:
            return first, min(last, today)
    raise AssertionError(canonical)


def window(question, today):
    record = corlith.parse(question, today=today)
    return record["start"], record["end"]


def unread(question, today):
    return [question[a:b] for a, b, kind in corlith._time_spans(question, today=today) if kind == "unread"]


def iso(pair):
    return tuple(map(str, pair))


@pytest.mark.parametrize("today", REFERENCE, ids=str)
@pytest.mark.parametrize("canonical,name", NAMES, ids=[n for _, n in NAMES])
def test_every_name_reads_as_its_latest_day(canonical, name, today):
    question = f"{name}的销量"
    assert window(question, today) == iso(latest(canonical, today)), question
    assert unread(question, today) == []


@pytest.mark.parametrize("today", REFERENCE, ids=str)
@pytest.mark.parametrize("span_name,canonical", SPAN_NAMES.items())
def test_the_names_of_days_off_read_as_those_days(span_name, canonical, today):
    assert window(f"{span_name}的销售额", today) == iso(latest(canonical, today, span=True))


TODAY = D(2026, 12, 10)


def _words():
    """(word after the name, expected window from the day) for every day."""
    def week(day):
        monday = day - day.weekday() * DAY
        return monday, min(monday + 6 * DAY, TODAY)
    return [
        ("当天", lambda c, d: (d, d)),
        ("那天", lambda c, d: (d, d)),
        ("当日", lambda c, d: (d, d)),
        ("的那一天", lambda c, d: (d, d)),
        ("这天", lambda c, d: (d, d)),
        ("，当天", lambda c, d: (d, d)),
        ("那周", lambda c, d: week(d)),
        ("那一周", lambda c, d: week(d)),
        ("前7天", lambda c, d: (d - 7 * DAY, d - DAY)),
        ("后3天", lambda c, d: (d + DAY, d + 3 * DAY)),
        ("到昨天", lambda c, d: (d, TODAY - DAY)),
        ("之后", lambda c, d: (d + DAY, TODAY)),
    ]


@pytest.mark.parametrize("word,expected", _words(), ids=[w for w, _ in _words()])
@pytest.mark.parametrize("canonical", DAYS)
def test_every_word_around_a_day_works_with_every_day(canonical, word, expected):
    day = latest(canonical, TODAY)[0]
    want = expected(canonical, day)
    if word == "后3天" and DAYS[canonical][2]:  # after the days off
        last = days_of(canonical, day.year, span=False)[1]
        want = (last + DAY, last + 3 * DAY)
    if word == "之后" and want[0] > TODAY:
        pytest.skip("the day is yesterday or today")
    got = window(f"{canonical}{word}的销量", TODAY)
    assert got == iso((want[0], min(want[1], TODAY))), (canonical, word)


@pytest.mark.parametrize("canonical", DAYS)
def test_the_days_off_of_a_day_and_a_day_without_any(canonical):
    question = f"{canonical}期间的销量"
    if DAYS[canonical][2]:
        assert window(question, TODAY) == iso(latest(canonical, TODAY, span=True))
    else:  # how many days around it? asked
        assert unread(question, TODAY) != []


@pytest.mark.parametrize("canonical", DAYS)
def test_a_day_and_the_weekday_after_it_are_one_window(canonical):
    day = latest(canonical, TODAY)[0]
    if day.weekday() == 6 or day + DAY > TODAY:
        pytest.skip("the next day is in another week or still to come")
    weekday = "一二三四五六日"[(day + DAY).weekday()]
    assert window(f"{canonical}和周{weekday}的销量", TODAY) == iso((day, day + DAY))


@pytest.mark.parametrize("canonical", DAYS)
def test_a_day_of_the_year_named_still_to_come_is_labelled_so(canonical):
    # On the day before this year's day, 今年 names the one still to come.
    this_year = days_of(canonical, 2026)[0]
    before = this_year - DAY
    year_word = "今年" if before.year == this_year.year else "明年"
    record = corlith.parse(f"{year_word}{canonical}的销量", today=before)
    assert (record["start"], record["end"]) == iso((this_year, this_year))
    assert "尚未到来" in record["label_zh"]
    # Without a year the latest one begun.
    assert window(f"{canonical}的销量", before) == iso(latest(canonical, before))


@pytest.mark.parametrize("question,quoted", [
    ("植树节的销量", None),          # no such row: no window, no day of another row
    ("2021年冬至的销量", "冬至"),     # a solar term too near midnight to tell
    ("双11期间的销量", "双11"),
])
def test_what_the_calendar_does_not_hold_is_not_read_as_another_day(question, quoted):
    record = corlith.parse(question, today=TODAY)
    if quoted is None:
        assert record["is_default"]
    else:
        assert quoted in unread(question, TODAY)


@pytest.mark.parametrize("text", ["周五一共卖了多少", "卖了618件", "SKU-6180的销量", "国庆路仓库"])
def test_words_that_only_contain_a_name_are_no_day(text):
    record = corlith.parse(text, today=TODAY)
    assert record["is_default"] or "618" not in record["label_zh"], text


# --- the planner reads the names as their canonical ones ---------------------

@pytest.fixture(scope="module")
def flow():
    import tempfile
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry
    base = tempfile.mkdtemp()
    qm = QueryManager(base_dir=base)
    return lambda question: entry.run_flow(question, user_email="ops@example.com", base_dir=base, query_manager=qm)


@pytest.fixture(scope="module")
def plan(flow):
    def run(question):
        planned = flow(question)
        ref = (planned.get("execution_ref") or {}).get("corlith") or {}
        return planned.get("status"), ref.get("start"), ref.get("end")
    return run


@pytest.mark.parametrize("canonical,name", [(c, n) for c, n in NAMES if c != n], ids=[n for c, n in NAMES if c != n])
def test_every_name_plans_as_its_canonical_name(plan, canonical, name):
    assert plan(f"{name}的销售额") == plan(f"{canonical}的销售额")
    assert plan(f"{canonical}的销售额")[0] == "planned"


@pytest.mark.parametrize("question,today,expected", [
    ("11月1日到黑五的销量", D(2026, 12, 10), (D(2026, 11, 1), D(2026, 11, 27))),
    ("11月1日到黑五的销量", D(2026, 11, 20), (D(2026, 11, 1), D(2026, 11, 20))),   # 黑五 to come: up to today
    ("圣诞节到元旦的销量", D(2027, 1, 5), (D(2026, 12, 25), D(2027, 1, 1))),        # the first 元旦 after 圣诞
    ("感恩节到网一的订单量", D(2026, 11, 27), (D(2026, 11, 26), D(2026, 11, 27))),
    ("双11到双12的销量", D(2026, 12, 20), (D(2026, 11, 11), D(2026, 12, 12))),
])
def test_a_period_and_a_day_joined_by_to(question, today, expected):
    assert window(question, today) == iso(expected)
    assert unread(question, today) == []


# Words after a span that only point back at it (这几天, 这段时间), after
# every kind of span: two named days, a named day to a date, dates.
@pytest.mark.parametrize("back", ["这几天", "这段时间", "那几天", "这期间", "那段时间"])
@pytest.mark.parametrize("span,today,expected", [
    ("黑五到网一", D(2026, 12, 10), (D(2026, 11, 27), D(2026, 11, 30))),
    ("黑五到网一", D(2026, 11, 27), (D(2026, 11, 27), D(2026, 11, 27))),   # under way: up to today
    ("圣诞节到元旦", D(2027, 1, 5), (D(2026, 12, 25), D(2027, 1, 1))),
    ("感恩节到12月5日", D(2026, 12, 10), (D(2026, 11, 26), D(2026, 12, 5))),
    ("11月20日到25日", D(2026, 12, 10), (D(2026, 11, 20), D(2026, 11, 25))),
    ("2025年12月1日至2025年12月3日", D(2026, 12, 10), (D(2025, 12, 1), D(2025, 12, 3))),
    ("上周一到上周三", D(2026, 12, 10), (D(2026, 11, 30), D(2026, 12, 2))),
])
def test_words_that_point_back_at_a_span_are_that_span(span, back, today, expected):
    question = f"{span}{back}的销量"
    assert window(question, today) == iso(expected), question
    assert unread(question, today) == []


def weekend_of(day):
    """The weekend a day touches: Thursday or Friday the one after it, Monday
    the one before, a Saturday or Sunday its own; None midweek."""
    wd = day.weekday()
    if wd in (1, 2):
        return None
    if wd == 0:
        return day - 2 * DAY, day
    if wd == 6:
        return day - DAY, day
    return day, day + (6 - wd) * DAY


# Words that name the days off after a day: those days where it has them,
# else the day itself; asked for an official holiday whose days off move
# from year to year.
OFF_WORDS = ["放假那几天", "放假期间", "假期那几天", "假期", "放假的时候"]
DAYS_OFF_UNKNOWN = {"元旦", "清明节", "端午节", "中秋节"}


@pytest.mark.parametrize("word", OFF_WORDS)
@pytest.mark.parametrize("canonical", DAYS)
def test_the_days_off_after_a_day_or_the_day(canonical, word):
    question = f"{canonical}{word}的销量"
    if canonical in DAYS_OFF_UNKNOWN:
        assert unread(question, TODAY) != [], question
        return
    want = latest(canonical, TODAY, span=bool(DAYS[canonical][2]))
    assert window(question, TODAY) == iso(want), question
    assert unread(question, TODAY) == []


# Chinese words go with Chinese names, English with English.
WEEKENDS = [(c, n, w) for c, n in NAMES
            for w in ["{}周末的销量", "{}那个周末的订单", "{} weekend sales", "sales the weekend of {}"]
            if w.isascii() == n.isascii()]


@pytest.mark.parametrize("canonical,name,words", WEEKENDS, ids=[w.format(n) for _, n, w in WEEKENDS])
def test_the_weekend_of_a_day(canonical, name, words):
    day = latest(canonical, TODAY)[0]
    question = words.format(name)
    want = weekend_of(day)
    if want is None:  # midweek: which weekend? asked
        assert unread(question, TODAY) != []
    else:
        assert window(question, TODAY) == iso((want[0], min(want[1], TODAY))), question
        assert unread(question, TODAY) == []


ENGLISH = [(c, n) for c, n in NAMES if n.isascii() and not n.isdigit()]


@pytest.mark.parametrize("today", [TODAY, D(2027, 3, 1)], ids=str)
@pytest.mark.parametrize("canonical,name", ENGLISH, ids=[n for _, n in ENGLISH])
def test_english_words_before_a_day(canonical, name, today):
    day = latest(canonical, today)[0]
    monday = day - day.weekday() * DAY
    cases = [
        (f"sales on {name}", (day, day)),
        (f"revenue the week of {name} by country", (monday, min(monday + 6 * DAY, today))),
        (f"orders during {name}", latest(canonical, today, span=bool(DAYS[canonical][2]))),
    ]
    if canonical in DAYS_OFF_UNKNOWN:
        assert unread(cases[2][0], today) != [], cases[2][0]
        cases.pop()
    for question, want in cases:
        assert window(question, today) == iso(want), question
        assert unread(question, today) == [], question


# A country written before a day's name is part of the day: that country's
# day, and no filter; a country without such a day is asked about, never
# read as another country's.
@pytest.mark.parametrize("question,expected", [
    ("加拿大感恩节那天各品牌的销售额", (D(2026, 10, 12), D(2026, 10, 12))),
    ("加拿大的感恩节那周订单量", (D(2026, 10, 12), D(2026, 10, 18))),
    ("美国感恩节当天的销量", (D(2026, 11, 26), D(2026, 11, 26))),
    ("去年加拿大感恩节的毛利", (D(2025, 10, 13), D(2025, 10, 13))),
    ("orders on Canadian Thanksgiving 2025", (D(2025, 10, 13), D(2025, 10, 13))),
    ("US Memorial Day revenue", (D(2026, 5, 25), D(2026, 5, 25))),
    ("英国节礼日的销量", (D(2025, 12, 26), D(2025, 12, 26))),         # the same day everywhere
    ("加拿大劳动节的销量", (D(2026, 9, 7), D(2026, 9, 7))),
    ("日本母亲节的销量", (D(2026, 5, 10), D(2026, 5, 10))),
    ("法国的国庆那天销量", (D(2026, 7, 14), D(2026, 7, 14))),
    ("Japan's Golden Week revenue", (D(2026, 4, 29), D(2026, 5, 5))),
    ("お盆の売上", (D(2026, 8, 13), D(2026, 8, 16))),
    ("日本盂兰盆节期间的销量", (D(2026, 8, 13), D(2026, 8, 16))),
    ("亡灵节的销量", (D(2026, 11, 1), D(2026, 11, 2))),
    ("2021年海之日的销量", (D(2021, 7, 22), D(2021, 7, 22))),       # moved for the games
    ("2022年英国春季银行假日的销量", (D(2022, 6, 2), D(2022, 6, 2))),  # moved for the jubilee
])
def test_a_countrys_day(question, expected):
    assert window(question, TODAY) == iso(expected), question
    assert unread(question, TODAY) == []


@pytest.mark.parametrize("question", ["英国感恩节的销量", "德国独立日的订单", "UK Thanksgiving sales", "墨西哥母亲节的销量"])
def test_a_country_without_the_day_is_asked(question):
    assert unread(question, TODAY) != [], question


@pytest.fixture(scope="module")
def filters(flow):
    def run(question):
        planned = flow(question)
        template = (planned.get("execution_ref") or {}).get("query_template") or {}
        return planned.get("status"), sorted({f["field"] for f in template.get("filters") or []} - {"date_id"})
    return run


# The country is the day's where it picks the country's own day, and the
# site asked about where every site keeps the day on the same date.
@pytest.mark.parametrize("question,country_filter", [
    ("加拿大感恩节当天所有站点的销量", False),
    ("美国感恩节那周的销售额", False),
    ("日本敬老日的订单量", False),
    ("德国圣诞节的销量", True),
    ("日本春节期间的销量", True),
    ("Germany Black Friday orders", True),
])
def test_a_country_before_a_day_is_the_day_or_the_site(filters, question, country_filter):
    status, fields = filters(question)
    assert status == "planned", question
    assert ("country_name" in fields) == country_filter, (question, fields)
