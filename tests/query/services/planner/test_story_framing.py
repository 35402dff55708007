"""Questions wrapped in a frame: a user story or a requirement (作为X，我想…，
以便…; 需求：…；验收：…; As a X I want … so that …) and chat formatting
(**bold**, `code`, ### headings, bullets and numbers, quoted lines, a small
table). The role, the want and the purpose are language and the labels and
marks carry nothing, so the question plans as its bare twin would; what a
frame says about the answer is applied (每个部门一行, 按日期升序, a value in
the role), and what no reader applies stays asked (每行带环比箭头, a purpose
that names a time)."""

import pytest

import journey_cases as jc
from heldout13_cases import DESC, IO, NOW, UK, among, b, eq, s, t
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

DEPT2 = eq("dept_name", "二部")

CASES = [
    # ---- the role: who asks; a value written into it narrows the rows
    C("身为德国站的运营主管，我需要近7天各品牌的销售额，方便做周报", "role", IO,
      b("brand_name", "price", eq("country_name", "德国")), "近7天"),
    C("我是一名库存计划员，想知道现在各仓的可售库存", "role", "V", s("available_qty", "warehouse_name"), NOW),
    C("作为TikTok小店的店长，我想看到上个月每天的订单量", "role", IO,
      b("date_id", "orders", eq("platform_name", "TikTok"), order=" ORDER BY 1 ASC"), "上月"),
    C("作为二部负责人，我想看到上个月二部的销量", "role", IO, t("order_qty", DEPT2), "上月"),
    C("作为一名跨境电商运营，我想了解近7天各国家的毛利，为了制定广告预算", "role", IO,
      b("country_name", "gross_profit"), "近7天"),
    C("作为财务经理，我需要上季度各部门的毛利，用于季度对账", "role", IO, b("dept_name", "gross_profit"), "上季度"),
    C("作为运营同学，我想看看上周各平台销售额", "role", IO, b("platform_name", "price"), "上周"),
    C("身为老板，想了解下本月毛利", "role", IO, t("gross_profit"), "本月"),
    # ---- the want and the purpose
    C("我们希望能看到上周各国家的订单量，好让我们决定补货", "want", IO, b("country_name", "orders"), "上周"),
    C("作为采购，我期望看到ED-2001现在各仓的可售库存，便于安排备货", "want", "V",
      s("available_qty", "warehouse_name", eq("ed_sku", "ED-2001")), NOW),
    # the thing a purpose acts on is no grouping (以便评估渠道 once grouped by channel)
    C("作为运营，我想看到上个月各平台的销量，以便评估渠道", "purpose", IO, b("platform_name", "order_qty"), "上月"),
    C("我想看到上周各品牌的订单量，用于优化渠道结构", "purpose", IO, b("brand_name", "orders"), "上周"),
    # ---- requirement and acceptance labels; a criterion a reader keeps is applied
    C("需求说明：上周各平台的销售额；验收条件：按销售额降序", "label", IO, b("platform_name", "price", order=DESC), "上周"),
    C("需求：上个月各品牌毛利。AC：每个品牌一行", "label", IO, b("brand_name", "gross_profit"), "上月"),
    C("需求背景：老板要看；需求：上周各国家销量", "label", IO, b("country_name", "order_qty"), "上周"),
    C("用户故事：作为会计，我需要上周各渠道的销售额。验收标准：金额为人民币", "label", IO, b("channel_name", "price"), "上周"),
    # ---- English stories
    C("As an ads manager, I need last week's ad spend by campaign so that we can adjust bids", "en", "A",
      b("campaign_name", "ad_spend"), "上周"),
    C("As the UK marketplace lead I want units sold last month by brand", "en", IO, b("brand_name", "order_qty", UK),
      "上月"),
    # what the role looks after is where the rows are
    C("As the sales lead for Japan I need yesterday's orders", "en", IO, t("orders", eq("country_name", "日本")), "昨天"),
    C("As a regional manager for Germany, I'd like to see last month's gross profit by platform", "en", IO,
      b("platform_name", "gross_profit", eq("country_name", "德国")), "上月"),
    C("Story: as a buyer I need the in-transit stock per warehouse now. Acceptance: one row per warehouse", "en", "V",
      s("inbound_qty", "warehouse_name"), NOW),
    # ---- Markdown
    C("> **上个月** 的 `毛利`\n> 按 `品牌`", "md", IO, b("brand_name", "gross_profit"), "上月"),
    C("__上周__ 各国家销量", "md", IO, b("country_name", "order_qty"), "上周"),
    C("1. 时间：上周\n2. 指标：`订单量`\n   - 维度：`国家`", "md", IO, b("country_name", "orders"), "上周"),
    C("- 时间：上个月\n  - 指标：`销售额`\n  - 维度：`品牌`", "md", IO, b("brand_name", "price"), "上月"),
    C("## 销售\n上周各平台 **销售额**", "md", IO, b("platform_name", "price"), "上周"),
    C("### 上周销售额\n按国家", "md", IO, b("country_name", "price"), "上周"),
    C("| 时间 | 指标 | 维度 |\n| --- | --- | --- |\n| 近7天 | 广告花费 | 广告活动 |", "md", "A",
      b("campaign_name", "ad_spend"), "近7天"),
    # a table of key and value, with a head that only says so or with none
    C("|项目|内容|\n|---|---|\n|时间|上周|\n|指标|销量|", "md", IO, t("order_qty"), "上周"),
    C("| 维度 | 国家 |\n| 指标 | 销量 |\n| 时间 | 上周 |", "md", IO, b("country_name", "order_qty"), "上周"),
    # two rows that differ in one column: a row for each of its values
    C("|国家|指标|时间|\n|---|---|---|\n|美国|销量|上周|\n|日本|销量|上周|", "md", IO,
      among("country_name", ["美国", "日本"], "order_qty"), "上周"),
    # ---- still asked
    C("需求：上个月各渠道销售额；验收标准：每行带环比箭头", "ask"),   # a criterion no reader applies
    C("作为运营，我想看到上周各渠道的订单量，以便安排下周排班", "ask"),  # a time in the purpose
    # a purpose holding what a reader applies may narrow or move the answer: asked, never dropped
    C("我想看到上个月各品牌的销量，用于对比去年", "ask"),
    C("作为运营，我想看到上个月各部门的销量，以便只看二部", "ask"),
    C("作为运营，我想看上个月各国家的毛利，以便决定是否停投日本站", "ask"),
    C("作为法国站运营，我想看到上周的订单量", "ask"),                  # a value the catalogue lacks, in the role
    C("作为运营，我希望看到上个月的转化率，以便优化listing", "ask"),     # a metric with no field
    C("|国家|指标|\n|---|---|\n|美国|销量|\n|日本|毛利|", "ask"),       # rows differing in two columns, no time
    C("### 问题\n上个月 `法国` 站销售额", "ask"),
    C("Story: as a seller I want last month's ROAS", "ask"),
]

