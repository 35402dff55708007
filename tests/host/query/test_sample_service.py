"""The stand-in query service: templates run as SQL on the sample database."""
import datetime
import re
import sqlite3

import pytest

from harbex.auth.exceptions import NotAuthenticatedError
from harbex.query.services import feyward, sample_db
from fixtures.kestrun_sample import sample_sql
from harbex.query.services.manager import QueryManager


@pytest.fixture(scope="module")
def qm(tmp_path_factory):
    return QueryManager(base_dir=tmp_path_factory.mktemp("qm"))


def window(qm, days):
    end = datetime.date.fromisoformat(qm.run_query_template({"tableId": 30101, "metrics": []} | {
        "dimensions": [{"field": "date_id", "alias": "date_id"}]})["meta"]["data_as_of"])
    return (end - datetime.timedelta(days=days - 1)).isoformat(), end.isoformat()


def template(**extra):
    base = {"tableId": "30101", "dimensions": [{"field": "dept_name", "alias": "dept_name"}],
            "metrics": [{"field": "price", "alias": "price", "aggregation": "SUM"}],
            "filters": [], "orderBy": None, "limit": None}
    base.update(extra)
    return base


def test_database_holds_deterministic_rows_for_every_dataset(qm, tmp_path):
    for table, at_least in (("t_30001", 3000), ("t_30101", 3000), ("t_30201", 3000), ("t_30301", 3000),
                            ("t_39001", 5), ("t_39004", 4), ("t_39006", 40)):
        assert sample_sql(qm, f"SELECT COUNT(*) FROM {table}")[0][0] >= at_least
    other = QueryManager(base_dir=tmp_path)
    assert sample_sql(other, "SELECT * FROM t_30101") == sample_sql(qm, "SELECT * FROM t_30101")
    columns = {r[1] for r in sample_sql(qm, "PRAGMA table_info(t_30101)")}
    assert {"dept_name", "channel_name", "country_name", "brand_name", "team_name", "sell_sku", "platform_name",
            "currency", "price"} <= columns


def test_an_outdated_database_is_made_again(tmp_path):
    qm = QueryManager(base_dir=tmp_path)
    path = qm.database_path
    conn = sqlite3.connect(path)
    with conn:
        conn.execute("UPDATE sample_meta SET value = '2000-01-01' WHERE key = 'last_day'")
    conn.close()
    fresh = QueryManager(base_dir=tmp_path)
    assert fresh.database_path == path
    assert sample_sql(fresh, "SELECT value FROM sample_meta WHERE key='last_day'")[0][0] > "2000-01-01"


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
        metrics=[{"field": "price", "alias": "price", "aggregation": "SUM"},
                 {"field": "gross_margin", "alias": "gross_margin"}],
        orderBy=[{"field": "price", "desc": True}], limit=3, offset=1)})
    expected = sample_sql(qm, """
        SELECT dept_name, sell_sku, SUM(price), SUM(gross_profit) / NULLIF(SUM(price), 0) FROM t_30101
        WHERE (dept_name IS NULL OR dept_name NOT IN ('测试部')) AND date_id >= ? AND date_id <= ?
          AND platform_name IN ('Amazon-SC', 'Walmart') AND country_name != '日本' AND brand_name NOT IN ('北岸')
          AND channel_name = 'HX-US-01'
        GROUP BY dept_name, sell_sku ORDER BY 3 DESC""", (start, end))
    inner = answer["result"]
    assert inner["success"] is True and "data" not in answer
    assert [list(r.values()) for r in inner["data"]] == [[a, b, pytest.approx(c), pytest.approx(d, abs=1e-4)]
                                                         for a, b, c, d in expected[1:4]]
    assert list(inner["data"][0]) == ["dept_name", "sku", "price", "gross_margin"]
    assert inner["meta"]["total"] == len(expected) and inner["meta"]["currency"] == "CNY"
    assert answer["meta"] == inner["meta"]


