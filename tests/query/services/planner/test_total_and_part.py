"""A total and a part of it, and a count said after a word of several values.

A figure asked whole and then a part of it (上周毛利多少，其中柯洛森多少; 一共卖了
多少，英国站有多少; orders last week, of which how many were TikTok) asks for the
total and for the part: one query holds only one of them, so the question is
asked back with both readings, never answered with the part alone. A value
said inside the scope of another (美国站里面TikTok) is no part of a total.

A count or 各 between a word of several values' names and the field's noun
(露营灯三个活动, 户外水壶各个活动) asks for a row per value, as a count after
values named one by one does (美国和日本两个国家); a count that is not the
number of the values (露营灯四个活动, Aurora和北岸三个品牌) is asked."""

import pytest

import journey_cases as jc
from heldout_cases import FRESH_DAYS
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

LIGHT = ("SP-露营灯-品牌", "SP-露营灯-手动", "SP-露营灯-自动")
EARBUDS = ("SP-蓝牙耳机-品牌", "SP-蓝牙耳机-手动", "SP-蓝牙耳机-自动")
CHARGER = ("SP-车载充电器-品牌", "SP-车载充电器-手动", "SP-车载充电器-自动")
BOTTLE = ("SP-户外水壶-品牌", "SP-户外水壶-手动", "SP-户外水壶-自动")
ANC = ("SP-降噪耳机-品牌", "SP-降噪耳机-手动", "SP-降噪耳机-自动")


def listed(values):
    return ", ".join(f"'{v}'" for v in values)


def per_campaign(metric, values):
    return (f"SELECT campaign_name, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}"
            f" AND campaign_name IN ({listed(values)}) GROUP BY campaign_name")


def over_campaigns(metric, values):
    return f"SELECT SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}} AND campaign_name IN ({listed(values)})"


ACOS_PER_CAMPAIGN = ("SELECT campaign_name, ROUND(1.0 * SUM(ad_spend) / NULLIF(1.0 * SUM(ad_sales), 0), 4) AS acos"
                     f" FROM {{t}} WHERE {{d}} AND {{w}} AND campaign_name IN ({listed(ANC)}) GROUP BY campaign_name")

CASES = [
    # ---- a total and a part of it: asked, both readings offered
    C("上周毛利多少，其中柯洛森多少", "part"),
    C("近7天订单量是多少？这当中Walmart的有几单", "part"),
    C("上个月卖了多少件，这其中德国的呢", "part"),
    C("昨天的广告费，里面十二部花了多少", "part"),
    C("本月销售额一共多少，英国站有多少", "part"),
    C("上月总共出了多少单，TikTok有多少", "part"),
    C("上季度销量，其中美国和德国分别多少", "part"),
    C("上月总订单量多少，英国多少", "part"),
    C("上周毛利多少，Temu呢", "part"),
    C("orders last week, of which how many were TikTok", "part"),
    C("total gross profit this month and how much of it was Germany", "part"),
    # a share of the total has no field of its own
    C("上周销售额，其中Aurora占比多少", "part"),
    # ---- no total: a value inside another's scope, a total alone, a total split by a field
    C("上周美国站里面TikTok的销量", "part", "IO",
      "SELECT SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w} AND country_name = '美国'"
      " AND platform_name = 'TikTok'", "上周"),
    C("上个月美国一共卖了多少钱", "part", "IO",
      "SELECT SUM(price) AS price FROM {t} WHERE {d} AND {w} AND country_name = '美国'", "上月"),
    C("近7天订单量一共多少", "part", "IO", jc.S_ORDERS, "近7天"),
    # ---- a count after a word of several campaigns' names: a row each
    C("上周露营灯三个活动的花费", "count", "A", per_campaign("ad_spend", LIGHT), "上周"),
    C("本月蓝牙耳机的3个广告活动点击量", "count", "A", per_campaign("clicks", EARBUDS), "本月"),
    C("近7天车载充电器几个活动的曝光量", "count", "A", per_campaign("impressions", CHARGER), "近7天"),
    C("上周户外水壶各个活动的广告订单量", "count", "A", per_campaign("ad_orders", BOTTLE), "上周"),
    C("上个月降噪耳机这三个campaign的ACOS", "count", "A", ACOS_PER_CAMPAIGN, "上月"),
    # no count, or a total word with it: the campaigns the word picks out, as one total
    C("上周露营灯三个活动加起来花了多少", "count", "A", over_campaigns("ad_spend", LIGHT), "上周"),
    C("上周露营灯相关的活动花费", "count", "A", over_campaigns("ad_spend", LIGHT), "上周"),
    C("近7天蓝牙耳机活动的点击量", "count", "A", over_campaigns("clicks", EARBUDS), "近7天"),
    # values named one by one, with their count: a row each
    C("上周美国和日本两个国家的销量", "count", "IO",
      "SELECT country_name, SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w}"
      " AND country_name IN ('美国', '日本') GROUP BY country_name", "上周"),
    # ---- a count that is not the number of the values: asked
    C("上周露营灯四个活动的花费", "count"),
    C("近7天降噪耳机两个活动的点击量", "count"),
    C("上周Aurora和北岸三个品牌的销售额", "count"),
]

globals().update(jc.answer_checks(CASES, "test_total_and_part_and_counted_values", days=FRESH_DAYS))


@pytest.mark.parametrize("question,value", [
    ("上月销量，其中美国多少", "美国"),
    ("本月销售额一共多少，英国站有多少", "英国"),
    ("total sales last month, and how much of it was the US", "US"),
])
def test_the_ask_names_the_total_and_the_part(question, value, flow):
    out = flow(question)
    assert out["status"] == "clarify_required"
    asked = " ".join(out["model_view"]["pending_confirmations_zh"])
    assert "总数" in asked and f"只看「{value}」的部分" in asked


def test_a_miscount_offers_the_values_the_word_picks_out(flow):
    out = flow("上周露营灯四个活动的花费")
    asked = " ".join(out["model_view"]["clarification_messages_zh"])
    assert "名称含「露营灯」的有3个取值" in asked and "说的是4个" in asked
    assert all(v in asked for v in LIGHT)
