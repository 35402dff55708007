"""Three readings where a word could be taken twice over.

A figure asked as a follow-up (卖了多少 毛利呢, 广告费也要, 那广告费呢) joins
the figure asked before it in the same scope and window; a value asked so
(那美国呢) may be the question again for it, and stays asked. A currency named as the
value of the currency field (USD币种的, 币种为欧元的, 英镑结算的) filters that
field; only 折/换算 after it converts, and with 原币 the original amount stays
grouped by its currency. A metric whose label holds a trailing window of its
own (the stock's 近30天销量) is read on one snapshot day; 近30天的销量 over
orders keeps its window."""

import journey_cases as jc
from heldout13_cases import DE_WH, IO, NOW, TT, US, US_WH, cur, eq, many, ne, original, s, snaps, t
from journey_cases import C, USD


def dept(name):
    return eq("dept_name", name)


def currency(code):
    return eq("currency", code)


CASES = [
    # a follow-up figure joins the figure the selling verb asks
    C("三部上周卖了多少 毛利呢", "follow", IO, many(("order_qty", "gross_profit"), None, dept("三部")), "上周"),
    C("一部上月卖了多少 广告费也要", "follow", IO, many(("order_qty", "advertising_fee"), None, dept("一部")), "上月"),
    C("德国本月卖了多少 毛利呢？", "follow", IO,
      many(("order_qty", "gross_profit"), None, eq("country_name", "德国")), "本月"),
    C("TK上周卖了几单 广告费也看看", "follow", IO, many(("orders", "advertising_fee"), None, TT), "上周"),
    C("美国站昨天卖了多少 毛利也查下", "follow", IO, many(("order_qty", "gross_profit"), None, US), "昨天"),
    C("二部近7天卖了多少钱 毛利呢", "follow", IO, many(("price", "gross_profit"), None, dept("二部")), "近7天"),
    C("二部这月卖了多少 那毛利呢", "follow", IO, many(("order_qty", "gross_profit"), None, dept("二部")), "本月"),
    C("上周订单量多少 那广告费呢", "follow", IO, many(("orders", "advertising_fee")), "上周"),
    # the figure right after the verb is the verb's own, no second one
    C("三部上周卖了多少销售额", "follow", IO, t("price", dept("三部")), "上周"),
    # a follow-up the catalogue has no field for stays asked
    C("二部这月卖了多少 退货率呢", "follow"),
    # 那 and a value after a question: the whole question again for it, or a filter of it
    C("上周销量 那美国呢", "follow"),

    # a currency as the currency field's value: a filter, nothing converted
    C("上个月币种为欧元的原币销售额", "value", "O", original(currency("EUR")), "上月"),
    C("近7天GBP币种的原币销售额", "value", "O", original(currency("GBP")), "近7天"),
    C("上周英镑结算的原币销售额", "value", "O", original(currency("GBP")), "上周"),
    C("上月USD币种的销售额", "value", "O", t("price", currency("USD")), "上月"),
    C("上月非美元币种的原币销售额", "value", "O", original(ne("currency", "USD")), "上月"),
    # the filter and a conversion named after it
    C("币种是欧元的上月销售额折人民币", "value", "O", t("price", currency("EUR")), "上月"),
    C("上月币种为美元的销售额折美元", "value", "O", cur("price", USD, None, currency("USD")), "上月"),
    # a currency after the amount, with no clause it describes, converts
    C("上月销售额，币种为美元", "value", "IO", cur("price", USD), "上月"),
    # a currency field value the rows never hold stays asked
    C("上月人民币币种的销售额", "value"),
    # a currency the service does not convert to stays asked, as a value too
    C("上月港币币种的原币销售额", "value"),

    # the stock's own 近30天销量: one snapshot day
    C("美西FBA仓近30天销量", "label", "V", s("sales_qty_30d", None, US_WH), NOW),
    C("各仓库的近30天销量", "label", "V", s("sales_qty_30d", "warehouse_name"), NOW),
    C("德国仓可售库存和近30天销量", "label", "V", snaps(("available_qty", "sales_qty_30d"), None, DE_WH), NOW),
    C("各公司SKU现在的近30天销量", "label", "V", s("sales_qty_30d", "ed_sku"), NOW),
    # over orders, 近30天 is the window
    C("美国近30天的销量", "label", IO, t("order_qty", US), "近30天"),
    C("近30天销量", "label", IO, t("order_qty"), "近30天"),
    # a warehouse and 近30天的销量: the label or a window over orders, asked
    C("德国仓近30天的销量", "label"),
]


globals().update(jc.answer_checks(CASES))
