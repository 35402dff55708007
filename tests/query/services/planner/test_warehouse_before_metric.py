"""A warehouse named by its place and 仓, with a stock metric right after it
(德国仓库存周转天数, and the sellers' forms that read as it: 还能卖几天,
能撑多久, 周转天数): the 仓 closes the warehouse's name, and 仓 with the
metric's first character (仓库) names no grouping by warehouse, nor the place
a country filter. Judged by the SQL over the sample database."""
import pytest

import journey_cases as jc
from heldout3_cases import AVAIL, INB, Q, among, eq
from heldout_cases import TURNOVER
from journey_cases import C

WH, NOW = "warehouse_name", "当前快照"
CASES = [
    C("德国仓库存周转天数", "wh", "V", Q(TURNOVER, eq(WH, "德国FBA仓"), snap=True), NOW),
    C("英国仓现在周转天数是多少", "wh", "V", Q(TURNOVER, eq(WH, "英国FBA仓"), snap=True), NOW),
    C("日本仓现在还能卖几天", "wh", "V", Q(TURNOVER, eq(WH, "日本FBA仓"), snap=True), NOW),
    C("加拿大仓能撑多久", "wh", "V", Q(TURNOVER, eq(WH, "加拿大FBA仓"), snap=True), NOW),
    C("美西仓库存周转天数多少", "wh", "V", Q(TURNOVER, eq(WH, "美西FBA仓"), snap=True), NOW),
    C("德国和英国仓库存周转天数分别多少", "wh", "V",
      Q(TURNOVER, among(WH, "德国FBA仓", "英国FBA仓"), WH, snap=True), NOW),
    # the warehouse field itself before the metric is still a grouping
    C("各仓库的库存周转天数", "wh", "V", Q(TURNOVER, by=WH, snap=True), NOW),
    C("仓库维度看一下当前可售库存", "wh", "V", Q(AVAIL, by=WH, snap=True), NOW),
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("wh_metric")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_a_warehouse_before_a_stock_metric(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == jc.RIGHT, detail
