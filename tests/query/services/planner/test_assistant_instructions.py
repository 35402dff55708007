"""Instructions to the assistant around a clear question: the role it is given
(你是数据分析师, 请扮演库存专员, Act as my analyst), the form of the reply
(只输出数字, 以JSON输出, in a table) and brevity (不要解释, 别啰嗦, keep it
short). They shape the reply, not the rows: the question is planned as it is
without them. An order, a limit, a grouping or a value said beside them, or
written into the role, is still read; content no reader applies stays asked."""

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE
from test_kestrun_seller_phrasings import assert_planned_alike, flow, top  # noqa: F401 (flow: the fixture)


# (wrapped in instructions, bare): planned alike.
TWINS = [
    # a role given to the assistant
    ("你现在是我的数据分析专家，帮我算一下上个月的毛利", "帮我算一下上个月的毛利"),
    ("请充当运营助理，上周各平台订单量", "上周各平台订单量"),
    ("假如你是财务经理，近30天广告费多少", "近30天广告费多少"),
    ("以财务的身份，上季度各国家销售额", "上季度各国家销售额"),
    ("扮演一个选品顾问：本月各品牌销量", "本月各品牌销量"),
    ("你是我们公司的运营总监，本月各品牌的毛利", "本月各品牌的毛利"),
    # the form of the reply
    ("上周订单量，只给数字就行", "上周订单量"),
    ("近7天销量，请以markdown表格输出", "近7天销量"),
    ("上月各渠道销售额，做成表格返回", "上月各渠道销售额"),
    ("你只需要回答一个数：上月广告花费", "上月广告花费"),
    # brevity and what to leave out
    ("本月各品牌销量，别啰嗦", "本月各品牌销量"),
    ("近7天销量，不需要分析过程", "近7天销量"),
    ("上月各渠道销售额，少废话", "上月各渠道销售额"),
    ("上周订单量，言简意赅", "上周订单量"),
    ("上季度各国家销售额，简短回答", "上季度各国家销售额"),
    ("本月美国站毛利，直接给结论", "本月美国站毛利"),
    # English
    ("Pretend you are our finance lead. Sales by country last month, just the numbers.", "上月各国家销售额"),
    ("You are an ads expert. Ad spend last 7 days, keep it short.", "近7天广告费"),
    ("Act as a data analyst: orders by platform last week, in a table, no commentary.", "上周各平台订单量"),
    ("Gross profit this month by brand, as JSON, no need to explain.", "本月各品牌毛利"),
    ("Revenue last month, one line please, skip the explanation.", "上月销售额"),
]


@pytest.mark.parametrize("wrapped,bare", TWINS, ids=[t[0] for t in TWINS])
def test_instructions_to_the_assistant_change_no_plan(wrapped, bare, flow):
    assert_planned_alike(flow, wrapped, bare)


# What the instructions stand beside, or what the role names, is still read.
CASES = [
    C("假设你是运营总监，上月各平台毛利，降序，前2", "i", "IO", top("platform_name", "gross_profit", "DESC", 2), "上月"),
    C("用表格，上周销量最低的2个品牌，别废话", "i", "IO", top("brand_name", "order_qty", "ASC", 2), "上周"),
    C("You are my analyst. Top 3 brands by sales last week, no explanation.", "i", "IO",
      top("brand_name", "price", "DESC", 3), "上周"),
    C("不要解释，只看日本的，上月订单量", "i", "IO", S_ORDERS.replace("{w}", "{w} AND country_name = '日本'"), "上月"),
    # a value written into the role narrows the rows, as the asker's own role does
    C("你是美国站运营，上周销售额，只输出数字", "i", "IO", S_PRICE.replace("{w}", "{w} AND country_name = '美国'"), "上周"),
    # still asked: a figure the catalogue lacks, a forecast, a written analysis
    C("你是数据分析师，上周转化率多少，只输出数字", "i"),
    C("你是数据分析师，请预测下个月的销量，只输出数字", "i"),
    C("作为AI，请告诉我上月客户满意度评分，不要解释", "i"),
]


globals().update(jc.answer_checks(CASES))
