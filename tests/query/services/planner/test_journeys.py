"""The planner judged by its answers: every operator question of
journey_cases runs through run_flow on the stand-in, and its rows are
compared with the SQL written from the question. A planned answer must
equal that SQL; otherwise the contract must ask, with a message. Every
question with SQL counts: it must come back right, and one asked instead is
a needless ask, allowed only while journey_cases.NEEDLESS_ASKS lists it. A
case whose SQL finds no data on a day it overlaps is a bad case. The table
runs at the real day and, under libfaketime, at a year's first day, the
first Monday of a year, a quarter's first day, a leap day and a year's last
day."""
import collections
import datetime

import pytest

import journey_cases as jc


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("journeys")))


OTHER_DAYS = [datetime.date(2027, 1, 1), datetime.date(2027, 1, 4), datetime.date(2026, 10, 1),
              datetime.date(2028, 2, 29), datetime.date(2026, 12, 31)]


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory, verdicts):
    runs = jc.run_at(OTHER_DAYS, str(tmp_path_factory.mktemp("journeys_by_day")))
    runs[jc.beijing_today()] = verdicts
    return runs


def listed(verdicts, *kinds):
    return [f"{v:6} [{c.kind}] {c.question}: {d}" for c, v, d in verdicts if v in kinds]


@pytest.mark.parametrize("day", [None] + OTHER_DAYS, ids=lambda d: str(d or "today"))
def test_no_question_is_answered_wrongly_crashes_or_has_sql_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day or jc.beijing_today()]
    counts = collections.Counter(v for _, v, _ in verdicts)
    assert not listed(verdicts, jc.WRONG, jc.CRASH, jc.EMPTY), dict(counts)


def test_every_question_right_before_stays_right(verdicts_by_day):
    for day, verdicts in verdicts_by_day.items():
        now = {c.question: v for c, v, _ in verdicts}
        assert jc.BASELINE_RIGHT <= set(now), "a baseline question left the table"
        # a window with no sample day can only be judged by its plan
        assert [q for q in sorted(jc.BASELINE_RIGHT) if now[q] not in (jc.RIGHT, jc.UNJUDGED)] == [], day


def test_only_the_listed_questions_with_sql_are_asked(verdicts_by_day):
    new, answered = jc.pinned_asks(verdicts_by_day, jc.NEEDLESS_ASKS)
    assert new == {}, "asked, though the catalogue answers it"
    assert answered == [], "answered now on every day: take it out of NEEDLESS_ASKS"


def test_the_lists_name_questions_of_the_table():
    questions = {c.question: c for c in jc.CASES}
    assert len(questions) == len(jc.CASES)
    assert [q for q in jc.NEEDLESS_ASKS if q not in questions or not questions[q].sql] == []
    assert jc.BASELINE_RIGHT.isdisjoint(jc.NEEDLESS_ASKS)
    kinds = collections.Counter(c.kind for c in jc.CASES)
    assert set(kinds) == {"c", "1", "2", "3", "4", "5", "6", "7", "8"}


def test_every_sql_of_the_tables_is_in_the_form_the_judge_reads():
    """The judge reads value conditions, order and limit from the SQL's text:
    a condition it cannot read would go unjudged."""
    import heldout2_cases
    import heldout3_cases
    import heldout_cases
    import ownership_cases

    cases = (jc.CASES + jc.TIME_CASES + heldout_cases.CASES + heldout2_cases.CASES + heldout3_cases.CASES
             + [q.case for q in ownership_cases.CASES])
    unread = {(c.question, key): jc.sql_unread(c.sql_for(key)) for c in cases for key in jc.case_tables(c)
              if c.sql_for(key)}
    assert {k: v for k, v in unread.items() if v} == {}
    assert jc.sql_conditions(heldout_cases.where(jc.S_PRICE, f"NOT ({heldout_cases.AMAZON}) AND team_username <> '张伟'")) \
        == {("platform_name", False, frozenset({"Amazon-SC", "Amazon-VC"})), ("team_username", False, frozenset({"张伟"}))}


# ------------------------------------------------------------ the judge itself

DAY = datetime.date(2026, 12, 16)
NOVEMBER = "2026-11-01..2026-11-30"  # before the tiny sample's first day


@pytest.fixture
def tiny_database(tmp_path):
    """Three sample days up to the day before DAY, in the shape of the default dataset."""
    import sqlite3

    path = tmp_path / "tiny.sqlite3"
    conn = sqlite3.connect(path)
    conn.execute("CREATE TABLE t_30001 (date_id, dept_name, country_name, price)")
    conn.executemany("INSERT INTO t_30001 VALUES (?, ?, ?, ?)", [
        ("2026-12-13", "一部", "美国", 10.0), ("2026-12-14", "一部", "日本", 20.0),
        ("2026-12-15", "二部", "美国", 40.0), ("2026-12-15", "测试部", "美国", 1000.0)])
    conn.commit()
    conn.close()
    return str(path)


