"""An exclusion leaves out what it wraps, never the scope said before it:
TikTok除了Aurora以外 keeps TikTok as a filter and leaves out Aurora; a postfix
frame with no opener (Aurora除外, Aurora以外) reaches back over no scope said
with 的/上/站; a scope that is itself the frame's list (英国站除外, 除了TikTok和
Aurora以外) is still left out."""

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY


def w(template, where):
    return template.replace("{w}", "{w} AND " + where)


AMAZON = "platform_name IN ('Amazon-SC', 'Amazon-VC')"

CASES = [
    # a scope before 除(了) … 以外/之外/外 stays a filter
    C("TikTok除了Aurora以外的销售额，近两周", "6", "IO",
      w(S_PRICE, "platform_name = 'TikTok' AND brand_name != 'Aurora'"), "近14天"),
    C("上个月亚马逊除了星遥以外的销量", "6", "IO", w(S_QTY, AMAZON + " AND brand_name != '星遥'"), "上月"),
    C("上周美国除星遥之外的订单量", "6", "IO", w(S_ORDERS, "country_name = '美国' AND brand_name != '星遥'"), "上周"),
    C("Walmart除了星遥、Aurora之外上周的销量", "6", "IO",
      w(S_QTY, "platform_name = 'Walmart' AND brand_name NOT IN ('星遥', 'Aurora')"), "上周"),
    # a postfix frame with no opener, after a scope said with 上/的/站
    C("沃尔玛上Aurora除外，上周销售额", "6", "IO",
      w(S_PRICE, "platform_name = 'Walmart' AND brand_name != 'Aurora'"), "上周"),
    C("上月TikTok的星遥以外的毛利", "6", "IO",
      w(S_PROFIT, "platform_name = 'TikTok' AND brand_name != '星遥'"), "上月"),
    C("上周英国站星遥除外的销售额", "6", "IO", w(S_PRICE, "country_name = '英国' AND brand_name != '星遥'"), "上周"),
    # the frame's own list, scope words and all, is still left out
    C("除了TikTok和Aurora以外，上周销售额", "6", "IO",
      w(S_PRICE, "platform_name != 'TikTok' AND brand_name != 'Aurora'"), "上周"),
    C("英国站除外的上周销售额", "6", "IO", w(S_PRICE, "country_name != '英国'"), "上周"),
    # the verb forms read the same way
    C("上周TikTok去掉星遥的销售额", "6", "IO", w(S_PRICE, "platform_name = 'TikTok' AND brand_name != '星遥'"), "上周"),
]

globals().update(jc.answer_checks(CASES))
