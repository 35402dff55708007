"""Sellers who talk about their numbers in a borrowed register: the war room
(战报, 战区, 军团, 弹药, 阵地, 战果, 兵马), the sports desk (积分榜, 三甲, 榜首,
领跑, 垫底, 收官, 上半场, A对B谁赢了) and the stock market (个股, 成交额, 板块,
收盘, 仓位, 日K线, 浮盈, 手续费). A borrowed word is planned as the catalogue's
word it stands for; the catalogue's word in brackets after it decides; a
word that names one place (榜首, 领跑, 垫底) gives one row; a borrowed word
that could be two things, or stands for nothing the catalogue holds, stays
asked."""

import journey_cases as jc
from heldout13_cases import ASC, DE, DESC, IO, IOA, NOW, TT, UK, US_WH, ad, among, b, eq, s, t
from journey_cases import C

CASES = [
    # the war room
    C("本月战报：全军毛利多少", "war", IO, t("gross_profit"), "本月"),
    C("英国战区上周订单量", "war", IO, t("orders", UK), "上周"),
    C("各战区上周销量", "war", IO, b("country_name", "order_qty"), "上周"),
    C("各战区（渠道）上月销售额", "war", IO, b("channel_name", "price"), "上月"),
    C("每个军团本月毛利", "war", IO, b("team_name", "gross_profit"), "本月"),
    C("二部军团近7天订单量", "war", IO, t("orders", eq("dept_name", "二部")), "近7天"),
    C("上月弹药消耗多少", "war", IOA, win="上月", **ad()),
    C("各阵地现在的在途库存", "war", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("上月各渠道战绩，看订单量", "war", IO, b("channel_name", "orders"), "上月"),
    C("李娜这一路兵马本月销量", "war", "O", t("order_qty", eq("team_username", "李娜")), "本月"),
    C("黑五战役德国站拿下多少销售额", "war", IO, t("price", DE), "黑五"),
    C("本月各品牌战果", "war"),  # the spoils of what?
    # the sports desk
    C("本月销量榜首是哪个国家", "sports", IO, b("country_name", "order_qty", order=DESC, limit=1), "本月"),
    C("上月销售额四强的渠道", "sports", IO, b("channel_name", "price", order=DESC, limit=4), "上月"),
    C("上月各品牌毛利三甲", "sports", IO, b("brand_name", "gross_profit", order=DESC, limit=3), "上月"),
    C("近7天谁领跑？各国家按订单量", "sports", IO, b("country_name", "orders", order=DESC, limit=1), "近7天"),
    C("本月领跑的三个品牌（按毛利）", "sports", IO, b("brand_name", "gross_profit", order=DESC, limit=3), "本月"),
    C("上月垫底的渠道", "sports", IO, b("channel_name", "price", order=ASC, limit=1), "上月"),
    C("上月上半场各渠道销售额", "sports", IO, b("channel_name", "price"), "上月上半月"),
    C("Q3收官，各品牌销量如何", "sports", IO, b("brand_name", "order_qty"), "Q3"),
    C("美国对日本，本月销售额谁赢了", "sports", IO, among("country_name", ["美国", "日本"], "price"), "本月"),
    C("上半场毛利多少", "sports"),  # the half of which period?
    # the stock market
    C("各个股（渠道SKU）本月成交量", "stock", IO, b("sell_sku", "order_qty"), "本月"),
    C("周K线：近30天的成交额", "stock", IO, b("week_id", "price"), "近30天"),
    C("上周日K线成交额", "stock", IO, b("date_id", "price"), "上周"),
    C("TikTok板块本月成交额", "stock", IO, t("price", TT), "本月"),
    C("本月浮盈按国家", "stock", IO, b("country_name", "gross_profit"), "本月"),
    C("上周销售额（战果）按渠道", "stock", IO, b("channel_name", "price"), "上周"),
    C("上月手续费（广告费）多少", "stock", IOA, win="上月", **ad()),
    C("收盘看仓位：美西FBA仓可售库存", "stock", "V", s("available_qty", None, US_WH), NOW),
    C("个股 ED-1002 本月成交额", "stock", "O", t("price", eq("ed_sku", "ED-1002")), "本月"),
    C("各个股上月成交额", "stock"),  # the company's SKU or the channel's?
    C("上月个股HX-US-01的成交额", "stock"),  # a channel's code, no share
    C("各板块上月成交额", "stock"),  # by platform or by channel?
    C("上月手续费多少", "stock"),  # no fee in the catalogue
]

globals().update(jc.answer_checks(CASES))
