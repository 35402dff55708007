"""English as Chinese-speaking sellers write it: each turn of Chinese word
order (a bare verb with the amount at the end, most high, who sell more,
X site, order number, can sell, give me look) and each English word around
a clear question that carries nothing of it (did we book, a name's products,
an occasion before a colon, a hedge) plans as its Chinese twin. What the
catalogue lacks is still asked, and a negation, an order or a count is kept."""
import json

import pytest

from harbex.query.services.planner import kestrun
from test_language_rows import shape  # noqa: F401  (a fixture)


def normal(node):
    # A set of values is the same set in any order (Germany and UK, 德国和英国).
    if isinstance(node, dict):
        return {k: normal(v) for k, v in node.items()}
    if isinstance(node, list):
        items = [normal(v) for v in node]
        return sorted(items, key=repr) if all(isinstance(v, str) for v in items) else items
    return node


def planned(shape, question):
    status, dataset, template, templates = shape(question)
    return status, dataset, normal(json.loads(template)), normal(json.loads(templates))


# A bare verb of selling after the place or the value, the amount at the end: 卖了多少 is the pieces,
# 卖了多少钱 the amount.
SOLD_HOW_MANY = [
    ("yesterday UK sell how many", "昨天英国卖了多少"),
    ("this week Temu sold how many pieces", "本周Temu卖了多少件"),
    ("Canada last week sell how much money", "上周加拿大卖了多少钱"),
    ("北岸 this month sell how many pcs", "本月北岸卖了多少件"),
    ("last 7 days Walmart sell how many orders", "近7天沃尔玛卖了多少单"),
    ("Amazon yesterday selling how much money ah", "昨天亚马逊卖了多少钱"),
    ("last month each country sell how many", "上个月各国家卖了多少"),
    ("Temu last week sell how many hor", "上周Temu卖了多少"),
]

# A figure and its amount at the end of the clause.
FIGURE_HOW_MUCH = [
    ("last week profit how much", "上周毛利多少"),
    ("today orders how many", "今天订单量多少"),
    ("last month each brand sales how much", "上个月各品牌销售额多少"),
    ("UK yesterday units how many", "昨天英国销量多少"),
    ("last week UK have how many orders", "上周英国有多少订单"),
    ("last month sales is how much", "上个月销售额是多少"),
    ("last week each country orders except US how many", "上周除美国以外各国家订单量"),
]

# Superlatives made with most, the field before or after.
MOST_HIGH = [
    ("which country profit most high last week", "上周哪个国家毛利最高"),
    ("last month which platform orders most low", "上个月哪个平台订单量最低"),
    ("this month which brand sell most good", "本月哪个品牌卖得最好"),
    ("last week which store units most low", "上周哪个渠道销量最低"),
    ("yesterday which ad group ACOS most low", "昨天哪个广告组ACOS最低"),
    ("this year which department sales most many", "今年哪个部门销售额最高"),
    ("top 3 brand sales most high last month", "上个月销售额前3的品牌"),
]

# Who or which with a comparative: the values named, one row each.
WHO_MORE = [
    ("Germany and UK last week who sell more", "上周德国和英国谁卖得多"),
    ("this month Amazon and Walmart sales who more high", "本月亚马逊和沃尔玛销售额谁高"),
    ("TikTok and Temu yesterday orders which more", "昨天TikTok和Temu订单量哪个多"),
    ("US and Canada last month profit who is higher", "上个月美国和加拿大毛利谁高"),
    ("北岸 and 柯洛森 last week who sold more", "上周北岸和柯洛森谁卖得多"),
]

# A country's site or station.
SITE = [
    ("UK site yesterday orders", "昨天英国站订单量"),
    ("last week Germany station sales", "上周德国站销售额"),
    ("the US site this month profit", "本月美国站毛利"),
    ("Canada site last 7 days units", "近7天加拿大站销量"),
    ("Japan site last month sell how much money", "上个月日本站卖了多少钱"),
]

# Figures named the Chinese way.
CALQUED_FIGURES = [
    ("last month each country order count", "上个月各国家订单量"),
    ("yesterday Amazon orders num", "昨天亚马逊订单量"),
    ("last week each country order numbers", "上周各国家订单量"),
    ("this week each brand sell number", "本周各品牌销量"),
    ("last month sell money by platform", "上个月各平台销售额"),
    ("each warehouse can sell stock now", "现在各仓库可售库存"),
    ("Japan warehouse on the way stock now", "现在日本仓在途库存"),
    ("now each warehouse on the way how many", "现在各仓库在途多少"),
    ("UK profit rate last month", "上个月英国毛利率"),
]

# A percentage of a figure in percent.
HOW_MUCH_PERCENT = [
    ("last week gross margin how much percent", "上周毛利率多少"),
    ("this month ACOS how much %", "本月ACOS多少"),
    ("each brand margin last month what percent", "上个月各品牌毛利率多少"),
    ("Germany ACOS last 7 days how many percent", "近7天德国站ACOS多少"),
    ("UK profit rate last month how much percent", "上个月英国毛利率多少"),
]

# Each day, week or month.
EVERY_DAY = [
    ("last week every day orders", "上周每天订单量"),
    ("this month each day sales", "本月每天销售额"),
    ("last 8 weeks every week profit", "近8周每周毛利"),
    ("this year every month units", "今年每月销量"),
    ("last 30 day every day sales give me look", "近30天每天销售额"),
]

