"""Values, fields and datasets read by their kind, judged by the SQL over
the sample database: codes said again by a counted demonstrative (A和B这两个
SKU), an exclusion list joined by any joiner, bare keyword strings, values
joined and counted (各还有多少, 各出了多少单; 两个店 after a platform is asked), a
platform the dataset itself is (亚马逊SP广告, Amazon), a one-character field
word after 各/每/按 and one who names themselves with their role."""
import pytest

import journey_cases as jc
from heldout3_cases import AVAIL, GP, INB, ORD, P, QTY, Q, among, eq
from heldout_cases import ACOS, CPC
from journey_cases import C

SKU, ED, WH, CH, TEAM, DEV = "sell_sku", "ed_sku", "warehouse_name", "channel_name", "team_username", "develop_username"
ADF, SPEND, CLK, IMP = ("SUM(advertising_fee) AS advertising_fee", "SUM(ad_spend) AS ad_spend",
                        "SUM(clicks) AS clicks", "SUM(impressions) AS impressions")


def excluding(field, *values):
    return f"{field} NOT IN ({', '.join(repr(v) for v in values)})"


CASES = [
    # codes said again by a counted demonstrative and a field word: one row
    # per value of the field that holds them, not another field the word names
    C("ED-3001跟ED-4002这俩SKU上个月的毛利分别是多少", "counted", "O", Q(GP, among(ED, "ED-3001", "ED-4002"), ED), "上月"),
    C("ED-1002、ED-2002、ED-3002这三个SKU近30天的订单量", "counted", "O",
      Q(ORD, among(ED, "ED-1002", "ED-2002", "ED-3002"), ED), "近30天"),
    C("上个月ED-2001和ED-4001这几个sku的销售额", "counted", "O", Q(P, among(ED, "ED-2001", "ED-4001"), ED), "上月"),
    C("ED-1001和ED-3002这些SKU上个月的销量", "counted", "O", Q(QTY, among(ED, "ED-1001", "ED-3002"), ED), "上月"),
    C("TT-US-01-1002和HX-JP-01-3002这两个SKU上个月的销量", "counted", "IO",
      Q(QTY, among(SKU, "HX-JP-01-3002", "TT-US-01-1002"), SKU), "上月"),
    C("HX-US-02和HX-DE-01这两家店上个月订单量", "counted", "IO", Q(ORD, among(CH, "HX-DE-01", "HX-US-02"), CH), "上月"),
    # ... one total when one is asked; an unknown code is still asked about
    C("ED-1001和ED-2002这两个SKU上个月一共卖了多少件", "counted", "O", Q(QTY, among(ED, "ED-1001", "ED-2002")), "上月"),
    C("ED-9009和ED-1001这两个SKU上个月的销量", "counted"),
    # an exclusion list, whatever joins its items: every item excluded
    C("上个月销售额 不计Walmart & Temu", "excluded", "IO", Q(P, excluding("platform_name", "Temu", "Walmart")), "上月"),
    C("近30天的销量，刨掉Amazon-SC/TikTok", "excluded", "IO", Q(QTY, excluding("platform_name", "Amazon-SC", "TikTok")), "近30天"),
    C("上周的毛利，不考虑TikTok及Amazon-VC", "excluded", "IO", Q(GP, excluding("platform_name", "Amazon-VC", "TikTok")), "上周"),
    C("不算Temu还有Walmart，上个月的订单量", "excluded", "IO", Q(ORD, excluding("platform_name", "Temu", "Walmart")), "上月"),
    C("上个月销售额，不统计TikTok and Temu and Walmart", "excluded", "IO",
      Q(P, excluding("platform_name", "Temu", "TikTok", "Walmart")), "上月"),
    C("上周订单量，不计Walmart跟TikTok", "excluded", "IO", Q(ORD, excluding("platform_name", "TikTok", "Walmart")), "上周"),
    # bare keyword strings: a field word next to a figure groups by it
    C("近30天 CPC 国家", "keywords", "A", Q(CPC, by="country_name"), "近30天"),
    C("上月 ACOS 广告活动", "keywords", "A", Q(ACOS, by="campaign_name"), "上月"),
    C("GMV 平台 上周", "keywords", "IO", Q(P, by="platform_name"), "上周"),
    C("毛利 销售 近30天", "keywords", "O", Q(GP, by=TEAM), "近30天"),
    C("上月 销售额 销售", "keywords", "O", Q(P, by=TEAM), "上月"),
    C("德国 上周 订单量", "keywords", "IO", Q(ORD, eq("country_name", "德国")), "上周"),
    # values joined, then 各 and how many: a row per value
    C("张伟和李娜上个月各出了多少单", "each", "O", Q(ORD, among(TEAM, "张伟", "李娜"), TEAM), "上月"),
    C("王芳跟刘洋上周各下了多少单", "each", "O", Q(ORD, among(TEAM, "王芳", "刘洋"), TEAM), "上周"),
    C("上周美国和日本各下了多少单", "each", "IO", Q(ORD, among("country_name", "日本", "美国"), "country_name"), "上周"),
    C("英国FBA仓和美西FBA仓各剩多少在途", "each", "V", Q(INB, among(WH, "美西FBA仓", "英国FBA仓"), WH, snap=True), "当前快照"),
    C("德国FBA仓跟日本FBA仓各有多少可售库存", "each", "V",
      Q(AVAIL, among(WH, "德国FBA仓", "日本FBA仓"), WH, snap=True), "当前快照"),
    C("张伟和李明上个月各出了多少单", "each"),  # nobody is called 李明
    # a count of stores after a platform or a department: how many stores that scope holds
    # is not known to the plan (the enumeration of stores takes no filter), so which ones is asked
    C("Walmart两个店上周的销售额", "stores"),
    C("项目九部的两个店上个月的销量", "stores"),
    C("上个月Amazon-SC三个店的订单量", "stores"),
    # the platform an ad report is itself: no platform filter to check
    C("上周亚马逊SP广告的点击量和曝光量", "scoped", "A", Q(f"{CLK}, {IMP}"), "上周"),
    C("亚马逊SP广告上个月各广告活动的花费", "scoped", "A", Q(SPEND, by="campaign_name"), "上月"),
    C("昨天亚马逊SP广告的ACOS", "scoped", "A", Q(ACOS), "昨天"),
    C("近7天亚马逊SP广告的广告花费", "scoped", "A", Q(SPEND), "近7天"),
    C("亚马逊SP广告近30天按国家的点击量", "scoped", "A", Q(CLK, by="country_name"), "近30天"),
    # ... in whatever form the platform is named, with or without the
    # fields that chose the dataset; another platform is still asked about
    C("上个月Amazon的ACOS", "scoped", "A", Q(ACOS), "上月"),
    C("近30天amazon的点击量", "scoped", "A", Q(CLK), "近30天"),
    C("昨天AMZ的CPC", "scoped", "A", Q(CPC), "昨天"),
    C("上周Amazon各广告活动的花费", "scoped", "A", Q(SPEND, by="campaign_name"), "上周"),
    C("近7天亚马逊站按国家的曝光量", "scoped", "A", Q(IMP, by="country_name"), "近7天"),
    C("上周Walmart各广告活动的花费", "scoped"),
    # a one-character field word after 各/每/按 groups by its field
    C("上个月各国毛利", "short", "IO", Q(GP, by="country_name"), "上月"),
    C("每国上周的销售额", "short", "IO", Q(P, by="country_name"), "上周"),
    C("各部上个月的销量", "short", "IO", Q(QTY, by="dept_name"), "上月"),
    C("按部看上周的订单量", "short", "IO", Q(ORD, by="dept_name"), "上周"),
    C("上周按国的订单量", "short", "IO", Q(ORD, by="country_name"), "上周"),
    # one who names themselves with their role: that person's rows
    C("我是开发赵强，我负责的产品上个月卖了多少", "self", "O", Q(QTY, eq(DEV, "赵强")), "上月"),
    C("我是开发吴倩，我负责的产品上周的销量", "self", "O", Q(QTY, eq(DEV, "吴倩")), "上周"),
    C("我是开发钱进，我跟的产品近30天的毛利", "self", "O", Q(GP, eq(DEV, "钱进")), "近30天"),
    C("我叫李娜，负责的店铺上个月销售额", "self", "O", Q(P, eq(TEAM, "李娜"), CH), "上月"),
    C("我是销售王芳，我的订单量上周多少", "self", "O", Q(ORD, eq(TEAM, "王芳")), "上周"),
    C("我是开发赵六，我负责的产品上个月的销量", "self"),  # nobody is called 赵六
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("kinds")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_values_by_kind(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict in ((jc.RIGHT, jc.UNJUDGED) if case.sql else (jc.ASKED,)), detail
