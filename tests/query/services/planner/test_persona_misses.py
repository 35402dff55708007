"""The everyday voices' wordings read by their class: values set side by side
with 两边/双方 or split after 按, a ranking right before the field (最低的活动),
the asker's whereabouts, goods to clear and the books' close around a clear
question, the rows' own currency beside an everyday name of the sales, all of
a field but the values taken out of it, how much a site sold in English, and
what a market bought. Judged by the SQL over the sample database; what could
still be content stays asked."""

import journey_cases as jc
from heldout13_cases import ASC, DESC, DE, JP, NOW, UK, UK_WH, US, among, b, ne, original, rk, s, t
from heldout_cases import ACOS, FRESH_DAYS
from journey_cases import C

IO, A, V = "IO", "A", "V"
KNOWN_ASC = " ORDER BY 2 ASC NULLS LAST"  # the lowest ratio among the rows that have one

CASES = [
    # values side by side: a row each, with 两边/双方 or a split after 按
    C("上个月TikTok和Temu两边分别卖了多少钱", "side", IO, among("platform_name", ["TikTok", "Temu"], "price"), "上月"),
    C("近7天一部、二部双方的销量分别多少", "side", IO, among("dept_name", ["一部", "二部"], "order_qty"), "近7天"),
    C("上周美国和日本两边各出了多少单", "side", IO, among("country_name", ["美国", "日本"], "orders"), "上周"),
    C("上月销售额按星遥、北岸分开", "side", IO, among("brand_name", ["星遥", "北岸"], "price"), "上月"),
    C("近30天毛利按一部和二部分开看", "side", IO, among("dept_name", ["一部", "二部"], "gross_profit"), "近30天"),
    C("上周订单量按美国 日本分开", "side", IO, among("country_name", ["美国", "日本"], "orders"), "上周"),
    C("上周销量TikTok、Temu拆开看", "side", IO, among("platform_name", ["TikTok", "Temu"], "order_qty"), "上周"),
    C("按美国、日本看上个月销售额", "side", IO, among("country_name", ["美国", "日本"], "price"), "上月"),
    C("按星遥和北岸看上周销量", "side", IO, among("brand_name", ["星遥", "北岸"], "order_qty"), "上周"),
    C("美国和日本的销量，上个月按品牌看", "side", IO,
      b("brand_name", "order_qty", "country_name IN ('美国', '日本')"), "上月"),  # 按 before a field: that grouping alone
    C("只看美国、日本，上月销售额", "side", IO, t("price", "country_name IN ('美国', '日本')"), "上月"),  # no split asked
    C("上周美国两边的销量", "side"),  # one value: which two sides?
    # whether a figure is out yet, said before it is asked
    C("昨天销售额出来没 多少", "ready", IO, t("price"), "昨天"),
    C("上周毛利出来了吗，多少", "ready", IO, t("gross_profit"), "上周"),
    # a ranking right before the field it ranks
    C("近7天点击最多的活动是哪个", "rank", A, b("campaign_name", "clicks", order=DESC, limit=1), "近7天"),
    C("上周花费最高的活动", "rank", A, b("campaign_name", "ad_spend", order=DESC, limit=1), "上周"),
    C("近30天ACOS最低的那个活动", "rank", A, rk(ACOS, "campaign_name", order=KNOWN_ASC, limit=1), "近30天"),
    C("近7天销量最多的款", "rank", IO, b("sell_sku", "order_qty", order=DESC, limit=1), "近7天"),
    C("上月毛利最低的组", "rank", IO, b("team_name", "gross_profit", order=ASC, limit=1), "上月"),
    # the asker's whereabouts, goods to clear, the books' close: no part of the question
    C("上周毛利多少，我人在高铁上", "context", IO, t("gross_profit"), "上周"),
    C("近7天订单量 老板在开车", "context", IO, t("orders"), "近7天"),
    C("刚下飞机，昨天订单量多少", "context", IO, t("orders"), "昨天"),
    C("老板在出差，上周毛利", "context", IO, t("gross_profit"), "上周"),
    C("how much did we sell yesterday, I'm on the road", "context", IO, t("price"), "昨天"),
    C("we're on the way, orders last week", "context", IO, t("orders"), "上周"),
    C("on the way stock in the UK warehouse", "context", V, s("inbound_qty", None, UK_WH), NOW),
    C("在路上的货还有多少", "context", V, s("inbound_qty"), NOW),
    C("库龄最长的5个公司SKU，准备清仓的", "context", V, s("inventory_age_days", "ed_sku", order=DESC, limit=5), NOW),
    C("季结要用，上季度各平台销售额", "context", IO, b("platform_name", "price"), "上季度"),
    C("月结了，10月各渠道的毛利", "context", IO, b("channel_name", "gross_profit"), "10月"),
    C("要清的SKU有哪些", "context"),  # which ones are to be cleared is a condition
    # the rows' own currency beside an everyday name of the sales
    C("上月德国站收入（原币）", "original", "O", original(DE), "上月"),
    C("近30天英国站原币GMV", "original", "O", original(UK), "近30天"),
    C("上月韩国站韩币收入", "original"),  # a currency the catalogue does not convert to
    # all of a field but the values taken out: one figure over the rest
    C("Revenue of all channels except TikTok last month", "rest", IO, t("price", ne("platform_name", "TikTok")), "上月"),
    C("除了二部以外所有部门上月毛利", "rest", IO, t("gross_profit", ne("dept_name", "二部")), "上月"),
    C("all brands except Aurora sales last week", "rest", IO, t("price", ne("brand_name", "Aurora")), "上周"),
    C("除了二部以外所有部门上月毛利分别是多少", "rest", IO, b("dept_name", "gross_profit", ne("dept_name", "二部")), "上月"),
    C("所有平台上月销售额，不要按国家分", "rest", IO, b("platform_name", "price"), "上月"),  # no value taken out
    C("除了TikTok所有平台上月销售额排名", "rest", IO,
      b("platform_name", "price", ne("platform_name", "TikTok"), order=DESC), "上月"),
    # how much a site sold, in English
    C("How much did the German shop sell last week", "english", IO, t("price", DE), "上周"),
    C("how many did the Japan site sell yesterday", "english", IO, t("order_qty", JP), "昨天"),
    # what a market bought: the pieces sold; with no market, or with money, it stays asked
    C("日本站这周买了几件", "bought", IO, t("order_qty", JP), "本周"),
    C("美国近7天买了多少", "bought", IO, t("order_qty", US), "近7天"),
    C("上月买了多少", "bought"),
    C("德国上月买了多少钱", "bought"),
]

globals().update(jc.answer_checks(CASES, "test_persona_wordings_read_by_their_class", days=FRESH_DAYS))
