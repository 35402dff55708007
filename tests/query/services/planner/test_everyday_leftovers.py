"""Everyday wordings read by their kind: a currency left out of an
original-currency question is the currency field's value (原币销售额，日元的不要);
the rows' own currencies said in English (sales in their own currency); what a
subject sold asked with what (what did Germany sell last week: the money
taken; the most of it names no grouping and stays asked); a count after the
goods a selling verb describes (卖出去的有多少件); a Taglish done verb after its
count (ilang pcs ang na-sell); May as the month after a preposition of a period
or before a day, and as the modal before its subject (may I see); a named day
said with the week that holds it (上周的黑五, Cyber Monday last week)."""

import datetime

import pytest

import journey_cases as jc
from harbex.query.services.planner import corlith
from heldout13_cases import DE, IO, JP, TT, UK, b, eq, ne, original, t
from journey_cases import C

CASES = [
    # a currency left out where the amounts are the rows' own: a value of the currency field
    C("上个月各币种原币销售额，日元的去掉", "currency", "O", original(ne("currency", "JPY")), "上月"),
    C("上月原币销售额，不要美元", "currency", "O", original(ne("currency", "USD")), "上月"),
    C("上月原币销售额，不要英镑的", "currency", "O", original(ne("currency", "GBP")), "上月"),
    C("上月不含欧元的原币销售额", "currency", "O", original(ne("currency", "EUR")), "上月"),
    C("上月原币销售额 刨掉英镑", "currency", "O", original(ne("currency", "GBP")), "上月"),
    C("上个月原币销售额，除了美金", "currency", "O", original(ne("currency", "USD")), "上月"),
    C("上月各币种原币销售额，欧元和日元除外", "currency", "O",
      original("currency NOT IN ('EUR', 'JPY')"), "上月"),
    C("last month's original currency sales, excluding JPY", "currency", "O", original(ne("currency", "JPY")), "上月"),
    # narrowed to a currency there, a list whole; a conversion said not wanted filters nothing
    C("上月各币种原币销售额，只看欧元", "currency", "O", original(eq("currency", "EUR")), "上月"),
    C("上月原币销售额 仅看英镑和日元", "currency", "O", original("currency IN ('GBP', 'JPY')"), "上月"),
    C("original currency sales last month, only USD and EUR", "currency", "O",
      original("currency IN ('USD', 'EUR')"), "上月"),
    C("上月原币销售额，不要换算成美元", "currency", "O", original(), "上月"),
    C("上月原币销售额，不用折美元", "currency", "O", original(), "上月"),
    # the rows' own currencies as the basis the sales are counted on: no grouping by 原币
    C("上月销售额按原币算", "currency", "O", original(), "上月"),
    C("上月各国家销售额，以原币计", "currency", "O",
      "SELECT country_name, currency, SUM(price_original) AS price_original FROM {t} WHERE {d} AND {w}"
      " GROUP BY country_name, currency", "上月"),
    # the rows' own currencies in English
    C("local currency sales by currency last month", "currency", "O", original(), "上月"),
    C("last month revenue in their own currencies", "currency", "O", original(), "上月"),
    C("sales in original currency for Germany last month", "currency", "O", original(DE), "上月"),
    # what a subject sold, asked as a total: the money taken
    C("what did Japan sell yesterday", "sold", IO, t("price", JP), "昨天"),
    C("What has the UK sold this month?", "sold", IO, t("price", UK), "本月"),
    C("what did Germany sell last week by brand", "sold", IO, b("brand_name", "price", DE), "上周"),
    C("may I see what did Germany sell last week", "sold", IO, t("price", DE), "上周"),
    # the count after the goods a selling verb describes, and the count before the verb
    C("上周卖出去的有多少件", "count", IO, t("order_qty"), "上周"),
    C("德国站上周卖出的总共多少个", "count", IO, t("order_qty", DE), "上周"),
    C("上周卖掉的货一共几件", "count", IO, t("order_qty"), "上周"),
    C("上周售出的有多少单", "count", IO, t("orders"), "上周"),
    C("上周多少件卖出去了", "count", IO, t("order_qty"), "上周"),
    # a Taglish done verb after the count it is asked by
    C("ilang pcs ang nag-sell natin last week", "taglish", IO, t("order_qty"), "上周"),
    C("magkano ang na-sell ng Germany last week?", "taglish", IO, t("price", DE), "上周"),
    C("ilang pcs po ang nabenta sa TikTok noong isang linggo", "taglish", IO, t("order_qty", TT), "上周"),
    # May: the modal before its subject (the month is read below)
    C("may I see last week sales", "may", IO, t("price"), "上周"),
    C("May we get the orders for last month by country?", "may", IO, b("country_name", "orders"), "上月"),
    # still asked: a figure sold the most of names no grouping; a currency left out with no
    # original-currency amount may be one to show the figures in; a modal May alone
    C("what did Germany sell the most of last week", "sold"),
    C("what did the US sell the best last month", "sold"),
    C("上月销售额不要美元", "currency"),
    C("may sales", "may"),
]

