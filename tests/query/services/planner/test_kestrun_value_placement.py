"""Values placed where they are held, judged by the SQL over the sample
database: a person's name with the verb that makes figures theirs, a code
said again by a product noun, what is left of a code, a value with its
label, a value kept by 只看 + its field; and a review table of values only
one dataset holds, with several figures and time words, at the reference
days."""
import datetime

import pytest

import journey_cases as jc
from heldout_cases import ACOS, TURNOVER, total, where
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by

SALES, DEV = "team_username", "develop_username"


def eq(field, value):
    return f"{field} = '{value}'"


def snap(metric, condition=""):
    return total(metric, condition, snapshot=True)


# A person's name and the verb after it (or after a time word there) that
# makes the figures that person's: the person field, on the dataset that
# holds it; with no name, or a name nobody has, asked.
PEOPLE = [
    C("王芳上周负责的销售额", "person", "O", where(S_PRICE, eq(SALES, "王芳")), "上周"),
    C("上个月刘洋经手的销量", "person", "O", where(S_QTY, eq(SALES, "刘洋")), "上月"),
    C("杨磊名下上周的订单量", "person", "O", where(S_ORDERS, eq(SALES, "杨磊")), "上周"),
    C("赵敏带的上个月毛利是多少", "person", "O", where(S_PROFIT, eq(SALES, "赵敏")), "上月"),
    C("孙丽跟的上周销售额", "person", "O", where(S_PRICE, eq(SALES, "孙丽")), "上周"),
    C("吴倩上个月负责的销量", "person", "O", where(S_QTY, eq(DEV, "吴倩")), "上月"),
    C("钱进手上的产品上周卖了多少钱", "person", "O", where(S_PRICE, eq(DEV, "钱进")), "上周"),
    C("周杰和孙丽上个月负责的毛利分别多少", "person", "O",
      by(SALES, "gross_profit", where=f" AND {SALES} IN ('周杰', '孙丽')"), "上月"),
    C("上个月王芳和刘洋各自负责的销售额", "person", "O",
      by(SALES, where=f" AND {SALES} IN ('王芳', '刘洋')"), "上月"),
    C("除了张伟负责的，上周的销售额", "person", "O", where(S_PRICE, f"{SALES} <> '张伟'"), "上周"),
    C("上个月负责的毛利", "person"),
    C("王小明上周经手的订单量", "person"),
]

# A code said again by a demonstrative and a product noun, or pointed at
# by them, or a brand with 旗下: the value's filter.
CODES = [
    C("ED-2002这款上周销售额", "code", "O", where(S_PRICE, eq("ed_sku", "ED-2002")), "上周"),
    C("上周ED-1002这个货卖了多少件", "code", "O", where(S_QTY, eq("ed_sku", "ED-1002")), "上周"),
    C("ED-4002这个型号上个月的毛利", "code", "O", where(S_PROFIT, eq("ed_sku", "ED-4002")), "上月"),
    C("ED-3001那款上个月订单量", "code", "O", where(S_ORDERS, eq("ed_sku", "ED-3001")), "上月"),
    C("HX-UK-01-2001这个品上个月的销量", "code", "IO", where(S_QTY, eq("sell_sku", "HX-UK-01-2001")), "上月"),
    C("星遥旗下ED-2001这个宝贝上周的销售额", "code", "O",
      where(S_PRICE, f"brand_name = '星遥' AND ed_sku = 'ED-2001'"), "上周"),
    C("北岸旗下上个月的销量", "code", "IO", where(S_QTY, "brand_name = '北岸'"), "上月"),
    C("上周那款ED-3002的销量", "code", "O", where(S_QTY, eq("ed_sku", "ED-3002")), "上周"),
    C("这个货ED-4001上个月销售额", "code", "O", where(S_PRICE, eq("ed_sku", "ED-4001")), "上月"),
    C("上周那款的销量", "code"),
    C("ED-9999这款上周销售额", "code"),
]

# What is left of a code, or goods on the way: the inventory dataset's
# stock at the snapshot day.
STOCK = [
    C("ED-3002还有多少货在路上", "stock", "V", snap("inbound_qty", eq("ed_sku", "ED-3002")), "当前快照"),
    C("ED-1001在路上的货有多少", "stock", "V", snap("inbound_qty", eq("ed_sku", "ED-1001")), "当前快照"),
    C("PMC-30 还剩下多少", "stock", "V", snap("available_qty", eq("pmc_code", "PMC-30")), "当前快照"),
    C("ED-4002还剩几个", "stock", "V", snap("available_qty", eq("ed_sku", "ED-4002")), "当前快照"),
    C("ED-1002现在还剩多少货", "stock", "V", snap("available_qty", eq("ed_sku", "ED-1002")), "当前快照"),
    C("德国仓还有多少货在路上", "stock", "V", snap("inbound_qty", eq("warehouse_name", "德国FBA仓")), "当前快照"),
    C("ED-9999还剩几个", "stock"),
]

# A value with its field's label, and 只看 + the field word + the value.
LABELLED = [
    C("PMC-40 物控编码的在途库存", "label", "V", snap("inbound_qty", eq("pmc_code", "PMC-40")), "当前快照"),
    C("星遥品牌的上周订单量", "label", "IO", where(S_ORDERS, "brand_name = '星遥'"), "上周"),
    C("SP-露营灯-手动广告活动的上周花费", "label", "A", total("ad_spend", eq("campaign_name", "SP-露营灯-手动")), "上周"),
    C("上个月只看ASIN为B0Z1UNCNF2的曝光量", "label", "A", total("impressions", eq("asin", "B0Z1UNCNF2")), "上月"),
    C("上周只看国家为德国的销量", "label", "IO", where(S_QTY, "country_name = '德国'"), "上周"),
    C("上周只看广告活动为SP-智能台灯-自动的点击量", "label", "A",
      total("clicks", eq("campaign_name", "SP-智能台灯-自动")), "上周"),
]

