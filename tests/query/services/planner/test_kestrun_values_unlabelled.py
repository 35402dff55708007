"""Values the user names without their field (a sales person, a company
SKU, a campaign, a warehouse), or with it on a field that has no permission
component, are filters on that field, planned on the dataset that holds it;
values set side by side are one row each; a value nobody sees stays asked.
Each case's SQL is written from the question over the sample database
(journey_cases' conventions), and the table runs at the real day and at
other reference days."""
import datetime

import pytest

import journey_cases as jc
import ownership_cases as oc
from journey_cases import S_ORDERS, S_PRICE, S_QTY, by

C = jc.C


def where(sql, condition):
    return sql.replace("{w}", "{w} AND " + condition)




def snapshot(condition):  # the window's last day
    return f"SELECT SUM(available_qty) AS available_qty FROM {{t}} WHERE {{d}} AND {condition} AND date_id = '{{e}}'"


AD_SPEND = "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}"
CLICKS = "SELECT SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}"

CASES = [
    # a person's name alone: only the order-sales dataset has sales persons and developers
    C("上个月王芳的销量", "v", "O", where(S_QTY, "team_username = '王芳'"), "上月"),
    C("刘洋上周的销售额是多少", "v", "O", where(S_PRICE, "team_username = '刘洋'"), "上周"),
    C("近7天张伟的订单量", "v", "O", where(S_ORDERS, "team_username = '张伟'"), "近7天"),
    C("上个月吴倩的销售额", "v", "O", where(S_PRICE, "develop_username = '吴倩'"), "上月"),
    # codes and names of fields only some datasets hold
    C("上周ED-2002的销售额", "v", "O", where(S_PRICE, "ed_sku = 'ED-2002'"), "上周"),
    C("上个月美西FBA仓的可售库存", "v", "V", snapshot("warehouse_name = '美西FBA仓'"), "上月"),
    C("上个月PMC-20的可售库存", "v", "V", snapshot("pmc_code = 'PMC-20'"), "上月"),
    C("SP-降噪耳机-手动上个月的广告花费", "v", "A", where(AD_SPEND, "campaign_name = 'SP-降噪耳机-手动'"), "上月"),
    C("上周SP-露营灯-品牌的点击量", "v", "A", where(CLICKS, "campaign_name = 'SP-露营灯-品牌'"), "上周"),
    # several values: all of them, one row each when asked separately or side by side
    C("张伟和李娜上周的销量", "v", "O", where(S_QTY, "team_username IN ('张伟', '李娜')"), "上周"),
    C("李娜和刘洋各自上周的销售额", "v", "O",
      by("team_username", where=" AND team_username IN ('李娜', '刘洋')"), "上周"),
    C("上周ED-1001和ED-2002的销量", "v", "O", where(S_QTY, "ed_sku IN ('ED-1001', 'ED-2002')"), "上周"),
    C("二部和三部11月份的销量对比", "v", "IO",
      by("dept_name", "order_qty", where=" AND dept_name IN ('二部', '三部')"), "11月"),
    C("上个月美国和日本的销售额比较", "v", "IO",
      by("country_name", where=" AND country_name IN ('美国', '日本')"), "上月"),
    # exclusions
    C("上周除了张伟以外的销售额", "v", "O", where(S_PRICE, "team_username != '张伟'"), "上周"),
    C("上个月不含测试部的销售额", "v", "IO", S_PRICE, "上月"),
    # the rest after an exclusion is one total, not a breakdown
    C("上个月除了美国以外其他国家的销售额", "v", "IO", where(S_PRICE, "country_name != '美国'"), "上月"),
    C("上周除了Walmart之外其余平台的订单量", "v", "IO", where(S_ORDERS, "platform_name != 'Walmart'"), "上周"),
    # ... unless each of the rest is asked for: one row per value left
    C("上周除了李娜以外，其他销售各自的销售额", "v", "O",
      by("team_username", where=" AND team_username != '李娜'"), "上周"),
    C("上周除了Walmart以外其他平台分别的销量", "v", "IO",
      by("platform_name", "order_qty", where=" AND platform_name != 'Walmart'"), "上周"),
    # values counted back and a total word: one row over them
    C("上个月日本和英国两个国家总共的销售额", "v", "IO", where(S_PRICE, "country_name IN ('日本', '英国')"), "上月"),
    C("张伟和李娜这两个销售上周加起来卖了多少件", "v", "O", where(S_QTY, "team_username IN ('张伟', '李娜')"), "上周"),
    # values no account sees stay asked
    C("上周霍格沃茨的销量", "v"),
    C("上个月Zorblax的销售额", "v"),
    C("上周销售是孙悟空的销售额", "v"),
    C("上周仓库是火星仓的可售库存", "v"),
    C("上个月SP-充电宝-自动的广告花费", "v"),
    C("上个月测试部的销量", "v"),
    C("上个月除了霍格沃茨各部门的销量", "v"),
]

# The journey table's questions of these kinds, which must now be answered.
JOURNEY_RIGHT = [
    "销售为李娜的上周订单量", "上周销售是张伟的销售额", "开发为赵强的上个月销量", "上周公司SKU：ED-1001的销售额",
    "上周销售李娜的销量", "上个月仓库是美西FBA仓的可售库存", "上个月物控编码PMC-10的可售库存",
    "广告活动为SP-蓝牙耳机-自动的上周花费", "近7天除了测试部各部门的销量",
]
OWNERSHIP_RIGHT = [
    "上个月王芳的销量", "刘洋上周的销售额是多少", "SP-降噪耳机-手动这个广告活动上个月的广告花费",
    "上周广告活动SP-露营灯-品牌的点击量",
]


def journey_cases():
    by_question = {c.question: c for c in jc.CASES}
    return [by_question[q] for q in JOURNEY_RIGHT]


def test_questions_are_distinct_and_asked_ones_have_no_sql():
    assert len({c.question for c in CASES}) == len(CASES)
    assert set(JOURNEY_RIGHT) <= {c.question for c in jc.CASES}
    assert set(OWNERSHIP_RIGHT) <= {q.case.question for q in oc.CASES}


@pytest.fixture(scope="module")
def today_verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("values")), CASES + journey_cases())


def test_each_value_is_planned_exactly_as_asked_or_asked_about(today_verdicts):
    expected = {c.question: jc.RIGHT if c.sql else jc.ASKED for c in CASES + journey_cases()}
    assert [(c.question, v, d) for c, v, d in today_verdicts if v != expected[c.question]] == []


def test_a_filtered_value_adds_no_column_of_its_own(tmp_path):
    # The strict judge: a value's field named beside it is no grouping.
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    qm = QueryManager(base_dir=str(tmp_path))
    chosen = [q for q in oc.CASES if q.case.question in OWNERSHIP_RIGHT] + [oc.Q(c) for c in CASES if c.sql]
    for q in chosen:
        flow = entry.run_flow(q.case.question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=qm)
        verdict, detail = oc.judge(q, flow, str(qm.database_path), jc.beijing_today())
        assert verdict == jc.RIGHT, (q.case.question, detail)


DAYS = [datetime.date(2027, 1, 4), datetime.date(2027, 4, 1), datetime.date(2027, 1, 31),
        datetime.date(2028, 2, 29)]


globals().update(jc.answer_checks(CASES + journey_cases(), "test_on_other_days_the_same", days=DAYS,
                                  fixture="values_by_day", rows=True))