globals().update(jc.answer_checks(CASES))


# The door's reading: the marks go, a table reads as key：value, the role keeps its value.
READINGS = [
    ("**上周** 各 `国家` 的 **销售额**", "上周各国家的销售额"),
    ("|指标|时间|\n|---|---|\n|销量|昨天|", "指标：销量，时间：昨天"),
    ("作为美国站运营，我想看到上周订单量", "美国站，我想看到上周订单量"),
    ("作为广告优化师，我希望看到上周ACOS", "我，我希望看到上周ACOS"),
    ("需求：展示近30天每天的广告花费；验收：按日期升序", "展示近30天每天的广告花费；按日期升序"),
    # a purpose that could narrow is left for the readers
    ("上周销量，以便只看二部", "上周销量，以便只看二部"),
    # quoted text is read as typed
    ("「**北岸**」上周销量", "「**北岸**」上周销量"),
]


@pytest.mark.parametrize("typed,read", READINGS, ids=[r[0] for r in READINGS])
def test_the_door_reads_the_frame(typed, read):
    from harbex.query.services.planner import kestrun

    assert kestrun._read_writing(typed)[0] == read


def test_the_markdown_reading_is_disclosed(flow):
    notes = " ".join(flow("**上周** 各 `国家` 的 **销售额**")["answer_contract"]["required_disclosures_zh"])
    assert "Markdown" in notes
