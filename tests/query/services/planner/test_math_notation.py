"""Math and arrow notation typed into a question. ≠ (and != <>) between a
field and a value, or before a value, excludes the value and never filters
on it; → ⇒ -> between clauses is "then" and between two dates a span; ∑ is
the total, Δ beside 环比/同比 that comparison's change, & is 和 and @ before
a site or a time is 在. Two figures divided are the ratio the catalogue holds for exactly those
figures. What no reading applies (≠ with no value, Δ with no period, a
ratio the catalogue has no field for, ≈ or ≥ before a number) stays asked."""

import pytest

import journey_cases as jc
from heldout13_cases import DE, DESC, IO, TT, eq, many, ne, rk, t, b
from heldout_cases import ACOS, CPC, MARGIN
from journey_cases import C

CASES = [
    # ≠ is an exclusion, whichever way the field is written and with or without blanks
    C("品牌≠星遥，上周订单量", "ne", IO, t("orders", ne("brand_name", "星遥")), "上周"),
    C("平台 ≠ TikTok 近7天销售额", "ne", IO, t("price", ne("platform_name", "TikTok")), "近7天"),
    C("国家≠德国 ⇒ 上月各国销量", "ne", IO, b("country_name", "order_qty", ne("country_name", "德国")), "上月"),
    C("≠Walmart 上月毛利", "ne", IO, t("gross_profit", ne("platform_name", "Walmart")), "上月"),
    C("!=TikTok，上周订单量", "ne", IO, t("orders", ne("platform_name", "TikTok")), "上周"),
    # arrows, totals, changes, joins and places
    C("上周销量 -> 按品牌 -> 从高到低", "arrow", IO, b("brand_name", "order_qty", order=DESC), "上周"),
    C("12/1 -> 12/15 订单量", "arrow", IO, t("orders"), "12-01..12-15"),
    C("Σ订单量 @德国 上周", "sum", IO, t("orders", DE), "上周"),
    C("∆销售额 上周环比", "delta", IO, t("price"), "上周"),
    C("毛利 & 广告费 上月 按国家", "and", IO, many(["gross_profit", "advertising_fee"], "country_name"), "上月"),
    C("近7天 @TikTok 销量≈多少", "about", IO, t("order_qty", TT), "近7天"),
    C("前3 品牌 ↓ 毛利 上月", "arrow", IO, b("brand_name", "gross_profit", order=DESC, limit=3), "上月"),
    # a division the catalogue holds as a ratio
    C("毛利÷销售额 上月 按品牌", "ratio", IO, rk(MARGIN, "brand_name"), "上月"),
    C("广告花费 / 点击量 近7天", "ratio", "A", rk(CPC), "近7天"),
    C("上周 毛利除以销售额", "ratio", IO, rk(MARGIN), "上周"),
    # a bare % after a rate restates it
    C("上月 毛利率 %", "percent", IO, rk(MARGIN), "上月"),
    C("ACOS% 近7天 按国家", "percent", "A", rk(ACOS, "country_name"), "近7天"),
    # asked: no value after ≠, no period for Δ, a ratio no field holds, a condition on a figure
    C("国家 ≠ ，上周销量", "ask"),
    C("上周销量 ≠", "ask"),
    C("Δ订单量 上周", "ask"),
    C("订单量 / 销量 上月", "ask"),
    C("广告费÷销售额 近7天 %", "ask"),
    C("上周 销售额≈10000 的国家", "ask"),
    C("上月 毛利 ≥ 5000 的品牌", "ask"),
    C("近7天 销量 <= 100 的渠道", "ask"),
    C("上周 销售额 %", "ask"),  # a sum is no rate: a share, a change?
    C("各品牌销量% 本月", "ask"),
    C("top3 品牌 上月毛利↓", "ask"),  # a fall of the figure, or the order
    C("top3 品牌 ↑ 上月毛利", "ask"),
]

globals().update(jc.answer_checks(CASES))


# (typed, read): a symbol is read as its word only where it stands between or
# before what it joins; notation that is part of a word stays as typed.
READINGS = [
    ("国家≠美国", "国家 != 美国"),
    ("≠美国 销量", "不要美国 销量"),
    ("上周->销量", "上周然后销量"),
    ("11/1→11/15", "11/1至11/15"),
    ("P&L 上月", "P&L 上月"),
    ("ops@example.com 的销量", "ops@example.com 的销量"),
    ("销量 & 毛利", "销量 和 毛利"),
    ("时间=本月&指标=销量", "时间=本月&指标=销量"),
]


@pytest.mark.parametrize("typed,read", READINGS, ids=[r[0] for r in READINGS])
def test_a_symbol_is_read_where_it_stands(typed, read):
    from harbex.query.services.planner import kestrun

    assert kestrun._read_symbols(typed)[0] == read


def test_an_unequal_sign_left_alone_is_asked_about():
    from harbex.query.services.planner import kestrun

    assert kestrun._read_symbols("上周销量 ≠")[2] == ["≠"]
