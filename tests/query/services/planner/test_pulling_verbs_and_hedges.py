"""The office's verbs of getting the figures (捞一下, 调出来, 导一份, 扒一下,
跑个数, 抽一下, 提一下数) and hedges on precision (大约, 给个大致的数, 在什么量级,
毛估估, 多少左右): the figure is given exact either way, so both are language.
A verb is read in its frame only (verb + 一下/出来/一份/个数, or bare before the
window): bare, 调 and 导 are words of their own (调价, 导购) and stay asked;
a number the hedge stands before is a condition or a quoted figure, not a hedge."""

import journey_cases as jc
from heldout13_cases import DESC, IO, IOA, US, ad, b, rk, t
from heldout_cases import CPC, FRESH_DAYS
from journey_cases import C

CASES = [
    # verbs of getting the figures, in their frame
    C("捞一下昨天德国站的销量", "pull", IO, t("order_qty", "country_name = '德国'"), "昨天"),
    C("把近7天各渠道的毛利捞出来", "pull", IO, b("channel_name", "gross_profit"), "近7天"),
    C("调出来上个月各品牌销售额", "pull", IO, b("brand_name", "price"), "上月"),
    C("调一下近30天日本站订单量", "pull", IO, t("orders", "country_name = '日本'"), "近30天"),
    C("导一份本月各平台销量", "pull", IO, b("platform_name", "order_qty"), "本月"),
    C("扒一下上上周各国家广告花费", "pull", IOA, win="上上周", **ad(dim="country_name")),
    C("跑个数：昨天各店铺订单量", "pull", IO, b("channel_name", "orders"), "昨天"),
    C("抽一下近14天美国站销售额", "pull", IO, t("price", US), "近14天"),
    C("提一下数，上周各品牌订单量", "pull", IO, b("brand_name", "orders"), "上周"),
    # bare, right before the window it pulls
    C("捞上周各品牌的订单量", "pull", IO, b("brand_name", "orders"), "上周"),
    # hedges on precision
    C("上月各品牌销售额大约多少", "hedge", IO, b("brand_name", "price"), "上月"),
    C("近7天毛利给个大致的数就行", "hedge", IO, t("gross_profit"), "近7天"),
    C("上周订单量大概在什么量级", "hedge", IO, t("orders"), "上周"),
    C("近7天广告花费毛估估多少", "hedge", IOA, win="近7天", **ad()),
    C("上周销售额大约多少左右", "hedge", IO, t("price"), "上周"),
    C("上月毛利大体上多少", "hedge", IO, t("gross_profit"), "上月"),
    C("上周销售额约多少", "hedge", IO, t("price"), "上周"),
    C("昨天订单量大概有个多少", "hedge", IO, t("orders"), "昨天"),
    # a hedge before a question of the top is no guess of who is top
    C("大概说一下上周哪个国家销售额最高", "hedge", IO, b("country_name", "price", order=DESC, limit=1), "上周"),
    # how much one click costs: the cost per click, not the clicks
    C("上周多少钱一次点击", "hedge", "A", rk(CPC), "上周"),
    C("近7天美国站点一次多少钱", "hedge", "A", rk(CPC, None, US), "近7天"),
    # content beside the same words stays asked: 导购 and 调价 are no verbs of
    # getting, a number after a hedge bounds a condition or quotes a figure
    C("上周各品牌导购销售额", "pull"),
    C("调一下上周美国站价格", "pull"),
    C("捞一下下个月德国站的销量", "pull"),
    C("上月销售额大约1万左右的品牌", "hedge"),
    C("大约1万的那个品牌上月销量", "hedge"),
    C("上月销售额约1万的品牌", "hedge"),
]

globals().update(jc.answer_checks(CASES, "test_pulling_verbs_and_hedges_are_language", days=FRESH_DAYS))
