"""A currency named as a part of the orders (欧元那部分, 日元那块, 英镑的原币, the
EUR part) narrows the rows to that currency and keeps each amount in it; a
verb of converting (折欧元, 按欧元算, in EUR) still shows the amounts in the
currency named, and 原币 beside a conversion keeps both columns.

A platform restated by a store word after 这个/那个 (沃尔玛那个账号, TikTok这家店)
is that platform: no grouping and nothing asked."""

import journey_cases as jc
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (flow: the fixture)


def part(code, metric="price_original"):
    return (f"SELECT currency, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}} AND currency = '{code}'"
            " GROUP BY currency")


CASES = [
    # a currency as a part of the orders, with the original amount: the rows of that currency
    C("上月欧元那部分的原币销售额", "c", "O", part("EUR"), "上月"),
    C("欧元那部分的原币销售额上月", "c", "O", part("EUR"), "上月"),
    C("欧元的原币销售额上月多少", "c", "O", part("EUR"), "上月"),
    C("上周英镑的原币销售额是多少", "c", "O", part("GBP"), "上周"),
    C("上个月美元那块的原币毛利", "c", "O", None),
    # a verb of converting: the amounts shown in that currency, every row counted
    C("上月折欧元销售额", "c", "IO", f"SELECT SUM(price / {jc.EUR}) AS price FROM {{t}} WHERE {{d}} AND {{w}}", "上月"),
    C("上月按欧元算的销售额", "c", "IO", f"SELECT SUM(price / {jc.EUR}) AS price FROM {{t}} WHERE {{d}} AND {{w}}", "上月"),
    C("last month sales in eur", "c", "IO", f"SELECT SUM(price / {jc.EUR}) AS price FROM {{t}} WHERE {{d}} AND {{w}}", "上月"),
    # both the original amount and the converted one: two columns per currency
    C("上月原币销售额和折欧元销售额", "c", "O",
      f"SELECT currency, SUM(price / {jc.EUR}) AS price, SUM(price_original) AS price_original FROM {{t}}"
      " WHERE {d} AND {w} GROUP BY currency", "上月"),

    # a platform, then 这个/那个 and a store word: the platform restated
    C("沃尔玛那个账号昨天销量", "c", "IO", "SELECT SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w}"
      " AND platform_name = 'Walmart'", "昨天"),
    C("TikTok这家店上周毛利", "c", "IO", "SELECT SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " AND platform_name = 'TikTok'", "上周"),
    C("上周VC那个店铺的订单量", "c", "IO", "SELECT SUM(orders) AS orders FROM {t} WHERE {d} AND {w}"
      " AND platform_name = 'Amazon-VC'", "上周"),
]

globals().update(jc.answer_checks(CASES))
