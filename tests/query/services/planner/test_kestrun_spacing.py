"""A learner's Chinese typed word by word (上 周 每个 国家 的 销量) plans as
the same words typed together, and pinyin of a function or question word left
among Chinese (de, le, duoshao, shenme, ma, ne) plans as that word; both say
so in a disclosure. Blanks between whole bare keywords, quotes, codes and
pinyin that is no such word stay as typed."""
import pytest

from harbex.query.services.planner import kestrun
from test_kestrun_lexicon import plan, shape  # noqa: F401  (plan is a fixture)
from test_kestrun_writing import READ_AS, disclosures


@pytest.mark.parametrize("question,twin", [
    # Blanks beside a single character or a word of grammar (a measure, an ordinal, 多少, 礼拜).
    ("上 个 月 各 渠道 的 订单量", "上个月各渠道的订单量"),
    ("昨 天 日本 的 毛利", "昨天日本的毛利"),
    ("去年 十二 月 每个 品牌 的 销量", "去年十二月每个品牌的销量"),
    ("本 周 加拿大 卖 了 多少 单", "本周加拿大卖了多少单"),
    ("上个 礼拜 每个 国家 的 订单量", "上个礼拜每个国家的订单量"),
    ("上 季度 各 部门 的 毛利", "上季度各部门的毛利"),
    ("这 个 月 德国 的 销售额 是 多少", "这个月德国的销售额是多少"),
    # Pinyin of a function or question word, alone among Chinese, with or without blanks.
    ("上周日本de毛利", "上周日本的毛利"),
    ("本月加拿大卖le多少单", "本月加拿大卖了多少单"),
    ("昨天英国的订单量duoshao", "昨天英国的订单量多少"),
    ("上个月毛利最高的是shenme品牌", "上个月毛利最高的是什么品牌"),
    ("上个月销售额有多少ma", "上个月销售额有多少吗"),
    ("上周 德国 de 销量", "上周德国的销量"),
])
def test_a_spaced_or_pinyin_question_plans_as_its_twin(plan, question, twin):
    contract = plan(question)
    assert shape(contract) == shape(plan(twin))
    assert any(t.startswith(READ_AS) for t in disclosures(contract))


@pytest.mark.parametrize("text", [
    "美国 上周 毛利",            # whole bare keywords, each a word of its own
    "销售 销售额 上月",
    "德国仓 在途库存 本月",
    "上个月DE站销售额",          # a country's code, not pinyin
    "上月 de站 销量",            # lower case before 站 is still a code
    "商品「上 周 新款」的销量",   # a quote stays as typed
    "品牌 mama 上月 销量",       # pinyin that is no function word
    "SKU HX-de-01 上月 销量",    # part of a code
])
def test_what_is_no_such_blank_or_pinyin_reads_as_typed(text):
    assert kestrun._read_writing(text) == (text, [])


def test_an_ask_quotes_the_spaced_question_as_typed(plan):
    # The stretch asked about is quoted as the learner typed it, blanks and all, and no further.
    contract = plan("上 周 火星 卖 了 多少 钱")
    view = contract["model_view"]
    said = " ".join(view.get("clarification_messages_zh", []) + view.get("pending_confirmations_zh", []))
    assert "火星" in said
    assert "上周火星" not in said
