"""A pivot-table user's wording: the rows and columns are groupings, the
values the figures, 筛选 a filter (≠ an exclusion), 切到X那张表 the dataset
whose name holds X; what the catalogue cannot answer stays asked."""
import pytest

from fixtures.kestrun_sample import SampleEnum, pin_planner_today, sample_adapter
from harbex.query.services.planner import kestrun


@pytest.fixture(autouse=True)
def _today(monkeypatch):
    pin_planner_today(monkeypatch)


def plan(question):
    return kestrun.build_model_kestrun(sample_adapter(), question, enum_fn=SampleEnum(), refresh_fn=lambda: None)


def shape(contract):
    t = contract["execution_ref"]["query_template"]
    filters = sorted((f["field"], f["operator"], f["value"]) for f in t["filters"] if f["field"] != "date_id")
    order = [(o["field"], o["desc"]) for o in t.get("orderBy") or []]
    return (t["tableId"], sorted(d["field"] for d in t["dimensions"]), [m["field"] for m in t["metrics"]], filters,
            order, t.get("limit"), t.get("globalCurrency"))


# (question, table, groupings, figures, filters, order, limit, currency)
READ = [
    ("行放平台，值放毛利，上个月", 30001, ["platform_name"], ["gross_profit"], [], [], None, None),
    ("上周 行:渠道 列:国家 值:订单量", 30001, ["channel_name", "country_name"], ["orders"], [], [], None, None),
    ("值字段放广告费 行字段放部门 近7天", 30001, ["dept_name"], ["advertising_fee"], [], [], None, None),
    ("求和项:销量，行标签=品牌，本月", 30001, ["brand_name"], ["order_qty"], [], [], None, None),
    ("把国家拖到列上，把部门拖到行里，值放销售额，上周", 30001, ["country_name", "dept_name"], ["price"], [], [],
     None, None),
    ("毛利放值，销售小组放行，上季度", 30001, ["team_name"], ["gross_profit"], [], [], None, None),
    ("过滤国家≠美国，值=销量求和，上个月", 30001, [], ["order_qty"], [("country_name", "!=", "美国")], [], None, None),
    ("筛选平台=Walmart，行=国家，值=销售额，近30天", 30001, ["country_name"], ["price"],
     [("platform_name", "=", "Walmart")], [], None, None),
    ("行放渠道 值放订单量 升序 只留前5 上周", 30001, ["channel_name"], ["orders"], [], [("orders", False)], 5, None),
    ("切换到广告的数据集，行放广告活动，值放点击量，上周", 30301, ["campaign_name"], ["clicks"], [], [], None, None),
    ("行=仓库，值=在途库存，最新那天", 30201, ["warehouse_name"], ["inbound_qty"], [], [], None, None),
    ("值=毛利（欧元），行=平台，上周", 30001, ["platform_name"], ["gross_profit"], [], [], None, "EUR"),
    ("行放国家，值放销量，上周，不含美国", 30001, ["country_name"], ["order_qty"], [("country_name", "!=", "美国")],
     [], None, None),
]


@pytest.mark.parametrize("question,table,groups,figures,filters,order,limit,currency", READ,
                         ids=[r[0] for r in READ])
def test_pivot_areas_plan_as_their_plain_wording(question, table, groups, figures, filters, order, limit, currency):
    contract = plan(question)
    assert contract["status"] == "planned", contract["model_view"]
    assert shape(contract) == (table, groups, figures, filters, order, limit, currency)
    assert any("字段槽位与报表用语" in d for d in contract["answer_contract"]["required_disclosures_zh"])


@pytest.mark.parametrize("question", [
    "值=退货率，行=国家，上周",                       # a ratio the catalogue has no field for
    "行放国家，值放转化率，上个月",
    "行放颜色，值放销量，上周",                       # a field nobody knows
    "值放提成，行放平台，上周",                       # a figure nobody knows
    "切到财务那张表，行放品牌，值放毛利，上周",          # no dataset's name holds 财务
    "行放国家，值放销售额，筛选销售额>5000，上周",       # a condition on the summed figure
    "把销售额拖到行上，值放销量，上周",                 # a figure dragged to the rows
])
def test_what_the_catalogue_cannot_answer_stays_asked(question):
    assert plan(question)["status"] == "clarify_required"
