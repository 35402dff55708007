"""Half-SQL typed by analysts, and labelled slots sent by agents (指标：…；
维度：…): each clause or slot kind, in several orders and mixed with Chinese,
is planned as its Chinese twin; what the reader is unsure of
(an unknown column, having, avg, like, or, count(*), nested parentheses, a
value that does not exist, a grouping with no figure) stays asked. A few are
judged by their answers over the sample database."""
import tempfile

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_QTY, by

# (half-SQL, its Chinese twin), by clause kind.
TWINS = {
    "select and aggregates": [
        ("select 国家, sum(销量) 上周 group by 国家", "上周各国家销量"),
        ("上个月 select 品牌, sum(毛利), sum(销售额) group by 品牌", "上个月按品牌 毛利和销售额"),
        ("sum(销售额) by 部门 近7天", "近7天各部门销售额"),
        ("近30天 count(订单量) by 平台", "近30天各平台订单量"),
        ("毛利 sum 上周 by 国家", "上周各国家毛利"),
        ("select 渠道, sum(广告费) 上个月", "上个月各渠道广告费"),
        ("select 品牌, sum(销量) as 总销量 from 订单销售趋势 上月 group by 品牌", "订单销售趋势 上月各品牌销量"),
    ],
    "where = != <>": [
        ("上周 销售额 where 国家 = '德国'", "上周德国销售额"),
        ('订单量 where 平台 = "Temu" and 国家 = 美国 上个月', "上个月Temu美国订单量"),
        ("近7天毛利 where 品牌<>星遥", "近7天不含星遥的毛利"),
        ("上周 销量 where 国家 != 英国", "上周不含英国的销量"),
        ("平台=Walmart 上个月 毛利", "上个月Walmart毛利"),
        ("SELECT 国家, SUM(销量) WHERE 日期 = 昨天 GROUP BY 国家", "昨天各国家销量"),
        ("sum(销售额) where channel = 'HX-US-01' 上月", "上月HX-US-01的销售额"),
        ("where 部门=二部 sum(订单量) 近30天", "近30天二部订单量"),
    ],
    "in and not in": [
        ("上个月 销售额 where 平台 in ('Temu', 'Walmart') group by 平台", "上个月 销售额 平台为Temu和Walmart 按平台"),
        ("销量 where 国家 not in (日本,加拿大) 上周", "上周不含日本和加拿大的销量"),
        ("where 品牌 in (星遥, 柯洛森) sum(毛利) 近30天", "近30天 品牌为星遥和柯洛森 毛利"),
        ("订单量 where 部门 in 一部, 三部 上个月 by 部门", "上个月 部门为一部和三部 按部门 订单量"),
        ("上月 销量 国家 not in (日本) by 国家", "上月不含日本 各国家销量"),
    ],
    "between dates": [
        ("销量 where 日期 between 11-01 and 11-10", "11月1日到11月10日的销量"),
        ("where date between 10-05 and 10-20 销售额 by 国家", "10月5日到10月20日 各国家销售额"),
        ("毛利 where 日期 between '2026-11-20' and '2026-11-25' group by 品牌", "2026年11月20日到2026年11月25日 各品牌毛利"),
        ("where dt >= 2026-11-03 and dt <= 2026-11-09 sum(订单量)", "2026年11月3日到2026年11月9日的订单量"),
        ("sum(销量) where 日期 >= 12-01", "12月1日至今的销量"),
    ],
    "group by and by": [
        ("毛利 by 国家, 平台 上周", "上周按国家和平台 毛利"),
        ("group by 品牌 sum(订单量) 近7天", "近7天各品牌订单量"),
        ("销售额 group by week 上个月", "上个月按周销售额"),
        ("近30天 订单量 group by day", "近30天按日订单量"),
        ("销量 by 月 近90天", "近90天按月销量"),
        ("广告花费 by 广告组 上周", "上周各广告组广告花费"),
        ("销售额 by week 上个月", "上个月按周销售额"),
    ],
    "order by, limit, top": [
        ("销售额 by 品牌 上个月 order by 销售额 desc limit 3", "上个月各品牌销售额从高到低前3"),
        ("上周 订单量 group by 国家 order by 订单量 asc", "上周各国家订单量从低到高"),
        ("毛利 by 渠道 近7天 order by 毛利 desc top 5", "近7天各渠道毛利从高到低前5"),
        ("点击量 by 广告活动 上周 order by 点击量 desc limit 2", "上周各广告活动点击量从高到低前2"),
        ("上月 订单量 by 平台 sort by sum(订单量) desc limit 2", "上月各平台订单量从高到低前2"),
    ],
    "excl": [
        ("毛利 by 平台 上月 excl Walmart", "上月各平台毛利 不含Walmart"),
        ("订单量 上周 excl 德国, 英国", "上周不含德国和英国的订单量"),
        ("excl TikTok 销量 by 国家 上周", "上周不含TikTok 各国家销量"),
    ],
    "written together with Chinese": [
        ("上月sum(毛利) by品牌 order by 毛利 desc", "上月各品牌毛利从高到低"),
        ("销量 where 品牌='星遥' group by 渠道SKU 上月", "上月星遥各渠道SKU销量"),
    ],
    "English": [
        ("revenue where country = 'Germany' last month", "上个月德国销售额"),
        ("orders by platform where country = US last week", "上周美国各平台订单量"),
        ("select brand, sum(units) where platform in ('Temu', 'TikTok') last week group by brand",
         "上周 平台为Temu和TikTok 各品牌销量"),
    ],
    "columns": [
        ("sum(order_qty) by country_name 上周", "上周各国家销量"),
        ("gross_profit by platform_name 上个月", "上个月各平台毛利"),
        ("ad_sales, ad_orders by campaign 近7天", "近7天各广告活动的广告销售额和广告订单量"),
        ("select brand_name, sum(price) 上月 group by brand_name", "上月各品牌销售额"),
    ],
}