KINDS = PEOPLE + CODES + STOCK + LABELLED


def expected(case):
    return jc.ASKED if case.sql is None and not case.per_table else jc.RIGHT


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("placement")), KINDS)


@pytest.mark.parametrize("index", range(len(KINDS)), ids=[c.question for c in KINDS])
def test_value_placement_kinds(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == expected(case), detail


# Values only one dataset other than the default holds (a campaign, an
# ASIN, a warehouse, a PMC code, a person, a developer, a company SKU),
# with several figures and time words, at the reference days.
REVIEW = [
    C("SP-蓝牙耳机-自动上周的花费和点击量", "r", "A",
      "SELECT SUM(ad_spend) AS ad_spend, SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}"
      " AND campaign_name = 'SP-蓝牙耳机-自动'", "上周"),
    C("上个月SP-户外水壶-品牌的曝光量和广告订单量", "r", "A",
      "SELECT SUM(impressions) AS impressions, SUM(ad_orders) AS ad_orders FROM {t} WHERE {d} AND {w}"
      " AND campaign_name = 'SP-户外水壶-品牌'", "上月"),
    C("近7天SP-车载充电器-手动的广告销售额", "r", "A", total("ad_sales", eq("campaign_name", "SP-车载充电器-手动")), "近7天"),
    C("B04JB1T2E5上周的点击量和花费", "r", "A",
      "SELECT SUM(clicks) AS clicks, SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w} AND asin = 'B04JB1T2E5'",
      "上周"),
    C("ASIN B0AJCDKYJN 近14天的广告订单量", "r", "A", total("ad_orders", eq("asin", "B0AJCDKYJN")), "近14天"),
    C("上个月B079RFFPRC的ACOS", "r", "A",
      f"SELECT {ACOS} FROM {{t}} WHERE {{d}} AND {{w}} AND asin = 'B079RFFPRC'", "上月"),
    C("日本FBA仓现在的可售库存和在途库存", "r", "V",
      "SELECT SUM(available_qty) AS available_qty, SUM(inbound_qty) AS inbound_qty FROM {t} WHERE {d}"
      " AND date_id = '{e}' AND warehouse_name = '日本FBA仓'", "当前快照"),
    C("英国FBA仓的库存周转天数", "r", "V",
      f"SELECT {TURNOVER} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}' AND warehouse_name = '英国FBA仓'", "当前快照"),
    C("PMC-10的可售库存", "r", "V", snap("available_qty", eq("pmc_code", "PMC-10")), "当前快照"),
    C("PMC-30物控编码的在途库存和可售库存", "r", "V",
      "SELECT SUM(inbound_qty) AS inbound_qty, SUM(available_qty) AS available_qty FROM {t} WHERE {d}"
      " AND date_id = '{e}' AND pmc_code = 'PMC-30'", "当前快照"),
    C("张伟上周的销售额和毛利", "r", "O",
      "SELECT SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " AND team_username = '张伟'", "上周"),
    C("上个月王芳负责的订单量", "r", "O", where(S_ORDERS, eq(SALES, "王芳")), "上月"),
    C("刘洋近30天经手的销量", "r", "O", where(S_QTY, eq(SALES, "刘洋")), "近30天"),
    C("杨磊本月的毛利", "r", "O", where(S_PROFIT, eq(SALES, "杨磊")), "本月"),
    C("销售赵敏上周的销售额", "r", "O", where(S_PRICE, eq(SALES, "赵敏")), "上周"),
    C("赵强上个月开发的产品卖了多少件", "r", "O", where(S_QTY, eq(DEV, "赵强")), "上月"),
    C("钱进负责的上周销售额", "r", "O", where(S_PRICE, eq(DEV, "钱进")), "上周"),
    C("开发吴倩近7天的订单量和销量", "r", "O",
      "SELECT SUM(orders) AS orders, SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w}"
      " AND develop_username = '吴倩'", "近7天"),
    C("ED-1001上个月的销售额和毛利", "r", "O",
      "SELECT SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " AND ed_sku = 'ED-1001'", "上月"),
    C("ED-3002近14天的销量", "r", "O", where(S_QTY, eq("ed_sku", "ED-3002")), "近14天"),
    C("本月ED-2001这个款的订单量", "r", "O", where(S_ORDERS, eq("ed_sku", "ED-2001")), "本月"),
    C("ED-4001现在在途多少", "r", "V", snap("inbound_qty", eq("ed_sku", "ED-4001")), "当前快照"),
    C("上周孙丽负责的各平台销售额", "r", "O", by("platform_name", where=f" AND {SALES} = '孙丽'"), "上周"),
    C("张伟和王芳上个月的销量分别多少", "r", "O",
      by(SALES, "order_qty", where=f" AND {SALES} IN ('张伟', '王芳')"), "上月"),
    C("SP-露营灯-自动上个月花了多少，点击多少", "r", "A",
      "SELECT SUM(ad_spend) AS ad_spend, SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}"
      " AND campaign_name = 'SP-露营灯-自动'", "上月"),
]

DAYS = [datetime.date(2026, 12, 27), datetime.date(2026, 12, 28), datetime.date(2026, 11, 27),
        datetime.date(2027, 1, 2), datetime.date(2028, 2, 29)]


globals().update(jc.answer_checks(REVIEW, "test_values_one_dataset_holds_are_answered_on_every_day", days=DAYS,
                                  fixture="review_by_day"))
