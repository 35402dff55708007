"""Remarks by their shape: a clause of its own that carries no content
signal (an emotion, a cheer, a delivery order, a purpose, a complaint, slang,
an address) is language, wherever it stands around a clear question, so the
question plans as it does without it; content put in the same places (an
unknown name, the rows a clause keeps, an unknown metric, a code, a bare noun
as a clause of its own) is still asked about."""
import pytest

from test_language_rows import shape  # noqa: F401

# Clear questions of every dataset, as (window, the rest): a clause goes
# before, after, after the asked figure, and between the window and the rest.
QUESTIONS = [
    ("上周", "各国家的销售额"),
    ("上个月", "的销量是多少"),
    ("现在", "各仓库的可售库存"),
    ("上周", "各广告活动的点击量"),
    ("上个月", "各开发的销售额"),
]


def placed(clause, window, rest):
    question = window + rest
    yield f"{clause}，{question}"
    yield f"{question}，{clause}"
    yield f"{question} {clause}"
    yield f"{question}！{clause}"
    yield f"{window}，{clause}，{rest}"


# Remarks of every kind, each a clause of its own. The first row are words
# the rows read (a domain morpheme they hold: 报, 账, 上); the rest are read by
# the clause's shape alone, no row listing them.
REMARKS = [
    # reviewed rows
    "心态崩了", "冲冲冲", "绝了", "破防了", "烧麻了", "家人们", "速速报来", "记科目用", "对账用", "拉胯了",
    "有点东西", "整活", "yyds", "绷不住了", "上头", "立即上报", "报上来", "发群里", "甩我", "丢过来",
    "月结对账", "提成核算用", "跨期核对", "费用分摊", "宝子们", "老铁", "甲方要", "emo了",
    # by shape: exclamation endings, words said over, addresses, chat abbreviations
    "真的服了", "人都傻了", "愁秃了", "裂开了", "笑不活了", "顶呱呱", "稳稳拿捏了", "快快快",
    "冲鸭", "救救我", "在线等挺急的", "哭唧唧", "搞快点", "ok", "pls", "asap", "hhh", "姐妹们",
    "打工人们", "小伙伴们", "老板催了", "又熬夜了", "想哭了", "慌了慌了", "要疯了", "蚌埠住了", "笑死",
    "谢谢家人们", "麻烦了", "辛苦辛苦", "不着急", "歹势", "拜托了", "求求了", "加油加油", "月度对账", "分期核对",
]


@pytest.mark.parametrize("clause", REMARKS)
def test_a_remark_leaves_the_plan_as_it_was(shape, clause):
    for window, rest in QUESTIONS:
        question = window + rest
        assert shape(question)[0] == "planned", question
        for inserted in placed(clause, window, rest):
            assert shape(inserted) == shape(question), inserted


# After the asked figure with no mark between, and a commander or party word
# heading or ending the question beside what a reader owns.
@pytest.mark.parametrize("inserted, question", [
    ("上个月的销量是多少冲冲冲", "上个月的销量是多少"),
    ("上个月销量多少破防了", "上个月销量多少"),
    ("速报上周各国家的销售额", "上周各国家的销售额"),
    ("即报上个月的销量", "上个月的销量"),
    ("火速上周各广告活动的点击量", "上周各广告活动的点击量"),
    ("上周各国家的销售额，呈报", "上周各国家的销售额"),
    ("乙方想了解一下上周各国家的销售额", "上周各国家的销售额"),
    ("甲方关心上个月各开发的销售额", "上个月各开发的销售额"),
    ("供应商这边想看现在各仓库的可售库存", "现在各仓库的可售库存"),
    ("贵方想了解上个月的销量", "上个月的销量"),
])
def test_heads_and_tails_no_mark_bounds(shape, inserted, question):
    assert shape(inserted) == shape(question), inserted


# Content in the same places: a name nobody knows (a brand, a person, a
# place, bare or with a verb of looking), the rows a clause keeps or leaves
# out, an unknown metric, a code, a value beside a remark word, and a
# commander word over an unknown name.
CONTENT = [
    "云岚", "张小凡", "杭州", "只看新来的", "已完成的", "正常的", "除了合作的", "收藏数", "评分", "XK200",
    "看看云岚", "云岚呢", "哪个最高", "不要退货的", "没发货", "速报云岚", "杭州那几家", "新品", "停产款",
    "别算进去", "昨天", "加购数", "好评率",
]


@pytest.mark.parametrize("clause", CONTENT)
def test_content_in_a_remark_place_is_still_asked(shape, clause):
    for window, rest in QUESTIONS[:2]:
        for inserted in placed(clause, window, rest):
            assert shape(inserted)[0] != "planned" or shape(inserted) != shape(window + rest), inserted


@pytest.mark.parametrize("question", [
    "上周销售额，云岚", "速报云岚上周销量", "上周云岚，冲冲冲，销售额", "上周销量 XK200绝了",
    "上周销售额，甲方云岚", "上个月销量多少，记杭州科目用",
])
def test_a_remark_word_takes_no_name_with_it(shape, question):
    assert shape(question)[0] != "planned", question


# 品牌 of 品牌方 names the asker, never a grouping by brand: asked, or planned
# as the question without the party.
def test_a_party_word_brings_no_grouping(shape):
    question = "我们品牌方想了解一下上周各国家的销售额"
    assert shape(question)[0] != "planned" or shape(question) == shape("上周各国家的销售额"), question
