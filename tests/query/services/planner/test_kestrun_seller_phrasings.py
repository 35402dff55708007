"""How sellers and English-speaking managers phrase a question around the
catalogue's words: a superlative whose metric is named apart from it, the
verbs of orders coming in, how a thing sells, and English function words,
orders, spending, currencies and superlatives before a field. Chinese cases
are judged by their answers (journey_cases' conventions); an English
question must be planned as its Chinese twin is."""
import tempfile

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, by


def top(dim, metric, order, n=1, where=""):
    return by(dim, metric, where=where, order=f" ORDER BY 2 {order}", limit=f" LIMIT {n}")


def on(sql, *conditions):
    return sql.replace("{w}", " AND ".join(("{w}",) + conditions))


CASES = [
    # a superlative with its metric named apart (in brackets, after a colon
    # or a comma, before it): ordered by that metric, not by the field
    C("上个月哪个渠道卖得最差（销量）", "p", "IO", top("channel_name", "order_qty", "ASC"), "上月"),
    C("上周哪个国家最好卖，看毛利", "p", "IO", top("country_name", "gross_profit", "DESC"), "上周"),
    C("哪个品牌卖最多：订单量，上个月", "p", "IO", top("brand_name", "orders", "DESC"), "上月"),
    C("近7天哪个平台最能卖（销售额）", "p", "IO", top("platform_name", "price", "DESC"), "近7天"),
    C("上个月卖得最火的销售小组，按毛利", "p", "IO", top("team_name", "gross_profit", "DESC"), "上月"),
    C("上个月最难卖的品牌是哪个（销量）", "p", "IO", top("brand_name", "order_qty", "ASC"), "上月"),
    C("星遥品牌哪个国家卖得最多（上个月销售额）", "p", "IO",
      top("country_name", "price", "DESC", where=" AND brand_name = '星遥'"), "上月"),
    C("上个月哪个品牌卖得最好（销售额和毛利）", "p"),  # two metrics: which one orders is asked
    # a value before 在 and a place left out after it: only the place is left out
    C("星遥在日本以外的国家卖得怎么样，上个月销量按国家", "p", "IO",
      by("country_name", "order_qty", where=" AND brand_name = '星遥' AND country_name <> '日本'"), "上月"),
    # the order count after the verbs of orders coming in and of closing a sale
    C("昨天进了几单", "p", "IO", S_ORDERS, "昨天"),
    C("上周英国站接到多少订单", "p", "IO", on(S_ORDERS, "country_name = '英国'"), "上周"),
    C("上个月成交了几笔", "p", "IO", S_ORDERS, "上月"),
    C("近7天一共来了多少单", "p", "IO", S_ORDERS, "近7天"),
    C("上周各国家有几单", "p", "IO", by("country_name", "orders"), "上周"),
    C("昨天美国站收到几个单子", "p", "IO", on(S_ORDERS, "country_name = '美国'"), "昨天"),
    # how a thing sells, with the metric named elsewhere; with none it is asked
    C("上个月各品牌卖得怎么样，看毛利", "p", "IO", by("brand_name", "gross_profit"), "上月"),
    C("上周各渠道卖的咋样（销量）", "p", "IO", by("channel_name", "order_qty"), "上周"),
    C("订单量：昨天卖得如何", "p", "IO", S_ORDERS, "昨天"),
    C("上个月各国家销售额，卖得好不好", "p", "IO", by("country_name"), "上月"),
    C("上周各平台销得怎样？看销售额", "p", "IO", by("platform_name"), "上周"),
    C("上个月各品牌卖得怎么样", "p"),
    C("昨天卖得好不好", "p"),
]

