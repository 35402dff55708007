"""A figure's name said as the topic or the side the figures come from (订单那边的,
毛利这块的, 订单侧): where to look, never a figure to add. Where the dataset's
name holds it (订单 of 订单销售趋势) it is that dataset; where none does, it is
asked. Asked after the word of topic itself (订单量那边多少) it is the figure."""

import journey_cases as jc
from journey_cases import C

MARGIN = "ROUND(1.0 * SUM(gross_profit) / NULLIF(1.0 * SUM(price), 0), 4) AS gross_margin"

CASES = [
    # the orders side named as the topic or in an aside: the order dataset's margin only
    C("毛利率（订单那边的）——上周各国", "c", "O",
      f"SELECT country_name, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY country_name", "上周"),
    C("上周订单那边的毛利率", "c", "O", f"SELECT {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}}", "上周"),
    C("上周订单这块毛利率各国家", "c", "O",
      f"SELECT country_name, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY country_name", "上周"),
    C("订单侧的毛利率，上个月，按品牌", "c", "O",
      f"SELECT brand_name, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY brand_name", "上月"),
    # the advertising as the topic: its spend
    C("广告那边的花费上周多少", "c", "A", "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}", "上周"),
    # the plan's one figure said as the topic: the figure asked
    C("销售额这块，上周各国", "c", "IO", jc.by("country_name"), "上周"),
    C("广告这块上周花了多少", "c", "A", "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}", "上周"),
    # the figure asked right after the word of topic: planned
    C("上周订单量那边多少", "c", "IO", jc.S_ORDERS, "上周"),
    C("上周订单那边多少", "c", "IO", jc.S_ORDERS, "上周"),
    # a figure's name as the topic that no dataset's name holds: asked, not added
    C("上周毛利这块的销售额", "c"),
    C("上周销量那边的销售额各国", "c"),
    C("上月订单那边的销售额按品牌，看即时综合数据集", "c"),
]

globals().update(jc.answer_checks(CASES))
