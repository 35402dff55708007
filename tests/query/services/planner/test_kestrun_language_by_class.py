"""Language by the class of its words: a stretch no reader owns that is made
of the dictionary's function words, verbs, idioms and the reviewed nouns of
documents and audiences is language, so a clear question with a hedge, a
purpose or an audience clause around it plans as it does without one; content
put into a clear question (a value, a metric or a proper noun nobody knows, a
verb that narrows what follows) is still asked about."""
import pathlib
import random
import re
import subprocess
import sys

import pytest

# The plan of a question, as a comparable shape (status, dataset, templates).
from test_language_rows import shape  # noqa: F401

ROOT = pathlib.Path(__file__).resolve().parents[4]
SCRIPT = ROOT / "scripts" / "gen_language_class.py"
TABLE = ROOT / "native/query/services/planner/kestrun/coverage/language_class.inc"
JIEBA_DICT = pathlib.Path("/usr/lib/python3/dist-packages/jieba/dict.txt")


def table_classes():
    """{class: [word]} as the generated table lists them."""
    out, current = {}, None
    for line in TABLE.read_text(encoding="utf-8").splitlines():
        m = re.match(r"\s*// (.+) \(\d+\)$", line)
        if m:
            current = out.setdefault(m.group(1), [])
        elif current is not None:
            current.extend(re.findall(r'"([^"]+)"', line))
    return out


CLASSES = table_classes()
REVIEWED = next(words for name, words in CLASSES.items() if name.startswith("reviewed"))

# Clauses of the kinds sellers put around a question, each a sequence of the
# table's classes: a hedge (我们正在核对), a purpose (为了整理材料), an
# audience waiting (客户急着要看), thanks and modal words.
SHAPES = [
    ("pronouns", "adverbs", "verbs"),
    ("prepositions", "verbs", "reviewed"),
    ("reviewed", "adverbs", "verbs"),
    ("interjections", "pronouns", "verbs", "modal words"),
    ("pronouns", "verbs", "verbs used as nouns"),
    ("conjunctions", "pronouns", "idioms"),
    ("pronouns", "fixed phrases"),
]


def clauses(n=24, seed=7):
    rng = random.Random(seed)
    pick = lambda cls: rng.choice(REVIEWED if cls == "reviewed" else CLASSES[cls])
    return ["".join(pick(c) for c in SHAPES[k % len(SHAPES)]) for k in range(n)]


# Clear questions of the journey table, each planned as it stands.
QUESTIONS = ["上周各国家的销售额", "上个月的销量是多少", "近7天的订单量", "上周的点击量"]


@pytest.mark.parametrize("clause", clauses())
def test_a_clause_of_language_words_leaves_the_plan_as_it_was(shape, clause):
    for question in QUESTIONS:
        assert shape(question)[0] == "planned", question
        for inserted in (f"{clause}，{question}", f"{question}，{clause}"):
            assert shape(inserted) == shape(question), inserted


# Wordings of the kinds the sets showed, none of them typed there.
@pytest.mark.parametrize("inserted, question", [
    ("我们这边在对账，{}", "上周各国家的销售额"),
    ("{}，主要是想写个总结", "上个月的销量是多少"),
    ("{}，同事急着要", "近7天的订单量"),
    ("{}，我刚接手还不太熟悉", "上周的点击量"),
    ("请教一下，{}，不知道方不方便", "上个月的销量是多少"),
])
def test_hedges_and_audiences_no_row_lists_are_language(shape, inserted, question):
    assert shape(inserted.format(question)) == shape(question)


# Content put into a clear question: a metric the catalogue lacks, a verb
# that narrows the rows after it, the state of the rows kept, a value or a
# proper noun nobody knows, a code, and a language word where it narrows or
# follows a filter.
@pytest.mark.parametrize("question", [
    "上周各国家的评分", "上个月各品牌的浏览量", "近7天的收藏数", "上周的加购数",
    "上周取消的订单量", "上周退货的销量", "上个月停产的品牌的销售额", "上周取消订单量",
    "上周各国家的销售额，已经结算的", "审核通过的上个月的销量", "近7天的订单量，已完成", "上周的点击量，正常的",
    "上周杭州的销售额", "上个月王小明的销量", "上周各国家的销售额，只看新来的",
    "上周各国家的销售额，我在核对XK200", "哪个品牌的销量有问题", "上个月的销量，除了合作的",
])
def test_content_in_a_clear_question_is_still_asked(shape, question):
    assert shape(question)[0] != "planned", question


