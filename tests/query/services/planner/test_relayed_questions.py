"""A question an agent relays for its seller, in a frame of its own: who asks
(the user, the seller, the boss, 卖家, 客户), on whose behalf (代…提问, 替…问一句,
relaying for, on behalf of), what they want (wants, would like, 想看) and a quoted
original (用户原话是「…」) whose inside is the question. The frame is language:
the seller who asks is no sales person, while a grouping by seller still
groups. What the relayed question names that the catalogue lacks stays asked.
Also a seller's remarks beside the figure: 爆单没 asked yes or no, and a
period's 多少钱 as the money taken."""

import journey_cases as jc
from heldout13_cases import DE, DESC, IO, JP, NOW, TT, US, b, rk, s, t
from heldout_cases import ACOS, AMAZON
from journey_cases import C

CASES = [
    # Chinese frames: the party and its verb, a lead of relaying, a quoted original, the agent's own ask
    C("卖家想看上个月各国家的销量", "relay", IO, b("country_name", "order_qty"), win="上月"),
    C("替老板问一下：昨天亚马逊的订单量是多少", "relay", IO, t("orders", AMAZON), win="昨天"),
    C("客户原话：“上周美国站销售额多少”", "relay", IO, t("price", US), win="上周"),
    C("我是你的电商数据助手，帮卖家查一下近7天的毛利", "relay", IO, t("gross_profit"), win="近7天"),
    C("代商家提问：本周各品牌销售额", "relay", IO, b("brand_name", "price"), win="本周"),
    C("用户的原问题是「近30天TikTok卖了多少件」", "relay", IO, t("order_qty", TT), win="近30天"),
    C("店主想知道上周各渠道毛利，请给出对应数据", "relay", IO, b("channel_name", "gross_profit"), win="上周"),
    C("客户问题：上周美国站销量多少", "relay", IO, t("order_qty", US), win="上周"),
    C("客户说：上周美国站销量多少", "relay", IO, t("order_qty", US), win="上周"),
    C('The user said: "last week\'s orders in Japan"', "relay", IO, t("orders", JP), win="上周"),
    # English frames
    C("The boss asked for last month's sales by platform.", "relay", IO, b("platform_name", "price"), win="上月"),
    C("Forwarding from the shop owner: units sold last week in the US", "relay", IO, t("order_qty", US),
      win="上周"),
    C("The merchant needs the top 3 brands by gross profit last quarter.", "relay", IO,
      b("brand_name", "gross_profit", order=DESC, limit=3), win="上季度"),
    C("On behalf of my client, orders in Germany yesterday", "relay", IO, t("orders", DE), win="昨天"),
    C("The seller's question: gross profit by brand last month", "relay", IO, b("brand_name", "gross_profit"),
      win="上月"),
    C("My boss wants to know the ACOS of each campaign last week.", "relay", "A", rk(ACOS, "campaign_name"),
      win="上周"),
    C("Our client would like available stock by warehouse in the current snapshot.", "relay", "V",
      s("available_qty", "warehouse_name"), win=NOW),
    # the seller who asks is no grouping; a grouping by seller still is one
    C("Last month's sales by seller", "relay", "O", b("team_username", "price"), win="上月"),
    C("The seller wants last month's sales by sales rep.", "relay", "O", b("team_username", "price"), win="上月"),
    # remarks beside the figure
    C("上周美国站有没有爆单，订单量多少", "relay", IO, t("orders", US), win="上周"),
    C("昨天卖爆了没有，销量多少", "relay", IO, t("order_qty"), win="昨天"),
    C("上周一共多少钱？", "relay", IO, t("price"), win="上周"),
    # still asked: what the relayed question names that the catalogue lacks
    C("The seller wants last week's refund rate by campaign.", "relay"),
    C("The user asks how many page views the listing got yesterday.", "relay"),
    C("卖家想看上月西班牙站的销售额", "relay"),
    C("替客户问一句：上个月客户数是多少", "relay"),
    C("用户原话是「看看上月火星站卖了几件」", "relay"),
    C("这个月运费多少钱", "relay"),
]

globals().update(jc.answer_checks(CASES))
