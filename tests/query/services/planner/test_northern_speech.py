"""North-Eastern, Beijing and Tianjin speech read by its class: 整 as the verb of
doing and showing (整出来, 整明白, 整前三; 整月 and 整体 keep their meaning), a
degree word before a verdict (倍儿火, 忒多了) or before the pick of 哪个 (销量嘎嘎高的
是哪个), 介 for 这 before a period, 今儿/昨儿 with 甭算 leaving today out, 就成
closing a choice, interjections (啥玩意儿, 嘛情况), a word waving the rest aside
(甭管那么多), and the speaker's aside on themselves or the past (压根没看过…,
啥时候开始跌的？) before the real request. A verdict before a field, a figure
the catalogue lacks beside these words, and a degree with no pick stay asked."""

import journey_cases as jc
from heldout13_cases import DESC, IO, IOA, JP, NOW, UK, US, US_WH, ad, b, eq, rk, s, t
from heldout_cases import AMAZON, MARGIN
from journey_cases import C

CASES = [
    # 整 as the verb of showing; 整月 and 整体 as written
    C("压根没关注过亚马逊，上个月亚马逊的销售额给我整出来", "verb", IO, t("price", AMAZON), win="上月"),
    C("从来没看过这个，上周日本站毛利率整出来", "verb", "O", rk(MARGIN, None, JP), win="上周"),
    C("上个月订单量整前三的品牌", "verb", IO, b("brand_name", "orders", order=DESC, limit=3), win="上月"),
    C("介礼拜各平台订单量，整个表", "verb", IO, b("platform_name", "orders"), win="本周"),
    C("上个月整月的销售额", "verb", IO, t("price"), win="上月"),
    # 介 for 这, 今儿 for 今天, 甭算 leaving today out
    C("介月德国站毛利多少", "this", IO, t("gross_profit", eq("country_name", "德国")), win="本月"),
    C("二部介月毛利忒低了，到底多少", "this", IO, t("gross_profit", eq("dept_name", "二部")), win="本月"),
    C("介会儿美西仓可售多少", "this", "V", s("available_qty", None, US_WH), win=NOW),
    C("甭算今儿个，本月各国家销售额", "today", IO, b("country_name", "price"), win="本月..昨天"),
    C("最近七天的订单量，不用算今天", "today", IO, t("orders"), win="近7天..昨天"),
    C("嘛情况，昨儿订单量咋这么低，多少", "today", IO, t("orders"), win="昨天"),
    # degrees: a verdict closing its clause is a remark; before the pick of 哪个, the top one
    C("上周美国站倍儿火吧，销售额多少", "degree", IO, t("price", US), win="上周"),
    C("推广花的钱贼多，近7天花了多少", "degree", IOA, **ad(), win="近7天"),
    C("上周各品牌销量忒多了，哪个品牌最多，头一名就成", "degree", IO,
      b("brand_name", "order_qty", order=DESC, limit=1), win="上周"),
    C("上个月销量嘎嘎高的是哪个渠道", "degree", IO, b("channel_name", "order_qty", order=DESC, limit=1), win="上月"),
    C("上个月哪个国家销量巨高，前三个就成", "degree", IO,
      b("country_name", "order_qty", order=DESC, limit=3), win="上月"),
    # verdicts and interjections around the request
    C("什么玩意，近7天广告费才这么点？给我整出来", "verdict", IO, t("advertising_fee"), win="近7天"),
    C("上周美国站销量就这么点儿啊，各品牌多少", "verdict", IO, b("brand_name", "order_qty", US), win="上周"),
    C("甭管那么多，上礼拜英国站销量多少", "verdict", IO, t("order_qty", UK), win="上周"),
    C("啥时候开始跌的？近30天每天的订单量瞅瞅", "aside", IO, b("date_id", "orders"), win="近30天"),
    C("压根儿没看过美国站，上个月德国站销售额", "aside", IO, t("price", eq("country_name", "德国")), win="上月"),
    # still asked: a verdict or a degree on a field (a condition), no figure, 倍 of 倍数, a figure the
    # catalogue lacks beside an aside
    C("倍儿火的那几个品牌上个月销售额", "asked"),
    C("上个月毛利贼拉高的品牌", "asked"),
    C("沃尔玛贼火", "asked"),
    C("上个月销量倍数是多少", "asked"),
    C("压根没看过退款率，上个月退款率多少", "asked"),
]

globals().update(jc.answer_checks(CASES))
