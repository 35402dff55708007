"""A product ID or a count the scope does not hold, and the asks that say so.

A product ID of an ASIN's shape is filtered on only when the account's
values of the field hold it; one no row holds is asked about, however many
IDs the question lists. A count before a grouped field (两个店, 三个品牌,
这两个仓) stands when the scope holds that many values of the field, and is
asked otherwise. Every ask's own text reaches pending_confirmations_zh, the
list the host shows, once, and quotes the question as typed."""

import io
import json
from contextlib import redirect_stdout

import pytest

import journey_cases as jc
from heldout13_cases import among, eq, isin, many
from heldout_cases import FRESH_DAYS, by, total
from journey_cases import C

ADS = "A"

CASES = [
    # held IDs: filtered, one or several, in any case of letters
    C("B0Z1UNCNF2 这个月的广告花费", "asin", ADS, total("ad_spend", eq("asin", "B0Z1UNCNF2")), "本月"),
    C("b0z1uncnf2和B0HNQEJR75上周的点击量", "asin", ADS,
      total("clicks", isin("asin", "B0Z1UNCNF2", "B0HNQEJR75")), "上周"),
    C("德国站ASIN B0AJCDKYJN 近14天的广告花费和点击量", "asin", ADS,
      many(("ad_spend", "clicks"), None, "country_name = '德国'", eq("asin", "B0AJCDKYJN")), "近14天"),
    # an ID no row holds: asked, alone or beside a held one
    C("ASIN B0ZZZZZZZ9 本月ACOS多少", "asin"),
    C("B0Z1UNCNF2、B0NOTHERE1 上周广告费", "asin"),
    C("日本站 B0QQ7XK2M9 近7天花了多少广告费", "asin"),
    # a count the plan's own filter holds: the rows are those values
    C("SC和VC这两个平台上月的销售额", "count", "IO", among("platform_name", ["Amazon-SC", "Amazon-VC"]), "上月"),
    C("德国和日本这两个站上周的销售额", "count", "IO", among("country_name", ["德国", "日本"]), "上周"),
    # a count the scope is not known to hold: which ones is asked
    C("这个月亚马逊两个店的坑产", "count"),
    C("上月沃尔玛两个店的销售额", "count"),
    C("上月三个品牌的销量", "count"),
    C("上个月这两个仓的可售库存", "count"),
    C("本月TikTok两个店的毛利", "count"),
]

globals().update(jc.answer_checks(CASES, days=FRESH_DAYS))


# ---- the ask as the host shows it

def _host_plan(tmp_path, question):
    """The host stand-in's `plan` command, read back as its JSON."""
    from harbex.query.__main__ import main
    out = io.StringIO()
    with redirect_stdout(out):
        assert main(["plan", question, "--base-dir", str(tmp_path), "--email", "ops@example.com"]) == 0
    return json.loads(out.getvalue())


# (question, what the shown ask must quote or say)
ASKS = [
    ("上周巴西站卖了多少刀", ["巴西"]),                      # a value the account does not see
    ("HX-US-09 上周销售额", ["HX-US-09"]),                   # a value no row holds
    ("美国站ASIN B0QQ7XK2M9 上周花了多少广告费", ["B0QQ7XK2M9"]),
    ("画个饼图", ["请补充"]),                                 # nothing to plan on
    ("我们团队上周卖了多少刀", ["「我们团队」"]),             # the asker's own team, quoted as typed
    ("上周多少刀的库存", ["「刀」"]),                         # money slang quoted as typed
    ("这个月亚马逊两个店的坑产", ["「两个店」"]),
]


@pytest.mark.parametrize("question,said", ASKS, ids=[q for q, _ in ASKS])
def test_the_host_shows_each_ask_once_as_typed(tmp_path, question, said):
    contract = _host_plan(tmp_path, question)
    assert contract["status"] == "clarify_required"
    shown = contract["model_view"]["pending_confirmations_zh"]
    assert shown and len(shown) == len(set(shown)), shown
    text = "".join(shown)
    assert all(s in text for s in said), shown
    # the readers' rewrites never reach the person asking
    assert "销售小组」没有" not in text and "「美元」" not in text, shown


def test_a_planned_answer_shows_no_ask(tmp_path):
    contract = _host_plan(tmp_path, "B0Z1UNCNF2 这个月的广告花费")
    assert contract["status"] == "planned"
    assert not contract["model_view"].get("pending_confirmations_zh")
