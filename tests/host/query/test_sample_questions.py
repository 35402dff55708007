"""Sample questions planned and run end to end (run_flow) on the stand-in's
query service: the filters the question names reach the query, the rows
agree with direct SQL, and every amount comes with its currency."""

import pytest

from fixtures.kestrun_sample import sample_sql
from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry


@pytest.fixture(scope="module")
def service(tmp_path_factory):
    return QueryManager(base_dir=tmp_path_factory.mktemp("sample-questions"))


def window_of(template):
    (start,) = [f["value"] for f in template["filters"] if f["field"] == "date_id" and f["operator"] == ">="]
    (end,) = [f["value"] for f in template["filters"] if f["field"] == "date_id" and f["operator"] == "<="]
    return start, end


def flow(qm, question, tmp_path):
    result = entry.run_flow(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=qm)
    assert result["status"] == "planned", result["model_view"]
    return result, result["execution_ref"]["query_template"], result["result"]["result"]


def test_a_real_shaped_asin_filters_the_query(service, tmp_path):
    asin, other = [a for (a,) in sample_sql(service, "SELECT DISTINCT asin FROM t_30301 ORDER BY asin LIMIT 2")]
    result, template, inner = flow(service, f"SP广告近30天ASIN {asin} 的广告花费和点击量", tmp_path)
    assert {"field": "asin", "operator": "=", "value": asin} in template["filters"]
    assert f"商品 ID 按原文字面锁定为 {asin}。" in result["model_view"]["component_filter_disclosures_zh"]
    start, end = window_of(template)
    (spend, clicks), = sample_sql(service, """SELECT SUM(ad_spend), SUM(clicks) FROM t_30301
                                      WHERE dept_name != '测试部' AND asin = ? AND date_id BETWEEN ? AND ?""",
                           (asin, start, end))
    assert sum(r["ad_spend"] for r in inner["data"]) == pytest.approx(spend)
    assert sum(r["clicks"] for r in inner["data"]) == clicks and clicks > 0
    assert all(r.get("asin", asin) == asin != other for r in inner["data"])
    assert result["result_disclosures"]["currency"] == "CNY"


@pytest.mark.parametrize("question,platforms", [
    ("近30天Amazon-SC的销售额", ["Amazon-SC"]),
    ("近30天亚马逊的销售额", ["Amazon-SC", "Amazon-VC"]),
])
def test_an_exact_platform_name_is_that_platform_alone(service, tmp_path, question, platforms):
    result, template, inner = flow(service, question, tmp_path)
    (condition,) = [f for f in template["filters"] if f["field"] == "platform_name"]
    assert condition["value"] in (platforms, platforms[0]) and condition["operator"] in ("in", "=")
    start, end = window_of(template)
    marks = ", ".join("?" for _ in platforms)
    (expected,), = sample_sql(service, f"""SELECT SUM(price) FROM t_{template['tableId']} WHERE dept_name != '测试部'
                                    AND platform_name IN ({marks}) AND date_id BETWEEN ? AND ?""",
                       (*platforms, start, end))
    assert sum(r["price"] for r in inner["data"]) == pytest.approx(expected)
    assert inner["meta"]["amount_currencies"] == {"price": "CNY"}
    assert result["result_disclosures"]["currency_disclosure_zh"].startswith("本次金额币种为 CNY")
