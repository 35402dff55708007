"""A figure named by what it is counted in or by its verb (销量有几件, 卖了几台,
烧了多少刀, 卖钱最多, 花的钱, 回来多少, 谁卖得多), judged by its answers: each
case's SQL is written from the question over the sample database
(journey_cases' conventions), and a case without SQL must come back asked."""
import tempfile

import pytest

import journey_cases as jc
from heldout_cases import among, top
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by

S_SPEND = "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}"


CASES = [
    # a unit after the figure's own name, where it fits the figure
    C("上周 销量 有 几 件", "u", "IO", S_QTY, "上周"),
    C("昨天订单量几单", "u", "IO", S_ORDERS, "昨天"),
    C("本月 订单 有 多少 个", "u", "IO", S_ORDERS, "本月"),
    C("近7天销售额多少块", "u", "IO", S_PRICE, "近7天"),
    C("上个月毛利一共多少钱", "u", "IO", S_PROFIT, "上月"),
    # a verb and the unit of its amount: selling, spending on ads, money coming in, ordering
    C("上周 卖 了 几 台", "u", "IO", S_QTY, "上周"),
    C("近30天成交了多少笔", "u", "IO", S_ORDERS, "近30天"),
    C("上周卖了多少块钱", "u", "IO", S_PRICE, "上周"),
    C("上个月广告投了几千块", "u", "A", S_SPEND, "上月"),
    # 刀 is the sellers' dollar: the spend, in US dollars
    C("近14天烧了多少刀", "u", "A", f"SELECT SUM(ad_spend / {USD}) AS ad_spend FROM {{t}} WHERE {{d}} AND {{w}}", "近14天"),
    C("这个月到账了多少钱", "u", "IO", S_PRICE, "本月"),
    C("上周进账多少", "u", "IO", S_PRICE, "上周"),
    C("上周有多少人下了单", "u", "IO", S_ORDERS, "上周"),
    C("上周 ordered 几个", "u", "IO", S_ORDERS, "上周"),
    C("last week spent 多少", "u", "A", S_SPEND, "上周"),
    # 好多 as the south-west asks 多少; the goods after their measure word; the ads after the verb
    C("上周卖了好多钱嘛", "u", "IO", S_PRICE, "上周"),
    C("昨天订单有好多单", "u", "IO", S_ORDERS, "昨天"),
    C("上个月毛利是好多", "u", "IO", S_PROFIT, "上月"),
    C("近7天卖了好多件", "u", "IO", S_QTY, "近7天"),
    C("上周一共卖出了几件产品", "u", "IO", S_QTY, "上周"),
    C("上个月投在推广上多少钱", "u", "A", S_SPEND, "上月"),
    C("近30天花在广告上的钱", "u", "A", S_SPEND, "近30天"),
    # a verb of reaching a figure, before its name or after it
    C("上周冲了多少销售额", "u", "IO", S_PRICE, "上周"),
    C("本月毛利做到多少了", "u", "IO", S_PROFIT, "本月"),
    C("上个月跑了多少订单量", "u", "IO", S_ORDERS, "上月"),
    C("近7天GMV一共冲到多少", "u", "IO", S_PRICE, "近7天"),
    C("上周销量整了多少", "u", "IO", S_QTY, "上周"),
    # ranked by the verb's unit, in either order, and the unit's noun after 的
    C("哪个渠道上个月卖钱最多", "u", "IO", top("channel_name", "price", 1), "上月"),
    C("卖 最少 钱 的 品牌 上个月", "u", "IO", top("brand_name", "price", 1, desc=False), "上月"),
    C("上个月哪个国家卖的件数最少", "u", "IO", top("country_name", "order_qty", 1, desc=False), "上月"),
    C("上周哪个活动烧钱最少", "u", "A", top("campaign_name", "ad_spend", 1, desc=False), "上周"),
    C("近14天哪个活动烧钱最猛", "u", "A", top("campaign_name", "ad_spend", 1), "近14天"),
    C("上周每天卖的钱数", "u", "IO", by("date_id"), "上周"),
    C("上周哪个广告花钱最多", "u", "A", top("campaign_name", "ad_spend", 1), "上周"),
    C("上个月每个活动 投 的 钱", "u", "A", by("campaign_name", "ad_spend"), "上月"),
    C("上周各国家卖的钱", "u", "IO", by("country_name"), "上周"),
    # how much a thing sells: the figure the question names, else the pieces; two values a row each
    C("TikTok和Temu上个月谁卖得多", "u", "IO", among("platform_name", ["TikTok", "Temu"], "order_qty"), "上月"),
    C("德国卖得多还是英国卖得多，上周", "u", "IO", among("country_name", ["德国", "英国"], "order_qty"), "上周"),
    C("英国卖得多还是德国卖得多，上个月的钱", "u", "IO", among("country_name", ["德国", "英国"], "price"), "上月"),
    C("美国和日本上周谁卖得多，看销售额", "u", "IO", among("country_name", ["美国", "日本"], "price"), "上周"),
    C("上周哪个渠道卖得特别多", "u", "IO", top("channel_name", "order_qty", 1), "上周"),
    C("上个月哪个品牌卖得少", "u", "IO", top("brand_name", "order_qty", 1, desc=False), "上月"),
    C("上个月美国跟日本比哪个多", "u", "IO", among("country_name", ["美国", "日本"], "order_qty"), "上月"),
    C("上个月TikTok和Temu比一下谁更多", "u", "IO", among("platform_name", ["TikTok", "Temu"], "order_qty"), "上月"),
    # a count of orders by 笔 alone; money alone ranked where nothing of spending is named
    C("昨天一共多少笔", "u", "IO", S_ORDERS, "昨天"),
    C("上个月钱最多的品牌", "u", "IO", top("brand_name", "price", 1), "上月"),
    C("上周哪个渠道钱最少", "u", "IO", top("channel_name", "price", 1, desc=False), "上周"),
    # a verb right before or after the figure it names is that figure's verb, not a second figure
    C("上个月亚马逊卖了多少销售额", "u", "IO", S_PRICE.replace("{w}", "{w} AND platform_name IN ('Amazon-SC', 'Amazon-VC')"), "上月"),
    C("上周卖了几单订单量", "u", "IO", S_ORDERS, "上周"),
    C("近7天 卖 了 多少 毛利", "u", "IO", S_PROFIT, "近7天"),
    C("上个月毛利回来多少", "u", "IO", S_PROFIT, "上月"),
    # a stock word of no kind after a kind of stock is that kind's (在途kc, 在途 stock)
    C("昨天各仓库在途kc", "u", "V", by("warehouse_name", "inbound_qty"), "昨天"),
    C("昨天在途 stock by warehouse", "u", "V", by("warehouse_name", "inbound_qty"), "昨天"),
    C("昨天各国家可售kc", "u", "V", by("country_name", "available_qty"), "昨天"),
    # stays asked: a unit that does not count the figure, one nobody counts in,
    # a figure the catalogue has no field for, 花 with nothing of ads beside it
    C("上周销量多少块", "u"),
    C("上周订单多少件", "u"),
    C("上周卖了多少斤", "u"),
    C("上周客单价多少钱", "u"),
    C("上个月件单价是多少块", "u"),
    C("上周花了多少钱", "u"),
    C("上周几笔钱", "u"),
    C("上个月哪个广告钱最多", "u"),
]

# How the word was read, in the contract.
DISCLOSED = [
    ("哪个渠道上个月卖钱最多", "「卖钱最多」按「销售额」"),
    ("上周 卖 了 几 台", "「卖 了 几 台」按「销量」"),
    ("上个月哪个品牌卖得少", "「卖得少」没有点名指标，本次按「销量」排序"),
]


globals().update(jc.answer_checks(CASES, "test_a_figure_named_by_its_unit_or_verb"))


@pytest.mark.parametrize("question,text", DISCLOSED)
def test_the_reading_is_disclosed(question, text):
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    with tempfile.TemporaryDirectory() as folder:
        contract = entry.run_plan(question, user_email="ops@example.com", base_dir=folder,
                                  query_manager=QueryManager(base_dir=folder))
    assert contract["status"] == "planned"
    assert any(text in d for d in contract["answer_contract"]["required_disclosures_zh"]), contract["answer_contract"]
