"""Regional Mandarin as sellers type it from the North-West (额, 谝, 嫽, 得是,
哪搭, 得很), the North-East and Beijing (哪疙瘩, 唠, 瞧, 嗷, 昂), Henan and
Shandong (俺, 恁们, 怪多), Sichuan, Hubei and Hunan (摆一哈, 看下子, 排哈, 啵),
Wu (阿拉, 侬, 伲, 伐), Cantonese and Minnan (同我睇下, 阮, 捏, 齁): each
function word is read by its class wherever it stands, while the content
words beside it keep their meaning (额 of 额度 and 额外, 老 of 老品)."""

import pytest

import journey_cases as jc
from harbex.query.services.planner import kestrun
from heldout13_cases import DESC, IO, JP, UK, US, WMT, b, eq, rk, t
from heldout_cases import ACOS, MARGIN
from journey_cases import C

ER = eq("dept_name", "二部")

CASES = [
    # the speaker and the one asked: 额 opening a clause or after 给/帮/跟, 额们, 俺, 恁们, 阿拉, 伲, 阮
    C("额想看一哈上周各国家的销量", "r", IO, b("country_name", "order_qty"), "上周"),
    C("帮额瞧一哈昨天的订单量", "r", IO, t("orders"), "昨天"),
    C("额们二部上周ACOS咋样撒", "r", "A", rk(ACOS, None, ER), "上周"),
    C("俺想瞅瞅上周二部的销售额", "r", IO, t("price", ER), "上周"),
    C("阿拉上个月销售额几钿，报给我听听", "r", IO, t("price"), "上月"),
    C("伲上周各品牌销量多少", "r", IO, b("brand_name", "order_qty"), "上周"),
    C("阮上个月的订单量是多少捏", "r", IO, t("orders"), "上月"),
    # particles closing a clause (呗, 嗷, 昂, 伐, 齁, 噻) and a question's 么
    C("唠一下本月沃尔玛的销量呗", "r", IO, t("order_qty", WMT), "本月"),
    C("昨天毛利咋样嗷", "r", IO, t("gross_profit"), "昨天"),
    C("日本站近7天销售额多少昂", "r", IO, t("price", JP), "近7天"),
    C("侬帮我看看昨日各国订单量伐", "r", IO, b("country_name", "orders"), "昨天"),
    C("拍谢，帮我看一下上周日本站的销售额齁", "r", IO, t("price", JP), "上周"),
    C("上周英国站还有订单么", "r", IO, t("orders", UK), "上周"),
    C("上週ㄉ銷售額是多少ㄇ", "r", IO, t("price"), "上周"),
    # Cantonese 喺, Wu 伊拉, Beijing 受累, North-Eastern 麻溜儿 around the question
    C("喺美国站上个礼拜卖咗几多件", "r", IO, t("order_qty", US), "上周"),
    C("伊拉二部上个月毛利几钿", "r", IO, t("gross_profit", ER), "上月"),
    C("受累给查查上周英国站的订单量", "r", IO, t("orders", UK), "上周"),
    C("麻溜儿的，昨天各平台销售额", "r", IO, b("platform_name"), "昨天"),
    # verbs of talking and looking with their clipped 一下 (谝一哈, 瞧瞧, 摆一哈, 看下子, 排哈, 同我睇下)
    C("额跟你谝一哈，上周美国站广告费花了多少", "r", IO, t("advertising_fee", US), "上周"),
    C("您给瞧瞧上月各品牌的毛利", "r", IO, b("brand_name", "gross_profit"), "上月"),
    C("上周各渠道的销量摆一哈噻", "r", IO, b("channel_name", "order_qty"), "上周"),
    C("你跟我看下子上月英国的广告费啵", "r", IO, t("advertising_fee", UK), "上月"),
    C("本月各平台销售额几多，排哈", "r", IO, b("platform_name", order=DESC), "本月"),
    C("同我睇下呢个月嘅毛利", "r", IO, t("gross_profit"), "本月"),
    # verdicts and degrees around a figure asked (得是, 得很, 怪多的, 嫽)
    C("额们上月毛利率得是低得很", "r", IO, rk(MARGIN), "上月"),
    C("恁们上月订单量怪多的，具体多少", "r", IO, t("orders"), "上月"),
    C("上月订单特多，具体多少", "r", IO, t("orders"), "上月"),
    C("昨天卖得可好了，销售额多少", "r", IO, t("price"), "昨天"),
    C("上周推广烧钱贼狠，广告费多少", "r", IO, t("advertising_fee"), "上周"),
    C("看一下儿上周销量", "r", IO, t("order_qty"), "上周"),
    # the one a superlative picks, pointed at (最高滴那个, 最多的那家)
    C("俺想看上周ACOS最高滴那个广告活动", "r", "A", rk(ACOS, "campaign_name", order=DESC, limit=1), "上周"),
    C("上个月销量最多的那家渠道是啥", "r", IO, b("channel_name", "order_qty", order=DESC, limit=1), "上月"),
    # where: 哪搭 and 哪疙瘩 beside a grouping asked ranked are that ranking
    C("上周哪疙瘩卖得贼好，按国家排一下", "r", IO, b("country_name", order=DESC), "上周"),
    C("本月哪搭卖得嫽，按品牌给额排一哈", "r", IO, b("brand_name", order=DESC), "本月"),
    # each period said twice: by that period; a count's 天 before it stays the window's
    C("近30天天天的广告费，给额列一哈", "r", IO, b("date_id", "advertising_fee"), "近30天"),
    C("上个月日日的订单量", "r", IO, b("date_id", "orders"), "上月"),
    C("上周的销量一天一天列出来", "r", IO, b("date_id", "order_qty"), "上周"),
    # content beside them stays asked: 额度, 额外, 老品, and where with no field to group by
    C("上月销售额的额度", "r"),
    C("额外的广告费上月多少", "r"),
    C("老品上月销量", "r"),
    C("上周特价的销量", "r"),
    C("上周伊拉克站的销量", "r"),
    C("给额度高的渠道看一下上月销售额", "r"),
    C("上月哪搭的毛利高", "r"),
]

globals().update(jc.answer_checks(CASES))


# (typed, read): a character the classes hold keeps its meaning where it is part of a word or a name beside it.
READINGS = [
    ("销售额给额看一哈", "销售额给我看一下"),
    ("上月额度", "上月额度"),
    ("额外的费用", "额外的费用"),
    ("敬老日日本站", "敬老日日本站"),
    ("上周日日均", "上周日日均"),
    ("昨天天猫", "昨天天猫"),
    ("近7天天天的", "近7天每天的"),
    ("上月月初", "上月月初"),
    ("本周周报", "本周周报"),
    ("伊拉克站", "伊拉克站"),
    ("有货么", "有货吗"),
    ("什么怎么这么", "什么怎么这么"),
    ("奇怪多", "奇怪多"),
]


@pytest.mark.parametrize("typed,read", READINGS, ids=[r[0] for r in READINGS])
def test_a_class_word_is_read_only_where_it_is_one(typed, read):
    assert kestrun._read_writing(typed)[0] == read
