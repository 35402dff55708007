"""A closing signature after a sign-off (谢谢。三部 陈静, 此致 敬礼 ..., Thanks, Chen Jing)
is who wrote the message, not a filter: the answer is the request before it. What
follows a sign-off and could be content (只看三部, 按国家分, 另外看下退款) is still
applied or asked."""

import journey_cases as jc
from journey_cases import C

JP = " AND channel_name = 'HX-JP-01'"
QTY_ORDERS = "SELECT SUM(order_qty) AS order_qty, SUM(orders) AS orders FROM {t} WHERE {d} AND {w}"
ORDERS = "SELECT SUM(orders) AS orders FROM {t} WHERE {d} AND {w}"


def by(dim, metric, where=""):
    return f"SELECT {dim}, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{where} GROUP BY {dim}"


CASES = [
    # a department, a team member, a title after the sign-off: the writer
    C("您好，烦请统计近14天HX-JP-01店铺的销量和订单量，谢谢。三部 陈静", "sign", "IO", QTY_ORDERS + JP, "近14天"),
    C("麻烦统计下近7天HX-JP-01的订单量，谢谢！三部 陈静", "sign", "IO", ORDERS + JP, "近7天"),
    C("近14天各国家的销量，辛苦了。运营经理 陈静", "sign", "IO", by("country_name", "order_qty"), "近14天"),
    C("上个月HX-JP-01的订单量。此致\n敬礼\n三部 · 陈静", "sign", "IO", ORDERS + JP, "上月"),
    C("上周各品牌的销售额，多谢 —— 数据组 小李", "sign", "IO", by("brand_name", "price"), "上周"),
    C("Orders for HX-JP-01 in the last 14 days. Thanks,\nChen Jing, 三部", "sign", "IO", ORDERS + JP, "近14天"),
    C("Orders for HX-JP-01 in the last 7 days.\nBest regards,\n陈静 / 三部", "sign", "IO", ORDERS + JP, "近7天"),
    # an English sign-off is politeness, never "best" the superlative, with or without a name after it
    C("Hi team,\n上周各平台的毛利，烦请帮忙拉一下。\nBest,\n李四", "sign", "IO", by("platform_name", "gross_profit"), "上周"),
    C("上周各平台的毛利。Best regards", "sign", "IO", by("platform_name", "gross_profit"), "上周"),
    # content after the sign-off is still the request's
    C("近14天HX-JP-01的订单量，谢谢，只看三部", "sign", "IO", ORDERS + JP + " AND dept_name = '三部'", "近14天"),
    C("近14天的销量，谢谢，按国家分", "sign", "IO", by("country_name", "order_qty"), "近14天"),
    C("近7天的订单量，谢谢，另外看下退款", "sign"),
    # a place or a platform after the sign-off is where the rows are, not who wrote it
    C("上周的订单量，谢谢，美国", "sign", "IO", ORDERS + " AND country_name = '美国'", "上周"),
    C("Orders last week. Thanks, Amazon", "sign", "IO",
      ORDERS + " AND platform_name IN ('Amazon-SC', 'Amazon-VC')", "上周"),
]

globals().update(jc.answer_checks(CASES))
