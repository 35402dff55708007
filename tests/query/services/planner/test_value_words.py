"""Values, people, stores and stock as sellers write them, judged by the SQL
over the sample database: a value typed with one character slipped (by sound
or by shape), a value read only as far as the catalogue's value goes (never
over the words around it), the sales people and the shop by their everyday
words, and stock by the words of the warehouse floor. What does not fit one
value stays asked."""
import pytest

import journey_cases as jc
from heldout_cases import IO, by, snap, total
from journey_cases import C
from test_kestrun_lexicon import plan  # noqa: F401  (a fixture)


def eq(field, value):
    return f"{field} = '{value}'"


SLIPPED = "看作错字"

# One character slipped, sound-alike or look-alike, in any value of the
# catalogue and in any place of the question.
SLIPS = [
    C("二郜上月销量", "slip", IO, total("order_qty", eq("dept_name", "二部")), "上月"),
    C("上周十二邰的订单量", "slip", IO, total("orders", eq("dept_name", "十二部")), "上周"),
    C("星摇品牌上个月的销售额", "slip", IO, total("price", eq("brand_name", "星遥")), "上月"),
    C("近7天柯落森毛利多少", "slip", IO, total("gross_profit", eq("brand_name", "柯洛森")), "近7天"),
    C("上个月张玮的销售额", "slip", "O", total("price", eq("team_username", "张伟")), "上月"),
    C("孙莉上周卖了多少件", "slip", "O", total("order_qty", eq("team_username", "孙丽")), "上周"),
    C("本月三郜的毛利", "slip", IO, total("gross_profit", eq("dept_name", "三部")), "本月"),
    C("王方上个月的订单量", "slip", "O", total("orders", eq("team_username", "王芳")), "上月"),
]
# A value that is not in the catalogue, a number told apart (another
# department), and a slip of two values at once stay asked.
SLIPS_ASKED = [
    C("四部上月销量", "slip"),
    C("上个月五部的毛利", "slip"),
    C("上个月张三的销售额", "slip"),
    C("星光品牌上月销售额", "slip"),
]

# A value begins and ends where the catalogue's value does: the words
# before it (莫非, 究竟) are no part of its name, a number before it makes
# another value, and 部分 / 大部分 / 内部 name no department. (测试部 is left
# out by the dataset's default condition: its exclusion removes no row.)
EDGES = [
    C("莫非测试部以外的各部门上周毛利都一样？列一下", "edge", IO,
      by("dept_name", "gross_profit"), "上周"),
    C("本月究竟测试部之外的各部门销售额多少", "edge", IO, by("dept_name"), "本月"),
    C("测试部以外，上个月各部门的订单量", "edge", IO, by("dept_name", "orders"), "上月"),
    C("上周二部那部分的毛利", "edge", IO, total("gross_profit", eq("dept_name", "二部")), "上周"),
]
EDGES_ASKED = [
    C("上个月三十二部的销量", "edge"),
    C("上个月项目二部的销售额", "edge"),
    C("上个月大部分渠道的销售额", "edge"),
    C("上周内部的销量", "edge"),
]

# The sales people in the plural or one by one, in any voice: a row each.
PEOPLE = [
    C("销售们上周的订单量", "people", "O", by("team_username", "orders"), "上周"),
    C("各位运营上个月的毛利", "people", "O", by("team_username", "gross_profit"), "上月"),
    C("每位业务员本月的销售额", "people", "O", by("team_username"), "本月"),
    C("业务员们上个月的业绩", "people", "O", by("team_username"), "上月"),
    C("上周每一个销售员的销量", "people", "O", by("team_username", "order_qty"), "上周"),
    C("近7天各个销售卖了多少钱", "people", "O", by("team_username"), "近7天"),
    C("每位销售上个月出了多少单", "people", "O", by("team_username", "orders"), "上月"),
    C("上个月各销售小组的销售额", "people", IO, by("team_name"), "上月"),
]

# A person guessed to lead the ranking of all (孙丽最高吗) is no filter on
# the rows of everyone: asked, never one person's figures.
PEOPLE_ASKED = [
    C("上个月各销售的业绩，孙丽最高吗", "people"),
    C("各销售上周的销量难道不是王芳卖得最多？", "people"),
]

