"""A noun after a value that names the value's own field, or the everyday
noun of its family (这个SKU after a SKU code, 这个仓库 after a warehouse,
该店铺 after a channel, 这个品牌, 这个活动), says the value again: one total
filtered by the value, no grouping by another field. Asked with a grouping
word (各SKU, 按渠道SKU) the grouping stays. Judged by the answers at two
reference days."""
import datetime

import pytest

import journey_cases as jc
from heldout_cases import total, where
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by


def eq(field, value):
    return f"{field} = '{value}'"


RESTATED = [
    C("上个月ED-1002这个SKU的销售额", "noun", "O", where(S_PRICE, eq("ed_sku", "ED-1002")), "上月"),
    C("ED-2001这款sku上周卖了多少件", "noun", "O", where(S_QTY, eq("ed_sku", "ED-2001")), "上周"),
    C("看下ED-4001该SKU近7天的订单量", "noun", "O", where(S_ORDERS, eq("ed_sku", "ED-4001")), "近7天"),
    C("ED-3002那个产品上个月的毛利", "noun", "O", where(S_PROFIT, eq("ed_sku", "ED-3002")), "上月"),
    C("ED-1001的SKU上周销售额是多少", "noun", "O", where(S_PRICE, eq("ed_sku", "ED-1001")), "上周"),
    C("ED-2002 sku近14天的销量", "noun", "O", where(S_QTY, eq("ed_sku", "ED-2002")), "近14天"),
    C("ED-3001这个链接上个月的销售额", "noun", "O", where(S_PRICE, eq("ed_sku", "ED-3001")), "上月"),
    C("B0Z1UNCNF2这个SKU上周的花费", "noun", "A", total("ad_spend", eq("asin", "B0Z1UNCNF2")), "上周"),
    C("HX-UK-01-2001这个SKU上个月的销量", "noun", "IO", where(S_QTY, eq("sell_sku", "HX-UK-01-2001")), "上月"),
    C("TT-US-01-4001这个链接上周的销量", "noun", "IO", where(S_QTY, eq("sell_sku", "TT-US-01-4001")), "上周"),
    C("上周TT-US-01-4001这个listing的销售额", "noun", "IO", where(S_PRICE, eq("sell_sku", "TT-US-01-4001")), "上周"),
    C("北岸这个品牌上个月的销售额", "noun", "IO", where(S_PRICE, eq("brand_name", "北岸")), "上月"),
    C("上个月星遥该品牌的订单量", "noun", "IO", where(S_ORDERS, eq("brand_name", "星遥")), "上月"),
    C("HX-US-01这个店上周的销售额", "noun", "IO", where(S_PRICE, eq("channel_name", "HX-US-01")), "上周"),
    C("上个月HX-US-01那个店铺的毛利", "noun", "IO", where(S_PROFIT, eq("channel_name", "HX-US-01")), "上月"),
    C("美西FBA仓这个仓库的可售库存", "noun", "V",
      total("available_qty", eq("warehouse_name", "美西FBA仓"), snapshot=True), "当前快照"),
    C("SP-露营灯-手动这个活动上周的花费", "noun", "A", total("ad_spend", eq("campaign_name", "SP-露营灯-手动")), "上周"),
    C("上个月SP-户外水壶-品牌该活动的点击量", "noun", "A", total("clicks", eq("campaign_name", "SP-户外水壶-品牌")), "上月"),
]

# A grouping word for the noun, or a plural: the grouping stays.
GROUPED = [
    C("上个月各SKU的销量", "group", "IO", by("sell_sku", "order_qty"), "上月"),
    C("上周按渠道SKU看销售额", "group", "IO", by("sell_sku"), "上周"),
    C("上个月每个品牌的毛利", "group", "IO", by("brand_name", "gross_profit"), "上月"),
    C("上个月ED-1001的各SKU销量", "group", "O", by("sell_sku", "order_qty", where=" AND ed_sku = 'ED-1001'"), "上月"),
    C("上周ED-4002按渠道SKU看销售额", "group", "O", by("sell_sku", where=" AND ed_sku = 'ED-4002'"), "上周"),
    C("上周销量top 5 sku", "group", "IO",
      by("sell_sku", "order_qty", order=" ORDER BY 2 DESC", limit=" LIMIT 5"), "上周"),
]

CASES = RESTATED + GROUPED
DAYS = [datetime.date(2026, 12, 27), datetime.date(2026, 12, 28)]


globals().update(jc.answer_checks(CASES, "test_a_noun_after_its_value_adds_no_grouping", days=DAYS, rows=True))
