"""A warehouse named by its place: the place and (FBA)仓, short or long, read
as the one warehouse value of that place, and the place inside it is no
country filter of its own; judged by the SQL over the sample database."""
import pytest

import journey_cases as jc
from heldout3_cases import AVAIL, INB, INV, Q, among, eq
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

# A stock word another dataset reads too (库存, 存货, stock) beside a
# warehouse: the inventory dataset's, where it is the available stock, at
# the snapshot day (today's, or the window's last).
STOCK_CASES = [
    C("德国仓现在库存多少", "stock", "V", Q(AVAIL, eq(WH, "德国FBA仓"), snap=True), "当前快照"),
    C("加拿大FBA仓的存货还剩多少", "stock", "V", Q(AVAIL, eq(WH, "加拿大FBA仓"), snap=True), "当前快照"),
    C("日本的仓还有多少库存", "stock", "V", Q(AVAIL, eq(WH, "日本FBA仓"), snap=True), "当前快照"),
    C("英国仓上周的库存", "stock", "V", Q(AVAIL, eq(WH, "英国FBA仓"), snap=True), "上周"),
    C("美西和德国仓的库存数量", "stock", "V", Q(AVAIL, among(WH, "美西FBA仓", "德国FBA仓"), snap=True), "当前快照"),
    C("各仓库存分别多少", "stock", "V", Q(AVAIL, by=WH, snap=True), "当前快照"),
    C("仓库维度看一下库存", "stock", "V", Q(AVAIL, by=WH, snap=True), "当前快照"),
    C("how much stock in the Germany warehouse", "stock", "V", Q(AVAIL, eq(WH, "德国FBA仓"), snap=True), "当前快照"),
    C("inventory of the Japan FBA warehouse", "stock", "V", Q(AVAIL, eq(WH, "日本FBA仓"), snap=True), "当前快照"),
    # how much is left in a warehouse, no figure named: its stock
    C("美西仓还剩多少货", "stock", "V", Q(AVAIL, eq(WH, "美西FBA仓"), snap=True), "当前快照"),
    C("德国仓里现在有多少", "stock", "V", Q(AVAIL, eq(WH, "德国FBA仓"), snap=True), "当前快照"),
    C("加拿大仓的货", "stock", "V", Q(AVAIL, eq(WH, "加拿大FBA仓"), snap=True), "当前快照"),
    C("各仓库还有多少", "stock", "V", Q(AVAIL, by=WH, snap=True), "当前快照"),
    C("西班牙仓还有多少", "stock"),
    # a stock figure of its own stays itself
    C("美西仓的在途库存还有多少", "stock", "V", Q(INB, eq(WH, "美西FBA仓"), snap=True), "当前快照"),
    # no warehouse named: the stock on hand, as bare 库存 is read
    C("库存还有多少", "stock", "V", Q(AVAIL, snap=True), "当前快照"),
    # no warehouse of that place: asked
    C("法国仓的库存", "stock"),
    C("意大利FBA仓还有多少存货", "stock"),
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("wh")), CASES + STOCK_CASES)


@pytest.mark.parametrize("index", range(len(CASES + STOCK_CASES)), ids=[c.question for c in CASES + STOCK_CASES])
def test_warehouse_by_place(verdicts, index):
    case, verdict, detail = verdicts[index]
    expected = jc.ASKED if case.sql is None and not case.per_table else jc.RIGHT
    assert verdict == expected, detail
