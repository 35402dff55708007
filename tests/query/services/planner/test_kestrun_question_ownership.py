"""Every word of a question is owned: a planned answer is the question asked,
and a stretch the plan does not apply is asked about, quoted as typed; the
language around what the plan applied is no reason to ask.

The table (ownership_cases) holds questions of every kind that used to come
back wider, narrower or asked though clear, with the SQL written from the
question; the generated questions are built from the catalogue's own words
and insert either language, which must leave the plan as it was, or one
unknown content word, which must be asked about."""
import collections
import itertools
import pathlib

import pytest

import journey_cases as jc
import ownership_cases as oc
from harbex.query.services import sample_db
from harbex.query.services.planner import entry, kestrun


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return {q.case.question: (v, d) for q, v, d in oc.run_all(str(tmp_path_factory.mktemp("ownership")))}


def case_param(q):
    marks = [pytest.mark.xfail(strict=True, reason=f"needs {q.needs}")] if q.needs else []
    return pytest.param(q, marks=marks, id=q.case.question)


@pytest.mark.parametrize("q", [case_param(q) for q in oc.CASES])
def test_a_question_with_sql_is_answered_and_one_without_asks(verdicts, q):
    """With SQL the answer must equal it; without, the question is asked back,
    quoting the stretch the case names; a case that may ask is right either
    way, but never planned otherwise. A window with no day of the sample
    yet (本周 on a Monday) is judged by its plan alone."""
    verdict, detail = verdicts[q.case.question]
    answerable = bool(q.case.sql or q.case.per_table)
    allowed = ((jc.RIGHT, jc.UNJUDGED) if answerable else ()) + ((jc.ASKED,) if q.or_ask or not answerable else ())
    assert verdict in allowed, detail


@pytest.fixture(scope="module")
def plan(tmp_path_factory):
    base = str(tmp_path_factory.mktemp("generated"))
    from harbex.query.services.manager import QueryManager
    qm = QueryManager(base_dir=base)
    return lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=base, query_manager=qm)


def messages(contract):
    return "; ".join(jc._messages(contract))


def shape(contract):
    """What a planned question queries: its dataset and its template."""
    assert contract["status"] == "planned", messages(contract)
    ref = contract["execution_ref"]
    return ref["dataset_alias"], ref["query_template"], ref.get("query_templates")


# Questions built from the catalogue's words: its windows, groupings and
# metrics, and the countries and platforms of the sample database.
WINDOWS = ["上周", "上个月", "近7天", "昨天"]
GROUPINGS = ["各国家", "按品牌", "每个渠道", ""]
METRICS = ["销售额", "销量", "毛利"]
GENERATED = list(itertools.product(WINDOWS, GROUPINGS, METRICS))
COUNTRIES = sorted({s[1] for s in sample_db.STORES})
PLATFORMS = sorted({s[3] for s in sample_db.STORES if "-" not in s[3]})

# Language inserted into a question: (kind, the question with it, the
# question without it). Each pair must be planned alike.
LANGUAGE = [
    ("glue", lambda w, g, m: f"帮我把{w}{g}的{m}列出来就行", lambda w, g, m: f"{w}{g}的{m}"),
    ("politeness", lambda w, g, m: f"麻烦您查一下{w}{g}的{m}，谢谢", lambda w, g, m: f"{w}{g}的{m}"),
    ("audience", lambda w, g, m: f"老板要看{w}{g}的{m}", lambda w, g, m: f"{w}{g}的{m}"),
    ("audience", lambda w, g, m: f"{w}{g}的{m}，给领导看", lambda w, g, m: f"{w}{g}的{m}"),
    ("count of metrics", lambda w, g, m: f"{w}{g}的{m}和订单量这两个数", lambda w, g, m: f"{w}{g}的{m}和订单量"),
    ("count of the window", lambda w, g, m: f"昨天一天{g}的{m}", lambda w, g, m: f"昨天{g}的{m}"),
    ("producing", lambda w, g, m: f"给老板出一份{w}{g}的{m}", lambda w, g, m: f"{w}{g}的{m}"),
    ("haste", lambda w, g, m: f"快速看一眼{w}{g}的{m}", lambda w, g, m: f"{w}{g}的{m}"),
    ("purpose", lambda w, g, m: f"{w}{g}的{m}，做周报用", lambda w, g, m: f"{w}{g}的{m}"),
]
# The countries of the sample in English, as users type them.
ENGLISH_COUNTRIES = {"美国": "US", "英国": "UK", "德国": "Germany", "日本": "Japan", "加拿大": "Canada"}
PLACES = [
    ("place after a country", lambda w, v, m: f"{w}{v}站的{m}", lambda w, v, m: f"{w}{v}的{m}", COUNTRIES),
    ("place after a country", lambda w, v, m: f"{w}{v}那边的{m}", lambda w, v, m: f"{w}{v}的{m}", COUNTRIES),
    ("place after a platform", lambda w, v, m: f"{w}{v}上的{m}", lambda w, v, m: f"{w}{v}的{m}", PLATFORMS),
    ("a country in English", lambda w, v, m: f"{w}{ENGLISH_COUNTRIES[v]}的{m}", lambda w, v, m: f"{w}{v}的{m}",
     COUNTRIES),
]


