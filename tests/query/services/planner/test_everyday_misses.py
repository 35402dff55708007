"""The everyday voices' wording around a clear question: an exclusion said
after the question (美国不算, VC的不要算进去), the seller's verbs of goods
going out (出了多少件货, 出单最多, 走了多少货), the language around a figure
(到多少了, 还剩几件), a field by its everyday word beside a ranking (哪个销售,
最少的仓是哪个, 最低的部门是哪个), 每种 + field, English exclusions and
snapshots (everything except, as of), and the boss's slips (个 for 各, 而 for
额). A figure the catalogue has no field for (回款), shipping (发货) and a
question word after a field word stay asked or are read as what they ask."""

import journey_cases as jc
from heldout13_cases import ASC, DESC, IO, JP_WH, NOW, SC, TT, US, WMT, b, ne, original, s, t
from heldout_cases import AMAZON
from journey_cases import C

CASES = [
    # an exclusion after the question, at its clause's end
    C("上月各国销售额，美国不算", "excl", IO, b("country_name", "price", ne("country_name", "美国")), "上月"),
    C("上月各部门毛利，沃尔玛的不算", "excl", IO, b("dept_name", "gross_profit", ne("platform_name", "Walmart")), "上月"),
    C("上周销量，TikTok的别算进去", "excl", IO, t("order_qty", ne("platform_name", "TikTok")), "上周"),
    C("上月各国销售额，日本的不要", "excl", IO, b("country_name", "price", ne("country_name", "日本")), "上月"),
    C("亚马逊上月订单量，VC的不要算在内", "excl", IO, t("orders", SC), "上月"),
    C("上月销售额，美国算不算", "excl"),  # a question whether it counts, not an exclusion
    # the seller's verbs of goods going out: pieces and orders by the unit or noun after them
    C("昨天美国出了几件", "verb", IO, t("order_qty", US), "昨天"),
    C("上周走了多少货", "verb", IO, t("order_qty"), "上周"),
    C("上月哪个国家出单最多", "verb", IO, b("country_name", "orders", order=DESC, limit=1), "上月"),
    C("上周沃尔玛跑了几单", "verb", IO, t("orders", WMT), "上周"),
    C("上月哪个平台出货最少", "verb", IO, b("platform_name", "order_qty", order=ASC, limit=1), "上月"),
    C("上周发了多少货", "verb"),  # shipping: no label counts it
    C("上月回款多少", "verb"),  # payments collected: no label counts them
    C("本月资金回笼了多少", "verb"),
    # 销售 picked by a which word, before the verb or the order count, is the person
    C("上月哪个销售出单最少", "verb", "O", b("team_username", "orders", order=ASC, limit=1), "上月"),
    C("tk上月哪个销售订单量最多", "verb", "O", b("team_username", "orders", TT, order=DESC, limit=1), "上月"),
    # the language around a figure
    C("上月亚马逊毛利到多少了", "around", IO, t("gross_profit", AMAZON), "上月"),
    C("本月销量达到多少", "around", IO, t("order_qty"), "本月"),
    C("日本FBA仓可售还剩几件", "around", "V", s("available_qty", None, JP_WH), NOW),
    C("在途的货还有多少件", "around", "V", s("inbound_qty"), NOW),
    # a field asked for by a question word after it
    C("可售最多的仓是什么", "which", "V", s("available_qty", "warehouse_name", order=DESC, limit=1), NOW),
    C("上月毛利最高的店是哪家", "which", IO, b("channel_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("上月销量最高的部门是什么", "which", IO, b("dept_name", "order_qty", order=DESC, limit=1), "上月"),
    C("上周订单量最少的部门是哪一个", "which", IO, b("dept_name", "orders", order=ASC, limit=1), "上周"),
    # 每种 / 各种 before a field word
    C("上月每种币种的原币销售额", "each", "O", original(), "上月"),
    C("本月各种平台的销量", "each", IO, b("platform_name", "order_qty"), "本月"),
    # English
    C("orders for everything except Walmart last month", "en", IO, t("orders", ne("platform_name", "Walmart")), "上月"),
    C("in-transit stock by warehouse as of yesterday", "en", "V", s("inbound_qty", "warehouse_name"), "昨天"),
    # the boss's slips: 个 for 各 before a field's word, 而 for 额
    C("上月个国家的毛利", "slip", IO, b("country_name", "gross_profit"), "上月"),
    C("昨天个店铺的销量", "slip", IO, b("channel_name", "order_qty"), "昨天"),
    C("上月各国销售而多少", "slip", IO, b("country_name", "price"), "上月"),
    C("上月三个国家的毛利", "slip"),  # a count of values, not each of them
    C("上月销售二部的销售额", "slip"),  # a numeral is a number, no slip of 额
]

globals().update(jc.answer_checks(CASES))
