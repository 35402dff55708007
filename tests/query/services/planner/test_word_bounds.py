"""Where a word ends. A literal a reader finds inside a run of Chinese
characters (前日 in 当前日本, 周转 in 上周转化率, 年货 in 今年货值) is no word of
the sentence where the sentence's cut into words runs across its edge and
is far more probable so; a period beside a weak word (站上 of 英国站上季度,
跟前 of 跟前一周) stays read. A time word's own forms (当月, 本月份) and a
bound in brackets after its period (本月订单量（截至昨天）) are read; a code
run into the words after it ends at them."""

import pathlib
import subprocess
import sys

import pytest

import journey_cases as jc
from heldout13_cases import DE, DESC, IO, JP, JP_WH, NOW, UK, b, s, t
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

CASES = [
    # a time word cut out of the words around it is none: 当前 and 日本, 目前 and 日本
    C("当前日本FBA仓的可售", "cut", "V", s("available_qty", None, JP_WH), NOW),
    C("目前日本仓可售多少", "cut", "V", s("available_qty", None, JP_WH), NOW),
    C("目前日本站的可售库存", "cut", "V", s("available_qty", None, JP), NOW),
    C("截至目前日本仓在途", "cut", "V", s("inbound_qty", None, JP_WH), NOW),
    # 月头 of 上个月头部: 上个月 and 头部 (the top rows), not the month's first days
    C("上个月头部渠道SKU销售额前5", "cut", IO, b("sell_sku", "price", order=DESC, limit=5), "上月"),
    # a period beside a weak word, or a word of time (月份), stays read
    C("英国站上季度销售额", "kept", IO, t("price", UK), "上季度"),
    C("德国站上礼拜的销量", "kept", IO, t("order_qty", DE), "上周"),
    C("速报上月销售额", "kept", IO, t("price"), "上月"),
    C("昨天下单量", "kept", IO, t("orders"), "昨天"),
    C("10月份日本站的销量", "kept", IO, t("order_qty", JP), "10月"),
    # the current month's other words, and 月份 after a month's word
    C("当月销售额", "month", IO, t("price"), "本月"),
    C("當月各国销量", "month", IO, b("country_name", "order_qty"), "本月"),
    C("当月至今的订单量", "month", IO, t("orders"), "本月"),
    C("本月份的毛利", "month", IO, t("gross_profit"), "本月"),
    C("上个月份各国销量", "month", IO, b("country_name", "order_qty"), "上月"),
    # a bound in brackets after the period it bounds
    C("本月订单量（截至昨天）", "bracket", IO, t("orders"), "本月..昨天"),
    C("今年销售额 (截至昨天为止)", "bracket", IO, t("price"), "今年..昨天"),
    C("上个月各国毛利（截止到前天）", "bracket", IO, b("country_name", "gross_profit"), "上月"),
    C("上周销售额（截至昨天）", "bracket", IO, t("price"), "上周"),
    # months listed inside a window read a row per month are its rows
    C("Q3 各月销量：7月 __，8月 __，9月 __", "rows", IO, b("month_id", "order_qty"), "Q3"),
    # still asked: a ratio the catalogue holds no field for, 当月 pointing back at a month,
    # a month listed outside the window
    C("Q3 各月销量：7月 __，10月 __", "asked"),
    C("上周转化率____%", "asked"),
    C("本周转化率是多少", "asked"),
    C("11月当月的销量", "asked"),
]

globals().update(jc.answer_checks(CASES))


def asks_of(out):
    view = out.get("model_view") or {}
    return " ".join(view.get("pending_confirmations_zh") or []) + " ".join(view.get("clarification_messages_zh") or [])


@pytest.mark.parametrize("question", ["上周转化率____%", "本周转化率是多少", "每周转化率"])
def test_a_figure_cut_out_of_other_words_is_not_read(question, flow):
    # 周转 of 上周转化率 is 上周 and 转化率: no turnover days are asked about or planned.
    out = flow(question)
    assert out["status"] != "planned"
    assert "库存周转天数" not in asks_of(out)


@pytest.mark.parametrize("question", ["SKU ED-2001上周的销量", "SKU ED-2001近30天的销量", "SKU是ED-2001昨天销量"])
def test_a_code_run_into_words_ends_at_them(question, flow):
    # The channel SKU holds no such code: the code alone is asked about, no time word with it.
    out = flow(question)
    assert out["status"] != "planned"
    text = asks_of(out)
    assert "“ED-2001”" in text
    assert "今天" not in text and "ed-2001" not in text


def test_the_word_table_is_current():
    script = pathlib.Path(__file__).resolve().parents[4] / "scripts/gen_word_bounds.py"
    run = subprocess.run([sys.executable, str(script), "--check"], capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr
