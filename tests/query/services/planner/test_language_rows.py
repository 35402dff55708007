"""Every always-language row of kestrun's language table, inserted where a
user would type it into a few clear questions, leaves the plan as it was
without it. The rows are read from the table's source, so a row added
later is tested too; a row the readers take as content, or only under a
condition, makes its question ask or change."""
import json
import pathlib
import re
import tempfile

import pytest

from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry

SOURCE = (pathlib.Path(__file__).resolve().parents[4]
          / "native/query/services/planner/kestrun/coverage/language_words.cpp")
ROWS = list(dict.fromkeys(re.findall(r'\{"([^"]+)",\s*(?:A|When::always)\}', SOURCE.read_text(encoding="utf-8"))))

# Clear questions, each as (window, the rest). A row goes before the whole
# question, where requests, asking words and the audience are typed, and
# after it, where thanks, particles and the purpose are: each place gives
# (the question with the row, the question without it), or None where the
# row does not fit the question.
QUESTIONS = [("上周", "各国家的销售额"), ("昨天", "美国的销量"), ("上个月", "的毛利")]


def front(word, window, rest):
    return f"{word}{window}{rest}", f"{window}{rest}"


def end(word, window, rest):
    return f"{window}{rest}{word}", f"{window}{rest}"


def before_the_field(word, window, rest):
    """A question word before the field it asks about, with a superlative."""
    if not rest.startswith("各"):
        return None
    field, metric = rest[1:].split("的")
    return f"{window}{word}{field}的{metric}最高", f"{window}{metric}最高的{field}"


# Rows a user types elsewhere: after the question (a total of what it
# names), inside it, or only between the parts they join, where the tables
# test them (美国和日本, 销售额和毛利).
PLACED = {"总和": (end,), "哪一个": (before_the_field,)}
EVERYWHERE = (front, end)
JOINERS = {"和", "与", "跟"}
# Rows whose question is read wrongly today, with why.
FAULTS = {
    "马上": "the time reader takes 上上周 out of 「马上上周」 and leaves 「马」 unowned",
    "按": "「按上周」 is read as a grouping by 上周, not as the window",
}


@pytest.fixture(scope="module")
def shape():
    base = tempfile.mkdtemp(prefix="language-rows-")
    qm = QueryManager(base_dir=base)
    seen = {}

    def plan(question):
        if question not in seen:
            contract = entry.run_plan(question, user_email="ops@example.com", base_dir=base, query_manager=qm)
            ref = contract.get("execution_ref") or {}
            seen[question] = (contract.get("status"), ref.get("dataset_alias"),
                              json.dumps(ref.get("query_template"), sort_keys=True, ensure_ascii=False),
                              json.dumps(ref.get("query_templates"), sort_keys=True, ensure_ascii=False))
        return seen[question]
    return plan


def row_param(word):
    marks = [pytest.mark.xfail(strict=True, reason=FAULTS[word])] if word in FAULTS else []
    return pytest.param(word, marks=marks, id=word)


@pytest.mark.parametrize("word", [row_param(w) for w in ROWS if w not in JOINERS])
def test_an_always_language_row_leaves_the_plan_as_it_was(shape, word):
    for window, rest in QUESTIONS:
        for place in PLACED.get(word, EVERYWHERE):
            pair = place(word, window, rest)
            if pair is None:
                continue
            inserted, without = pair
            assert shape(without)[0] == "planned", without
            assert shape(inserted) == shape(without), inserted


def test_the_rows_are_read_from_the_table():
    assert {"的", "请问", "帮我", "谢谢"} <= set(ROWS)
    assert set(PLACED) | JOINERS | set(FAULTS) <= set(ROWS), "a row named here left the table"