@pytest.mark.skipif(not JIEBA_DICT.exists(), reason="needs python3-jieba's dictionary")
def test_the_table_is_the_one_its_script_writes():
    run = subprocess.run([sys.executable, str(SCRIPT), "--check"], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


# Clauses a purpose or audience head introduces, read whole by their head:
# the body may hold words the table leaves out (投放, 方案, 系统) as long as
# it names no figure, field, value, code or time.
INSIDE = pytest.mark.xfail(strict=True, reason="内部 holds 部, a field's morpheme (一部, 测试部)")
BY_HEAD = {
    "为了": ["为了整理材料", "为了写一份总结", "为了做个汇报", "为了跟领导交代", "为了更好地做决策"],
    "是为了": ["是为了准备汇报材料", "主要是为了做复盘", "这是为了优化投放策略", "我是为了写个报告", "是为了方便核对"],
    "用于": [pytest.param("用于内部汇报", marks=INSIDE), "主要用于写总结", "用于做复盘材料", "这个用于方案评估", "用于和同事讨论"],
    "用来": ["用来写报告", "主要用来做汇报", "我用来整理思路", "用来跟老板汇报", "用来准备会议材料"],
    "以便": ["以便后续跟进", "以便我整理材料", "以便做出调整", "以便尽快给出方案", "以便同事核对"],
    "给…看": ["给老板看", "要给领导看", "想给客户看看", "准备给同事过目", "给主管看一下"],
    "要…参考": ["客户要参考", "领导要拿去参考", "老板要看", "同事要用", "经理要过目"],
    "我对…还在学习": ["我对这块还在学习中", "我对广告投放不太熟", "我对这个系统不太了解", "我对后台还不熟", "我刚来对这些还在学习"],
    "仅供": ["仅供参考", pytest.param("仅供内部参考", marks=INSIDE), "仅供我自己参考", "仅供个人学习使用", "仅供讨论"],
    "只是想": ["只是想了解一下", "我只是想确认一下", "只是想心里有底", "只是想学习一下", "其实只是想问问"],
}


def by_head():
    for head, clauses in BY_HEAD.items():
        for c in clauses:
            if isinstance(c, str):
                yield pytest.param(c, id=f"{head}:{c}")
            else:
                yield pytest.param(*c.values, marks=c.marks, id=f"{head}:{c.values[0]}")


@pytest.mark.parametrize("clause", list(by_head()))
def test_a_clause_read_by_its_head_leaves_the_plan_as_it_was(shape, clause):
    for question in QUESTIONS:
        for inserted in (f"{clause}，{question}", f"{question}，{clause}", f"{question}？{clause}。"):
            assert shape(inserted) == shape(question), inserted


# The same heads over content: an unknown metric, a code, a value nobody
# knows, what is looked at, the rows a clause selects.
@pytest.mark.parametrize("clause", [
    "为了看ROAS", "为了看退款率", "为了核对XK200", "为了看杭州的", "为了看浏览量",
    "是为了看收藏数", "主要是为了算评分", "是为了看投放回报率", "这是为了查加购数", "是为了看华东区",
    "给老板看转化率", "给领导看评分", "给客户看收藏数", "给主管看浏览量", "给杭州的同事看",
    "客户要看投放回报率", "老板要看复购率", "领导要参考好评数",
    "我对退款率还在学习", "仅供华东区参考", "仅供杭州的同事参考", "只是想看取消的", "只是想看新来的",
    "用于核对客单价", "用来算退款率", "以便核对浏览量",
])
def test_a_head_over_content_is_still_asked(shape, clause):
    for question in QUESTIONS[:2]:
        for inserted in (f"{clause}，{question}", f"{question}，{clause}"):
            assert shape(inserted)[0] != "planned", inserted