def planned(dims, metrics, low, high, rows):
    template = {"tableId": 30001, "dimensions": [{"field": d, "alias": d} for d in dims],
                "metrics": [{"field": m, "alias": m} for m in metrics],
                "filters": [{"field": "date_id", "operator": ">=", "value": low},
                            {"field": "date_id", "operator": "<=", "value": high}]}
    return {"status": "planned", "execution_ref": {"query_template": template},
            "result": {"result": {"success": True, "data": rows}}}


def with_filter(out, *filters):
    out["execution_ref"]["query_template"]["filters"] += list(filters)
    return out


def ordered(out, order, limit=None):
    out["execution_ref"]["query_template"].update(orderBy=order, limit=limit)
    return out


BY_COUNTRY = jc.by("country_name")
ASKED = {"status": "clarify_required", "model_view": {"clarification_messages_zh": ["哪个指标？"]}}


@pytest.mark.parametrize("case,out,verdict", [
    (jc.C("q", "c", "I", jc.S_PRICE, "近3天"), planned([], ["price"], "2026-12-14", "2026-12-16", [{"price": 60.0}]),
     jc.RIGHT),
    # the same rows with a grouping the question did not ask for
    (jc.C("q", "c", "I", jc.S_PRICE, "近3天"),
     planned(["dept_name"], ["price"], "2026-12-14", "2026-12-16", [{"dept_name": "一部", "price": 20.0},
                                                                     {"dept_name": "二部", "price": 40.0}]),
     jc.WRONG),
    # a column that shows the one value the question filters to is no wider answer
    (jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", "{w} AND country_name = '日本'"), "近3天"),
     with_filter(planned(["country_name"], ["price"], "2026-12-14", "2026-12-16",
                         [{"country_name": "日本", "price": 20.0}]),
                 {"field": "country_name", "operator": "=", "value": "日本"}), jc.RIGHT),
    # no sample day in the window: empty rows prove nothing, so the columns and
    # the planned days are judged
    (jc.C("q", "c", "I", BY_COUNTRY, NOVEMBER), planned(["country_name"], ["price"], "2026-11-01", "2026-11-30", []),
     jc.UNJUDGED),
    (jc.C("q", "c", "I", BY_COUNTRY, NOVEMBER), planned(["dept_name"], ["price"], "2026-11-01", "2026-11-30", []),
     jc.WRONG),
    (jc.C("q", "c", "I", BY_COUNTRY, NOVEMBER), planned(["country_name"], ["price"], "2026-11-02", "2026-11-30", []),
     jc.WRONG),
    # SQL that finds nothing on days the sample holds is a bad case, whatever was planned
    (jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", "{w} AND country_name = '德国'"), "近3天"),
     planned([], ["price"], "2026-12-14", "2026-12-16", [{"price": None}]), jc.EMPTY),
    (jc.C("q", "c", "I", jc.S_PRICE, "近3天"), ASKED, jc.ASKED),
    (jc.C("q", "c"), planned([], ["price"], "2026-12-14", "2026-12-16", [{"price": 60.0}]), jc.WRONG),
])
def test_the_judge(tiny_database, case, out, verdict):
    assert jc.judge(case, out, tiny_database, DAY)[0] == verdict
    assert jc.needless(case, verdict) == (verdict == jc.ASKED)


US = "{w} AND country_name = '美国'"
TOP_COUNTRY = jc.by("country_name", order=" ORDER BY 2 DESC", limit=" LIMIT 1")