# Clauses the reader is unsure of, values that do not exist, a grouping with no figure.
ASKED = [
    "上个月 销量 where 店铺编号 = 7",
    "sum(销量) by 颜色 上周",
    "上周 销售额 group by 品牌 having sum(销售额) > 5000",
    "avg(销量) by 国家 上个月",
    "avg 毛利 上周",
    "上个月 订单量 where 品牌 like '%星%'",
    "上周 销量 where 国家 = 德国 or 国家 = 英国",
    "上周 销量 where 国家 = 火星",
    "上周 销售额 where 平台 in (Temu, Shopee)",
    "count(*) 上周 by 平台",
    "上周 销量 where 国家 in (德国, (英国))",
    "select * from 销售表 上周",
    "select 品牌, sum(销量) from 库存总表 上月 group by 品牌",
    "上周 click_rate by campaign",
    "group by 渠道",
    "按国家",
    "by 品牌 上个月",
]

# Labelled slots, as an agent or a form sends them: (request, its Chinese twin), by slot kind.
SLOTS = {
    "figures and groupings": [
        ("指标：订单量；维度：国家；时间：上周", "上周各国家订单量"),
        ("维度: 品牌, 平台; 指标: 毛利; 时间: 近30天", "近30天按品牌和平台 毛利"),
        ("metrics=销量、销售额 | dims=部门 | period=上个月", "上个月各部门销量和销售额"),
        ("metric: ad_spend\ndimension: campaign\ntime: 上周", "上周各广告活动广告花费"),
        ('{"metrics": ["毛利", "订单量"], "group_by": ["渠道"], "time": "近7天"}', "近7天各渠道毛利和订单量"),
        ("时间=本月&指标=销量&维度=日期", "本月按日销量"),
    ],
    "filters": [
        ("指标：订单量；筛选：平台=Temu；时间：上个月", "上个月Temu订单量"),
        ("filter: 国家!=德国; metric: 销量; period: 上周", "上周不含德国的销量"),
        ("指标：毛利；条件：国家=Japan；时间：近30天", "近30天日本毛利"),
        ("筛选：部门=一部,三部；指标：销售额；维度：部门；时间：上月", "上月 部门为一部和三部 按部门 销售额"),
        ("指标=销量&filter=品牌=星遥&时间=本月", "本月星遥销量"),
        ("指标：销售额｜筛选：国家=美国 且 平台=Walmart｜时间：上周", "上周美国Walmart销售额"),
    ],
    "sort and limit": [
        ("指标：毛利；维度：国家；时间：上月；排序：降序；条数：3", "上月各国家毛利从高到低前3"),
        ("metric: 订单量 | dimension: 平台 | period: 近7天 | sort: asc", "近7天各平台订单量从低到高"),
        ("维度：品牌；指标：销量；排序：销量从高到低；top：5；时间：上周", "上周各品牌销量从高到低前5"),
        ("指标：销售额；维度：部门；时间：本月；limit: 2; order: desc", "本月各部门销售额从高到低前2"),
        ("指标：广告花费；维度：广告组；时间：上月；排序：升序；条数：前4", "上月各广告组广告花费从低到高前4"),
    ],
}
# Slots that stay asked: a figure or a value the catalogue lacks, an unknown label, a condition
# on a figure, a limit not a number, a grouping with no figure.
SLOTS_ASKED = [
    "指标：转化率；时间：上月",
    "指标：销量；颜色：红色；时间：上周",
    "指标：订单量；筛选：订单量>50；维度：国家；时间：上月",
    "指标：毛利；筛选：平台=Shopee；时间：上周",
    "维度：仓库；时间：当前",
    "指标：销量；条数：全部；时间：上周",
]

