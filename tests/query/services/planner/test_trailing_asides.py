"""What a boss types after a clear question on the phone: haste set apart at
the end (…啊 快, …，快快), where the figures will be read (发我 路上看, 车上瞄一眼),
and 多小 for 多少 at a clause's end. Each is how the asker wants it, never what;
快 joined to a verb (卖得快) and 路上 as goods on the way stay content."""

import journey_cases as jc
from journey_cases import C
from heldout13_cases import IO, JP, b, t

K = "aside"

CASES = [
    C("上周美国销售额多少啊 快", K, IO, t("price", "country_name = '美国'"), "上周"),
    C("前天订单量，快快", K, IO, t("orders"), "前天"),
    C("上月各平台毛利发我 地铁上看", K, IO, b("platform_name", "gross_profit"), "上月"),
    C("近30天销量给我 手机上瞄一眼", K, IO, t("order_qty"), "近30天"),
    C("日本上周订单量多小", K, IO, t("orders", JP), "上周"),
    # content, not an aside: the speed of a sale, goods on the way, a question about small orders
    C("哪个品牌卖得快", K),
    C("上个月哪个国家订单量多小的", K),
]

globals().update(jc.answer_checks(CASES))
