"""A warehouse named by its place: the place and (FBA)仓, short or long, read
as the one warehouse value of that place, and the place inside it is no
country filter of its own; judged by the SQL over the sample database."""
import pytest

import journey_cases as jc
from heldout3_cases import AVAIL, INB, Q, among, eq
from heldout_cases import TURNOVER
from journey_cases import C

WH = "warehouse_name"
CASES = [
    C("英国的仓现在的可售库存", "wh", "V", Q(AVAIL, eq(WH, "英国FBA仓"), snap=True), "当前快照"),
    C("仓库是德国FBA仓的在途库存", "wh", "V", Q(INB, eq(WH, "德国FBA仓"), snap=True), "当前快照"),
    C("美西仓和日本FBA仓的可售库存", "wh", "V", Q(AVAIL, among(WH, "美西FBA仓", "日本FBA仓"), snap=True), "当前快照"),
    C("德国、英国仓的在途库存分别多少", "wh", "V",
      Q(INB, among(WH, "德国FBA仓", "英国FBA仓"), WH, snap=True), "当前快照"),
    C("除了加拿大仓其余仓的可售库存", "wh", "V", Q(AVAIL, f"{WH} <> '加拿大FBA仓'", snap=True), "当前快照"),
    C("各仓的在途库存", "wh", "V", Q(INB, by=WH, snap=True), "当前快照"),
    C("德国的可售库存", "wh", "V", Q(AVAIL, eq("country_name", "德国"), snap=True), "当前快照"),
    # 仓 before the turnover's 库存 (德国仓库存周转天数) is the warehouse, not 仓库 as a grouping
    C("德国仓还能卖几天", "wh", "V", Q(TURNOVER, eq(WH, "德国FBA仓"), snap=True), "当前快照"),
    C("英国仓周转天数", "wh", "V", Q(TURNOVER, eq(WH, "英国FBA仓"), snap=True), "当前快照"),
    C("日本仓库存周转天数现在多少", "wh", "V", Q(TURNOVER, eq(WH, "日本FBA仓"), snap=True), "当前快照"),
    C("美西仓还能撑多久", "wh", "V", Q(TURNOVER, eq(WH, "美西FBA仓"), snap=True), "当前快照"),
    C("加拿大仓库存周转天数", "wh", "V", Q(TURNOVER, eq(WH, "加拿大FBA仓"), snap=True), "当前快照"),
    C("各仓库的库存周转天数", "wh", "V", Q(TURNOVER, by=WH, snap=True), "当前快照"),
    # no warehouse of that place: asked, not read as the country
    C("法国仓的可售库存", "wh"),
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("wh")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_warehouse_by_place(verdicts, index):
    case, verdict, detail = verdicts[index]
    expected = jc.ASKED if case.sql is None and not case.per_table else jc.RIGHT
    assert verdict == expected, detail
