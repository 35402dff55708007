"""The voice around a request: a heading over it (《上周销售周报》, 【…】, #…#,
标题：, 附件名：….xlsx, Subject:), a marketplace's customer-service register
(亲~, 请您稍等, 查询下, 辛苦您了哦) and an instruction about the answer's form
(只输出表格：, 简洁点：). The frame is language; the title's words are read with
the question, so a window, a value or a domain in the title that the question
contradicts, or that the catalogue lacks, stays asked."""

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, by
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

US = " AND country_name = '美国'"

CASES = [
    # ---- headings: brackets, heads, a file's name, a meeting's name
    C("【上月毛利周报】各品牌毛利", "h", "IO", by("brand_name", "gross_profit"), "上月"),
    C("《近7天销售日报》各平台订单量", "h", "IO", by("platform_name", "orders"), "近7天"),
    C("#库存日报# 各仓库可售库存", "h", "V", by("warehouse_name", "available_qty"), "当前快照"),
    C("【推广周报】上周各广告活动的广告花费", "h", "A", by("campaign_name", "ad_spend"), "上周"),
    C("主题：上周各国家订单量", "h", "IO", by("country_name", "orders"), "上周"),
    C("邮件标题：上个月各部门销售额汇总", "h", "IO", by("dept_name"), "上月"),
    C("文件名：近30天各品牌销量.csv", "h", "IO", by("brand_name", "order_qty"), "近30天"),
    C("附件：上周各销售小组毛利.xlsx 帮我出这个表的数据", "h", "IO", by("team_name", "gross_profit"), "上周"),
    C("Subject: last week sales by country", "h", "IO", by("country_name"), "上周"),
    C("Title: Q4 sales summary", "h", "IO", S_PRICE, "Q4"),
    C("monthly overview: gross profit by brand last month", "h", "IO", by("brand_name", "gross_profit"), "上月"),
    C("#月度会# 上个月各销售小组的销售额", "h", "IO", by("team_name"), "上月"),
    C("年度总结会要用：上季度各品牌销售额", "h", "IO", by("brand_name"), "上季度"),
    C("《上周运营周报》各国家销售额", "h", "IO", by("country_name"), "上周"),
    C("#周报# #销售# 上周各平台订单量", "h", "IO", by("platform_name", "orders"), "上周"),
    C("【毛利预警】上月各品牌毛利", "h", "IO", by("brand_name", "gross_profit"), "上月"),
    # the title's value and figure are content, read with the question's
    C("【美国站】上周各品牌销售额", "h", "IO", by("brand_name", where=US), "上周"),
    C("《毛利周报》上周各国家销售额", "h", "IO",
      "SELECT country_name, SUM(gross_profit) AS gross_profit, SUM(price) AS price FROM {t} WHERE {d} AND {w}"
      " GROUP BY country_name", "上周"),
    # asked: the title's window against the question's, a domain the question names no figure
    # of, a value the catalogue lacks, a window wholly after today
    C("《上周销售周报》：昨天各国家销售额", "h"),
    C("《广告周报》上周各国家销售额", "h"),
    C("《火星站销售周报》上周各国家销售额", "h"),
    C("《下个月销售月报》：各国家销售额", "h"),
    C("【广告】上周各国家销售额", "h"),
    # ---- the customer-service register
    C("亲亲，帮忙查询下昨天的订单量哈", "s", "IO", S_ORDERS, "昨天"),
    C("亲~这边帮您核实下上周各国家的销量哦", "s", "IO", by("country_name", "order_qty"), "上周"),
    C("请您稍等片刻也没关系哈，帮我看下上月各品牌毛利", "s", "IO", by("brand_name", "gross_profit"), "上月"),
    C("您好，感谢您的耐心等待，麻烦筛选下上周美国的销售额呢", "s", "IO", S_PRICE.replace("{w}", "{w}" + US), "上周"),
    C("亲，上周各平台的销售额，慢慢来不着急，辛苦您啦~", "s", "IO", by("platform_name"), "上周"),
    C("等一下也没事哦，帮我调取下近7天各国家的订单量", "s", "IO", by("country_name", "orders"), "近7天"),
    C("嗯嗯好的，稍后为您查询，上周各品牌订单量", "s", "IO", by("brand_name", "orders"), "上周"),
    C("宝，请耐心等候，上周各渠道销量", "s", "IO", by("channel_name", "order_qty"), "上周"),
    C("亲，感谢您的理解与支持，上月各国家毛利", "s", "IO", by("country_name", "gross_profit"), "上月"),
    # asked: a value the catalogue lacks, and 下 that opens a window after today
    C("亲，帮我查询下上周火星站的销量哦", "s"),
    C("亲，帮忙查询下下周的订单量哈", "s"),
    # ---- instructions about the answer's form; 只 before a value still restricts
    C("只输出表格：上月各品牌销售额，降序", "i", "IO", by("brand_name", order=" ORDER BY 2 DESC"), "上月"),
    C("只回数字：昨天订单量", "i", "IO", S_ORDERS, "昨天"),
    C("简洁点：上周各国家订单量", "i", "IO", by("country_name", "orders"), "上周"),
    C("仅需一张表：上周各国家毛利", "i", "IO", by("country_name", "gross_profit"), "上周"),
    C("上月各平台毛利，只要表格", "i", "IO", by("platform_name", "gross_profit"), "上月"),
    C("输出格式：表格；上周各渠道销售额", "i", "IO", by("channel_name"), "上周"),
    C("只要美国的：上月毛利", "i", "IO", S_PROFIT.replace("{w}", "{w}" + US), "上月"),
]

globals().update(jc.answer_checks(CASES))


def test_a_heading_frame_is_disclosed(flow):
    out = flow("《上周销售周报》：各国家销售额")
    assert out["status"] == "planned"
    notes = " ".join(out["answer_contract"]["required_disclosures_zh"])
    assert "标题" in notes and "「销售周报」→「周报」" in notes
