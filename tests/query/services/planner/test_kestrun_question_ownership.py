"""Every word of a question is owned: a planned answer is the question asked,
and a stretch the plan does not apply is asked about, quoted as typed.

The table (ownership_cases) holds questions of every kind that used to come
back wider or narrower than asked, with the SQL written from the question;
the generated questions insert one unknown content word into questions
built from the catalogue's own words."""
import collections
import itertools

import pytest

import journey_cases as jc
import ownership_cases as oc
from harbex.query.services.planner import entry, kestrun


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return oc.run_all(str(tmp_path_factory.mktemp("ownership")))


def test_each_question_is_right_or_asks_with_its_words(verdicts):
    wrong = [f"{v} {q.case.question}: {d}" for q, v, d in verdicts if v not in (jc.RIGHT, jc.ASKED)]
    assert wrong == [], dict(collections.Counter(v for _, v, _ in verdicts))


@pytest.mark.parametrize("question", [
    "近14天每个品牌的销售额", "近7天订单量前5的国家", "上个月哪个品牌的销售额最高", "上个月各公司SKU的销量",
    "上个月各站点的销售额", "上个月销售额前3的销售",
])
def test_clear_questions_the_catalogue_holds_are_answered(verdicts, question):
    assert {q.case.question: v for q, v, _ in verdicts}[question] == jc.RIGHT


@pytest.fixture(scope="module")
def plan(tmp_path_factory):
    base = str(tmp_path_factory.mktemp("generated"))
    from harbex.query.services.manager import QueryManager
    qm = QueryManager(base_dir=base)
    return lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=base, query_manager=qm)


WINDOWS = ["上周", "上个月", "近7天", "昨天"]
GROUPINGS = ["各国家", "按品牌", "每个渠道", ""]
METRICS = ["销售额", "销量", "毛利"]
# One unknown content word, and where it goes: a made-up value before the
# grouping, a made-up metric after the metric, an English word the
# vocabulary lacks, a made-up value named for a field.
INSERTS = [
    ("霍格沃茨", lambda w, g, m, x: f"{w}{x}{g}的{m}"),
    ("满意指数", lambda w, g, m, x: f"{w}{g}的{m}和{x}"),
    ("velocity", lambda w, g, m, x: f"{w}{g}的{m} {x}"),
    ("Zorblax", lambda w, g, m, x: f"{w}{g}{x}的{m}"),
]
GENERATED = list(itertools.product(WINDOWS, GROUPINGS, METRICS))


def messages(contract):
    return "; ".join(jc._messages(contract))


@pytest.mark.parametrize("word,build", INSERTS, ids=[w for w, _ in INSERTS])
def test_an_unknown_word_is_never_planned(plan, word, build):
    for w, g, m in GENERATED:
        clean = f"{w}{g}的{m}"
        assert plan(clean)["status"] == "planned", clean
        asked = build(w, g, m, word)
        out = plan(asked)
        assert out["status"] != "planned", asked
        assert f"「{word}" in messages(out) or word in messages(out), (asked, messages(out))


def test_the_stretch_is_quoted_as_typed(plan):
    out = plan("上周ＬＡＺＡＤＡ的销售额")
    assert out["status"] == "clarify_required"
    assert "「ＬＡＺＡＤＡ」" in messages(out)
    assert "question_text_not_applied" in out["model_view"]["clarification_reason_codes"]


def test_an_ask_about_a_word_names_what_the_dataset_offers(plan):
    out = plan("上个月Lazada的销售额")
    text = messages(out)
    assert "「Lazada」" in text and "可查的指标有「销售额」" in text


def test_a_metric_no_dataset_holds_is_asked_for_that_reason(plan):
    text = messages(plan("上个月的退货率"))
    assert "「退货率」" in text and "当前授权的数据集都没有这个指标" in text


def test_the_window_words_are_the_time_readers(plan, monkeypatch):
    """The table takes the window's words from corlith._time_spans, looked
    up when it reads: without them the window is an unowned stretch."""
    assert plan("上周各国家的销售额")["status"] == "planned"
    monkeypatch.setattr(kestrun.corlith, "_time_spans", lambda query, today=None: [])
    out = plan("上周各国家的销售额")
    assert out["status"] == "clarify_required" and "「上周」" in messages(out)
