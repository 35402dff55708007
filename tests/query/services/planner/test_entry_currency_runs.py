"""An answer asked in several currencies runs once per currency: every run
carries the whole plan (its filters, value lists, exclusions, order, limit
and window) and differs from it in its currency alone. Judged by the SQL
over the sample database, each currency's run by the plan it carried; and
the judge itself must see a currency run that lost a part of the plan."""
import copy

import pytest

import journey_cases as jc
from heldout4_cases import cur
from journey_cases import C

IO = "IO"
RATE = "{rate}"


def ranked(metric: str, dim: str, n: int, condition: str = "") -> str:
    extra = f" AND {condition}" if condition else ""
    return (f"SELECT {dim}, SUM({metric} / {RATE}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
            f" GROUP BY {dim} ORDER BY 2 DESC LIMIT {n}")


CASES = [
    # one value, written as a code the catalogue holds under another name
    C("US上周的销售额，美元和人民币都要", "cur", IO, cur("price", RATE, "country_name = '美国'"), "上周"),
    # a value list, three currencies
    C("JP和CA近30天的毛利，日元、美元、人民币三种都给", "cur", IO,
      cur("gross_profit", RATE, "country_name IN ('日本', '加拿大')"), "近30天"),
    C("英国和德国上个月各平台的销售额，英镑欧元都要", "cur", IO,
      cur("price", RATE, "country_name IN ('英国', '德国')", "platform_name"), "上月"),
    # an exclusion
    C("除了沃尔玛以外上个月销售额，欧元和美元两种", "cur", IO, cur("price", RATE, "platform_name <> 'Walmart'"), "上月"),
    C("不含美国，上周各部门的毛利，美元、欧元、英镑", "cur", IO,
      cur("gross_profit", RATE, "country_name <> '美国'", "dept_name"), "上周"),
    # a department, a channel
    C("十二部上个月的销售额，美元和欧元分别给我", "cur", IO, cur("price", RATE, "dept_name = '十二部'"), "上月"),
    C("HX-DE-01近7天的销售额用欧元和人民币", "cur", IO, cur("price", RATE, "channel_name = 'HX-DE-01'"), "近7天"),
    # order and limit, with a filter beside them
    C("上个月销售额最高的3个渠道，美元和英镑都看一下", "cur", IO, ranked("price", "channel_name", 3), "上月"),
    C("美国上个月毛利前5的品牌，美元和人民币", "cur", IO,
      ranked("gross_profit", "brand_name", 5, "country_name = '美国'"), "上月"),
]


def judge_with_templates(case, out, database, today):
    """The judge's verdict, once the contract's own per-currency templates
    (what an agent running them one by one reads) are the plan in their
    currency alone."""
    ref = out.get("execution_ref") or {} if isinstance(out, dict) else {}
    plan, templates = ref.get("query_template"), ref.get("query_templates")
    if isinstance(templates, list):
        bare = lambda t: {k: v for k, v in t.items() if k != "globalCurrency"}
        for t in templates:
            if bare(t) != bare(plan):
                return jc.WRONG, f"the {t.get('globalCurrency')} template is not the plan: {t} ≠ {plan}"
    return jc.judge(case, out, database, today)


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("currencies")), CASES, judge_with_templates)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_each_currency_runs_the_whole_plan(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == jc.RIGHT, detail


# ------------------------------------------------ the judge of several currencies

# Each change acts on one currency run's execution_ref.
def drop_filter(field):
    def change(ref):
        template = ref["query_template"]
        template["filters"] = [f for f in template["filters"] if f.get("field") != field]
    return change


def drop(key):
    return lambda ref: ref["query_template"].pop(key)


def shift_start(ref):
    for f in ref["query_template"]["filters"]:
        if f.get("field") == "date_id" and f.get("operator") == ">=":
            f["value"] = "2020-01-01"


def swap_currency(ref):
    ref["query_template"]["globalCurrency"] = "CNY"


def no_plan(ref):
    ref.pop("query_template")


# One part of the plan taken away from one currency's run alone (the rows
# stay the service's): the outer plan still has it, the verdict is wrong.
CHANGED = [
    ("US上周的销售额，美元和人民币都要", 1, drop_filter("country_name")),
    ("JP和CA近30天的毛利，日元、美元、人民币三种都给", 2, drop_filter("country_name")),
    ("除了沃尔玛以外上个月销售额，欧元和美元两种", 0, drop_filter("platform_name")),
    ("十二部上个月的销售额，美元和欧元分别给我", 1, drop_filter("dept_name")),
    ("上个月销售额最高的3个渠道，美元和英镑都看一下", 1, drop("orderBy")),
    ("上个月销售额最高的3个渠道，美元和英镑都看一下", 0, drop("limit")),
    ("上个月销售额最高的3个渠道，美元和英镑都看一下", 1, shift_start),
    ("美国上个月毛利前5的品牌，美元和人民币", 0, swap_currency),
    ("美国上个月毛利前5的品牌，美元和人民币", 1, no_plan),
]


@pytest.mark.parametrize("question,run,change", CHANGED, ids=[f"{q}-{i}" for i, (q, _, _) in enumerate(CHANGED)])
def test_the_judge_reads_each_currency_run_by_its_own_plan(tmp_path_factory, question, run, change):
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    base = str(tmp_path_factory.mktemp("judged"))
    qm = QueryManager(base_dir=base)
    case = {c.question: c for c in CASES}[question]
    today, database = jc.beijing_today(), str(qm.database_path)
    out = entry.run_flow(question, user_email="ops@example.com", base_dir=base, query_manager=qm)
    assert jc.judge(case, out, database, today)[0] in (jc.RIGHT, jc.UNJUDGED)
    broken = copy.deepcopy(out)
    change(broken["currency_results"][run]["result"]["execution_ref"])
    verdict, detail = jc.judge(case, broken, database, today)
    assert verdict == jc.WRONG, detail


def test_a_currency_template_that_is_not_the_plan_runs_nothing(tmp_path, monkeypatch):
    """A contract whose currency templates differ from its plan in more than
    the currency would answer another question in one of them: refused
    before any run."""
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    qm = QueryManager(base_dir=str(tmp_path))
    question = "十二部上个月的销售额，美元和欧元分别给我"
    contract = entry.run_plan(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=qm)
    drop_filter("dept_name")({"query_template": contract["execution_ref"]["query_templates"][1]})
    entry.plan_integrity.attach(contract)
    monkeypatch.setattr(entry, "run_plan", lambda *args, **kwargs: contract)
    ran = []
    monkeypatch.setattr(qm, "run_query_template", lambda ref: ran.append(ref))
    with pytest.raises(ValueError, match="除 globalCurrency 外"):
        entry.run_flow(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=qm)
    assert ran == []
