"""Values named with a count and their field (HX-US-01和HX-US-02两个渠道,
北岸、Aurora这两个品牌), sometimes after another value's word (美国站HX-US-01…),
and a value said again by its field's everyday noun (降噪耳机-长尾词 这个组,
英国这个站, HX-US-01这家店). The list ends where the catalogue's values end;
a count that is not the number of values named, and a noun of another field
than the value's, stay asked."""

import journey_cases as jc
from heldout13_cases import IO, UK, US, b, eq, isin, rk, t
from heldout_cases import ACOS
from journey_cases import C


def among(dim, values, metric, *conditions):
    return b(dim, metric, isin(dim, *values), *conditions)


CASES = [
    # a count between the list and its field, with or without 这/那
    C("上个月柯洛森和星遥两个品牌的销售额分别是多少", "counted", IO,
      among("brand_name", ["柯洛森", "星遥"], "price"), win="上月"),
    C("上个月北岸、Aurora这两个品牌的毛利", "counted", IO,
      among("brand_name", ["北岸", "Aurora"], "gross_profit"), win="上月"),
    C("上周ED-1001、ED-2001、ED-3001这三个SKU的销量", "counted", "O",
      among("ed_sku", ["ED-1001", "ED-2001", "ED-3001"], "order_qty"), win="上周"),
    C("上周一部和二部两个部门的销售额对比", "counted", IO,
      among("dept_name", ["一部", "二部"], "price"), win="上周"),
    # another value's word run on before the first value
    C("上周美国站HX-US-01和HX-US-02渠道的销量", "counted", IO,
      among("channel_name", ["HX-US-01", "HX-US-02"], "order_qty", US), win="上周"),
    C("近7天美国站TT-US-01和TM-US-01这两个店的销售额", "counted", IO,
      among("channel_name", ["TT-US-01", "TM-US-01"], "price", US), win="近7天"),
    # a count that is not the number of values named
    C("上个月柯洛森和星遥三个品牌的销量", "counted", IO),
    C("上周HX-US-01和HX-US-02三个渠道的广告费", "counted", IO),
    C("上周ED-1001和ED-2001这三个SKU的销量", "counted", "O"),
    C("上周ED-1001、ED-2001、ED-3001两个SKU的销量", "counted", "O"),
    C("近7天TT-US-01和TM-US-01这三个店的销售额", "counted", IO),
    # a value that does not exist stays asked though counted right
    C("上周HX-US-01和HX-FR-01两个渠道的销售额", "counted", IO),
    # a value said again by its field's everyday noun
    C("蓝牙耳机-核心词这个组上周的广告花费", "noun", "A",
      t("ad_spend", eq("ad_group_name", "蓝牙耳机-核心词")), win="上周"),
    C("户外水壶-竞品词 那个组近两周的ACOS", "noun", "A",
      rk(ACOS, None, eq("ad_group_name", "户外水壶-竞品词")), win="近14天"),
    C("一部-A组这个组上周销售额", "noun", IO, t("price", eq("team_name", "一部-A组")), win="上周"),
    C("HX-US-01这家店上个月的毛利", "noun", IO, t("gross_profit", eq("channel_name", "HX-US-01")), win="上月"),
    C("英国这个站上周销量", "noun", IO, t("order_qty", UK), win="上周"),
    C("日本那个站点上个月销售额", "noun", IO, t("price", eq("country_name", "日本")), win="上月"),
    # the noun names no value before it, or another field than the value's
    C("这个组近两周的ACOS", "noun", "A"),
    C("星遥那家店上周销量", "noun", IO),
]

globals().update(jc.answer_checks(CASES))
