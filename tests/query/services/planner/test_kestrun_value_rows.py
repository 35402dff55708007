"""Values of one field set against each other, and fields and values called
by sellers' everyday words, judged by the SQL over the sample database.

Two or more values of a field with a word of comparing (对照, 对一下, 差多少,
PK, 孰高 …) are a row each; without one they are one total. A word that only
looks like one (核对 checks a figure) keeps the total."""
import pytest

import journey_cases as jc
from heldout_cases import IO, among, snap, top, total
from journey_cases import C, by


def listed(field, *values):
    return f"{field} IN ({', '.join(repr(v) for v in values)})"


# A comparing word anywhere in the question, over any field of any dataset.
COMPARED = [
    C("对一下上周TikTok和Temu的订单量", "compared", IO, among("platform_name", ["TikTok", "Temu"], "orders"), "上周"),
    C("星遥和北岸上个月的毛利对照一下", "compared", IO, among("brand_name", ["星遥", "北岸"], "gross_profit"), "上月"),
    C("二部跟三部近7天销售额差多少", "compared", IO, among("dept_name", ["二部", "三部"]), "近7天"),
    C("德国与英国上周广告费相差多少", "compared", IO, among("country_name", ["德国", "英国"], "advertising_fee"), "上周"),
    C("上周德国、英国销量差了多少", "compared", IO, among("country_name", ["德国", "英国"], "order_qty"), "上周"),
    C("HX-DE-01 PK HX-JP-01 本月销售额", "compared", IO, among("channel_name", ["HX-DE-01", "HX-JP-01"]), "本月"),
    C("比较下星遥、北岸上周销量", "compared", IO, among("brand_name", ["星遥", "北岸"], "order_qty"), "上周"),
    C("上个月一部-A组和二部-B组的毛利孰高", "compared", IO,
      among("team_name", ["一部-A组", "二部-B组"], "gross_profit"), "上月"),
    C("SP-蓝牙耳机-自动和SP-露营灯-品牌上周广告花费对标一下", "compared", "A",
      among("campaign_name", ["SP-蓝牙耳机-自动", "SP-露营灯-品牌"], "ad_spend"), "上周"),
    C("美西FBA仓和德国FBA仓现在的可售库存对比", "compared", "V",
      snap("available_qty", "warehouse_name", condition=listed("warehouse_name", "美西FBA仓", "德国FBA仓")),
      "当前快照"),
    # no comparing word: one total
    C("上月美国和日本的销售额", "compared", IO, total("price", listed("country_name", "美国", "日本")), "上月"),
    C("核对一下美国和日本上月销售额", "compared", IO, total("price", listed("country_name", "美国", "日本")), "上月"),
]

# A person's name with a word of place or keeping after it (那边, 这头, 手上,
# 负责的) and the goods after that are the person's figures; the field's
# label with the verb and no name is its people, one row each. Only the
# order dataset holds people: the plan moves there.
PEOPLE = [
    C("上个月开发赵强那边的货卖了多少钱", "people", "O", total("price", "develop_username = '赵强'"), "上月"),
    C("本月钱进这头的销量", "people", "O", total("order_qty", "develop_username = '钱进'"), "本月"),
    C("上月张伟手上的货卖了多少件", "people", "O", total("order_qty", "team_username = '张伟'"), "上月"),
    C("上周销售李娜那边的订单量", "people", "O", total("orders", "team_username = '李娜'"), "上周"),
    C("上个月吴倩负责的款卖了多少钱", "people", "O", total("price", "develop_username = '吴倩'"), "上月"),
    C("上个月各开发人员负责产品的毛利", "people", "O", by("develop_username", "gross_profit"), "上月"),
    C("近7天每一个销售的销量", "people", "O", by("team_username", "order_qty"), "近7天"),
    C("上个月各个销售卖了多少钱", "people", "O", by("team_username"), "上月"),
    # a name nobody has, with 那边: asked
    C("上个月开发王大锤那边的销售额", "people"),
]

# A value only another dataset holds, with a verb of spending or of stock:
# the plan moves to that dataset.
ELSEWHERE = [
    C("上个月赵强花了多少广告费", "elsewhere", "O", total("advertising_fee", "develop_username = '赵强'"), "上月"),
    C("钱进上周卖了几单", "elsewhere", "O", total("orders", "develop_username = '钱进'"), "上周"),
    C("美西FBA仓还有多少货", "elsewhere", "V", snap("available_qty", condition="warehouse_name = '美西FBA仓'"), "当前快照"),
    C("日本FBA仓和英国FBA仓现在的在途", "elsewhere", "V",
      snap("inbound_qty", condition=listed("warehouse_name", "日本FBA仓", "英国FBA仓")), "当前快照"),
    C("SP-露营灯-品牌上周烧了多少钱", "elsewhere", "A", total("ad_spend", "campaign_name = 'SP-露营灯-品牌'"), "上周"),
    C("B04JB1T2E5上周广告花了多少钱", "elsewhere", "A", total("ad_spend", "asin = 'B04JB1T2E5'"), "上周"),
]

