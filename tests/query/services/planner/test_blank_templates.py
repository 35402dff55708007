"""A report line pasted with its figures left blank (上月毛利____元, 订单量合计
（ ）单, 美国____、德国____): each blank is the figure asked, the unit after
it is language or the currency the figure is in, several values each followed
by a blank are a row each, and a blank after a ranked field is its top row. A
count unit after a quantity is language wherever the figure is asked
(出了多少件货, 在途还有多少件); after an amount, a blank in a count's place,
a part of a total and a figure the catalogue lacks stay asked."""

import pytest

import journey_cases as jc
from heldout13_cases import (DE, DESC, IO, JP_WH, NOW, TT, US, among, b, cur, eq, snaps, t)
from heldout_cases import MARGIN
from journey_cases import C, EUR, USD
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

from harbex.query.services.planner import kestrun

TEMU = eq("platform_name", "Temu")

CASES = [
    # one blank per figure, its unit after it, in every form of blank
    C("填个空：上个月德国站毛利是____元", "blank", IO, t("gross_profit", DE), "上月"),
    C("本周订单量共计（ ）单", "blank", IO, t("orders"), "本周"),
    C("上月德国站销售额XX元", "blank", IO, t("price", DE), "上月"),
    C("上周美国站订单？？单", "blank", IO, t("orders", US), "上周"),
    C("上季度毛利累计【 】万元", "blank", IO, t("gross_profit"), "上季度"),
    C("昨天Temu销售额为[ ]欧元", "blank", IO, cur("price", EUR, None, TEMU), "昨天"),
    C("本月截至目前毛利率____%", "blank", "O", f"SELECT {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}}", "本月"),
    C("现在日本FBA仓在途____件，可售____个", "blank", "V", snaps(["inbound_qty", "available_qty"], None, JP_WH), NOW),
    # a blank after a ranked field is its top row; the next blank that row's figure
    C("近7天销量最高的品牌是____，销量____件", "blank", IO, b("brand_name", "order_qty", order=DESC, limit=1), "近7天"),
    C("上月排名第一的国家是____，销售额____万", "blank", IO, b("country_name", "price", order=DESC, limit=1), "上月"),
    # several values, each with its blank: a row each, never their sum
    C("上月销量：TikTok ____件，Temu ____件", "blank", IO, among("platform_name", ["TikTok", "Temu"], "order_qty"),
      "上月"),
    C("本月销售额 一部：____万；二部：____万", "blank", IO, among("dept_name", ["一部", "二部"]), "本月"),
    C("近30天广告费：美国____美元、德国____美元", "blank", IO,
      cur("advertising_fee", USD, "country_name", "country_name IN ('美国', '德国')"), "近30天",
      A=cur("ad_spend", USD, "country_name", "country_name IN ('美国', '德国')")),
    # a count unit after a quantity said without a blank
    C("上周出了多少件货", "unit", IO, t("order_qty"), "上周"),
    C("上个月TikTok走了几件货", "unit", IO, t("order_qty", TT), "上月"),
    # asked: a count unit after an amount, the count of a top N left blank,
    # a part of the total, a figure the catalogue lacks, a month to come
    C("上月销售额____件", "blank"),
    C("上月销售额前____名的国家", "blank"),
    C("上月销量____件，其中美国____件", "blank"),
    C("上月转化率____%", "blank"),
    C("下个月毛利预计____万元", "blank"),
    C("上周出了多少钱", "unit"),
]

globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("typed,read", [
    ("销售额为____元", "销售额为多少元"),
    ("订单（ ）单", "订单多少单"),
    ("Aurora ____ / 北岸 ____", "Aurora 多少 / 北岸 多少"),
    ("最高的渠道是＿＿", "最高的渠道是哪个"),      # the ranked field's top one
    ("销量最高的是____", "销量最高的是多少"),        # no field between: the figure
    ("销售额多少____元", "销售额多少元"),            # 多少 asks it already
    # not a figure's place: kept as typed
    ("上周销售额？？", "上周销售额？？"),
    ("xx店铺上月销量", "xx店铺上月销量"),
    ("- [ ] 上周销量", "- [ ] 上周销量"),
    ("where date_id = 1", "where date_id = 1"),
    ("ASIN B0XX123", "ASIN B0XX123"),
])
def test_a_blank_is_read_as_the_figure_asked(typed, read):
    assert kestrun._read_symbols(typed)[0] == read


def test_a_blank_is_quoted_as_typed(flow):
    asked = " ".join(flow("上月销售额____件")["model_view"]["pending_confirmations_zh"])
    assert "「件」" in asked and "多少" not in asked