# A request in Chinese word order.
REQUESTS = [
    ("last week each brand sales give me see", "上周各品牌销售额"),
    ("help me check yesterday Temu orders", "昨天Temu订单量"),
    ("let me see this month profit by country", "本月各国家毛利"),
    ("last month sales and profit each platform put together see", "上个月各平台销售额和毛利"),
    ("UK last week units help me look look", "上周英国销量"),
    ("show me look yesterday orders each country", "昨天各国家订单量"),
    ("I want know yesterday orders by platform", "昨天各平台订单量"),
    ("gimme sales by brand last week", "上周各品牌销售额"),
    ("lemme see profit by country this month", "本月各国家毛利"),
]

# Verbs of booking and closing with their auxiliaries.
BOOKING = [
    ("How much in sales did we book yesterday?", "昨天销售额多少"),
    ("how much revenue did we bring in last month", "上个月销售额多少"),
    ("what did sales close at last month", "上个月销售额多少"),
    ("how many orders did we get yesterday", "昨天订单量多少"),
    ("what gross profit have we booked this month", "本月毛利多少"),
    ("units we racked up in Germany last week", "上周德国销量"),
]

# A name's or a possessive's goods.
GOODS_OF = [
    ("which brand's items sold best last month", "上个月哪个品牌卖得最好"),
    ("each department's products sales last month", "上个月各部门销售额"),
    ("Temu goods orders yesterday", "昨天Temu订单量"),
    ("北岸 products sales last month", "上个月北岸销售额"),
    ("Walmart items units last week", "上周沃尔玛销量"),
]

# An occasion before a colon or a dash.
OCCASIONS = [
    ("For the board deck: gross profit by platform last quarter", "上季度各平台毛利"),
    ("Ahead of the weekly sync: orders by country last week", "上周各国家订单量"),
    ("Quick one for finance: total sales last month", "上个月销售额合计"),
    ("Before tomorrow's meeting: ad spend by campaign last 7 days", "近7天各广告活动广告花费"),
    ("For my boss - units by brand this month", "本月各品牌销量"),
    ("Prep for the Monday standup: sales by day last week", "上周每天销售额"),
    ("For the monthly business review: sales by platform last month", "上个月各平台销售额"),
    ("FYI for leadership - orders by country last week", "上周各国家订单量"),
]

# A greeting and whom it is sent to.
GREETINGS = [
    ("Hi team, sales by country last month", "上个月各国家销售额"),
    ("Morning! orders by platform yesterday", "昨天各平台订单量"),
    ("Hey all - units by brand last week", "上周各品牌销量"),
    ("Good morning everyone, gross profit by department this month", "本月各部门毛利"),
    ("hello there: ad spend by campaign yesterday", "昨天各广告活动广告花费"),
]

# Hedges and courtesy.
HEDGES = [
    ("if possible, sales by country last month when you get a chance", "上个月各国家销售额"),
    ("roughly how many orders did we get yesterday", "昨天订单量多少"),
    ("no rush, units by platform last week", "上周各平台销量"),
    ("ballpark profit last month by brand", "上个月各品牌毛利"),
    ("quick one: sales last week by country, thanks in advance", "上周各国家销售额"),
    ("do you know last month Germany sales", "上个月德国销售额"),
    ("any idea how many orders UK did yesterday", "昨天英国订单量多少"),
    ("just checking, how many units did Temu sell last week", "上周Temu卖了多少件"),
]

TABLES = (SOLD_HOW_MANY + FIGURE_HOW_MUCH + MOST_HIGH + WHO_MORE + SITE + CALQUED_FIGURES + HOW_MUCH_PERCENT
          + EVERY_DAY + REQUESTS + BOOKING + GOODS_OF + OCCASIONS + GREETINGS + HEDGES)


@pytest.mark.parametrize("english, chinese", TABLES)
def test_english_in_chinese_word_order_plans_as_its_chinese_twin(shape, english, chinese):
    assert shape(chinese)[0] == "planned", chinese
    assert planned(shape, english) == planned(shape, chinese), (english, kestrun._read_writing(english)[0])


# What the catalogue lacks stays asked: a rate it has no field for, a value it does not hold, a share of
# a figure that is no percentage, an occasion that names a value.
@pytest.mark.parametrize("question", [
    "last week return rate how much",
    "click rate last week how much percent",
    "last month ROAS which campaign most high",
    "last week conversion most high which ASIN",
    "Shopee last month sell how many",
    "France site last week sales",
    "For France: sales last month",
    "Hi Shopee team, sales last month",
    "last month sales how much percent",
    "we can sell how many now",
    "what percent of total margin is Temu last month",
])
def test_what_the_catalogue_lacks_stays_asked(shape, question):
    assert shape(question)[0] != "planned", question


# English written as English keeps its own reading: an amount that a noun or a verb follows, a verb after
# a modal, a time word before a colon, a quote.
@pytest.mark.parametrize("text", [
    "how many orders did Germany do in the last 7 days",
    "how much did we sell in germany last month",
    "which developer sold the most units in November",
    "Before Christmas: sales by day",
    "on that day",
    "morning sales, last week",
    "what is the order number of the Temu refund",
    'sales for "sell how many" last month',
])
def test_english_english_reads_as_typed(text):
    assert kestrun._read_writing(text)[0] == text
