"""Requests written as a document: a contract's article, a regulation's
clause, a work order's item, meeting minutes, an official notice. The
document's heads (第四条：, 一、, （二）, ②, Article 2:), its references to its
own parts (依附表二, 根据第三条第二款, 如前款所述, per Section 2), its parties and
formulae (乙方须, 甲方要求乙方, 兹要求贵司) and its verbs and measure clauses
(列明, 逐仓列示, 以件计, 按天报) are language: the question inside is planned
as if asked plainly. What may be content stays asked: a head's words that
name a period, a rank or a piece (第2周, 第3个SKU), a grouping word that is no
part of a document (依老客户), a unit or currency the catalogue cannot give
(以箱计, 以卢布计), a party named with a value (甲方沃尔玛)."""

import journey_cases as jc
from heldout13_cases import DE, DESC, IO, JP, NOW, UK, US, b, cur, s, t
from journey_cases import C, USD

CASES = [
    # numbered heads opening the request or a line of it
    C("第四条：上周各平台销售额", "head", IO, b("platform_name", "price"), "上周"),
    C("第一章第二节 近7天各品牌订单量", "head", IO, b("brand_name", "orders"), "近7天"),
    C("会议纪要：一、上月各部门毛利；", "head", IO, b("dept_name", "gross_profit"), "上月"),
    C("工单第3项：近30天美国销量", "head", IO, t("order_qty", US), "近30天"),
    C("（二）上月德国销售额", "head", IO, t("price", DE), "上月"),
    C("② 昨天订单量", "head", IO, t("orders"), "昨天"),
    C("3、上周各国家毛利", "head", IO, b("country_name", "gross_profit"), "上周"),
    C("Article 2: sales by country last month", "head", IO, b("country_name", "price"), "上月"),
    C("Item 3. orders last week", "head", IO, t("orders"), "上周"),
    C("第十二条 各部门上月销售额", "head", IO, b("dept_name", "price"), "上月"),
    C("议程一：上周各国家订单量", "head", IO, b("country_name", "orders"), "上周"),
    # the head's number is no figure of the question; what follows it is read as typed
    C("第三条：第三季度销售额", "head", IO, t("price"), "Q3"),
    C("第一条：上月销量第一名的品牌", "head", IO, b("brand_name", "order_qty", order=" ORDER BY 2 DESC", limit=1), "上月"),
    C("第二条：上月各国家销售额，以美元计", "head", IO, cur("price", USD, "country_name"), "上月"),
    # references to the document's own parts, never a grouping
    C("依附表二，上月各平台订单量", "reference", IO, b("platform_name", "orders"), "上月"),
    C("根据第三条第二款，近14天每天的订单量", "reference", IO, b("date_id", "orders"), "近14天"),
    C("如前款所述，上月各渠道销量", "reference", IO, b("channel_name", "order_qty"), "上月"),
    C("按本协议第五条，上周各国家订单量", "reference", IO, b("country_name", "orders"), "上周"),
    C("见附录A，近30天各品牌毛利", "reference", IO, b("brand_name", "gross_profit"), "近30天"),
    C("per Section 2, sales by country last month", "reference", IO, b("country_name", "price"), "上月"),
    C("依据本合同附件二之约定，上周各品牌毛利", "reference", IO, b("brand_name", "gross_profit"), "上周"),
    # parties and formulae before the verb that asks for the figures
    C("乙方须提供上月英国销售额", "party", IO, t("price", UK), "上月"),
    C("甲方要求乙方报送近7天各平台订单量，特此通知", "party", IO, b("platform_name", "orders"), "近7天"),
    C("兹要求贵司列明上月各品牌销量", "party", IO, b("brand_name", "order_qty"), "上月"),
    C("乙方向甲方报送上周毛利", "party", IO, t("gross_profit"), "上周"),
    C("上月各品牌毛利，望知悉", "party", IO, b("brand_name", "gross_profit"), "上月"),
    C("乙方应逐国列示上月销量", "party", IO, b("country_name", "order_qty"), "上月"),
    C("经研究决定，报送上周各平台销售额", "party", IO, b("platform_name", "price"), "上周"),
    C("Party B shall provide sales by country last month", "party", IO, b("country_name", "price"), "上月"),
    C("The Supplier must report orders by platform last week", "party", IO, b("platform_name", "orders"), "上周"),
    # a notice's title around its subject
    C("关于报送上月各国家销量的通知", "notice", IO, b("country_name", "order_qty"), "上月"),
    C("关于近7天各品牌毛利的函", "notice", IO, b("brand_name", "gross_profit"), "近7天"),
    # verbs of showing and measure clauses
    C("上月日本销量，以件计", "measure", IO, t("order_qty", JP), "上月"),
    C("当前各仓库可售库存，逐仓列示", "measure", "V", s("available_qty", "warehouse_name"), NOW),
    C("上月毛利，逐部门列明", "measure", IO, b("dept_name", "gross_profit"), "上月"),
    C("近7天销售额，按天报", "measure", IO, b("date_id", "price"), "近7天"),
    # what may be content stays asked
    C("依老客户上月销售额", "asked"),
    C("第2周的销量", "asked"),
    C("第一款产品上月销量", "asked"),
    C("第一条链接上月销量", "asked"),
    C("按上述渠道上月销售额", "asked"),
    C("乙方应于每月5日前报送上月销售额", "asked"),
    C("关于上月违约金的通知", "asked"),
    C("第3个SKU上月的销量", "asked"),
    C("一、二部上周毛利", "asked"),
    C("上月销售额，以件计", "asked"),
    C("上月销量，以箱计", "asked"),
    C("上月销售额，以卢布计", "asked"),
    C("甲方沃尔玛上月销售额", "asked"),
    C("本协议项下的保证金是多少", "asked"),
    C("第五条：上月各渠道退货率", "asked"),
]

globals().update(jc.answer_checks(CASES))
