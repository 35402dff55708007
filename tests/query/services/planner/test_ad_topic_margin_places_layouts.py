"""The ads named as the topic of a spend (广告上周花了多少, 花了多少广告,
广告总花费), profit's rate and amount where the catalogue counts only the
gross one (利润率, 利润额), a warehouse named by its place without 仓 or by
the country its region lies in (美西FBA在途, 美国仓), English superlatives of
selling (our best seller, top-selling) and layouts that give each value its
row (side by side, one row each, X sell how many, Y sell how many). What
could be other content stays asked: a figure of ads the plan does not hold,
net profit, the plural best sellers with no count, another figure asked in
the second clause."""

import journey_cases as jc
from heldout13_cases import CA_WH, IO, IOA, NOW, UK, UK_WH, US_WH, ad, among, b, isin, many, rk, s, t
from heldout_cases import ACOS, MARGIN, TURNOVER
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (flow: the fixture)

DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"

CASES = [
    # the ads as the topic, its spending verb or spend noun apart from it, in any order
    C("广告的话，前天花了多少", "ad", IOA, win="前天", **ad()),
    C("推广这个月花了几万块", "ad", IOA, win="本月", **ad()),
    C("广告方面上个月总共花费多少", "ad", IOA, win="上月", **ad()),
    C("上个月烧了多少钱推广", "ad", IOA, win="上月", **ad()),
    C("近7天花了多少广告", "ad", IOA, win="近7天", **ad()),
    C("上周广告这块花了多少", "ad", IOA, win="上周", **ad()),
    C("本月广告的总花费，按国家拆开", "ad", IOA, win="本月", **ad(dim="country_name")),
    C("广告上个月ACOS多少", "ad", "A", rk(ACOS), "上月"),
    C("近7天花费最少的两个活动", "ad", "A", b("campaign_name", "ad_spend", order=ASC, limit=2), "近7天"),
    C("上周接了多少个广告订单", "ad", "A", t("ad_orders"), "上周"),
    # an ad figure asked by its verb and a count of times, active or passive
    C("上周SP广告被点了多少次", "ad", "A", t("clicks"), "上周"),
    C("近7天广告被点击了几次，按国家", "ad", "A", b("country_name", "clicks"), "近7天"),
    C("上个月广告曝光了几次", "ad", "A", t("impressions"), "上月"),
    C("上周每个广告活动被展示了多少次", "ad", "A", b("campaign_name", "impressions"), "上周"),
    # a time of day is no count of clicks
    C("上周几点下的单最多", "ad"),
    # the ads named beside what the plan does not count for them, or inside a longer word: asked
    C("广告上个月卖了多少件", "ad"),
    C("上周销量，广告", "ad"),
    C("上周推广期的销量", "ad"),
    C("上周广告位花了多少", "ad"),
    # profit's rate and amount: the gross ones, where the catalogue has no profit of its own
    C("上个月各品牌利润率从高到低", "margin", "O", rk(MARGIN, "brand_name", order=DESC), "上月"),
    C("本月利润额多少", "margin", IO, t("gross_profit"), "本月"),
    # the net and after-tax rates stay asked
    C("上个月净利率", "margin"),
    C("上个月税后利润率", "margin"),
    C("上季度的净利润率多少", "margin"),
    # a warehouse named by its place: FBA without 仓, a country for its only region's warehouse
    C("美西FBA可售现在多少", "place", "V", s("available_qty", None, US_WH), NOW),
    C("加拿大FBA的在途库存", "place", "V", s("inbound_qty", None, CA_WH), NOW),
    C("美国仓现在的在途", "place", "V", s("inbound_qty", None, US_WH), NOW),
    # how long the stock lasts, asked with 多少天 or 够用
    C("英国FBA仓的库存够用几天", "place", "V", rk(TURNOVER, None, UK_WH, snapshot=True), NOW),
    C("美西仓还能撑多少天", "place", "V", rk(TURNOVER, None, US_WH, snapshot=True), NOW),
    # FBA beside a sales figure may be the fulfilment channel: asked
    C("德国FBA上周销量", "place"),
    # English superlatives of selling: one row, the top or the bottom by the sales
    C("what was the top-selling channel last week", "en", IO, b("channel_name", order=DESC, limit=1), "上周"),
    C("last month best-selling brand?", "en", IO, b("brand_name", order=DESC, limit=1), "上月"),
    C("the two best-selling platforms last week", "en", IO, b("platform_name", order=DESC, limit=2), "上周"),
    C("which country was the worst seller last month", "en", IO, b("country_name", order=ASC, limit=1), "上月"),
    # the English ad spend placed as its Chinese label (上个月英国广告花费), the ads' own fields on their dataset
    C("UK ad spend for last month", "en", IO, t("advertising_fee", UK), "上月"),
    C("ad spend per campaign last week", "en", "A", b("campaign_name", "ad_spend"), "上周"),
    # the periods to date, written out
    C("week-to-date orders by platform", "en", IO, b("platform_name", "orders"), "本周"),
    C("UK sales quarter to date", "en", IO, t("price", UK), "本季度"),
    # the plural names no count; a superlative with no field to rank
    C("our best sellers by brand last month", "en"),
    C("top seller last week", "en"),
    # selling asked without its aspect, closing the clause: the pieces; what may still sell stays asked
    C("星遥昨天卖多少呢", "sold", IO, t("order_qty", "brand_name = '星遥'"), "昨天"),
    C("这周预计卖多少", "sold"),
    # values laid out a row each, and one figure asked clause by clause for each value
    C("sales of Walmart and TikTok last month next to each other", "rows", IO,
      among("platform_name", ["Walmart", "TikTok"]), "上月"),
    C("orders for Germany and the UK last week, one row each", "rows", IO,
      among("country_name", ["德国", "英国"], "orders"), "上周"),
    C("上个月德国卖了多少，英国卖了多少", "rows", IO, among("country_name", ["德国", "英国"], "order_qty"), "上月"),
    C("本月三部毛利多少，项目九部毛利多少", "rows", IO, among("dept_name", ["三部", "项目九部"], "gross_profit"), "本月"),
    C("last week Walmart sell how many orders, Temu sell how many orders", "rows", IO,
      among("platform_name", ["Walmart", "Temu"], "orders"), "上周"),
    # the values put together (合在一块, 加到一起): one total over them
    C("德国和英国上周合在一块卖了多少钱", "rows", IO, t("price", isin("country_name", "德国", "英国")), "上周"),
    C("沃尔玛和Temu本月加到一起多少订单", "rows", IO, t("orders", isin("platform_name", "Walmart", "Temu")), "本月"),
    # a second clause of another figure is no row per value
    C("上个月德国和英国销量多少，毛利多少", "rows", IO,
      many(["order_qty", "gross_profit"], None, isin("country_name", "德国", "英国")), "上月"),
]

globals().update(jc.answer_checks(CASES))


def test_profit_rate_read_as_gross_margin_is_disclosed(flow):
    notes = " ".join(flow("上周利润率")["answer_contract"]["required_disclosures_zh"])
    assert "「利润率」按「毛利率」" in notes
