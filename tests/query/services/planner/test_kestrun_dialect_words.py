"""Regional Mandarin and dialect words plan as their plain Mandarin twins do,
in every position (a closing particle at the end or before a comma, a
demonstrative before a period, a negation before a value, 有 before a
selling verb before a figure); what the twin asks about stays asked, and
Mandarin words and names that only share characters with them read as
typed."""
import pytest

from harbex.query.services.planner import kestrun
from test_kestrun_lexicon import plan, shape  # noqa: F401  (plan is a fixture)

READ_AS = "已按简体/普通话用词理解问题"

WU = [
    ("迭个号头各平台的毛利", "本月各平台的毛利"),
    ("上个号头德国站订单量多少伐", "上个月德国站订单量多少"),
    ("阿拉上上个号头日本毛利几钿", "我们上上个月日本毛利多少钱"),
    ("覅算美国，上个礼拜各国家销售额", "不要算美国，上周各国家销售额"),
    ("除脱Temu，今朝各平台卖脱几件", "除了Temu，今天各平台卖了几件"),
    ("该个礼拜各渠道订单量哪能介少", "本周各渠道订单量怎么这么少"),
    ("勿算加拿大，近7天销量", "不算加拿大，近7天销量"),
    ("今朝可售库存还有多少", "今天可售库存还有多少"),
    ("上个号头各平台销量报一下，好伐", "上个月各平台销量报一下"),
]
MINNAN = [
    ("上礼拜德国有卖多少钱", "上周德国卖了多少钱"),
    ("阮公司近7天各渠道有卖几单", "我们公司近7天各渠道卖了几单"),
    ("拍谢，昨天TikTok有赚多少毛利", "不好意思，昨天TikTok赚了多少毛利"),
    ("歹势齁，上个月各品牌有卖多少件", "不好意思，上个月各品牌卖了多少件"),
    ("近30天英国有花多少广告费", "近30天英国花了多少广告费"),
    ("本月柯洛森有卖多少钱喔", "本月柯洛森卖了多少钱"),
    ("昨昏各平台有卖几单", "昨天各平台卖了几单"),
    ("顶礼拜阮的日本站有赚多少", "上周我们的日本站赚了多少"),
    ("近两个礼拜各部门有开多少广告费", "近两周各部门花了多少广告费"),
]
CANTONESE = [
    ("琴日加拿大嘅订单量系几多", "昨天加拿大的订单量是多少"),
    ("唔该话我知上个礼拜各国家嘅毛利", "请告诉我上周各国家的毛利"),
    ("呢个礼拜美国卖咗几多件", "本周美国卖了多少件"),
    ("唔计Temu，寻日各平台嘅销售额", "不算Temu，昨天各平台的销售额"),
    ("冇得算日本，呢个月各国家销量", "不算日本，本月各国家销量"),
    ("唔要美国，上个月各国家销售额", "不要美国，上个月各国家销售额"),
    ("唔好计美国，上个月各国家销量", "不计美国，上个月各国家销量"),
    ("唔使算英国，近7天各国家嘅订单量", "不算英国，近7天各国家的订单量"),
    ("咪计加拿大，今个月各国家嘅毛利", "不计加拿大，本月各国家的毛利"),
]
NORTH = [
    # North-East, Beijing, Henan, Tianjin.
    ("上周美国销量咋样，给整一下", "上周美国销量怎么样，查一下"),
    ("咱家昨儿个Temu订单量啥情况", "我们昨天Temu订单量什么情况"),
    ("劳驾，上礼拜英国的广告费多少", "麻烦，上周英国的广告费多少"),
    ("上个月北岸卖得嘎嘎好，销售额多少", "上个月北岸销售额多少"),
    ("上个月各平台的毛利，中不中", "上个月各平台的毛利"),
    ("恁上周各品牌的订单量", "你们上周各品牌的订单量"),
    ("介个月日本的销量多少", "这个月日本的销量多少"),
]
SOUTH_WEST = [
    # Sichuan, Chongqing, Hunan: 好多 asks the amount where nothing else asks.
    ("近14天各渠道卖了好多件", "近14天各渠道卖了多少件"),
    ("莫要算美国，上个月销量是好多", "不要算美国，上个月销量是多少"),
    ("昨天英国毛利是好多撒", "昨天英国毛利是多少"),
    ("么子情况，上周各平台订单量好多", "上周各平台订单量多少"),
    ("上周柯洛森广告费花了好多咯", "上周柯洛森广告费花了多少"),
    ("销量好多伐，上礼拜Temu", "销量多少，上周Temu"),
    ("上个礼拜各国家订单量，要得不", "上周各国家订单量"),
]


TRADITIONAL = [
    # Typed in traditional characters: the rows read the folded question.
    ("上個號頭各國家毛利多少伐", "上个月各国家毛利多少"),
    ("歹勢，上禮拜各平台有賣幾件", "不好意思，上周各平台卖了几件"),
    ("唔該話我知琴日嘅銷售額", "请告诉我昨天的销售额"),
]


@pytest.mark.parametrize("question,twin", WU + MINNAN + CANTONESE + NORTH + SOUTH_WEST + TRADITIONAL)
def test_a_dialect_question_plans_as_its_mandarin_twin(plan, question, twin):
    contract = plan(question)
    assert shape(contract) == shape(plan(twin))
    assert any(t.startswith(READ_AS) and "→" in t for t in contract["answer_contract"]["required_disclosures_zh"])


@pytest.mark.parametrize("question", [
    "阮火星牌上个月的销售额",          # an unknown brand after a pronoun
    "唔要火星，上个月各国家销售额",     # a negation before an unknown value
    "覅算火星，上个礼拜销量",
    "迭个礼拜火星有卖多少钱",          # an unknown value before 有 + a selling verb
    "上个号头的转化率",                # a ratio the catalogue has no field for
    "上周各国家销售额有好多，毛利多少",  # 好多 beside another ask is "a lot", not an amount
])
def test_what_the_twin_asks_about_stays_asked(plan, question):
    assert plan(question)["status"] != "planned"


@pytest.mark.parametrize("text", [
    # 有 before a noun that is no figure: whether there is a seller.
    "有卖家吗",
    # 中 and 管 in words of their own.
    "中国和中东的销量", "10月中旬", "中秋那天", "库存管理", "中不中断",
    # Names and words that share a character (阿拉伯, 伊朗, 莫斯科, a surname 阮, 超过, 老客户).
    "阿拉伯站的销量", "伊朗和伊拉克", "莫斯科仓", "阮经理的销量", "超过100件", "老客户",
    # Mandarin 好多 that asks nothing, 超多少 no degree, a lexicon name holding 用 (广告费用脱).
    "今天好多了", "超多少", "上周广告费用脱多少", "北伐", "加快步伐",
    # Quotes are read as typed.
    "「迭个号头」的销量",
])
def test_lookalikes_read_as_typed(text):
    read = kestrun._read_writing(text)[0]
    assert read == text


def test_hao_duo_beside_another_ask_reads_as_typed():
    # Beside another ask it is a remark on the amount, read as nothing.
    assert kestrun._read_writing("卖了好多，到底多少")[0] == "，多少"
    assert kestrun._read_writing("那几天卖了好多钱")[0] == "那几天卖了多少钱"