# (English, its Chinese twin): planned alike.
TWINS = [
    # prepositions before a time word, question words and articles
    ("Revenue by brand over the last 14 days", "近14天各品牌销售额"),
    ("orders by country during last week", "上周各国家订单量"),
    ("what was the gross profit within the past 7 days", "近7天毛利"),
    ("can you tell me the revenue for each channel for last month please", "上个月各渠道销售额"),
    ("Which platform had the most orders yesterday?", "昨天订单量最高的平台"),
    ("could you pull revenue by brand for last month", "上个月各品牌销售额"),
    ("I'd like to see the gross profit by platform across the last 7 days", "近7天各平台毛利"),
    ("let me know the units by country last week", "上周各国家销量"),
    ("can you please fetch me orders per channel yesterday", "昨天各渠道订单量"),
    # the order of the rows
    ("revenue by brand last month, highest first", "上个月各品牌销售额从高到低"),
    ("orders by country over the last 7 days, lowest first", "近7天各国家订单量从低到高"),
    ("gross profit by channel last week in descending order", "上周各渠道毛利从高到低"),
    ("units by platform last month, from smallest to largest", "上个月各平台销量从低到高"),
    ("revenue per country last month, largest to smallest", "上个月各国家销售额从高到低"),
    ("orders by brand during last week in ascending order", "上周各品牌订单量从低到高"),
    ("profit by country last month, most to least", "上个月各国家毛利从高到低"),
    # what was spent on ads
    ("How much did we spend on ads last week?", "上周广告投了多少钱"),
    ("what did we pay for advertising by campaign last month", "上个月各广告活动花了多少钱"),
    ("spending on marketing during last month", "上个月在广告上花了多少"),
    ("what we spent on PPC over the last 30 days", "近30天广告投了多少钱"),
    ("last week's spend on sponsored ads by campaign", "上周各广告活动花了多少钱"),
    # a superlative before a field, with its metric between them or after
    ("highest revenue country last week", "上周销售额最高的国家"),
    ("the lowest-profit platform last month", "上个月毛利最低的平台"),
    ("biggest spend campaign last week", "上周广告花费最高的广告活动"),
    ("worst channel by orders yesterday", "昨天订单量最低的渠道"),
    ("top revenue brands last month", "上个月各品牌销售额从高到低"),
    ("best brands by profit last month", "上个月各品牌毛利从高到低"),
    ("lowest margin brand last month", "上个月毛利率最低的品牌"),
    # two currencies with both
    ("revenue by country last month, both in USD and EUR", "上个月各国家销售额，美元和欧元"),
    ("gross profit last week in both CNY and GBP", "上周毛利，人民币和英镑"),
    ("revenue by brand last month in both USD and CNY, highest first", "上个月各品牌销售额从高到低，美元和人民币"),
    # comparisons
    ("revenue this month versus last month", "本月对比上月的销售额"),
    ("orders last week against last month", "上周对比上个月的订单量"),
    ("units yesterday as compared with the day before yesterday", "昨天对比前天的销量"),
    # fields in the plural and the sellers' English names of figures
    ("GMV across shops last month", "上个月各渠道销售额"),
    ("profit by reps during last week", "上周各销售的毛利"),
    ("clicks and impressions by campaigns over the last 7 days", "近7天各广告活动的点击量和曝光量"),
    ("stock on hand by warehouses", "各仓库的可售库存"),
    ("takings by platforms last week", "上周各平台销售额"),
]

# Still asked: a ratio no field holds, a threshold after over, an unknown word.
ASKED = [
    "ROAS by campaign over the last 7 days",
    "CTR during last week, highest first",
    "AOV over the past 30 days by country",
    "return rate by brand last month, lowest first",
    "conversion rate by channel during last month",
    "revenue over 1000 by brand last month",
    "revenue by brand over the last 7 days from the flibber channel",
    "highest flibber brand last month",
]


globals().update(jc.answer_checks(CASES))


@pytest.fixture(scope="module")
def flow():
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    with tempfile.TemporaryDirectory() as folder:
        qm = QueryManager(base_dir=folder)
        yield lambda q: entry.run_flow(q, user_email="ops@example.com", base_dir=folder, query_manager=qm)


def plan_of(out):
    """What decides the answer: the status, the template's table, fields,
    filters, order and limit, and the currencies it is answered in."""
    if out.get("status") != "planned":
        return out.get("status")
    t = out["execution_ref"]["query_template"]
    return (t.get("tableId"), [d["field"] for d in t.get("dimensions") or []],
            [m["field"] for m in t.get("metrics") or []],
            sorted((f["field"], f["operator"], str(f["value"])) for f in t.get("filters") or []),
            t.get("orderBy"), t.get("limit"), t.get("globalCurrency"),
            [c.get("requested_currency") for c in out.get("currency_results") or []])


def assert_planned_alike(flow, wording, plain):
    """wording is planned as its plain twin, which is itself planned."""
    twin = plan_of(flow(plain))
    assert twin != "clarify_required", f"the twin {plain!r} is asked"
    assert plan_of(flow(wording)) == twin


@pytest.mark.parametrize("english,chinese", TWINS, ids=[t[0] for t in TWINS])
def test_english_is_planned_as_its_chinese_twin(english, chinese, flow):
    assert_planned_alike(flow, english, chinese)


@pytest.mark.parametrize("question", ASKED)
def test_content_no_field_holds_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"