# Judged by answers.
CASES = [
    C("select 国家, sum(订单量) 上周 group by 国家 order by 订单量 desc limit 2", "q", "IO",
      by("country_name", "orders", order=" ORDER BY 2 DESC", limit=" LIMIT 2"), "上周"),
    C("销量 where 国家 not in ('美国', '日本') 上个月", "q", "IO",
      S_QTY.replace("{w}", "{w} AND country_name NOT IN ('美国', '日本')"), "上月"),
    C("where 平台 = Walmart sum 订单量 近7天", "q", "IO", S_ORDERS.replace("{w}", "{w} AND platform_name = 'Walmart'"),
      "近7天"),
    C("指标：订单量；维度：国家；时间：上周；排序：降序；条数：2", "q", "IO",
      by("country_name", "orders", order=" ORDER BY 2 DESC", limit=" LIMIT 2"), "上周"),
    C("metric=销量 | filter=国家!=美国 | period=上个月", "q", "IO",
      S_QTY.replace("{w}", "{w} AND country_name NOT IN ('美国')"), "上月"),
]


def shape(contract):
    """What a plan asks the service for, or why it was not planned."""
    if contract.get("status") != "planned":
        return contract.get("status")
    t = contract["execution_ref"]["query_template"]
    return {k: t.get(k) for k in ("tableId", "dimensions", "metrics", "filters", "orderBy", "limit")}


@pytest.fixture(scope="module")
def planned():
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    with tempfile.TemporaryDirectory() as folder:
        qm = QueryManager(base_dir=folder)
        yield lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=folder, query_manager=qm)


@pytest.mark.parametrize("table, kind", [(TWINS, k) for k in sorted(TWINS)] + [(SLOTS, k) for k in sorted(SLOTS)],
                         ids=lambda v: v if isinstance(v, str) else "")
def test_requests_plan_as_their_chinese_twin(table, kind, planned):
    for request, twin in table[kind]:
        chinese = shape(planned(twin))
        assert isinstance(chinese, dict), (twin, chinese)
        assert shape(planned(request)) == chinese, request


@pytest.mark.parametrize("question", ASKED + SLOTS_ASKED)
def test_unsure_clauses_stay_asked(question, planned):
    assert planned(question)["status"] != "planned"


def test_a_reading_is_disclosed(planned):
    contract = planned("销量 where 品牌 != 星遥 上月")
    assert contract["status"] == "planned"
    assert any("「where 品牌 != 星遥」按「不含星遥」" in t
               for t in contract["answer_contract"]["required_disclosures_zh"])


def test_a_slot_reading_is_disclosed(planned):
    contract = planned("指标：销量；筛选：国家!=英国；时间：上月")
    assert contract["status"] == "planned"
    assert any("「筛选：国家!=英国」按「不含英国」" in t
               for t in contract["answer_contract"]["required_disclosures_zh"])


def test_answers_are_the_sql_asked():
    with tempfile.TemporaryDirectory() as folder:
        for case, verdict, detail in jc.run_all(folder, CASES):
            assert verdict == jc.RIGHT, (case.question, detail)
