"""The frames a question arrives in: a forum help thread's tags, address, thanks
and urgency (【求助】, 各位大神, 萌新请教, 先谢了, 急急急), a work group chat's
habits (@名字, 收到, +1, 同步到群里, 撤回了一条消息, 接龙), and a hunch the
asker wants checked (我估计…有三万左右吧，帮我确认一下). None of it is content:
the question is planned as if typed without it. A relay list (接龙) asks a row
per item. A hunch's figure, direction or ranking is no condition of the query
and the value a ranking claims is no filter; a ranking with no request of its
own beside it is the ranking asked. A real condition stays asked, and a frame
never hides content (不对 alone still corrects)."""

import journey_cases as jc
from heldout13_cases import DESC, IO, IOA, UK, US, ad, b, eq, t
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

DE = eq("country_name", "德国")
WMT = eq("platform_name", "Walmart")

CASES = [
    # forum: tags, address, self-description, thanks and urgency, by their class
    C("【求助帖】各位大神，昨天德国站订单量多少，先谢了", "forum", IO, t("orders", DE), "昨天"),
    C("萌新请教：上周各国家的毛利", "forum", IO, b("country_name", "gross_profit"), "上周"),
    C("顶一下，本月Walmart销售额", "forum", IO, t("price", WMT), "本月"),
    C("老铁们，近30天各品牌销量，急急急", "forum", IO, b("brand_name", "order_qty"), "近30天"),
    C("【已解决】诸位，上周英国站毛利多少，感激不尽", "forum", IO, t("gross_profit", UK), "上周"),
    C("楼下说的不对吧，上月各渠道订单量谁会拉", "forum", IO, b("channel_name", "orders"), "上月"),
    # group chat: @ tags whoever it names, acknowledgements, the group, a retraction
    C("@小王 @数据助手 上月各平台销售额", "wx", IO, b("platform_name", "price"), "上月"),
    C("@运营机器人上周英国站订单量", "wx", IO, t("orders", UK), "上周"),
    C("上周美国站销量，@张伟 看看", "wx", IO, t("order_qty", US), "上周"),
    C("收到，谢谢。上月毛利多少", "wx", IO, t("gross_profit"), "上月"),
    C("同问+1，本周各渠道销量", "wx", IO, b("channel_name", "order_qty"), "本周"),
    C("李娜撤回了一条消息，重新问：昨天美国站销售额", "wx", IO, t("price", US), "昨天"),
    C("各平台本月毛利同步到群里", "wx", IO, b("platform_name", "gross_profit"), "本月"),
    # a relay list: a row per item
    C("接龙：1. 美国 上周订单量 2. 德国 上周订单量", "wx", IO,
      b("country_name", "orders", "country_name IN ('美国', '德国')"), "上周"),
    # hunches: the figure asked, not the figure guessed
    C("我估计上月英国站毛利有三万左右吧，帮我确认一下", "guess", IO, t("gross_profit", UK), "上月"),
    C("我记得昨天订单量是两百多单，对不对", "guess", IO, t("orders"), "昨天"),
    C("我觉得本周广告费应该超过一万了，查一下", "guess", IOA, win="本周", **ad()),
    C("我赌上月各渠道毛利都是正的，看下各渠道毛利", "guess", IO, b("channel_name", "gross_profit"), "上月"),
    # a ranking guessed: the ranking asked, or the question's own request
    C("我猜Walmart是上月毛利最高的渠道，对吗", "guess", IO, b("channel_name", "gross_profit", order=DESC, limit=1),
      "上月"),
    C("应该是北岸本季度卖得最好吧，各品牌销量排一下", "guess", IO, b("brand_name", "order_qty", order=DESC), "本季度"),
    C("我猜北岸上月毛利最高，先帮我看这个品牌上月多少", "guess", IO, t("gross_profit", eq("brand_name", "北岸")), "上月"),
    # still asked: a real condition, a vague hunch, a how-to behind a forum frame
    C("我猜销售额超过20万的渠道有几个", "guess"),
    C("我觉得上周挺好的", "guess"),
    C("我猜美国站上月销售额比英国高", "guess"),
    C("求助：数据是不是不太对劲", "forum"),
    C("@数据助手 老样子，发一下", "wx"),
]

globals().update(jc.answer_checks(CASES))


def test_a_correction_alone_is_no_frame(flow):
    out = flow("上月销量，不对，上周销量")
    assert out["status"] == "planned"
    filters = out["execution_ref"]["query_template"]["filters"]
    assert {"field": "date_id", "operator": ">=", "value": jc.window("上周")[0].isoformat()} in filters


def test_the_frames_read_are_disclosed(flow):
    notes = " ".join(flow("【求助】各位大佬，上周英国站销售额是多少，在线等")["answer_contract"]["required_disclosures_zh"])
    assert "论坛帖、群聊消息的标签、称呼" in notes
    notes = " ".join(flow("我猜上周美国站销售额不到20万，帮我核一下")["answer_contract"]["required_disclosures_zh"])
    assert "猜测的数值" in notes and "不作筛选条件" in notes
