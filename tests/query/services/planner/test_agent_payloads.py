"""Two voices around a clear question. An agent passing the question on as a
payload: key=value pairs parted by blanks, YAML-ish lines, JSON, whose keys
are the form's own (metric, dimension, filter, time, sort, desc, limit,
currency and their Chinese names) or a field of the catalogue (country=德国);
a filter's field:value goes to the field it names. A cutesy register: terms
of endearment for the other side or the writer (亲, 宝宝, 小可爱, 人家, 本宝宝),
cute spellings of the final particles (鸭, 吖), tildes and pleading. A key the
form does not know, a value no field holds or one put in the wrong field,
and a word the cute voice only resembles (宝宝辅食, 姐妹店) stay asked."""

import journey_cases as jc
from heldout13_cases import ASC, DESC, DE, IO, IOA, JP_WH, NOW, UK, US, ad, b, eq, isin, many, rk, s, t
from heldout_cases import ACOS
from journey_cases import C, USD

LOAD, SWEET = "payload", "cutesy"


def brand(name):
    return eq("brand_name", name)


CASES = [
    # key=value pairs parted by blanks, with the form's keys in any order
    C("metric=订单量 dim=平台 time=上周", LOAD, IO, b("platform_name", "orders"), win="上周"),
    C("time=近30天 metrics=销售额,毛利 group_by=国家", LOAD, IO, many(["price", "gross_profit"], "country_name"),
      win="近30天"),
    C("metric = 销量  dimension = 品牌  period = 10月", LOAD, IO, b("brand_name", "order_qty"), win="10月"),
    C("metric=在途库存 by=仓库", LOAD, "V", s("inbound_qty", "warehouse_name"), win=NOW),
    # a filter key's field:value (or field=value) on the field it names; several after commas
    C("metric=销售额 where=国家:英国 range=近14天", LOAD, IO, t("price", UK), win="近14天"),
    C("metric=订单量 filter=品牌=星遥 date=上周", LOAD, IO, t("orders", brand("星遥")), win="上周"),
    C("metric=销量 filter=品牌:北岸,国家:美国 time=上月", LOAD, IO, t("order_qty", brand("北岸"), US), win="上月"),
    # a field of the catalogue as the key, by its name or its label, before or after the figures
    C("country=英国 metric=订单量 time=上周", LOAD, IO, t("orders", UK), win="上周"),
    C("metric=销售额 brand=北岸,星遥 time=上月", LOAD, IO, t("price", isin("brand_name", "北岸", "星遥")), win="上月"),
    C("metric=广告费 国家=德国 time=近30天", LOAD, IOA, win="近30天", **ad(DE)),
    C("metric=可售库存 warehouse=日本FBA仓", LOAD, "V", s("available_qty", None, JP_WH), win=NOW),
    # order, direction as the key, limit
    C("metric=销量 dimension=品牌 desc=销量 top=1 time=上周", LOAD, IO,
      b("brand_name", "order_qty", order=DESC, limit=1), win="上周"),
    C("metric=ACOS dimension=广告活动 asc=ACOS topN=3 time=上月", LOAD, "A",
      rk(ACOS, "campaign_name", order=ASC, limit=3), win="上月"),
    C("metric=毛利 dimension=渠道 order=desc limit=2 time=上月", LOAD, IO,
      b("channel_name", "gross_profit", order=DESC, limit=2), win="上月"),
    C("metric=销售额 currency=USD country=美国 time=上月", LOAD, IO,
      f"SELECT SUM(price / {USD}) AS price FROM {{t}} WHERE {{d}} AND {{w}} AND {US}", win="上月"),
    # JSON, with a field as a key of its own or inside the filter, and YAML-ish lines
    C('{"measure": "毛利", "国家": "德国", "time": "上月"}', LOAD, IO, t("gross_profit", DE), win="上月"),
    C('{"metric": "销量", "where": {"country": "US"}, "date": "上周"}', LOAD, IO, t("order_qty", US), win="上周"),
    C('{"metric": "销量", "filter": "品牌:柯洛森", "time": "近7天"}', LOAD, IO, t("order_qty", brand("柯洛森")),
      win="近7天"),
    C("metric: 销售额\ndimension: 平台\ntime: 上周", LOAD, IO, b("platform_name", "price"), win="上周"),
    # asked: a key the form does not know, a value no field holds or one put in a field that lacks it,
    # a figure the catalogue has no field for
    C("metric=销量 foo=bar time=上周", LOAD),
    C("metric=销售额 dimension=国家 having=销售额>5000 time=上月", LOAD),
    C('{"metric": "销量", "segment": "新客", "time": "上周"}', LOAD),
    C("metric=销量 filter=品牌:南风 time=近7天", LOAD),
    C("metric=销量 filter=国家:北岸 time=近7天", LOAD),
    C("metric=销量 country=北岸 time=上周", LOAD),
    C('{"metric": "销量", "filter": {"品牌": "美国"}, "time": "上周"}', LOAD),
    C("metric=销量 brand=北岸,南风 time=上周", LOAD),
    C("metric=好评数 dimension=品牌 time=上周", LOAD),

    # the cutesy register: the writer calling themself or the other side by a term of endearment
    C("宝宝要上周各国家的销量嘛", SWEET, IO, b("country_name", "order_qty"), win="上周"),
    C("本宝宝想看上个月的毛利~", SWEET, IO, t("gross_profit"), win="上月"),
    C("宝宝我想知道近30天各活动的广告花费", SWEET, "A", b("campaign_name", "ad_spend"), win="近30天"),
    C("小仙女想看上周各平台销售额", SWEET, IO, b("platform_name", "price"), win="上周"),
    C("亲爱哒，上周英国的订单量给我看看呗", SWEET, IO, t("orders", UK), win="上周"),
    C("上周的毛利可以给宝宝看看嘛", SWEET, IO, t("gross_profit"), win="上周"),
    C("亲，能告诉人家上个月德国的销售额嘛", SWEET, IO, t("price", DE), win="上月"),
    C("上周销量多少呢宝~", SWEET, IO, t("order_qty"), win="上周"),
    C("拜托了宝，各仓可售库存看一眼呗", SWEET, "V", s("available_qty", "warehouse_name"), win=NOW),
    C("上周各品牌销量呗~谢谢宝宝", SWEET, IO, b("brand_name", "order_qty"), win="上周"),
    C("姐妹，上个月各渠道的毛利多少呀", SWEET, IO, b("channel_name", "gross_profit"), win="上月"),
    # cute spellings of a final particle
    C("上周美国站销售额多少鸭~", SWEET, IO, t("price", US), win="上周"),
    C("上个月毛利是多少吖~", SWEET, IO, t("gross_profit"), win="上月"),
    # asked: the word is content where no term of endearment stands
    C("宝宝辅食上周卖了多少", SWEET),
    C("亲子装上周的销量", SWEET),
    C("上周卖了多少只鸭", SWEET),
    C("姐妹店上周销售额", SWEET),
    C("人家的店上周卖了多少", SWEET),
]

globals().update(jc.answer_checks(CASES))
