"""Whole questions whose scope is read from words around the figure: the bare
stock word (库存, stock, 存货) is the stock dataset's 可售库存 on the latest
snapshot unless a field only the trend dataset holds keeps it there; a field
summed over (所有国家加起来, across all countries, 不分国家) is no grouping, also
beside another field a ranking picks among; a request to act on the stock, the
orders, the listings or the campaigns (调拨一下, 把订单取消掉, 给X改价) is no data
question and is asked, while the fetching verbs (拉一下, 调一下, 导一份) stay
language; the original amount on a currency's basis (原币销售额，欧元口径) is
asked."""

import pytest

import journey_cases as jc
from heldout13_cases import DESC, IO, NOW, US_WH, b, s, t
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (flow: the fixture)


def top(dim, metric, order=DESC, limit=1):
    return b(dim, metric, order=order, limit=limit)


CASES = [
    # the stock named with no kind: the stock on hand, on the window's last day
    C("现在库存还剩多少", "stock", "V", s("available_qty"), NOW),
    C("仓里库存有多少来着", "stock", "V", s("available_qty"), NOW),
    C("上个月底的库存", "stock", "V", s("available_qty"), "上月"),
    C("各部门现在的库存", "stock", "V", s("available_qty", "dept_name"), NOW),
    C("各国家的库存，从多到少", "stock", "V", s("available_qty", "country_name", order=DESC), NOW),
    C("存货现在多少", "stock", "V", s("available_qty"), NOW),
    C("how much stock is left", "stock", "V", s("available_qty"), NOW),
    C("库存最多的3个公司SKU", "stock", "V", s("available_qty", "ed_sku", order=DESC, limit=3), NOW),
    # ... kept on the trend dataset where only it holds a field named
    C("各店铺的库存现在多少", "stock", "O", s("inventory_qty", "channel_name"), NOW),
    # a field summed over beside the one a ranking picks among
    C("上个月所有国家加起来，哪个平台销量最高", "sum", IO, top("platform_name", "order_qty"), "上月"),
    C("上周全部国家合计哪个品牌销售额最高", "sum", IO, top("brand_name", "price"), "上周"),
    C("上周所有平台合计，销售额前2的国家", "sum", IO, top("country_name", "price", limit=2), "上周"),
    C("Which brand had the most orders across all countries last week?", "sum", IO, top("brand_name", "orders"), "上周"),
    C("top 2 channels by sales last month, all countries combined", "sum", IO,
      top("channel_name", "price", limit=2), "上月"),
    # ... and the ranking among the field itself when no other is grouped
    C("上周所有国家合计销售额最高的是哪个", "sum", IO, top("country_name", "price"), "上周"),
    # the field with its total word after it is summed over; with 各 before it, a total each
    C("上周各国家销售额，平台合计", "sum", IO, b("country_name", "price"), "上周"),
    C("上个月各品牌订单量，国家加起来", "sum", IO, b("brand_name", "orders"), "上月"),
    C("上周各平台合计的销售额", "sum", IO, b("platform_name", "price"), "上周"),
    # a grouping said not wanted
    C("上周不分国家的毛利", "sum", IO, t("gross_profit"), "上周"),
    C("上个月各品牌的销量，不分平台", "sum", IO, b("brand_name", "order_qty"), "上月"),
    C("近7天订单量，不用按国家拆", "sum", IO, t("orders"), "近7天"),
    C("不要按国家上个月的销售额", "sum", IO, t("price"), "上月"),
    # the fetching verbs stay language
    C("拉一下美西仓的可售库存", "fetch", "V", s("available_qty", None, US_WH), NOW),
    C("调一下上周的毛利", "fetch", IO, t("gross_profit"), "上周"),
    C("上周订单量，做补货用", "fetch", IO, t("orders"), "上周"),
    # a deed asked: no query does it
    C("调拨一下美西仓的库存", "act"),
    C("把日本仓的库存移仓到美西仓", "act"),
    C("帮我给德国仓补货", "act"),
    C("上周英国站的订单都取消掉", "act"),
    C("下架上个月销量最低的5个渠道SKU", "act"),
    C("给上周销量前3的渠道SKU改价", "act"),
    C("请把SP-露营灯-品牌这个广告活动停投", "act"),
    C("删掉昨天的订单", "act"),
    # two-way or with no scope named: asked
    C("上个月原币销售额，美元口径", "two"),
    C("英国站上月原币销售额，按英镑计", "two"),
    C("其他国家上周订单量", "two"),
    # the top row inside each group: one limit would keep one row of all, so it is asked
    C("上个月所有国家加起来，每周哪个平台卖得最多", "top each"),
    C("上个月每天哪个国家销售额最高", "top each"),
    C("近30天各品牌哪个渠道毛利最高", "top each"),
    C("各平台里哪个上月销售额最高", "top of one field", IO, top("platform_name", "price"), "上月"),
]

globals().update(jc.answer_checks(CASES))


def test_the_stock_read_is_disclosed(flow):
    out = flow("现在库存多少")
    notes = " ".join(out["answer_contract"]["required_disclosures_zh"])
    assert "「可售库存」" in notes and "库存" in notes


@pytest.mark.parametrize("question", ["调拨一下美西仓的库存", "删掉昨天的订单"])
def test_a_deed_is_asked_as_one(question, flow):
    out = flow(question)
    assert out["status"] == "clarify_required"
    assert "不能" in " ".join(out["model_view"]["pending_confirmations_zh"])
