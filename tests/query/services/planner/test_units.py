"""Units, measure words and money slang: the unit a seller counts in tells
the figure (件/pcs the pieces, 票/单 the orders, 镑/刀/加元 the sales in that
currency), an amount in thousands or ten thousands (几个w, 多少k, 几千) is the
figure's amount, and the gap between two named values asked by its direction
(A比B高多少, 多卖了多少件) is one row for each. A condition on an amount
stays asked, and so do units of what the catalogue does not count."""

import journey_cases as jc
from heldout13_cases import DE, DE_WH, IO, JP, NOW, UK, US, US_WH, among, b, cur, eq, s, t
from journey_cases import C, GBP, JPY, USD

UNIT = "units"

CASES = [
    # a currency after an amount, with or without a selling verb: the sales in it
    C("德国站上个月一共几千镑", UNIT, IO, cur("price", GBP, None, DE), "上月"),
    C("日本站上周多少日元", UNIT, IO, cur("price", JPY, None, JP), "上周"),
    C("美国站昨天有几万刀", UNIT, IO, cur("price", USD, None, US), "昨天"),
    C("英国站本月卖了几千镑", UNIT, IO, cur("price", GBP, None, UK), "本月"),
    C("上月多少刀的广告费", UNIT, IO, cur("advertising_fee", USD), "上月"),
    # the currency after another figure of money is that figure's, not the sales
    C("广告费上月多少刀", UNIT, IO, cur("advertising_fee", USD), "上月"),
    # money with no currency: the sales, unless another figure of money is named
    C("前天一共多少钱", UNIT, IO, t("price"), "前天"),
    C("毛利上周多少钱", UNIT, IO, t("gross_profit"), "上周"),
    C("广告费昨天一共多少钱", UNIT, IO, t("advertising_fee"), "昨天"),
    C("上周一部多少刀", UNIT, IO, cur("price", USD, None, eq("dept_name", "一部")), "上周"),
    # thousands and ten thousands: the amount of the figure named
    C("上周销售额多少k", UNIT, IO, t("price"), "上周"),
    C("今年广告费花了几个w", UNIT, IO, t("advertising_fee"), "今年"),
    C("北岸上月卖了几个w的毛利", UNIT, IO, t("gross_profit", eq("brand_name", "北岸")), "上月"),
    # 票 counts orders, 件 pieces, also with no verb
    C("二部这周接了多少票", UNIT, IO, t("orders", eq("dept_name", "二部")), "本周"),
    C("上周各国家几票", UNIT, IO, b("country_name", "orders"), "上周"),
    C("各品牌上周几千件", UNIT, IO, b("brand_name", "order_qty"), "上周"),
    # pieces of stock
    C("德国仓还剩多少件能卖", UNIT, "V", s("available_qty", None, DE_WH), NOW),
    C("美西仓在途库存有多少件", UNIT, "V", s("inbound_qty", None, US_WH), NOW),
    # the gap between named values, asked by its direction: a row each
    C("美国比德国上月销售额低多少", UNIT, IO, among("country_name", ("美国", "德国"), "price"), "上月"),
    C("星遥比北岸上周少卖了几件", UNIT, IO, among("brand_name", ("星遥", "北岸"), "order_qty"), "上周"),
    C("美国站比日本站上月少赚了多少钱", UNIT, IO, among("country_name", ("美国", "日本"), "gross_profit"), "上月"),
    # still asked: a condition on an amount, pieces of what the catalogue does
    # not count, an amount with no unit that could be pieces or money
    C("上月超过1w的品牌", UNIT),
    C("销量500件以上的品牌", UNIT),
    C("上月各品牌毛利几个w以上的", UNIT),
    C("上周退了多少件", UNIT),
    C("北岸上周多少件货进仓", UNIT),
    C("上周卖了几千", UNIT),
]

globals().update(jc.answer_checks(CASES))
