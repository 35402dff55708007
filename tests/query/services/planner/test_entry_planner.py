"""run_flow through the real planner on the stand-in's sample database: the
asked metric sums to what the same window and filters give in direct SQL."""
import sqlite3

import pytest

from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry

OPERATORS = {">=": ">= ?", "<=": "<= ?", "=": "= ?", "!=": "!= ?"}


@pytest.fixture(scope="module")
def service(tmp_path_factory):
    return QueryManager(base_dir=tmp_path_factory.mktemp("planner-service"))


def direct_sum(qm, template, metric):
    where, params = ["(dept_name IS NULL OR dept_name NOT IN ('测试部'))"], []
    for f in template["filters"]:
        if f["operator"] in OPERATORS:
            where.append(f'"{f["field"]}" {OPERATORS[f["operator"]]}')
            params.append(f["value"])
        else:
            marks = ", ".join("?" for _ in f["value"])
            where.append(f'"{f["field"]}" {"IN" if f["operator"] == "in" else "NOT IN"} ({marks})')
            params.extend(f["value"])
    conn = sqlite3.connect(qm.database_path)
    try:
        return conn.execute(f'SELECT SUM("{metric}") FROM t_{int(template["tableId"])} WHERE {" AND ".join(where)}',
                            params).fetchone()[0]
    finally:
        conn.close()


@pytest.mark.parametrize("question,metric,filtered", [
    ("上个月各部门的销售额", "price", None),
    ("上个月一部的销售额", "price", ("dept_name", "一部")),
    ("上个月品牌是柯洛森的销售额，按渠道", "price", ("brand_name", "柯洛森")),
    ("上个月美国的销量", "order_qty", ("country_name", "美国")),
    ("近7天亚马逊的销售额", "price", ("platform_name", ["Amazon-SC", "Amazon-VC"])),
])
def test_sum_of_the_asked_metric_equals_direct_sql(service, tmp_path, question, metric, filtered):
    result = entry.run_flow(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=service)
    assert result["status"] == "planned", result["model_view"]
    template = result["execution_ref"]["query_template"]
    if filtered:
        assert [f["value"] for f in template["filters"] if f["field"] == filtered[0]] == [filtered[1]]
    rows = result["result"]["result"]["data"]
    assert rows and result["result_disclosures"]["total_count"] == len(rows)
    assert sum(r[metric] for r in rows) == pytest.approx(direct_sum(service, template, metric))


def test_cached_permission_values_stand_in_when_nobody_is_logged_in(service, tmp_path):
    question = "上个月一部的销售额"
    live = entry.run_flow(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=service)
    logged_out = QueryManager(base_dir=service.base_dir, logged_in=False)
    cached = entry.run_flow(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=logged_out)
    assert cached["execution_ref"]["query_template"]["filters"] == live["execution_ref"]["query_template"]["filters"]
    assert cached["result"]["result"]["data"] == live["result"]["result"]["data"]
    assert any(text.startswith("部分权限枚举值来自约 ") for text in cached["model_view"]["component_filter_disclosures_zh"])
