"""Readings that answered another question than the one asked:
- money asked of stock, which the catalogue counts in pieces only (库存多少钱,
  在途货值, inventory value): asked, with the stock figures there are;
- two named values whose rows never meet (a channel of another country than
  the site named, a department beside a site it never sells on): asked, not
  intersected to an answer without that value's rows; values that do meet stay filters;
- a size word after a figure (毛利体量, 订单量规模多大): that figure's size, not the sales;
- a site the catalogue has no country for, with money slang (意大利站多少欧):
  asked with the sites there are. (The judge takes any ask without a message for a wrong answer.)
Each table runs at the five reference days."""

import pytest

import journey_cases as jc
from heldout_cases import FRESH_DAYS
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

IO = "IO"


def where(sql, condition):
    return sql.replace("{w}", "{w} AND " + condition)


CASES = [
    # ---- money of stock: no money figure of it in the catalogue
    C("库存多少钱", "stock money"),
    C("可售库存现在值多少钱", "stock money"),
    C("上周在途库存金额多少", "stock money"),
    C("美国仓的货值有多少", "stock money"),
    C("inventory value by warehouse", "stock money"),
    C("what is our stock worth", "stock money"),
    C("近7天各仓库存值几个钱", "stock money"),
    C("库存多少美元", "stock money"),
    # money of a money figure is still that figure
    C("上周卖了多少钱", "stock money", IO, S_PRICE, "上周"),
    C("上个月毛利多少钱", "stock money", IO, S_PROFIT, "上月"),
    # ---- values that never meet in the rows
    C("上月英国站HX-UK-01和GK-CA-01两个渠道销售额", "crossed"),
    C("德国站HX-US-01上周卖了多少", "crossed"),
    C("上周日本站的HX-DE-01订单量", "crossed"),
    C("一部的英国站上月毛利", "crossed"),
    C("一部和二部的美国站上月销售额", "crossed"),
    C("美西FBA仓英国站的可售库存", "crossed"),
    C("TikTok英国站上周销售额", "crossed"),
    # values that meet stay filters
    C("英国站HX-UK-01上月销售额", "crossed", IO,
      where(S_PRICE, "channel_name = 'HX-UK-01' AND country_name = '英国'"), "上月"),
    C("美国站 HX-US-01和HX-US-02上周销量", "crossed", IO,
      where(S_QTY, "channel_name IN ('HX-US-01', 'HX-US-02') AND country_name = '美国'"), "上周"),
    C("二部德国站上个月订单量", "crossed", IO, where(S_ORDERS, "dept_name = '二部' AND country_name = '德国'"), "上月"),
    C("Walmart加拿大站上月销售额", "crossed", IO,
      where(S_PRICE, "platform_name = 'Walmart' AND country_name = '加拿大'"), "上月"),
    # ---- a size word after a figure, with or without 的
    C("上周毛利体量", "size", IO, S_PROFIT, "上周"),
    C("上周毛利的体量", "size", IO, S_PROFIT, "上周"),
    C("上月广告费体量", "size", IO,
      "SELECT SUM(advertising_fee) AS advertising_fee FROM {t} WHERE {d} AND {w}", "上月"),
    C("近7天订单量规模多大", "size", IO, S_ORDERS, "近7天"),
    C("上个月销量的盘子", "size", IO, S_QTY, "上月"),
    C("上周订单体量", "size", IO, S_ORDERS, "上周"),
    C("上月毛利润体量有多少", "size", IO, S_PROFIT, "上月"),
    # alone it is the sales
    C("上周体量多少", "size", IO, S_PRICE, "上周"),
    # ---- a site the catalogue has no country for
    C("意大利站上月多少欧", "site"),
    C("法国站上周卖了多少欧元", "site"),
    C("西班牙站昨天多少钱", "site"),
    C("上个月墨西哥站销售额", "site"),
    C("澳洲站近7天毛利", "site"),
]


globals().update(jc.answer_checks(CASES, "test_each_answer_is_the_question_asked", days=FRESH_DAYS))


def _asks(out):
    view = out["model_view"]
    return " ".join(view.get("pending_confirmations_zh") or []) + " ".join(view.get("clarification_messages_zh") or [])


@pytest.mark.parametrize("question,said", [
    ("库存多少钱", ["「多少钱」", "「可售库存」", "「在途库存」", "没有金额"]),
    ("上月英国站HX-UK-01和GK-CA-01两个渠道销售额", ["「GK-CA-01」", "「加拿大」", "「英国」"]),
    ("意大利站上月多少欧", ["意大利", "加拿大、德国、日本、美国、英国"]),
])
def test_the_ask_says_what_there_is(flow, question, said):
    out = flow(question)
    assert out["status"] == "clarify_required"
    text = _asks(out)
    assert all(s in text for s in said), text
