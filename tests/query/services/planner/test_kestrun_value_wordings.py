"""How sellers write the values around them, judged by the SQL over the
sample database: a value said again with its everyday noun after a
demonstrative (这条链接, 这个活动, 这家店), two values joined by a word
with blanks around it, a label inside a code, a bare spending verb after
a campaign, and the rest of a field after an excluded value (除了X，
其他/其余/别的 + the field's word)."""
import pytest

import journey_cases as jc
from heldout3_cases import AVAIL, CLK, IMP, INB, ORD, P, QTY, SPEND, Q, among, eq
from journey_cases import C

WH, CAMPAIGN, SKU = "warehouse_name", "campaign_name", "sell_sku"
CASES = [
    # a value, a demonstrative and the field's everyday noun: that value
    C("TT-US-01-1002这条链接上个月卖了多少件", "noun", "IO", Q(QTY, eq(SKU, "TT-US-01-1002")), "上月"),
    C("近30天HX-DE-01-4002 这款产品的销售额", "noun", "IO", Q(P, eq(SKU, "HX-DE-01-4002")), "近30天"),
    C("上个月SP-户外水壶-手动这个广告活动的点击量", "noun", "A", Q(CLK, eq(CAMPAIGN, "SP-户外水壶-手动")), "上月"),
    C("SP-露营灯-品牌该活动近30天的曝光量", "noun", "A", Q(IMP, eq(CAMPAIGN, "SP-露营灯-品牌")), "近30天"),
    C("蓝牙耳机-长尾词这个广告组近30天的点击量", "noun", "A", Q(CLK, eq("ad_group_name", "蓝牙耳机-长尾词")), "近30天"),
    C("HX-US-02这家店上个月的订单量", "noun", "IO", Q(ORD, eq("channel_name", "HX-US-02")), "上月"),
    C("英国FBA仓这个仓现在的在途", "noun", "V", Q(INB, eq(WH, "英国FBA仓"), snap=True), "当前快照"),
    # two values joined with blanks around the joiner: both
    C("SP-户外水壶-手动 与 SP-户外水壶-自动 上个月的点击量", "pair", "A",
      Q(CLK, among(CAMPAIGN, "SP-户外水壶-手动", "SP-户外水壶-自动")), "上月"),
    C("SP-露营灯-品牌 跟 SP-降噪耳机-自动 近30天的曝光量", "pair", "A",
      Q(IMP, among(CAMPAIGN, "SP-露营灯-品牌", "SP-降噪耳机-自动")), "近30天"),
    C("TT-US-01-1002 和 HX-JP-01-3002 上个月的销量", "pair", "IO",
      Q(QTY, among(SKU, "HX-JP-01-3002", "TT-US-01-1002")), "上月"),
    C("SP-手机支架-自动 vs SP-空气净化器-品牌 上个月广告花费", "pair", "A",
      Q(SPEND, among(CAMPAIGN, "SP-手机支架-自动", "SP-空气净化器-品牌"), CAMPAIGN), "上月"),
    # a label after a code's hyphen is a piece of the code, not the field it names
    C("SP-智能台灯-品牌上个月的花费", "code", "A", Q(SPEND, eq(CAMPAIGN, "SP-智能台灯-品牌")), "上月"),
    C("上个月 SP-车载充电器-品牌 的花费", "code", "A", Q(SPEND, eq(CAMPAIGN, "SP-车载充电器-品牌")), "上月"),
    C("SP-蓝牙耳机-品牌和SP-蓝牙耳机-自动上个月的花费", "code", "A",
      Q(SPEND, among(CAMPAIGN, "SP-蓝牙耳机-品牌", "SP-蓝牙耳机-自动")), "上月"),
    C("SP-手机支架-品牌 vs SP-手机支架-手动 近30天花费", "code", "A",
      Q(SPEND, among(CAMPAIGN, "SP-手机支架-品牌", "SP-手机支架-手动"), CAMPAIGN), "近30天"),
    C("近30天SP-降噪耳机-品牌的点击量", "code", "A", Q(CLK, eq(CAMPAIGN, "SP-降噪耳机-品牌")), "近30天"),
    # a bare spending verb after a campaign: its ad spend
    C("SP-户外水壶-自动 上个月花了多少", "spend", "A", Q(SPEND, eq(CAMPAIGN, "SP-户外水壶-自动")), "上月"),
    C("SP-降噪耳机-手动近30天花了多少钱", "spend", "A", Q(SPEND, eq(CAMPAIGN, "SP-降噪耳机-手动")), "近30天"),
    C("上个月SP-车载充电器-品牌花费了多少", "spend", "A", Q(SPEND, eq(CAMPAIGN, "SP-车载充电器-品牌")), "上月"),
    C("SP-智能台灯-自动 近30天用了多少钱", "spend", "A", Q(SPEND, eq(CAMPAIGN, "SP-智能台灯-自动")), "近30天"),
    C("SP-露营灯-手动上个月消耗了多少", "spend", "A", Q(SPEND, eq(CAMPAIGN, "SP-露营灯-手动")), "上月"),
    # ... and with no ad value it says nothing of what was spent on: asked
    C("上个月花了多少", "spend"),
    C("TM-US-01-3001上个月花了多少", "spend"),
    # the rest of a field after an excluded value
    C("除了德国FBA仓，其余仓库的可售库存", "rest", "V", Q(AVAIL, f"{WH} <> '德国FBA仓'", snap=True), "当前快照"),
    C("除了英国FBA仓别的仓的在途", "rest", "V", Q(INB, f"{WH} <> '英国FBA仓'", snap=True), "当前快照"),
    C("除了日本仓其他FBA仓的可售库存", "rest", "V", Q(AVAIL, f"{WH} <> '日本FBA仓'", snap=True), "当前快照"),
    C("除了加拿大FBA仓，剩下的仓现在的在途", "rest", "V", Q(INB, f"{WH} <> '加拿大FBA仓'", snap=True), "当前快照"),
    C("除了HX-DE-01，其他店铺上个月订单量", "rest", "IO", Q(ORD, "channel_name <> 'HX-DE-01'"), "上月"),
    C("除了美国，别的国家上个月的销售额", "rest", "IO", Q(P, "country_name <> '美国'"), "上月"),
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("wordings")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_value_wordings(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == (jc.RIGHT if case.sql else jc.ASKED), detail
