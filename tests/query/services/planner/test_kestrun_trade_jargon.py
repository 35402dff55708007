"""Names typed in pinyin initials, the trade's words for figures and its
words of ranking: each wording is planned as its plain twin; what they do
not settle stays asked."""
import pytest

from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401  (flow is a fixture)

# A name's first characters in initials and the rest typed (dd量, kc周转),
# or the whole name in initials, for figures and fields of every dataset.
INITIALS = [
    ("本周各仓库kc周转天数", "本周各仓库库存周转天数"),
    ("近7天沃尔玛的xs额", "近7天沃尔玛的销售额"),
    ("上周亚马逊SP广告的dj量", "上周亚马逊SP广告的点击量"),
    ("今年各bm gg费", "今年各部门广告费"),
    ("上月各品牌ml率", "上月各品牌毛利率"),
    ("按pp看上周xl", "按品牌看上周销量"),
    ("上月各gj的mll", "上月各国家的毛利率"),
    ("近30天ggxse按国家", "近30天广告销售额按国家"),
    ("各仓库ztkc现在多少", "各仓库在途库存现在多少"),
    ("上月各qd的xl", "上月各渠道的销量"),
]

# The trade's words for the figures the catalogue has.
FIGURES = [
    ("上月体量多大", "上月销售额"),
    ("各个平台的盘子分别多大，上个月", "上个月各平台销售额"),
    ("上个月各品牌的流水", "上个月各品牌的销售额"),
    ("近7天广告砸了多少", "近7天广告投了多少"),
    ("上个月各部门广告开了多少", "上个月各部门广告投了多少"),
    ("本月开了多少钱的广告", "本月广告投了多少"),
    ("上月各平台赚头", "上月各平台毛利"),
    ("上个月挣了多少", "上个月毛利"),
    ("近7天美国落袋多少", "近7天美国毛利"),
    ("各品牌上季度利润空间", "各品牌上季度毛利"),
    ("各仓库的货底", "各仓库的库存"),
    ("现在压货多少", "现在库存多少"),
    ("各仓库库存水位", "各仓库库存"),
    ("断货风险最大的仓库", "库存周转天数最低的仓库"),
]

# Words of the one ahead and the one behind (one row), of the places at the
# head and the tail (the rows in that order, one row after 哪个), with the
# figure named or not, and the front of a ranking with no count.
RANKING = [
    ("上周哪个品牌带货最猛", "上周销售额最高的品牌"),
    ("上月贡献最大的国家", "上月销售额最高的国家"),
    ("近30天哪个销售小组是扛把子", "近30天销售额最高的销售小组"),
    ("今年毛利顶梁柱是哪个部门", "今年各部门毛利从高到低"),
    ("上周最挣钱的渠道", "上周毛利最高的渠道"),
    ("上周哪个平台拖后腿", "上周销售额最低的平台"),
    ("上周哪个国家是吊车尾", "上周销售额最低的国家"),
    ("上月销售额垫底的品牌", "上月销售额最低的品牌"),
    ("上月哪个仓库可售库存垫底", "上月可售库存最低的仓库"),
    ("上周订单量头名的平台", "上周订单量最高的平台"),
    ("近7天各渠道销量，扛把子的前三个", "近7天销量前三的渠道"),
    ("上月销量吊车尾的三个国家", "上月销量最低的三个国家"),
    ("本月毛利领跑的三个部门", "本月毛利最高的三个部门"),
    ("上月广告费最拉的国家", "上月广告费最低的国家"),
    ("上月毛利前几名的品牌", "上月各品牌毛利从高到低"),
    ("上周各国家订单量前排的", "上周各国家订单量从高到低"),
    ("近30天销量TOP几的渠道", "近30天各渠道销量从高到低"),
    ("近30天销量top 几 的渠道", "近30天各渠道销量从高到低"),
]

# Still asked: initials that fit two names (kf: 开发 or 库房; zhl: 走货量 or
# 转化率), a trade word with a figure's morpheme the catalogue has no figure
# for, ratios, and a slang verdict on a ratio.
ASKED = [
    "昨天kf销售额",
    "上周zhl多少",
    "上月复购量",
    "上月各国家退货率",
    "上周ROAS",
    "上月各平台客单价",
    "上月转化率拉胯的广告活动",
]


@pytest.mark.parametrize("wording,twin", INITIALS + FIGURES + RANKING, ids=[t[0] for t in INITIALS + FIGURES + RANKING])
def test_wording_is_planned_as_its_plain_twin(wording, twin, flow):
    assert_planned_alike(flow, wording, twin)


@pytest.mark.parametrize("question", ASKED)
def test_what_the_words_do_not_settle_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"


@pytest.mark.parametrize("question,disclosed", [
    ("昨天dd量多少", "「dd量」按「订单量」查询（看作拼音首字母）"),
    ("上周哪个品牌带货最猛", "「带货最猛」没有点名指标，本次按「销售额」排序"),
])
def test_the_reading_is_disclosed(question, disclosed, flow):
    out = flow(question)
    assert out["status"] == "planned"
    assert any(disclosed in d for d in out["answer_contract"]["required_disclosures_zh"])
