"""Values, people, stores and stock as sellers write them, judged by the SQL
over the sample database: a value typed with one character slipped (by sound
or by shape), a value read only as far as the catalogue's value goes (never
over the words around it), the sales people and the shop by their everyday
words, and stock by the words of the warehouse floor. What does not fit one
value stays asked."""
import pytest

import journey_cases as jc
from heldout_cases import IO, by, snap, total
from journey_cases import C
from test_kestrun_lexicon import plan  # noqa: F401  (a fixture)


def eq(field, value):
    return f"{field} = '{value}'"


SLIPPED = "看作错字"

# One character slipped, sound-alike or look-alike, in any value of the
# catalogue and in any place of the question.
SLIPS = [
    C("二郜上月销量", "slip", IO, total("order_qty", eq("dept_name", "二部")), "上月"),
    C("上周十二邰的订单量", "slip", IO, total("orders", eq("dept_name", "十二部")), "上周"),
    C("星摇品牌上个月的销售额", "slip", IO, total("price", eq("brand_name", "星遥")), "上月"),
    C("近7天柯落森毛利多少", "slip", IO, total("gross_profit", eq("brand_name", "柯洛森")), "近7天"),
    C("上个月张玮的销售额", "slip", "O", total("price", eq("team_username", "张伟")), "上月"),
    C("孙莉上周卖了多少件", "slip", "O", total("order_qty", eq("team_username", "孙丽")), "上周"),
    C("本月三郜的毛利", "slip", IO, total("gross_profit", eq("dept_name", "三部")), "本月"),
    C("王方上个月的订单量", "slip", "O", total("orders", eq("team_username", "王芳")), "上月"),
]
# A value that is not in the catalogue, a number told apart (another
# department), and a slip of two values at once stay asked.
SLIPS_ASKED = [
    C("四部上月销量", "slip"),
    C("上个月五部的毛利", "slip"),
    C("上个月张三的销售额", "slip"),
    C("星光品牌上月销售额", "slip"),
]

KINDS = SLIPS + SLIPS_ASKED


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("values")), KINDS)


@pytest.mark.parametrize("index", range(len(KINDS)), ids=[c.question for c in KINDS])
def test_values_as_sellers_write_them(verdicts, index):
    case, verdict, detail = verdicts[index]
    want = jc.RIGHT if case.sql is not None else jc.ASKED
    assert verdict == want, detail


@pytest.mark.parametrize("question,typed,value", [("二郜上月销量", "二郜", "二部"), ("上个月张玮的销售额", "张玮", "张伟")])
def test_a_slipped_value_is_disclosed(plan, question, typed, value):
    notes = plan(question)["answer_contract"]["required_disclosures_zh"]
    assert any(f"「{typed}」" in n and f"「{value}」" in n and SLIPPED in n for n in notes), notes