@pytest.mark.parametrize("kind,inserted,clean", LANGUAGE, ids=[k for k, _, _ in LANGUAGE])
def test_inserted_language_leaves_the_plan_as_it_was(plan, kind, inserted, clean):
    for w, g, m in GENERATED:
        assert shape(plan(inserted(w, g, m))) == shape(plan(clean(w, g, m))), inserted(w, g, m)


@pytest.mark.parametrize("kind,inserted,clean,values", PLACES, ids=[k for k, _, _, _ in PLACES])
def test_a_place_word_after_an_applied_value_leaves_the_plan_as_it_was(plan, kind, inserted, clean, values):
    for w, v, m in itertools.product(WINDOWS, values, METRICS):
        assert shape(plan(inserted(w, v, m))) == shape(plan(clean(w, v, m))), inserted(w, v, m)


def jieba_particles():
    """The common modal particles and interjections of Debian's jieba
    dictionary (its part-of-speech tags y and e)."""
    found = sorted(pathlib.Path("/usr/lib/python3/dist-packages/jieba").glob("dict.txt"))
    if not found:
        return None
    out = {"y": [], "e": []}
    for line in found[0].read_text(encoding="utf-8").splitlines():
        word, freq, tag = (line.split() + ["", "", ""])[:3]
        if tag in out and len(word) <= 2 and int(freq or 0) >= (1000 if tag == "y" else 500):
            out[tag].append(word)
    return out


def test_particles_the_dictionary_lists_are_language(plan):
    particles = jieba_particles()
    if particles is None:
        pytest.skip("python3-jieba is not installed (scripts/bootstrap installs it)")
    assert particles["y"] and particles["e"]
    for (w, g, m), p in zip(itertools.cycle(GENERATED), particles["y"]):
        assert shape(plan(f"{w}{g}的{m}{p}")) == shape(plan(f"{w}{g}的{m}")), p
    for (w, g, m), e in zip(itertools.cycle(GENERATED), particles["e"]):
        assert shape(plan(f"{e}，{w}{g}的{m}")) == shape(plan(f"{w}{g}的{m}")), e


# One unknown content word, and where it goes: a made-up value before the
# grouping, a made-up metric after the metric, an English word the
# vocabulary lacks, a made-up value named for a field; and each beside
# language that would be owned next to what the plan applied.
INSERTS = [
    ("霍格沃茨", lambda w, g, m, x: f"{w}{x}{g}的{m}"),
    ("满意指数", lambda w, g, m, x: f"{w}{g}的{m}和{x}"),
    ("velocity", lambda w, g, m, x: f"{w}{g}的{m} {x}"),
    ("Zorblax", lambda w, g, m, x: f"{w}{g}{x}的{m}"),
    ("霍格沃茨", lambda w, g, m, x: f"{w}{x}站{g}的{m}"),
    ("霍格沃茨", lambda w, g, m, x: f"老板要看{w}{x}那边{g}的{m}"),
    ("满意指数", lambda w, g, m, x: f"{w}{g}的{m}和{x}这两个数"),
    ("超过500", lambda w, g, m, x: f"帮我把{w}{g}{m}{x}的列出来就行"),
    ("霍格沃茨", lambda w, g, m, x: f"给老板出一份{w}{g}的{m}，做{x}用"),
    ("Brazil", lambda w, g, m, x: f"{w}{x}{g}的{m}"),
]


@pytest.mark.parametrize("word,build", INSERTS, ids=[f"{w}-{i}" for i, (w, _) in enumerate(INSERTS)])
def test_an_unknown_word_is_never_planned(plan, word, build):
    for w, g, m in GENERATED:
        clean = f"{w}{g}的{m}"
        assert plan(clean)["status"] == "planned", clean
        asked = build(w, g, m, word)
        out = plan(asked)
        assert out["status"] != "planned", asked
        assert word in messages(out), (asked, messages(out))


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