globals().update(jc.answer_checks(CASES))


# May after a preposition of a period or before a day is the month; before a year it is read as the
# month of that year; since May and a bare May stay as they were (since is read with the months it
# knows, a bare May may be the modal).
MAY = [
    ("sales for may", datetime.date(2026, 12, 30), ("2026-05-01", "2026-05-31")),
    ("gross profit of May by country", datetime.date(2027, 3, 2), ("2026-05-01", "2026-05-31")),
    ("orders in may", datetime.date(2026, 6, 20), ("2026-05-01", "2026-05-31")),
    ("sales on may 5", datetime.date(2026, 12, 30), ("2026-05-05", "2026-05-05")),
    ("May 3rd orders", datetime.date(2026, 4, 1), ("2025-05-03", "2025-05-03")),
    ("gross profit for May 2025", datetime.date(2026, 12, 30), ("2025-05-01", "2025-05-31")),
]


@pytest.mark.parametrize("question,today,days", MAY, ids=[m[0] for m in MAY])
def test_may_after_a_preposition_or_before_a_day_is_the_month(question, today, days):
    record = corlith.parse(question, today=today)
    assert (str(record["start"]), str(record["end"])) == days, record["label_zh"]


@pytest.mark.parametrize("question", ["may I see the sales for last week", "for may we see sales", "may sales"])
def test_may_before_its_subject_or_alone_is_no_month(question):
    record = corlith.parse(question, today=datetime.date(2026, 12, 30))
    assert record["is_default"] or "05" not in str(record["start"]), record["label_zh"]


# The week said with a named day: the day of that week; a week that does not hold it is asked.
DAY_IN_A_WEEK = [
    ("上周的黑五销售额", datetime.date(2026, 12, 2), ("2026-11-27", "2026-11-27")),
    ("这周黑五的订单量", datetime.date(2026, 11, 29), ("2026-11-27", "2026-11-27")),
    ("Cyber Monday sales last week", datetime.date(2026, 12, 8), ("2026-11-30", "2026-11-30")),
    ("Black Friday orders this week", datetime.date(2026, 11, 28), ("2026-11-27", "2026-11-27")),
    ("last week's Black Friday orders", datetime.date(2025, 12, 3), ("2025-11-28", "2025-11-28")),
    ("上周圣诞节的销量", datetime.date(2026, 12, 30), ("2026-12-25", "2026-12-25")),
]


@pytest.mark.parametrize("question,today,days", DAY_IN_A_WEEK, ids=[d[0] for d in DAY_IN_A_WEEK])
def test_a_named_day_with_its_week_is_that_days(question, today, days):
    record = corlith.parse(question, today=today)
    assert (str(record["start"]), str(record["end"])) == days, record["label_zh"]


@pytest.mark.parametrize("question,today", [
    ("上周的黑五销售额", datetime.date(2026, 12, 30)),              # last week holds no Black Friday
    ("Cyber Monday sales last week", datetime.date(2026, 11, 30)),  # it is this week's
    ("这周的圣诞节销量", datetime.date(2026, 12, 21)),              # not come yet
    ("Cyber Monday sales vs last week", datetime.date(2026, 12, 4)),  # a second period, no qualifier
])
def test_a_week_that_does_not_hold_the_day_leaves_a_word_unread(question, today):
    kinds = [kind for _, _, kind in corlith._time_spans(question, today=today)]
    assert "unread" in kinds or kinds.count("window") > 1 or "comparison" in kinds, kinds
