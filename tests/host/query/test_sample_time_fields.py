"""The month and week fields of the sample catalogue and how the sample
database fills them: worked out from each row's date_id, nothing drawn."""
import datetime

import pytest

from fixtures.kestrun_sample import sample_sql
from harbex.query.services import sample_db
from harbex.query.services.manager import QueryManager, load_sample_catalogue

FACT_TABLES = ("t_30001", "t_30101", "t_30201", "t_30301")


@pytest.fixture(scope="module")
def qm(tmp_path_factory):
    return QueryManager(base_dir=tmp_path_factory.mktemp("time_fields"))


def test_every_fact_dataset_has_a_month_and_a_week_field():
    for dataset in load_sample_catalogue()["datasets"]:
        if dataset["dataset_category"] != "normal":
            continue
        fields = {f["field_name"]: f for f in dataset["fields"]}
        assert (fields["month_id"]["verbose_name"], fields["month_id"]["field_type"]) == ("月份", "dimension")
        assert (fields["week_id"]["verbose_name"], fields["week_id"]["field_type"]) == ("周", "dimension")


@pytest.mark.parametrize("day,month,week", [
    ("2026-12-27", "2026-12", "2026-W52"),
    ("2026-12-28", "2026-12", "2026-W53"),  # 2026 has 53 ISO weeks
    ("2027-01-03", "2027-01", "2026-W53"),  # the week keeps its own year
    ("2027-01-04", "2027-01", "2027-W01"),
    ("2024-12-30", "2024-12", "2025-W01"),
    ("2028-02-29", "2028-02", "2028-W09"),
])
def test_month_and_week_of_a_day(day, month, week):
    d = datetime.date.fromisoformat(day)
    assert (sample_db.month_of(d), sample_db.week_of(d)) == (month, week)


def test_every_row_holds_the_month_and_week_of_its_date(qm):
    for table in FACT_TABLES:
        rows = sample_sql(qm, f"SELECT DISTINCT date_id, month_id, week_id FROM {table}")
        assert len(rows) == sample_db.SAMPLE_DAYS
        for date_id, month_id, week_id in rows:
            year, week, _ = datetime.date.fromisoformat(date_id).isocalendar()
            assert (month_id, week_id) == (date_id[:7], f"{year}-W{week:02d}")


def test_a_breakdown_by_month_adds_up_to_the_window(qm):
    dimensions = [{"field": "month_id", "alias": "month_id"}]
    metrics = [{"field": "price", "alias": "price", "aggregation": "SUM"}]
    by_month = qm.run_query_template({"tableId": 30101, "dimensions": dimensions, "metrics": metrics})["result"]
    total = qm.run_query_template({"tableId": 30101, "dimensions": [], "metrics": metrics})["result"]
    assert by_month["success"] and len(by_month["data"]) >= 6
    assert sum(r["price"] for r in by_month["data"]) == pytest.approx(total["data"][0]["price"], abs=0.05)
