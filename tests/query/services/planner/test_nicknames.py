"""What sellers call platforms, marketplaces and accounts (亚麻, 大A, 日站, 小店,
拼多多海外, W站) is the value they stand for; an account word right after a
platform (VC号, SC的账号) is that platform's own stores, not a row per store;
a marketplace's short form keeps its reading after an exclusion verb (除了美站);
two values written together (一部美国站) leave 站 to the country. A nickname of
two platforms, a word a nickname is part of, or the asker's own shop stays
asked."""

import journey_cases as jc
from journey_cases import C
from heldout13_cases import DE, IO, JP, SC, TEMU, TT, US, VC, WMT, b, eq, ne, t
from heldout_cases import AMAZON

NICK = "nicknames"
NOT_US = ne("country_name", "美国")

CASES = [
    # platform nicknames
    C("亚麻近14天毛利", NICK, IO, t("gross_profit", AMAZON), "近14天"),
    C("大A上周各国家销售额", NICK, IO, b("country_name", "price", AMAZON), "上周"),
    C("上周小店和沃玛的订单量", NICK, IO, t("orders", "platform_name IN ('TikTok', 'Walmart')"), "上周"),
    C("抖店海外上月销售额", NICK, IO, t("price", TT), "上月"),
    C("pdd海外近7天订单量", NICK, IO, t("orders", TEMU), "近7天"),
    C("W站上周销量", NICK, IO, t("order_qty", WMT), "上周"),
    # marketplace nicknames, alone, together and after a platform nickname
    C("日站和德站上周销量", NICK, IO, t("order_qty", "country_name IN ('德国', '日本')"), "上周"),
    C("大a美站近7天销售额", NICK, IO, t("price", AMAZON, US), "近7天"),
    # an account word after a platform: its stores, one total
    C("VC号近30天销售额", NICK, IO, t("price", VC), "近30天"),
    C("SC的账号上周订单量", NICK, IO, t("orders", SC), "上周"),
    C("TikTok账号上月毛利", NICK, IO, t("gross_profit", TT), "上月"),
    # ...while each account is still a row each
    C("亚马逊各账号上周销量", NICK, IO, b("channel_name", "order_qty", AMAZON), "上周"),
    # a short form after an exclusion verb
    C("亚麻除了日站上月销量", NICK, IO, t("order_qty", AMAZON, ne("country_name", "日本")), "上月"),
    C("不含美站上周销量", NICK, IO, t("order_qty", NOT_US), "上周"),
    C("去掉德区上月毛利", NICK, IO, t("gross_profit", ne("country_name", "德国")), "上月"),
    C("不包括英站近7天订单量", NICK, IO, t("orders", ne("country_name", "英国")), "近7天"),
    # two values written together: 站 after the country
    C("二部德国站上月毛利", NICK, IO, t("gross_profit", eq("dept_name", "二部"), DE), "上月"),
    C("星遥日本站上周销量", NICK, IO, t("order_qty", eq("brand_name", "星遥"), JP), "上周"),
    # still asked: two platforms, a word the nickname is part of, a date, the asker's own shop
    C("T站上周订单量", NICK),
    C("亚麻布上月销量", NICK),
    C("5月1日站内销售额", NICK),
    C("我们小店上周销量", NICK),
    C("亚马逊的小店上周销量", NICK),  # another platform's store, not TikTok's as well
    C("大A类产品上周销量", NICK),
    C("英站和T站上月销量", NICK),
]

globals().update(jc.answer_checks(CASES))