def test_global_currency_converts_amounts(qm):
    cny = qm.run_query_template(template(metrics=[{"field": "price", "alias": "v", "aggregation": "SUM"},
                                                  {"field": "order_qty", "alias": "q", "aggregation": "SUM"}]))
    usd = qm.run_query_template(template(metrics=[{"field": "price", "alias": "v", "aggregation": "SUM"},
                                                  {"field": "order_qty", "alias": "q", "aggregation": "SUM"}],
                                         globalCurrency="usd"))
    assert cny["result"]["meta"]["currency"] == "CNY" and cny["result"]["meta"]["amount_currencies"] == {"v": "CNY"}
    assert usd["result"]["meta"]["currency"] == "USD" and usd["result"]["meta"]["amount_currencies"] == {"v": "USD"}
    for a, b in zip(cny["result"]["data"], usd["result"]["data"]):
        assert b["v"] == pytest.approx(a["v"] / sample_db.CNY_PER_UNIT["USD"], rel=1e-6) and a["q"] == b["q"]
    # quantities only: no currency declared
    qty = qm.run_query_template(template(metrics=[{"field": "order_qty", "alias": "q", "aggregation": "SUM"}]))
    assert qty["result"]["meta"]["currency"] is None and qty["result"]["meta"]["amount_currencies"] == {}


@pytest.mark.parametrize("aggregation", ["SUM", "AVG", "MAX", None])
def test_original_currency_amounts_are_never_aggregated_across_currencies(qm, aggregation):
    metric = {"field": "price_original", "alias": "p", "aggregation": aggregation}
    refused = qm.run_query_template(template(metrics=[metric]))
    error = feyward.extract_inner_result_error(refused)
    assert error["code"] == "CROSS_CURRENCY_AGGREGATION" and "currency" in error["message"]
    assert error["details"]["errors"][0]["field"] == "body.query.metrics.0.field"
    # a global currency converts the base amounts only, never the original ones
    assert feyward.extract_inner_result_error(qm.run_query_template(template(metrics=[metric], globalCurrency="USD")))


def test_original_currency_amounts_within_a_currency_grouping(qm):
    answer = qm.run_query_template(template(
        dimensions=[{"field": "dept_name", "alias": "dept_name"}, {"field": "currency", "alias": "cur"}],
        metrics=[{"field": "price_original", "alias": "p", "aggregation": "SUM"},
                 {"field": "price", "alias": "cny", "aggregation": "SUM"}], globalCurrency="EUR"))
    meta = answer["result"]["meta"]
    assert meta["amount_currencies"] == {"p": {"per_row_field": "cur"}, "cny": "EUR"} and meta["currency"] == "EUR"
    expected = dict(((d, c), v) for d, c, v in sample_sql(qm, """
        SELECT dept_name, currency, SUM(price_original) FROM t_30101
        WHERE dept_name IS NULL OR dept_name NOT IN ('测试部') GROUP BY dept_name, currency"""))
    assert {(r["dept_name"], r["cur"]): r["p"] for r in answer["result"]["data"]} == pytest.approx(expected)
    # only original amounts: no converted currency to declare
    only = qm.run_query_template(template(dimensions=[{"field": "currency", "alias": "currency"}],
                                          metrics=[{"field": "price_original", "alias": "p"}]))
    assert only["result"]["meta"]["currency"] is None
    assert only["result"]["meta"]["amount_currencies"] == {"p": {"per_row_field": "currency"}}


def test_formula_metrics_are_real_numbers_rounded_as_the_catalogue_says(qm):
    answer = qm.run_query_template({"tableId": 30201, "dimensions": [{"field": "warehouse_name", "alias": "w"}],
                                    "metrics": [{"field": "turnover_days", "alias": "t"}]})
    expected = dict(sample_sql(qm, """SELECT warehouse_name, 1.0 * SUM(available_qty) / (1.0 * SUM(sales_qty_30d) / 30)
                                  FROM t_30201 WHERE dept_name IS NULL OR dept_name NOT IN ('测试部')
                                  GROUP BY warehouse_name"""))
    got = {r["w"]: r["t"] for r in answer["result"]["data"]}
    assert got == {w: round(v, 2) for w, v in expected.items()}
    assert any(v != int(v) for v in got.values())
    acos = qm.run_query_template({"tableId": 30301, "metrics": [{"field": "acos", "alias": "a"}]})["result"]["data"]
    (ratio,) = sample_sql(qm, "SELECT SUM(ad_spend) / SUM(ad_sales) FROM t_30301 WHERE dept_name != '测试部'")[0]
    assert acos == [{"a": round(ratio, 4)}]


def test_sample_asins_have_the_real_shape(qm):
    asins = [a for (a,) in sample_sql(qm, "SELECT DISTINCT asin FROM t_30301")]
    assert len(asins) == len(sample_db.PRODUCTS)
    assert all(re.fullmatch(r"B0[0-9A-Z]{8}", a) for a in asins)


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
    ({"query_template": template(metrics=[{"field": "price", "alias": "p", "aggregation": "MEDIAN"}])},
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
