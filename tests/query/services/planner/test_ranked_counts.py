"""Counts beside rankings and groupings. A count after a superlative (最慢的3个,
最高的那五个品牌, 卖得最少的两个渠道, 最高的3家店) is how many rows the ranking keeps, for the
speed words of turnover as for the others. A count and an account or store
word after a list of platforms (SC、VC两个账号各自) counts the platforms named:
a row per platform, no split by store; after one platform (TikTok两个店) the
count is that platform's stores, which the plan cannot check, so it is asked."""

import journey_cases as jc
from heldout13_cases import IO, NOW, TT, b, among, isin, rk, s, t
from heldout_cases import ACOS, TURNOVER
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (flow: the fixture)

DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"
# A ratio ranked from the low end leaves out the rows that have none.
ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"

CASES = [
    # a superlative, then a count and its measure word: the count is the limit
    C("周转最慢的两个仓库", "rank", "V", rk(TURNOVER, "warehouse_name", order=DESC, limit=2, snapshot=True), NOW),
    C("周转最快的那5个SKU", "rank", "V", rk(TURNOVER, "ed_sku", order=ASC_KNOWN, limit=5, snapshot=True), NOW),
    C("库龄最长的3个sku", "rank", "V", s("inventory_age_days", "ed_sku", order=DESC, limit=3), NOW),
    C("上个月卖得最少的两个渠道", "rank", IO, b("channel_name", "order_qty", order=ASC, limit=2), "上月"),
    C("上周销售额最高的那三个品牌", "rank", IO, b("brand_name", order=DESC, limit=3), "上周"),
    C("近7天毛利最差的4个国家", "rank", IO, b("country_name", "gross_profit", order=ASC, limit=4), "近7天"),
    C("上月销售额最高的3家店", "rank", IO, b("channel_name", order=DESC, limit=3), "上月"),
    C("上个月销量最低的两家渠道", "rank", IO, b("channel_name", "order_qty", order=ASC, limit=2), "上月"),
    C("上月ACOS最低的两个广告活动", "rank", "A", rk(ACOS, "campaign_name", order=ASC_KNOWN, limit=2), "上月"),
    # a count of accounts or stores after the platforms named: a row for each platform
    C("SC和VC这两个号上个月销售额分别多少", "acct", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"]), "上月"),
    C("SC、VC两个店上个月分别卖了多少钱", "acct", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"]), "上月"),
    C("VC与SC两家店铺上周各自的销量", "acct", IO,
      among("platform_name", ["Amazon-SC", "Amazon-VC"], "order_qty"), "上周"),
    C("TikTok、Temu两个账号上周分别卖了多少钱", "acct", IO, among("platform_name", ["TikTok", "Temu"]), "上周"),
    # ... one total over them when the total is asked
    C("SC、VC两个账号上个月一共卖了多少钱", "acct", IO,
      t("price", isin("platform_name", "Amazon-SC", "Amazon-VC")), "上月"),
    # the count after one platform counts its stores, which the plan cannot check: asked
    C("TikTok两个店上周各自卖了多少钱", "acct"),
    # a clause of looking after a listing says why the rows are wanted: every row, the high first;
    # a superlative asked of the listing itself, or after an address (各位), keeps one row
    C("上月每个国家的订单量，看看哪里最多", "look", IO, b("country_name", "orders", order=DESC), "上月"),
    C("近30天各品牌的毛利，我想瞧瞧哪个差", "look", IO, b("brand_name", "gross_profit", order=ASC), "近30天"),
    C("上周每天的销量，看下哪天卖得最好", "look", IO, b("date_id", "order_qty"), "上周"),
    C("上月各国家销量哪个最高", "look", IO, b("country_name", "order_qty", order=DESC, limit=1), "上月"),
    C("各位大佬，看看上月哪个品牌销售额最高", "look", IO, b("brand_name", order=DESC, limit=1), "上月"),
]

globals().update(jc.answer_checks(CASES))
