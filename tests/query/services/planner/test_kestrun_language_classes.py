"""The language around a clear question is read by its class (the audience,
the purpose, urgency, interjections, placing figures side by side, topic
demonstratives, the difference of a comparison), so a wording of a class no
row lists plans as the question without it; content inside or beside such a
clause is still content. And the kinds of wording that used to plan a wrong
answer: a currency after a selling verb, 按 before a currency, an exclusion
verb before a value, 各 after metrics, 谁…多 over two values, English
rankings and filters."""
import pytest

from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry


@pytest.fixture(scope="module")
def plan(tmp_path_factory):
    base = str(tmp_path_factory.mktemp("language"))
    qm = QueryManager(base_dir=base)

    def run(question):
        flow = entry.run_flow(question, user_email="ops@example.com", base_dir=base, query_manager=qm)
        return flow if "status" in flow else flow["contract"]

    return run


def shape(contract):
    """What the plan asks the database for, or the reason codes of an ask."""
    if contract["status"] != "planned":
        return ("asked", tuple(contract["model_view"].get("clarification_reason_codes", [])))
    ex = contract["execution_ref"]
    t = ex["query_template"]
    filters = sorted((f["field"], f["operator"], str(f["value"])) for f in t.get("filters", [])
                     if f["field"] != "date_id")
    currencies = [t.get("globalCurrency")] + [q.get("globalCurrency") for q in ex.get("query_templates") or []]
    return (ex["dataset_alias"], [m["field"] for m in t["metrics"]], [d["field"] for d in t.get("dimensions", [])],
            filters, [(o["field"], o["desc"]) for o in t.get("orderBy") or []], t.get("limit"), currencies)


# (clear question, the same question with a clause of a class around it)
SAME_PLAN = [
    ("上周各国家的销售额", "上周各国家的销售额，发给总监过目"),
    ("上周各国家的销售额", "上周各国家的销售额，要拿给财务看一下"),
    ("上周各国家的销售额", "上周各国家的销售额，老板等着要"),
    ("上周各国家的销售额", "开例会要用，上周各国家的销售额"),
    ("上周各国家的销售额", "上周各国家的销售额，写月报用"),
    ("上周各国家的销售额", "上周各国家的销售额 急急急"),
    ("上周各国家的销售额", "哎哟，上周各国家的销售额呀"),
    ("上周各国家的销售额", "麻烦速度，上周各国家的销售额"),
    ("上周各国家的销售额", "上周各国家的销售额拆开来看"),
    ("上周各国家的销售额", "上周各国家的销售额，发我邮箱"),
    ("这周各渠道的销量", "这周各渠道的销量，晚上开会用"),
    ("上周销售额", "上周销售额，帮忙出个表"),
    ("上周各国家的销售额", "上周各国家的销售额，明早例会用"),
    ("上周各国家的销售额", "上周各国家的销售额，发到飞书群"),
    ("上周各国家的销售额", "上周各国家的销售额，老大在等"),
    ("上周各国家的销售额", "上周各国家的销售额，越快越好"),
    ("上周各国家的销售额", "上周各国家的销售额 for the weekly meeting"),
    ("last week sales by country", "last week sales by country, need it asap"),
    ("sales by brand last month", "monthly report numbers: sales by brand last month"),
    ("上个月的销量和毛利", "上个月的销量和毛利摆到一张表里"),
    ("上个月的销量和毛利", "上个月的销量，附上毛利"),
    ("美国上周的销量", "美国这块上周的销量"),
    ("top 3 channels by sales last week", "top 3 channels by sales last week for my boss asap"),
]


@pytest.mark.parametrize("base,variant", SAME_PLAN)
def test_a_clause_of_a_language_class_changes_nothing(plan, base, variant):
    expected = shape(plan(base))
    assert expected[0] != "asked", expected
    assert shape(plan(variant)) == expected


# Content beside or inside what looks like a clause, and questions that must stay asked.
STILL_ASKED = [
    "上周各国家的销售额，发给Zalando看",   # no audience: an unknown value
    "上周谁的销售额最高",                    # who: no field to rank
    "那个渠道上周的销量",                    # which channel is not said
    "那个渠道上周表现咋样",                  # nor which figures
    "上周各渠道表现咋样",
    "上个月不含毛利的销售额",                # an exclusion before a metric
    "不要按国家上个月的销售额",              # an exclusion before a grouping
    "上周ROAS",                              # a ratio the catalogue has no field for
    "上个月销售额超过10万的国家",            # a condition on an aggregated metric
]


@pytest.mark.parametrize("question", STILL_ASKED)
def test_content_is_still_asked_about(plan, question):
    assert shape(plan(question))[0] == "asked"


I, O = "ds_instant", "ds_order_sales"
NO_ORDER = ([], None)

