"""Classical and literary turns (几何, 何如, 诸国, 之 between a word and its
figure, 何部, 孰多孰寡, 逐日, 去岁, 自高而下, 取其前五, a closing 乎/矣/也)
plan as their plain Mandarin twins do, in every position; what the twin asks
about stays asked, and Mandarin words and names that only share characters
with them read as typed."""
import pytest

from harbex.query.services.planner import kestrun
from test_kestrun_lexicon import plan, shape  # noqa: F401  (plan is a fixture)

READ_AS = "已按简体/普通话用词理解问题"

AMOUNTS = [
    # Asking an amount or how it went.
    ("近7天德国之订单量几何", "近7天德国的订单量多少"),
    ("上周TikTok卖出若干单", "上周TikTok卖出多少单"),
    ("本月迄今英国广告费几许", "本月迄今英国广告费多少"),
    ("昨日各平台销量多寡", "昨天各平台销量多少"),
    ("本季度柯洛森之毛利率何如", "本季度柯洛森的毛利率怎么样"),
    ("上月加拿大销售额若何", "上月加拿大销售额怎么样"),
    ("去岁十二月日本站之销量几何乎", "去年十二月日本站的销量多少"),
]
WHICH = [
    # 诸 before a field word, 何 before one, 孰 and 者.
    ("诸平台本月订单量几何", "各平台本月订单量多少"),
    ("诸品牌近30天毛利各几何", "各品牌近30天毛利各多少"),
    ("诸部上周销量", "各部门上周销量"),
    ("今岁何国销售额最丰", "今年哪个国家销售额最高"),
    ("上季度何渠道订单量最寡", "上季度哪个渠道订单量最少"),
    ("近7天毛利最厚者乃何平台", "近7天毛利最高的是哪个平台"),
    ("各渠道上周销售额孰高孰低", "各渠道上周销售额分别多少"),
    ("诸国本月销量孰多孰少", "各国家本月销量分别多少"),
]
SHAPING = [
    # By day or month, from high to low, the first few, what was spent, what is held now.
    ("上月美国之销售额，逐日列之", "上月美国的销售额，按天列出"),
    ("今岁诸平台毛利，逐月示之", "今年各平台毛利，按月看看"),
    ("近30天各品牌销量，由多至少，取其前三", "近30天各品牌销量，从高到低，前三"),
    ("上月诸国订单量，自低而高", "上月各国家订单量，从低到高"),
    ("英国站本月所费广告几何", "英国站本月广告花费多少"),
    ("加拿大FBA仓今存在途之货几何", "加拿大FBA仓现在的在途库存多少"),
    ("前岁十一月至去岁一月之毛利几何", "前年十一月到去年一月的毛利多少"),
]
CONDITIONS = [
    # If, not counting, very, a closing particle.
    ("若不计美国，上月各国家销售额几何", "如果不计美国，上月各国家销售额多少"),
    ("倘毋计加拿大，近7天销量几何", "如果不计加拿大，近7天销量多少"),
    ("勿计Temu，本月诸平台订单量", "不计Temu，本月各平台订单量"),
    ("昨日美国卖得甚好，销售额几何", "昨天美国卖得很好，销售额多少"),
    ("昨日之销售额几何也", "昨天的销售额多少"),
    ("上周各渠道毛利几何哉", "上周各渠道毛利多少"),
]


@pytest.mark.parametrize("question,twin", AMOUNTS + WHICH + SHAPING + CONDITIONS)
def test_a_classical_question_plans_as_its_plain_twin(plan, question, twin):
    contract = plan(question)
    assert shape(contract) == shape(plan(twin))
    assert any(t.startswith(READ_AS) and "→" in t for t in contract["answer_contract"]["required_disclosures_zh"])


@pytest.mark.parametrize("question", [
    "上月火星之销售额几何",            # an unknown value before 之
    "诸火星上月销量",                  # 诸 before no field word
    "上季度之转化率何如",              # a ratio the catalogue has no field for
    "上月何部客单价最丰",
    "若干品牌上月销量多少",            # 若干 beside another ask is "several"
    "去岁销售额几何，逾百万者列之",     # a condition on an aggregated figure
])
def test_what_the_twin_asks_about_stays_asked(plan, question):
    assert plan(question)["status"] != "planned"


@pytest.mark.parametrize("text", [
    # Words and names sharing a character: geometry, a surname 何 or 诸葛, 之 in a fraction or before a time.
    "几何平均", "何部长的销量", "何经理", "诸葛亮", "三分之一", "上月之前", "广告之", "在乎", "北伐",
    # 若干 beside another ask, 去岁 inside 过去岁月, 告之 of 广告.
    "若干件商品的销量多少", "过去岁月", "广告之外",
    # Quotes are read as typed.
    "「诸国」的销量", "“几何”品牌",
])
def test_lookalikes_read_as_typed(text):
    assert kestrun._read_writing(text)[0] == text
