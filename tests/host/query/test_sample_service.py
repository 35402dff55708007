"""The stand-in query service: templates run as SQL on the sample database."""
import datetime
import sqlite3

import pytest

from harbex.auth.exceptions import NotAuthenticatedError
from harbex.query.services import feyward, sample_db
from harbex.query.services.manager import QueryManager


@pytest.fixture(scope="module")
def qm(tmp_path_factory):
    return QueryManager(base_dir=tmp_path_factory.mktemp("qm"))


def direct(qm, sql, params=()):
    conn = sqlite3.connect(qm.database_path)
    try:
        return conn.execute(sql, params).fetchall()
    finally:
        conn.close()


def window(qm, days):
    end = datetime.date.fromisoformat(qm.run_query_template({"tableId": 30101, "metrics": []} | {
        "dimensions": [{"field": "date_id", "alias": "date_id"}]})["meta"]["data_as_of"])
    return (end - datetime.timedelta(days=days - 1)).isoformat(), end.isoformat()


def template(**extra):
    base = {"tableId": "30101", "dimensions": [{"field": "dept_name", "alias": "dept_name"}],
            "metrics": [{"field": "price_cny", "alias": "price_cny", "aggregation": "SUM"}],
            "filters": [], "orderBy": None, "limit": None}
    base.update(extra)
    return base


def test_database_holds_deterministic_rows_for_every_dataset(qm, tmp_path):
    for table, at_least in (("t_30001", 3000), ("t_30101", 3000), ("t_30201", 3000), ("t_30301", 3000),
                            ("t_39001", 5), ("t_39004", 4), ("t_39006", 40)):
        assert direct(qm, f"SELECT COUNT(*) FROM {table}")[0][0] >= at_least
    other = QueryManager(base_dir=tmp_path)
    assert direct(other, "SELECT * FROM t_30101") == direct(qm, "SELECT * FROM t_30101")
    columns = {r[1] for r in direct(qm, "PRAGMA table_info(t_30101)")}
    assert {"dept_name", "channel_name", "country_name", "brand_name", "team_name", "sell_sku", "platform_name",
            "currency", "price_cny"} <= columns


def test_an_outdated_database_is_made_again(tmp_path):
    qm = QueryManager(base_dir=tmp_path)
    path = qm.database_path
    conn = sqlite3.connect(path)
    with conn:
        conn.execute("UPDATE sample_meta SET value = '2000-01-01' WHERE key = 'last_day'")
    conn.close()
    fresh = QueryManager(base_dir=tmp_path)
    assert fresh.database_path == path
    assert direct(fresh, "SELECT value FROM sample_meta WHERE key='last_day'")[0][0] > "2000-01-01"


def test_template_equals_the_same_sql(qm):
    start, end = window(qm, 30)
    answer = qm.run_query_template({"query_template": template(
        filters=[{"field": "date_id", "operator": ">=", "value": start},
                 {"field": "date_id", "operator": "<=", "value": end},
                 {"field": "platform_name", "operator": "in", "value": ["Amazon-SC", "Walmart"]},
                 {"field": "country_name", "operator": "!=", "value": "日本"},
                 {"field": "brand_name", "operator": "not_in", "value": ["北岸"]},
                 {"field": "channel_name", "operator": "=", "value": "HX-US-01"}],
        dimensions=[{"field": "dept_name", "alias": "dept_name"}, {"field": "sell_sku", "alias": "sku"}],
        metrics=[{"field": "price_cny", "alias": "price_cny", "aggregation": "SUM"},
                 {"field": "gross_margin", "alias": "gross_margin"}],
        orderBy=[{"field": "price_cny", "desc": True}], limit=3, offset=1)})
    expected = direct(qm, """
        SELECT dept_name, sell_sku, SUM(price_cny), SUM(gross_profit) / NULLIF(SUM(price_cny), 0) FROM t_30101
        WHERE (dept_name IS NULL OR dept_name NOT IN ('测试部')) AND date_id >= ? AND date_id <= ?
          AND platform_name IN ('Amazon-SC', 'Walmart') AND country_name != '日本' AND brand_name NOT IN ('北岸')
          AND channel_name = 'HX-US-01'
        GROUP BY dept_name, sell_sku ORDER BY 3 DESC""", (start, end))
    inner = answer["result"]
    assert inner["success"] is True and "data" not in answer
    assert [list(r.values()) for r in inner["data"]] == [[a, b, pytest.approx(c), pytest.approx(d, abs=1e-4)]
                                                         for a, b, c, d in expected[1:4]]
    assert list(inner["data"][0]) == ["dept_name", "sku", "price_cny", "gross_margin"]
    assert inner["meta"]["total"] == len(expected) and inner["meta"]["currency"] == "CNY"
    assert answer["meta"] == inner["meta"]