PLANS = [
    # a currency after a selling verb: the sales amount in it
    ("德国站上周卖了多少欧元", (I, ["price"], [], [("country_name", "=", "德国")], *NO_ORDER, ["EUR"])),
    ("上个月卖了几万日元", (I, ["price"], [], [], *NO_ORDER, ["JPY"])),
    ("上周销售了多少英镑", (I, ["price"], [], [], *NO_ORDER, ["GBP"])),
    ("上周卖了多少件", (I, ["order_qty"], [], [], *NO_ORDER, [None])),
    # 按 before a currency converts; it never groups, by day or otherwise
    ("按欧元算上个月的销售额", (I, ["price"], [], [], *NO_ORDER, ["EUR"])),
    ("上个月销售额按日元看", (I, ["price"], [], [], *NO_ORDER, ["JPY"])),
    ("按日币统计上周各国家销售额", (I, ["price"], ["country_name"], [], *NO_ORDER, ["JPY"])),
    # an exclusion verb before a value
    ("刨掉三部上个月的毛利", (I, ["gross_profit"], [], [("dept_name", "!=", "三部")], *NO_ORDER, [None])),
    ("上个月除掉一部的销售额", (I, ["price"], [], [("dept_name", "!=", "一部")], *NO_ORDER, [None])),
    ("last month sales excluding Walmart", (I, ["price"], [], [("platform_name", "!=", "Walmart")], *NO_ORDER, [None])),
    ("last month sales for the US only", (I, ["price"], [], [("country_name", "=", "美国")], *NO_ORDER, [None])),
    # rankings and groupings
    ("上周各品牌销量，高的排前面", (I, ["order_qty"], ["brand_name"], [], [("order_qty", True)], None, [None])),
    ("上周各品牌的销量排个序", (I, ["order_qty"], ["brand_name"], [], [("order_qty", True)], None, [None])),
    ("上个月哪一天卖得最多", (I, ["order_qty"], ["date_id"], [], [("order_qty", True)], 1, [None])),
    ("上周订单量和销量各多少", (I, ["orders", "order_qty"], [], [], *NO_ORDER, [None])),
    ("上周二部三部业绩各多少", (I, ["price"], ["dept_name"], [("dept_name", "in", "['三部', '二部']")], *NO_ORDER, [None])),
    ("美国站除了沃尔玛以外上周的销售额",
     (I, ["price"], [], [("country_name", "=", "美国"), ("platform_name", "!=", "Walmart")], *NO_ORDER, [None])),
    ("show me the lowest 3 countries by profit last month",
     (I, ["gross_profit"], ["country_name"], [], [("gross_profit", False)], 3, [None])),
    ("revenue last month, sorted from high to low by brand",
     (I, ["price"], ["brand_name"], [], [("price", True)], None, [None])),
    ("revenue last week in euros", (I, ["price"], [], [], *NO_ORDER, ["EUR"])),
    ("sales last week by country, highest first", (I, ["price"], ["country_name"], [], [("price", True)], None, [None])),
    ("which country had the highest sales last week", (I, ["price"], ["country_name"], [], [("price", True)], 1, [None])),
    # values
    ("美国和日本上周销售额谁多",
     (I, ["price"], ["country_name"], [("country_name", "in", "['日本', '美国']")], *NO_ORDER, [None])),
    ("渠道是HX-US-01上周的销售额", (I, ["price"], [], [("channel_name", "=", "HX-US-01")], *NO_ORDER, [None])),
    # currencies asked together
    ("上个月销售额原币和折人民币", (O, ["price_original", "price"], ["currency"], [], *NO_ORDER, ["CNY"])),
    ("上个月销售额，原币和人民币两个口径", (O, ["price_original", "price"], ["currency"], [], *NO_ORDER, ["CNY"])),
    ("上个月的原币销售额", (O, ["price_original"], ["currency"], [], *NO_ORDER, [None])),
]


@pytest.mark.parametrize("question,expected", PLANS)
def test_wordings_of_a_kind_plan_their_meaning(plan, question, expected):
    assert shape(plan(question)) == expected


def test_two_currencies_with_a_count_of_them_are_both(plan):
    planned = shape(plan("上周销售额，美元和人民币两个口径"))
    assert sorted(planned[-1]) == ["CNY", "USD", "USD"]


@pytest.mark.parametrize("question,figures", [("那个渠道上周的销量", False), ("那个渠道上周表现咋样", True)])
def test_one_value_of_a_field_not_said_is_asked_for_by_the_field(plan, question, figures):
    pending = plan(question)["model_view"]["pending_confirmations_zh"]
    assert pending[0].startswith("「那个渠道」没有说明是哪一个"), pending
    assert ("要看哪些数字" in pending[0]) == figures
