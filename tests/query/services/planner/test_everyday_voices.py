"""Everyday words of the ads, the stock and the day series: an ad type between
the grouping word and the campaigns (每个SP活动), the ads as the topic after a
site (德国站广告花了多少), the stock in the warehouses (仓里库存还有多少), what is
left after a field (每个仓库还剩多少), the change or a move of a day series
(每天可售变化, 看下周中有没有掉), and 下 of a look verb before a part of a
period (看下月中), which names no next week or month."""

import journey_cases as jc
from heldout13_cases import IO, IOA, JP, NOW, US, US_WH, ad, b, s, t
from heldout_cases import ACOS
from journey_cases import C

CASES = [
    # an ad type before the campaigns or the ad groups
    C("上周每个SP广告活动的点击量", "ads", "A", b("campaign_name", "clicks"), "上周"),
    C("按SP活动看近7天花费", "ads", "A", b("campaign_name", "ad_spend"), "近7天"),
    C("各SP广告组上周曝光", "ads", "A", b("ad_group_name", "impressions"), "上周"),
    C("上周每个SP活动的花费和ACOS", "ads", "A",
      f"SELECT campaign_name, SUM(ad_spend) AS ad_spend, {ACOS} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY campaign_name",
      "上周"),
    C("每个SB活动上周花了多少", "ads"),  # the ads held are SP ones
    # the ads named after a site, then a spending verb
    C("日本站广告上周烧了多少钱", "ads", IOA, win="上周", **ad(JP)),
    C("美国站的广告近7天投了多少", "ads", IOA, win="近7天", **ad(US)),
    # the stock in the warehouses, and what is left in each
    C("仓里库存还有多少", "wh", "V", s("available_qty"), NOW),
    C("仓库里的货还剩多少", "wh", "V", s("available_qty"), NOW),
    C("美西仓里库存还有多少", "wh", "V", s("available_qty", None, US_WH), NOW),
    C("每个仓库还剩多少库存", "wh", "V", s("available_qty", "warehouse_name"), NOW),
    # a day series' change, or whether it moved on some days
    C("近14天每天在途库存的变动", "wh", "V", b("date_id", "inbound_qty"), "近14天"),
    C("近7天每日订单量的波动", "amz", IO, b("date_id", "orders"), "近7天"),
    C("上个月每天销量，查下月中有没有涨", "amz", IO, b("date_id", "order_qty"), "上月"),
    C("上周每天销量，看下周末有没有涨", "amz", IO, b("date_id", "order_qty"), "上周"),
    # a change with no series nor period to compare with, and next week, stay asked
    C("上周销售额变化", "amz"),
    C("上周订单量有没有掉", "amz"),
    C("看下周中的销量", "amz"),
]

globals().update(jc.answer_checks(CASES))