# A ranked field asked after by any asking word (是哪一个, 为哪一家, 是哪一位)
# is the field ranked, not a value named 哪一个.
WHICH = [
    C("请问上周销量最低的销售小组是哪一个？", "which", IO, top("team_name", "order_qty", 1, desc=False), "上周"),
    C("上月毛利最高的渠道是哪一家", "which", IO, top("channel_name", "gross_profit", 1), "上月"),
    C("上个月销售额最高的品牌为哪一个", "which", IO, top("brand_name", "price", 1), "上月"),
    C("近7天订单量最多的国家是哪一个呀", "which", IO, top("country_name", "orders", 1), "近7天"),
    C("上周销售额最高的销售是哪一位", "which", "O", top("team_username", "price", 1), "上周"),
]

# The asker's own stores (我们店铺, 咱家店铺) where the channels are stores:
# the whole business, no row per store and no filter.
STORE = [
    C("咱们店铺近7天订单量", "store", IO, total("orders"), "近7天"),
    C("我们的店铺本月销量", "store", IO, total("order_qty"), "本月"),
    C("我家店铺上周毛利多少", "store", IO, total("gross_profit"), "上周"),
    C("咱家店铺昨天的订单量", "store", IO, total("orders"), "昨天"),
    C("我们店铺上周各国家的销量", "store", IO, by("country_name", "order_qty"), "上周"),
    C("我们店铺里上个月哪个渠道销售额最高", "store", IO, top("channel_name", "price", 1), "上月"),
    C("我们店铺上个月的退货率", "store"),
]

# Content no reading may swallow: a name or a store nobody has, with the
# words that would make it someone's.
ASKED = [
    C("上个月HX-FR-09那边的销售额", "asked"),
    C("上周销售王小明手上的货卖了多少", "asked"),
    C("对一下上月HX-US-01和HX-FR-09的销售额", "asked"),
]

# A country's code typed in any case before 站 is that country's site.
SITE_CODES = [
    C("us站昨天销售额多少", "site", IO, total("price", "country_name = '美国'"), "昨天"),
    C("上周de站广告花费多少", "site", IO, total("advertising_fee", "country_name = '德国'"), "上周"),
    C("jp站上个月销售额", "site", IO, total("price", "country_name = '日本'"), "上月"),
    C("Uk站上周订单量", "site", IO, total("orders", "country_name = '英国'"), "上周"),
    C("近7天ca站的销量", "site", IO, total("order_qty", "country_name = '加拿大'"), "近7天"),
    # a code of no country the account sees stays asked
    C("kr站上个月销售额", "site"),
    C("br站上个月销售额", "site"),
]

# An English word of stock glued to a Chinese one (available库存, 在途qty).
GLUED = [
    C("各仓available库存", "glued", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("美西FBA仓available库存现在多少", "glued", "V",
      snap("available_qty", condition="warehouse_name = '美西FBA仓'"), "当前快照"),
    C("各仓库可售qty", "glued", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("ED-1001在途qty", "glued", "V", snap("inbound_qty", condition="ed_sku = 'ED-1001'"), "当前快照"),
    C("各仓inbound库存", "glued", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
]

# A field word with 别 after it is a row per value (销售小组别 = 按销售小组);
# 别 before a verb is "don't" and is not read so.
FIELD_BIE = [
    C("销售小组别 上周 订单量", "bie", IO, by("team_name", "orders"), "上周"),
    C("上个月国家别销售额", "bie", IO, by("country_name"), "上月"),
    C("十二部的销售小组别上周订单量", "bie", IO, by("team_name", "orders", " AND dept_name = '十二部'"), "上周"),
    C("品牌别 近7天 销量", "bie", IO, by("brand_name", "order_qty"), "近7天"),
    C("上月 店铺别 毛利", "bie", IO, by("channel_name", "gross_profit"), "上月"),
    C("部门别算，上个月销售额", "bie"),
]

# English words of people and teams, the catalogue's field where one fits;
# buyers are no field here and stay asked.
PEOPLE_EN = [
    C("上个月各dev的毛利", "people_en", "O", by("develop_username", "gross_profit"), "上月"),
    C("gross profit by devs last month", "people_en", "O", by("develop_username", "gross_profit"), "上月"),
    C("revenue by sales reps last month", "people_en", "O", by("team_username"), "上月"),
    C("orders per salespeople last week", "people_en", "O", by("team_username", "orders"), "上周"),
    C("上个月sales team的销量", "people_en", IO, by("team_name", "order_qty"), "上月"),
    C("sales by buyers last month", "people_en"),
    C("上个月各buyer的销售额", "people_en"),
]

KINDS = COMPARED + PEOPLE + ELSEWHERE + WHICH + STORE + ASKED + SITE_CODES + GLUED + FIELD_BIE + PEOPLE_EN


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("value_rows")), KINDS)


@pytest.mark.parametrize("index", range(len(KINDS)), ids=[c.question for c in KINDS])
def test_value_rows(verdicts, index):
    case, verdict, detail = verdicts[index]
    want = jc.RIGHT if case.sql is not None else jc.ASKED
    assert verdict == want, detail
