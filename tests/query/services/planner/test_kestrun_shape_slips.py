"""Slips of handwriting input: a name of the lexicon or a label of the
catalogue written with one character replaced by one of similar shape
(锁 for 销, 厍 for 库, 和 for 利). Each plans as the name written right and
says it was read as a slip; a look-alike that is a word of its own or that
stands as typed beside a name, a ratio the catalogue has no field for and an
unknown metric beside a slip stay asked."""
import pytest

from test_kestrun_lexicon import shape
from test_kestrun_slips_of_names import disclosed, plan  # noqa: F401  (fixture)


@pytest.mark.parametrize("question,like", [
    # a figure's label, the slip at its first, middle or last character
    ("本月锅售额", "本月销售额"),
    ("这周各平台的硝量", "这周各平台的销量"),
    ("上周钉单量", "上周订单量"),
    ("库存周砖天数", "库存周转天数"),
    ("上个月毛利涧", "上个月毛利润"),
    # a field's label, after 各 or a value
    ("上月各陪门业绩", "上月各部门业绩"),
    ("上月各榘道订单量", "上月各渠道订单量"),
    ("上月各固家销量", "上月各国家销量"),
    ("上个月各平合的毛利", "上个月各平台的毛利"),
    # a kind of stock, after a value
    ("美国厍存", "美国库存"),
    ("美国在徐库存", "美国在途库存"),
])
def test_a_look_alike_slip_reads_as_the_name_and_says_so(plan, question, like):
    contract = plan(question)
    assert shape(contract) == shape(plan(like)), question
    assert disclosed(contract, "看作输入笔误"), question


@pytest.mark.parametrize("question", [
    # a ratio the catalogue has no field for, its 率 slipped or not
    "上个月转化卒", "上周各品碑的退货卒", "上周的客单阶",
    # an unknown metric beside a slip
    "上个月锁售额和复购率",
    # look-alikes that stand as typed beside a name's other part: 买家 is
    # no 卖家, 最多 after 动销 no 销量
    "上个月买家数", "近7天动销最多的平台",
])
def test_what_only_looks_like_a_name_stays_asked(plan, question):
    assert plan(question)["status"] != "planned", question


@pytest.mark.parametrize("question", [
    # a common character beside a name's part is no slip of it: 在 after
    # 仓库 is no 库存, 同比 no 周比, 最多 no 销量
    "上个月仓库在途库存", "上个月各国家销量同比", "上个月动销最多的品牌",
])
def test_a_look_alike_standing_as_typed_is_no_slip(plan, question):
    assert not disclosed(plan(question), "看作输入笔误"), question