def test_global_currency_converts_amounts(qm):
    cny = qm.run_query_template(template(metrics=[{"field": "price_cny", "alias": "v", "aggregation": "SUM"},
                                                  {"field": "order_qty", "alias": "q", "aggregation": "SUM"}]))
    usd = qm.run_query_template(template(metrics=[{"field": "price_cny", "alias": "v", "aggregation": "SUM"},
                                                  {"field": "order_qty", "alias": "q", "aggregation": "SUM"}],
                                         globalCurrency="usd"))
    assert usd["result"]["meta"]["currency"] == "USD"
    for a, b in zip(cny["result"]["data"], usd["result"]["data"]):
        assert b["v"] == pytest.approx(a["v"] / sample_db.CNY_PER_UNIT["USD"], rel=1e-6) and a["q"] == b["q"]
    # quantities only: no currency declared
    qty = qm.run_query_template(template(metrics=[{"field": "order_qty", "alias": "q", "aggregation": "SUM"}]))
    assert qty["result"]["meta"]["currency"] is None


def test_default_page_and_enumeration_answer(qm):
    page = qm.run_query_template(template(dimensions=[{"field": "date_id", "alias": "d"},
                                                      {"field": "sell_sku", "alias": "s"}]))
    assert len(page["result"]["data"]) == sample_db.DEFAULT_PAGE < page["result"]["meta"]["total"]
    answer = qm.build_simple_and_run(table_id=39001, dimensions=[{"field": "dept_name", "alias": "dept_name"}],
                                     limit=500)
    values = [r["dept_name"] for r in answer["result"]["data"]]
    assert answer["data"] == answer["result"]["data"] and "一部" in values
    assert "测试部" not in values  # the component's default condition


@pytest.mark.parametrize("request_,code,field", [
    ({"query_template": template(dimensions=[{"field": "nope", "alias": "x"}])}, "FIELD_NOT_FOUND",
     "body.query.dimensions.0.field"),
    ({"query_template": template(dimensions=[{"field": 'dept_name" FROM t_30101; --', "alias": "x"}])},
     "FIELD_NOT_FOUND", "body.query.dimensions.0.field"),
    ({"query_template": template(filters=[{"field": "dept_name", "operator": "like", "value": "一%"}])},
     "VALIDATION_ERROR", "body.query.filters.0.operator"),
    ({"query_template": template(filters=[{"field": "dept_name", "operator": "in", "value": []}])},
     "VALIDATION_ERROR", "body.query.filters.0.value"),
    ({"query_template": template(metrics=[{"field": "price_cny", "alias": "p", "aggregation": "MEDIAN"}])},
     "VALIDATION_ERROR", "body.query.metrics.0.aggregation"),
    ({"query_template": template(limit=500001)}, "VALIDATION_ERROR", "body.query.limit"),
    ({"query_template": template(offset=-1)}, "VALIDATION_ERROR", "body.query.offset"),
    ({"query_template": template(orderBy=[{"field": "brand_name", "desc": True}])}, "VALIDATION_ERROR",
     "body.query.orderBy.0.field"),
    ({"query_template": template(tableId=99999)}, "DATASET_NOT_FOUND", "body.query.tableId"),
    ({"query_template": template(globalCurrency="XAU")}, "VALIDATION_ERROR", "body.query.globalCurrency"),
    ({"query_template": None}, "INVALID_QUERY", "body.query"),
    ({}, "INVALID_QUERY", "body.query"),
])
def test_refusals_are_inner_failures(qm, request_, code, field):
    answer = qm.run_query_template(request_)
    assert answer["success"] is True and answer["result"]["success"] is False
    error = feyward.extract_inner_result_error(answer)
    assert error["code"] == code and error["details"]["errors"][0]["field"] == field


def test_values_are_bound_not_spliced(qm):
    answer = qm.run_query_template(template(filters=[{"field": "dept_name", "operator": "=", "value": "x' OR '1'='1"}]))
    assert answer["result"]["success"] is True and answer["result"]["data"] == []


def test_enumeration_without_login(tmp_path):
    qm = QueryManager(base_dir=tmp_path, logged_in=False)
    with pytest.raises(NotAuthenticatedError):
        qm.build_simple_and_run(table_id=39001, dimensions=[{"field": "dept_name", "alias": "dept_name"}], limit=5)
