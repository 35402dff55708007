"""The words around a metric and around a clear question, read by their
class: a verb of how a figure came about with its aspect or complement
(冲到, 跑了, 压着, 回来), a topic clause the question names again, an
audience looking at an outcome, a formal request, the top of a ranking the
plan orders, the part a figure is named as, the span just read pointed at.
A verb of what a row goes through (取消, 发, 关), a change (涨, 降), a figure
the catalogue lacks or a value nobody knows stays asked."""
import pathlib
import random
import re

import pytest

# The plan of a question, as a comparable shape (status, dataset, templates).
from test_language_rows import shape  # noqa: F401

TABLE = (pathlib.Path(__file__).resolve().parents[4]
         / "native/query/services/planner/kestrun/coverage/language_class.inc")


# (question with the words, the same question without them)
SAME_PLAN = [
    # a verb of how a figure came about, before or after its metric
    ("上周销售额冲到多少了", "上周的销售额"),
    ("昨天销量跑了多少", "昨天的销量"),
    ("上个月毛利回来多少", "上个月的毛利"),
    ("美国现在还压着多少在途库存", "美国的在途库存"),
    ("上周订单量冲上去没", "上周的订单量"),
    ("近7天销量爬到多少了", "近7天的销量"),
    ("日本上个月跑了多少销售额", "日本上个月的销售额"),
    ("上周冲了多少单", "上周的订单量"),
    ("昨天销量起来了没，昨天销量多少", "昨天的销量"),
    ("上个月销售额做到多少了", "上个月的销售额"),
    # a topic the question names again
    ("销售额相关的问题：上周各国家的销售额", "上周各国家的销售额"),
    ("想问一个关于销量的问题：昨天美国的销量", "昨天美国的销量"),
    ("请教个毛利方面的问题，上个月的毛利", "上个月的毛利"),
    ("订单量这块的问题：近7天的订单量", "近7天的订单量"),
    ("问个关于广告花费的小问题：上周的广告花费", "上周的广告花费"),
    # an audience looking at an outcome, no figure named
    ("上周各国家的销售额，客户要看经营效果", "上周各国家的销售额"),
    ("上个月每个广告活动的广告花费，客户要看投放效果", "上个月每个广告活动的广告花费"),
    ("上周各国家的销售额，老板想了解一下整体表现", "上周各国家的销售额"),
    ("是为了看投放回报，上个月的销量是多少", "上个月的销量"),
    ("近7天的订单量，领导要评估推广的成效", "近7天的订单量"),
    # formal request words and discourse words
    ("烦请提供上周各国家的销售额", "上周各国家的销售额"),
    ("上周各国家的销售额，望予以回复为荷", "上周各国家的销售额"),
    ("恳请提供上周各国家的销售额，为盼", "上周各国家的销售额"),
    ("上周各国家的销售额数据如下，请核对", "上周各国家的销售额"),
    ("对了，顺便看下上周各国家的销售额", "上周各国家的销售额"),
    ("那个，上周各国家的销售额", "上周各国家的销售额"),
    # a company named as a party, the reader's or ours
    ("贵司上周各国家的销售额能否提供", "上周各国家的销售额能否提供"),
    ("请贵方提供上个月星遥的销量", "请提供上个月星遥的销量"),
    ("我方想了解上周各品牌的毛利", "想了解上周各品牌的毛利"),
    ("贵公司近7天的订单量", "近7天的订单量"),
    # the part a figure is named as, the span pointed at, the top of a ranking
    ("上周各渠道的毛利贡献", "上周各渠道的毛利"),
    ("上个月销售额的产出", "上个月的销售额"),
    ("国庆到今天这段时间的销量", "国庆到今天的销量"),
    ("头部品牌上个月的毛利，各品牌毛利从高到低", "上个月各品牌毛利从高到低"),
    ("尾部渠道上个月的销量，各渠道销量从低到高", "上个月各渠道销量从低到高"),
    # a cheer of its own
    ("上个月各品牌的销量 冲冲冲", "上个月各品牌的销量"),
    ("冲冲冲！上周的订单量", "上周的订单量"),
    ("上周各国家的销售额，冲鸭", "上周各国家的销售额"),
    ("近7天毛利 冲", "近7天的毛利"),
    ("昨天的广告花费 烧烧烧", "昨天的广告花费"),
]


@pytest.mark.parametrize("question, plain", SAME_PLAN)
def test_the_words_leave_the_plan_as_it_was(shape, question, plain):
    assert shape(plain)[0] == "planned", plain
    assert shape(question) == shape(plain)


STILL_ASKED = [
    # a verb of what a row goes through, a change, a figure nobody reads
    "上周取消了多少订单", "上周签收了几单", "上周发了多少单", "上周关了多少店", "上周销量降了多少",
    "上周销售额涨了多少", "上周场观冲到多少了", "上周退货率冲到多少了", "上周客单价跑了多少",
    # a topic named only in the topic, or one the plan does not apply
    "库存相关的问题：美国的在途库存", "毛利相关的问题：上周各国家的销售额",
    # the audience looking at a figure the catalogue lacks, or at a value nobody knows
    "上周各国家的销售额，老板要看复购率", "上周各国家的销售额，客户要看场观",
    "上周各国家的销售额，客户要看投放回报率", "上周各国家的销售额，给老板看杭州的效果",
    # the top of a ranking over one total: it names no subject
    "上个月头部的毛利", "尾部上周销量多少",
    # a cheer beside a value nobody knows, a verb that is no cheer
    "上周各国家的销售额 杭州冲冲冲", "上周销售额冲",
]


@pytest.mark.parametrize("question", STILL_ASKED)
def test_content_around_the_words_is_still_asked(shape, question):
    assert shape(question)[0] != "planned"


def amount_verbs():
    m = re.search(r'kAmountVerbs\[\] = U"([^"]+)"', TABLE.read_text(encoding="utf-8"))
    return m.group(1)


# Both ways over the generated class: any of its verbs with a complement
# beside a clear metric plans as the metric does; beside a figure the
# catalogue lacks, or an unknown noun, it is still asked.
SAMPLE = random.Random(11).sample(amount_verbs(), 12)


@pytest.mark.parametrize("verb", SAMPLE)
def test_any_verb_of_the_class_beside_a_metric(shape, verb):
    assert shape(f"上周销售额{verb}到多少了") == shape("上周的销售额")
    assert shape(f"昨天{verb}了多少销量") == shape("昨天的销量")
    assert shape(f"上周客单价{verb}到多少了")[0] != "planned"
    assert shape(f"上周场观{verb}了多少")[0] != "planned"
