"""A business e-mail's frame around the request: the addressee greeted (各位同事：, 李总您好：,
Hi 运营组，), a purpose clause whose occasion is no window when the request names its own
(为准备月度复盘，…上月…), and a sign-off with a signature typed with no mark between
(此致 敬礼！周敏, 谢谢～ 小周, 谢谢配合！市场部 季红). The frame is read as politeness; what could
be content in it stays for the readers or stays asked."""

import journey_cases as jc
from journey_cases import C, by

MAIL = "email"

CASES = [
    # the addressee greeted with no greeting word, or a title greeted with no colon between
    C("各位领导：烦请提供上周各平台的订单量，谢谢！", MAIL, "IO", by("platform_name", "orders"), "上周"),
    C("各位，烦请统计本月各品牌销量。", MAIL, "IO", by("brand_name", "order_qty"), "本月"),
    C("李总您好：烦请提供上月各渠道毛利。谢谢！", MAIL, "IO", by("channel_name", "gross_profit"), "上月"),
    C("Hi 运营组，请提供近7天各国家的销售额，谢谢～ 小周", MAIL, "IO", by("country_name"), "近7天"),
    C("Hello 王经理：请提供昨天的订单量", MAIL, "IO", jc.S_ORDERS, "昨天"),
    # the currency of a letter's wording (以美元计, 列示)
    C("各位同事：烦请提供上月美国站销售额（以美元计），谢谢！", MAIL, "IO",
      f"SELECT SUM(price / {jc.USD}) AS price FROM {{t}} WHERE {{d}} AND {{w}} AND country_name = '美国'", "上月"),
    # a purpose's occasion when the request has its own window; a signature whose surname is 周 or 季
    C("为准备月度复盘，烦请提供上月各部门销售额。此致 敬礼！周敏", MAIL, "IO", by("dept_name"), "上月"),
    C("为复盘双十一表现，请提供上月各平台的毛利，谢谢配合！市场部 季红", MAIL, "IO",
      by("platform_name", "gross_profit"), "上月"),
    # a purpose's time with no other window is the window (or asked), never dropped
    C("为复盘上月表现，请提供各品牌销量", MAIL, "IO", by("brand_name", "order_qty"), "上月"),
    C("为准备季度复盘，烦请提供各部门订单量", MAIL),
    # who needs the figures for what, before a request of its own
    C("财务这边要对账：请提供上周美国站的销售额", MAIL, "IO",
      jc.S_PRICE.replace("{w}", "{w} AND country_name = '美国'"), "上周"),
    C("年底要做预算，麻烦提供本月各渠道的销量，谢谢", MAIL, "IO", by("channel_name", "order_qty"), "本月"),
    C("采购月结需要上月各品牌销量，烦请协助", MAIL, "IO", by("brand_name", "order_qty"), "上月"),
    C("月底要出报表，烦请提供各国家销售额", MAIL),
    # a day after the thanks is no signature
    C("上周美国站销售额，谢谢，周一", MAIL),
]

globals().update(jc.answer_checks(CASES))