# The seller's own shop is the whole business, one total; 各店 / 每家店 and a
# channel named before 这家店 are still the channels.
SHOP = [
    C("咱店上个月毛利多少", "shop", IO, total("gross_profit"), "上月"),
    C("本店近7天订单量", "shop", IO, total("orders"), "近7天"),
    C("这家店上个月卖了多少件", "shop", IO, total("order_qty"), "上月"),
    C("上周店里的销售额", "shop", IO, total("price"), "上周"),
    C("我家网店本月的销量", "shop", IO, total("order_qty"), "本月"),
    C("我们的店铺昨天销售额", "shop", IO, total("price"), "昨天"),
    C("各店上个月的销售额", "shop", IO, by("channel_name"), "上月"),
    C("每家店上周的销量", "shop", IO, by("channel_name", "order_qty"), "上周"),
    C("HX-US-01这家店上个月的销售额", "shop", IO, total("price", eq("channel_name", "HX-US-01")), "上月"),
    C("HX-UK-01店里上周的订单量", "shop", IO, total("orders", eq("channel_name", "HX-UK-01")), "上周"),
]

# Stock in the words of the warehouse floor (whether it ran out: the
# sellable stock), at today's snapshot unless a day is named; a question with a blank between every word finds what the
# unspaced one finds.
STOCK = [
    C("仓库里现在还能卖的有多少", "stock", "V", snap("available_qty"), "当前快照"),
    C("美西FBA仓能发的货还有多少", "stock", "V", snap("available_qty", condition=eq("warehouse_name", "美西FBA仓")),
      "当前快照"),
    C("各仓库可以卖的库存", "stock", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("还在路上、没到仓的货有多少", "stock", "V", snap("inbound_qty"), "当前快照"),
    C("运输途中的库存现在多少", "stock", "V", snap("inbound_qty"), "当前快照"),
    C("各仓库还没入库的货", "stock", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
    C("压在仓里的货现在有多少", "stock", "V", snap("available_qty"), "当前快照"),
    C("日本FBA仓里放着的货有多少", "stock", "V", snap("available_qty", condition=eq("warehouse_name", "日本FBA仓")),
      "当前快照"),
    C("美西FBA仓断货了没", "stock", "V", snap("available_qty", condition=eq("warehouse_name", "美西FBA仓")), "当前快照"),
    C("各仓库有没有缺货", "stock", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("上 个 月 各 平台 的 销售额", "stock", IO, by("platform_name"), "上月"),
    C("我 想 看 近7天 每个 国家 的 订单量", "stock", IO, by("country_name", "orders"), "近7天"),
]

KINDS = SLIPS + SLIPS_ASKED + EDGES + EDGES_ASKED + PEOPLE + PEOPLE_ASKED + SHOP + STOCK


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("values")), KINDS)


@pytest.mark.parametrize("index", range(len(KINDS)), ids=[c.question for c in KINDS])
def test_values_as_sellers_write_them(verdicts, index):
    case, verdict, detail = verdicts[index]
    want = jc.RIGHT if case.sql is not None else jc.ASKED
    assert verdict == want, detail


@pytest.mark.parametrize("question,typed,value", [("二郜上月销量", "二郜", "二部"), ("上个月张玮的销售额", "张玮", "张伟")])
def test_a_slipped_value_is_disclosed(plan, question, typed, value):
    notes = plan(question)["answer_contract"]["required_disclosures_zh"]
    assert any(f"「{typed}」" in n and f"「{value}」" in n and SLIPPED in n for n in notes), notes


@pytest.mark.parametrize("question,platform", [("上个月Temu投流花了多少钱", "Temu"), ("近30天TikTok投流投了多少", "TikTok")])
def test_ads_on_a_platform_the_ads_data_does_not_tell_apart_move_to_a_dataset_that_does(plan, question, platform):
    # The ads' dataset has no platform field; the combined datasets hold the
    # ad spend by platform: the plan is theirs, and says so.
    contract = plan(question)
    assert contract["status"] == "planned"
    tmpl = contract["execution_ref"]["query_template"]
    assert [m["field"] for m in tmpl["metrics"]] == ["advertising_fee"]
    assert {"field": "platform_name", "operator": "=", "value": platform} in tmpl["filters"]
    notes = " ".join(contract["answer_contract"]["required_disclosures_zh"])
    assert f"「{platform}」" in notes and "「亚马逊SP广告」没有可按它筛选的字段" in notes, notes


@pytest.mark.parametrize("question", ["上个月新部署的渠道销售额", "上周刚部署的那部分渠道的销量", "上个月内部的销量"])
def test_words_that_begin_or_end_with_bu_name_no_department(plan, question):
    contract = plan(question)
    asks = contract["model_view"].get("clarification_messages_zh") or []
    assert contract["status"] != "planned" and not any("部门“" in a for a in asks), asks