@pytest.mark.parametrize("case,out,verdict", [
    # no sample day in the window: the value conditions, order and limit are
    # still the SQL's
    (jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", US), NOVEMBER),
     with_filter(planned([], ["price"], "2026-11-01", "2026-11-30", []),
                 {"field": "country_name", "operator": "=", "value": "美国"}), jc.UNJUDGED),
    (jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", US), NOVEMBER),
     planned([], ["price"], "2026-11-01", "2026-11-30", []), jc.WRONG),
    (jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", US), NOVEMBER),
     with_filter(planned([], ["price"], "2026-11-01", "2026-11-30", []),
                 {"field": "country_name", "operator": "!=", "value": "美国"}), jc.WRONG),
    (jc.C("q", "c", "I", TOP_COUNTRY, NOVEMBER),
     ordered(planned(["country_name"], ["price"], "2026-11-01", "2026-11-30", []),
             [{"field": "price", "desc": True}], 1), jc.UNJUDGED),
    (jc.C("q", "c", "I", TOP_COUNTRY, NOVEMBER),
     ordered(planned(["country_name"], ["price"], "2026-11-01", "2026-11-30", []), None, 1), jc.WRONG),
    (jc.C("q", "c", "I", TOP_COUNTRY, NOVEMBER),
     ordered(planned(["country_name"], ["price"], "2026-11-01", "2026-11-30", []),
             [{"field": "price", "desc": False}], 1), jc.WRONG),
    (jc.C("q", "c", "I", TOP_COUNTRY, NOVEMBER),
     ordered(planned(["country_name"], ["price"], "2026-11-01", "2026-11-30", []),
             [{"field": "price", "desc": True}]), jc.WRONG),
    # forms that mean the same: one value in a list, and the default's own exclusion restated
    (jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", "{w} AND country_name IN ('美国')"), NOVEMBER),
     with_filter(planned([], ["price"], "2026-11-01", "2026-11-30", []),
                 {"field": "country_name", "operator": "in", "value": ["美国"]}), jc.UNJUDGED),
    (jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", "{w} AND country_name NOT IN ('美国', '日本')"), NOVEMBER),
     with_filter(planned([], ["price"], "2026-11-01", "2026-11-30", []),
                 {"field": "country_name", "operator": "not in", "value": ["日本", "美国"]},
                 {"field": "dept_name", "operator": "!=", "value": "测试部"}), jc.UNJUDGED),
    # nor do they excuse days other than the question's
    (jc.C("q", "c", "I", jc.S_PRICE, "近3天"), planned([], ["price"], "2026-11-01", "2026-12-16", [{"price": 60.0}]),
     jc.WRONG),
    # rows that match do not excuse a plan whose order the SQL names is missing
    (jc.C("q", "c", "I", TOP_COUNTRY, "近3天"),
     ordered(planned(["country_name"], ["price"], "2026-12-14", "2026-12-16", [{"country_name": "美国", "price": 50.0}]),
             None, 1), jc.WRONG),
])
def test_the_judge_reads_conditions_order_and_limit(tiny_database, case, out, verdict):
    assert jc.judge(case, out, tiny_database, DAY)[0] == verdict, jc.judge(case, out, tiny_database, DAY)


@pytest.mark.parametrize("excluded,idle", [("德国", True), ("日本", False)])
def test_an_exclusion_that_removes_no_rows_is_a_bad_case(tiny_database, excluded, idle):
    case = jc.C("q", "c", "I", jc.S_PRICE.replace("{w}", f"{{w}} AND country_name != '{excluded}'"), "近3天")
    assert bool(jc.bad_case(case, tiny_database, DAY)) == idle


# Real answers of the table, each fed to the judge whole and with one part
# of its plan taken away (the rows stay the service's): each must be wrong.
def drop_filter(field):
    def change(template):
        template["filters"] = [f for f in template["filters"] if f.get("field") != field]
    return change


def drop(key):
    return lambda template: template.pop(key)


def flip_order(template):
    template["orderBy"] = [dict(o, desc=not o["desc"]) for o in template["orderBy"]]


CHANGED = [
    ("上个月销售额最高的3个渠道", drop("orderBy")),
    ("上个月销售额最高的3个渠道", drop("limit")),
    ("上个月销售额最高的3个渠道", flip_order),
    ("帮我查一下上个月美国的销量", drop_filter("country_name")),
    ("上周除一部外各部门的销量", drop_filter("dept_name")),
    ("上个月亚马逊的销售额", drop_filter("platform_name")),
    ("近7天每天的销售额", drop("orderBy")),
]


@pytest.mark.parametrize("question,change", CHANGED, ids=[f"{q}-{i}" for i, (q, _) in enumerate(CHANGED)])
def test_the_judge_sees_a_part_of_a_real_plan_taken_away(tmp_path_factory, question, change):
    import copy

    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    base = str(tmp_path_factory.mktemp("judged"))
    qm = QueryManager(base_dir=base)
    case = {c.question: c for c in jc.CASES}[question]
    today = jc.beijing_today()
    out = entry.run_flow(question, user_email="ops@example.com", base_dir=base, query_manager=qm)
    database = str(qm.database_path)
    assert jc.judge(case, out, database, today)[0] in (jc.RIGHT, jc.UNJUDGED)
    broken = copy.deepcopy(out)
    change(broken["execution_ref"]["query_template"])
    assert jc.judge(case, broken, database, today)[0] == jc.WRONG
