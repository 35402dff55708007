"""Old-internet spellings of function words (滴 for 的, 偶 and 伦家 for 我, 肿么,
神马, 灰常, 粉 for 很, 表 for 不要, 酱紫, 排排队, 3q, 88) and Henan and
Shandong ones (可 for 很, 咋弄, 得劲不, 中不中 closing a request) are read as
the Mandarin they spell; the ordinary word each is part of (一滴, 偶数, 粉色,
报表, 可售, 其中, a number 88, a code ending 3q) reads as typed."""

import journey_cases as jc
from heldout13_cases import CA_WH, DE, DESC, IO, JP, NOW, UK, US, US_WH, b, eq, s, t
from journey_cases import C

K = "slang"

CASES = [
    # 滴 as 的, 偶/伦家 as 我, 灰常 and 粉 before a wish
    C("偶要看上个月滴订单量", K, IO, t("orders"), "上月"),
    C("伦家想看近14天德国站滴销售额", K, IO, t("price", DE), "近14天"),
    C("灰常想看下昨天日本站滴毛利", K, IO, t("gross_profit", JP), "昨天"),
    C("粉好奇上周各品牌滴销量", K, IO, b("brand_name", "order_qty"), "上周"),
    C("偶粉想知道本月英国站滴订单量", K, IO, t("orders", UK), "本月"),
    # 肿么, 神马, 酱紫, 排排队, a closing 捏
    C("肿么看上周美国站滴销量", K, IO, t("order_qty", US), "上周"),
    C("上个月神马国家滴订单量最多捏", K, IO, b("country_name", "orders", order=DESC, limit=1), "上月"),
    C("酱紫，偶要近7天各平台滴销售额", K, IO, b("platform_name", "price"), "近7天"),
    C("上周各国家滴毛利排排队", K, IO, b("country_name", "gross_profit", order=DESC), "上周"),
    C("近7天滴订单量，按品牌排排队", K, IO, b("brand_name", "orders", order=DESC), "近7天"),
    # thanks and bye as a whole sign-off
    C("上周滴销售额，3Q", K, IO, t("price"), "上周"),
    C("帮偶查下本月滴毛利～88", K, IO, t("gross_profit"), "本月"),
    C("近7天滴订单量！886", K, IO, t("orders"), "近7天"),
    # Henan and Shandong: 俺, 恁, 咋弄, 得劲不, 中不中 closing the request
    C("恁帮俺瞅瞅上个月英国站毛利中不中", K, IO, t("gross_profit", UK), "上月"),
    C("咋弄才能查到上周各品牌的销量", K, IO, b("brand_name", "order_qty"), "上周"),
    C("美西仓现在可售多少，得劲不", K, "V", s("available_qty", None, US_WH), NOW),
    C("俺想看加拿大FBA仓在途库存，灰常急", K, "V", s("inbound_qty", None, CA_WH), NOW),
    # the ordinary words stay as typed: 可售, 报表, 粉色 as a value, a number 88
    C("表算美国站，上周各国家滴销售额", K, IO, b("country_name", "price", "country_name <> '美国'"), "上周"),
    C("近88天滴销售额", K, IO, t("price"), "近88天"),
    C("上周ED-3002卖了多少件，偶急", K, "O", t("order_qty", eq("ed_sku", "ED-3002")), "上周"),
    # content no reader applies stays asked
    C("上周粉色款滴销量", K),
    C("偶数日滴订单量", K),
    C("上周销量超过88的品牌，3q", K),
    C("神马时候库存会断货", K),
]

globals().update(jc.answer_checks(CASES))
