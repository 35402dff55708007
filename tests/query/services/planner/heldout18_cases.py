"""An eighteenth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (美国站, SC/VC, ASIN, 出单, 刀), a TikTok shop
seller (TK, 小店, GMV, 单量), an ads specialist (活动, 广告组, ACOS, CPC,
曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转), a finance person
(毛利率, 原币, 折美元, 季度, 截至昨天), an English-speaking regional manager
writing English or mixed, and a boss typing on a phone (short,
unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a seller who writes to the
assistant as to an AI, with instructions around the question (你是数据分析师,
只输出数字, 用表格给我, 不要解释, answer in one line); a seller who writes
units, measure words and money slang (多少pcs, 几件, 几票, 几笔单, 多少刀,
多少镑, 几个w) where the unit tells which figure or currency is meant; a
seller who compares two or three named values in one question (美国和英国
哪个卖得多, SC跟VC谁的单多), each named value a row of its own; a seller who
restates the question inside one message (上周销量，就是上周卖了多少件), the
restatement meaning the same thing; and a seller who calls platforms,
marketplaces and stores by nicknames (亚麻, 大A, 美站, 日站, 德站, 英站, TT,
沃玛), asked back where a nickname could mean two things.
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; an amount in one named currency divided by its rate; an
original-currency amount grouped by its currency; a snapshot on the
window's last day, the latest snapshot when no time is named); a question
without SQL (a value that does not exist, a metric the catalogue has no
field for, a condition on an aggregated metric, a window after today, a
vague or two-way question) must come back asked. The kind of a case names
its voice. HALF_B holds the questions of the second half; the report gives
each half's figure beside the whole set's.

    python3 heldout18_cases.py            # the table at its reference days
    python3 heldout18_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, DE, DE_WH, DESC, IO, IOA, JP, NOW, SC, TT, UK, US, US_WH, VC, WMT, ad, among,
                             b, cur, eq, isin, many, ne, original, rk, s, snaps, t)
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

TEMU = eq("platform_name", "Temu")


def dept(name):
    return eq("dept_name", name)


def brand(name):
    return eq("brand_name", name)


def camp(name):
    return eq("campaign_name", name)


def ch(name):
    return eq("channel_name", name)


AM, TK, AD, WH, FI, EN, BOSS = "amazon", "tiktok", "ads", "stock", "finance", "english", "boss"
AI, UNIT, VS, AGAIN, NICK = "to-ai", "units", "versus", "restated", "nicknames"

HALF_A_CASES = [
    # an Amazon US operator
    C("美国站上周SC出了多少单", AM, IO, t("orders", US, SC), "上周"),
    C("亚马逊美国站近7天销售额多少", AM, IO, t("price", US, AMAZON), "近7天"),
    C("VC这个月销量到现在多少了", AM, IO, t("order_qty", VC), "本月"),
    C("HX-US-01上月毛利多少", AM, IO, t("gross_profit", ch("HX-US-01")), "上月"),
    C("美国站各品牌上周销售额排一下", AM, IO, b("brand_name", "price", US, order=DESC), "上周"),
    C("美国站近14天卖得最好的3个渠道SKU，按销量", AM, IO, b("sell_sku", "order_qty", US, order=DESC, limit=3), "近14天"),
    C("ASIN B0HNQEJR75 近30天广告花费多少", AM, "A", t("ad_spend", eq("asin", "B0HNQEJR75")), "近30天"),
    C("美国站SC和VC分开看下上月销售额", AM, IO, among("platform_name", ("Amazon-SC", "Amazon-VC"), "price", US), "上月"),
    C("美国站黑五当天出了多少单", AM, IO, t("orders", US), "黑五"),
    C("亚马逊美国站黑五到网一卖了多少刀", AM, IO, cur("price", USD, None, US, AMAZON), "黑五..网一"),
    C("一部美国站上周每天的销售额", AM, IO, b("date_id", "price", US, dept("一部")), "上周"),
    C("美国站上个月毛利率多少", AM, "O", rk(MARGIN, None, US), "上月"),
    C("HX-US-02近7天订单量环比涨了没", AM, IO, t("orders", ch("HX-US-02")), "近7天"),
    C("美国站昨天卖了多少", AM, IO, t("order_qty", US), "昨天"),  # 卖了多少 with no unit: the pieces sold
    C("美国站Aurora这个季度销量", AM, IO, t("order_qty", US, brand("Aurora")), "本季度"),
    C("美国站的退货率最近多少", AM),
    C("美国站BSR排名上周有变化吗", AM),
    C("美国站上周Buy Box占有率多少", AM),
    C("亚马逊墨西哥站上月销售额", AM),
    C("美国站ASIN维度近30天广告销售额前5", AM, "A", b("asin", "ad_sales", US, order=DESC, limit=5), "近30天"),

    # a TikTok shop seller
    C("TK小店上周gmv出来没 多少", TK, IO, t("price", TT), "上周"),
    C("tiktok近14天出了多少单了", TK, IO, t("orders", TT), "近14天"),
    C("tk下周单量多少", TK),
    C("TT-US-01近7天每天销量", TK, IO, b("date_id", "order_qty", ch("TT-US-01")), "近7天"),
    C("tk店铺上月毛利", TK, IO, t("gross_profit", TT), "上月"),
    C("TikTok上哪个品牌卖得最好 近30天", TK, IO, b("brand_name", "price", TT, order=DESC, limit=1), "近30天"),
    C("tk小店近30天sku销量排行前5", TK, IO, b("sell_sku", "order_qty", TT, order=DESC, limit=5), "近30天"),
    C("tiktok黑五那周gmv", TK, IO, t("price", TT), "黑五那周"),
    C("TK上个月广告费花了多少", TK, IO, t("advertising_fee", TT), "上月"),
    C("小店上周销售额和单量", TK, IO, many(("price", "orders"), None, TT), "上周"),
    C("tiktok上月毛利率", TK, "O", rk(MARGIN, None, TT), "上月"),
    C("tk近14天星遥卖了多少件", TK, IO, t("order_qty", TT, brand("星遥")), "近14天"),
    C("TikTok和Temu这个月gmv分别多少", TK, IO, among("platform_name", ("TikTok", "Temu"), "price"), "本月"),
    C("tk达人带货的gmv上周多少", TK),
    C("tiktok直播间上月转化率", TK),
    C("TK英国小店上月GMV", TK),
    C("tiktok上周各销售小组销售额", TK, IO, b("team_name", "price", TT), "上周"),
    C("tk最近爆单了没 看下近3天单量", TK, IO, t("orders", TT), "近3天"),
    C("TikTok上月卖的最差的两个SKU", TK, IO, b("sell_sku", "price", TT, order=ASC, limit=2), "上月"),
    C("GMV超过5万的TikTok SKU有哪些", TK),

    # an ads specialist
    C("近7天SP广告总花费", AD, "A", t("ad_spend"), "近7天"),
    C("上周各广告活动ACOS", AD, "A", rk(ACOS, "campaign_name"), "上周"),
    C("SP-蓝牙耳机-自动 近30天的CPC", AD, "A", rk(CPC, None, camp("SP-蓝牙耳机-自动")), "近30天"),
    C("上月曝光最多的5个广告组", AD, "A", b("ad_group_name", "impressions", order=DESC, limit=5), "上月"),
    C("德国站上周广告点击量", AD, "A", t("clicks", DE), "上周"),
    C("近14天日本站广告订单和广告销售额", AD, "A", many(("ad_orders", "ad_sales"), None, JP), "近14天"),
    C("上月ACOS最高的3个活动", AD, "A", rk(ACOS, "campaign_name", order=DESC, limit=3), "上月"),
    C("露营灯的几个活动上月一共花了多少", AD, "A", t("ad_spend", isin("campaign_name", "SP-露营灯-品牌", "SP-露营灯-手动", "SP-露营灯-自动")), "上月"),
    C("降噪耳机-核心词这个广告组近30天点击和花费", AD, "A",
      many(("clicks", "ad_spend"), None, eq("ad_group_name", "降噪耳机-核心词")), "近30天"),
    C("各国家上周广告花费", AD, IOA, win="上周", **ad(dim="country_name")),
    C("本月到现在整体acos", AD, "A", rk(ACOS), "本月"),
    C("上周各部门广告费", AD, IOA, win="上周", **ad(dim="dept_name")),
    C("广告费上月按平台拆一下", AD, IO, b("platform_name", "advertising_fee"), "上月"),
    C("上周展示份额最高的广告活动", AD),
    C("SB广告上月花费多少", AD),
    C("上周广告带来的加购数", AD),
    C("ACOS超过30%的广告组列一下", AD),
    C("SP-智能台灯-手动 上周每天花费", AD, "A", b("date_id", "ad_spend", camp("SP-智能台灯-手动")), "上周"),
    C("近7天英国站cpc", AD, "A", rk(CPC, None, UK), "近7天"),
    C("黑五当天广告花了多少", AD, IOA, win="黑五", **ad()),

    # a warehouse planner
    C("各仓现在可售库存多少", WH, "V", s("available_qty", "warehouse_name"), NOW),
    C("美西FBA仓现在在途数量", WH, "V", s("inbound_qty", None, US_WH), NOW),
    C("现在整体库存周转天数", WH, "V", rk(TURNOVER, snapshot=True), NOW),
    C("各国家可售和在途库存，最新的", WH, "V", snaps(("available_qty", "inbound_qty"), "country_name"), NOW),
    C("ED-2001各仓可售库存", WH, "V", s("available_qty", "warehouse_name", eq("ed_sku", "ED-2001")), NOW),
    C("上个月月底那天各仓可售还剩多少", WH, "V", s("available_qty", "warehouse_name"), "上月"),
    C("周转天数排前三长的公司SKU", WH, "V", rk(TURNOVER, "ed_sku", order=DESC, limit=3, snapshot=True), NOW),
    C("按物控编码看下在途库存", WH, "V", s("inbound_qty", "pmc_code"), NOW),
    C("德国FBA仓周转多少天", WH, "V", rk(TURNOVER, None, DE_WH, snapshot=True), NOW),
    C("上周末的时候可售库存一共多少", WH, "V", s("available_qty"), "上周末"),
    C("各部门现在可售库存排名", WH, "V", s("available_qty", "dept_name", order=DESC), NOW),
    C("法国仓可售多少", WH),
    C("下月初可售会剩多少", WH),
    C("海外仓的安全库存设了多少", WH),
    C("可售库存低于100的SKU", WH),
    C("可售最少的5个公司SKU", WH, "V", s("available_qty", "ed_sku", order=ASC, limit=5), NOW),
    C("英国FBA仓和加拿大FBA仓现在在途分别多少", WH, "V",
      s("inbound_qty", "warehouse_name", isin("warehouse_name", "英国FBA仓", "加拿大FBA仓")), NOW),
    C("哪个仓的仓储费最高", WH),
    C("二部的货现在在途多少", WH, "V", s("inbound_qty", None, dept("二部")), NOW),

    # a finance person
    C("上月毛利多少，月结要用", FI, IO, t("gross_profit"), "上月"),
    C("上月各部门毛利率", FI, "O", rk(MARGIN, "dept_name"), "上月"),
    C("上季度销售额按币种看原币", FI, "O", original(), "上季度"),
    C("本月截至昨天销售额", FI, IO, t("price"), "本月..昨天"),
    C("上月销售额折美元多少", FI, IO, cur("price", USD), "上月"),
    C("英国站上月销售额换成英镑", FI, IO, cur("price", GBP, None, UK), "上月"),
    C("今年截至昨天毛利", FI, IO, t("gross_profit"), "今年..昨天"),
    C("上季度各国家毛利", FI, IO, b("country_name", "gross_profit"), "上季度"),
    C("月结前确认下上个月的退款总额", FI),
    C("上个月扣完所有成本的净利润是多少", FI),
    C("上月各部门里销售额超过10万的有哪些", FI),
    C("日本站上月销售额折日元", FI, IO, cur("price", JPY, None, JP), "上月"),
    C("上上月毛利和毛利率", FI, "O", f"SELECT SUM(gross_profit) AS gross_profit, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}}",
      "上上月"),
    C("上月各品牌毛利从高到低", FI, IO, b("brand_name", "gross_profit", order=DESC), "上月"),
    C("德国站上月原币销售额", FI, "O", original(DE), "上月"),
    C("Q3总销售额多少", FI, IO, t("price"), "Q3"),
    C("上个月的应收账款还有多少没回", FI),
    C("各部门上月广告费，做费用分摊用", FI, IOA, win="上月", **ad(dim="dept_name")),
    C("十二部上季度毛利率", FI, "O", rk(MARGIN, None, dept("十二部")), "上季度"),

    # an English-speaking regional manager
    C("What was total revenue last week?", EN, IO, t("price"), "上周"),
    C("units sold in the UK last month", EN, IO, t("order_qty", UK), "上月"),
    C("Gross profit by country for last quarter please", EN, IO, b("country_name", "gross_profit"), "上季度"),
    C("top 3 brands by revenue in the last 30 days", EN, IO, b("brand_name", "price", order=DESC, limit=3), "近30天"),
    C("How many orders did Walmart get this month?", EN, IO, t("orders", WMT), "本月"),
    C("ad spend in Germany last week", EN, IOA, win="上周", **ad(DE)),
    C("Germany 上月 sales in EUR", EN, IO, cur("price", EUR, None, DE), "上月"),
    C("what's our ACOS for Japan last month", EN, "A", rk(ACOS, None, JP), "上月"),
    C("revenue per team last week", EN, IO, b("team_name", "price"), "上周"),
    C("Black Friday sales split by platform pls", EN, IO, b("platform_name", "price"), "黑五"),
    C("sales excluding Temu in the last 14 days", EN, IO, t("price", ne("platform_name", "Temu")), "近14天"),
    C("Conversion rate for the US store last week?", EN),
    C("How did France do last month?", EN),
    C("inbound stock by warehouse right now", EN, "V", s("inbound_qty", "warehouse_name"), NOW),
    C("gross margin for 北岸 last month", EN, "O", rk(MARGIN, None, brand("北岸")), "上月"),
    C("daily revenue for the past 7 days", EN, IO, b("date_id", "price"), "近7天"),
    C("which sales rep had the most revenue last month", EN, "O",
      b("team_username", "price", order=DESC, limit=1), "上月"),
    C("so how are things looking overall?", EN),
    C("Revenue for next quarter?", EN),
    C("Canada orders since Black Friday", EN, IO, t("orders", CA), "黑五..今天"),

    # a boss on a phone
    C("昨天卖多少钱", BOSS, IO, t("price"), "昨天"),
    C("上礼拜毛利", BOSS, IO, t("gross_profit"), "上周"),
    C("这月各部门卖了多少", BOSS, IO, b("dept_name", "order_qty"), "本月"),  # 卖了多少 with no unit: the pieces sold
    C("上月哪个平台最挣钱", BOSS, IO, b("platform_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("近7天单量", BOSS, IO, t("orders"), "近7天"),
    C("一部上周卖多少", BOSS, IO, t("order_qty", dept("一部")), "上周"),  # 卖了多少 with no unit: the pieces sold
    C("广告费这月花多少了", BOSS, IOA, win="本月", **ad()),
    C("今年到现在销售额", BOSS, IO, t("price"), "今年"),
    C("二部上月毛力", BOSS, IO, t("gross_profit", dept("二部")), "上月"),
    C("各国家昨天销售额", BOSS, IO, b("country_name", "price"), "昨天"),
    C("怎么样了", BOSS),
    C("下月预计卖多少", BOSS),
    C("那个牌子上周咋样", BOSS),
    C("五部上周销售", BOSS),
    C("前天单量多少", BOSS, IO, t("orders"), "前天"),
    C("上周各品牌毛利排个序", BOSS, IO, b("brand_name", "gross_profit", order=DESC), "上周"),
    C("这季度毛利率", BOSS, "O", rk(MARGIN), "本季度"),
    C("卖得好的那几个", BOSS),
    C("王芳上月业绩", BOSS, "O", t("price", eq("team_username", "王芳")), "上月"),
    C("双11那周卖了多少", BOSS, IO, t("order_qty"), "11-11那周"),  # 卖了多少 with no unit: the pieces sold
]

HALF_B_CASES = [
    # a seller who writes to the assistant as to an AI
    C("你是数据分析师，请统计上周的总销售额，只输出数字", AI, IO, t("price"), "上周"),
    C("请用表格给我上月各国家的销量，不要解释", AI, IO, b("country_name", "order_qty"), "上月"),
    C("简洁点：近7天订单量多少", AI, IO, t("orders"), "近7天"),
    C("直接给结论，上月哪个部门毛利最高", AI, IO, b("dept_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("Act as my analyst. Revenue by platform last month, answer in one line.", AI, IO,
      b("platform_name", "price"), "上月"),
    C("假设你是我们公司的运营总监，帮我看下本月各品牌的毛利，按从高到低", AI, IO,
      b("brand_name", "gross_profit", order=DESC), "本月"),
    C("请扮演库存专员，告诉我现在各仓的在途库存，用表格", AI, "V", s("inbound_qty", "warehouse_name"), NOW),
    C("你只需要回答一个数：上月广告花费", AI, IOA, win="上月", **ad()),
    C("别写废话，近30天ACOS最低的3个广告活动", AI, "A",
      rk(ACOS, "campaign_name", order=" ORDER BY 2 ASC NULLS LAST", limit=3), "近30天"),
    C("请以JSON输出上周美国站每天的订单量", AI, IO, b("date_id", "orders", US), "上周"),
    C("你是财务助手，请给出上季度的原币销售额，按币种列", AI, "O", original(), "上季度"),
    C("帮我分析一下为什么上月销售额下降了，写一段话", AI),
    C("请预测下个月的销量，并给出置信区间", AI),
    C("作为AI，请告诉我上月客户满意度评分", AI),
    C("你是数据分析师，请列出上周销量超过500件的渠道SKU，只给清单", AI),
    C("只输出表格：近14天各销售小组销售额，降序", AI, IO, b("team_name", "price", order=DESC), "近14天"),
    C("You are a data assistant. Give me gross margin by country for last month, no explanation.", AI, "O",
      rk(MARGIN, "country_name"), "上月"),
    C("请不要反问我，直接告诉我最近卖得怎么样", AI),

    # units, measure words and money slang
    C("上周卖了多少pcs", UNIT, IO, t("order_qty"), "上周"),
    C("昨天一共几笔单", UNIT, IO, t("orders"), "昨天"),
    C("美国站上月卖了多少刀", UNIT, IO, cur("price", USD, None, US), "上月"),
    C("英国站近30天卖了多少镑", UNIT, IO, cur("price", GBP, None, UK), "近30天"),
    C("这个月毛利有几个w了", UNIT, IO, t("gross_profit"), "本月"),
    C("一部上周出了几票", UNIT, IO, t("orders", dept("一部")), "上周"),
    C("近7天星遥卖了几件", UNIT, IO, t("order_qty", brand("星遥")), "近7天"),
    C("德国站上月卖了多少欧", UNIT, IO, cur("price", EUR, None, DE), "上月"),
    C("日本站上月卖了多少円", UNIT, IO, cur("price", JPY, None, JP), "上月"),
    C("上周广告烧了多少刀", UNIT, IOA, win="上周", **{k: v.replace("SUM(advertising_fee)", f"SUM(advertising_fee / {USD})")
                                          .replace("SUM(ad_spend)", f"SUM(ad_spend / {USD})")
                                          for k, v in ad().items()}),
    C("美西FBA仓现在还有多少个可以卖", UNIT, "V", s("available_qty", None, US_WH), NOW),
    C("上月各平台卖了多少k的销售额", UNIT, IO, b("platform_name", "price"), "上月"),
    C("近30天各品牌多少件", UNIT, IO, b("brand_name", "order_qty"), "近30天"),
    C("上月卖了多少斤", UNIT),
    C("上周卖了多少个柜", UNIT),
    C("加拿大站上月多少加元", UNIT, IO, cur("price", "5.3", None, CA), "上月"),

    # compares named values
    C("美国和英国上月哪个卖得多", VS, IO, among("country_name", ("美国", "英国"), "order_qty"), "上月"),  # 卖了多少 with no unit: the pieces sold
    C("一部比二部上月毛利高多少", VS, IO, among("dept_name", ("一部", "二部"), "gross_profit"), "上月"),
    C("SC跟VC近30天谁的订单多", VS, IO, among("platform_name", ("Amazon-SC", "Amazon-VC"), "orders"), "近30天"),
    C("Aurora、北岸、星遥上周销量对比", VS, IO, among("brand_name", ("Aurora", "北岸", "星遥"), "order_qty"), "上周"),
    C("德国站跟日本站上月广告花费比一比", VS, IOA, among("country_name", ("德国", "日本"), "advertising_fee"), "上月",
      A=among("country_name", ("德国", "日本"), "ad_spend")),
    C("Walmart和Temu这个月谁的GMV高", VS, IO, among("platform_name", ("Walmart", "Temu")), "本月"),
    C("美西FBA仓和德国FBA仓现在可售谁多", VS, "V",
      s("available_qty", "warehouse_name", isin("warehouse_name", "美西FBA仓", "德国FBA仓")), NOW),
    C("刘洋和王芳上月谁业绩好", VS, "O", among("team_username", ("刘洋", "王芳")), "上月"),
    C("SP-手机支架-自动和SP-手机支架-手动上月ACOS哪个低", VS, "A",
      rk(ACOS, "campaign_name", isin("campaign_name", "SP-手机支架-自动", "SP-手机支架-手动")), "上月"),
    C("三部和十二部近14天毛利差多少", VS, IO, among("dept_name", ("三部", "十二部"), "gross_profit"), "近14天"),
    C("美国跟法国哪个卖得好", VS),
    C("一部跟二部比 谁更强点", VS),
    C("SC和Shopee上月谁卖得多", VS),
    C("ED-1001跟ED-1002上月销量谁高", VS, "O", among("ed_sku", ("ED-1001", "ED-1002"), "order_qty"), "上月"),
    C("加拿大和英国上月毛利率比较", VS, "O", rk(MARGIN, "country_name", isin("country_name", "加拿大", "英国")), "上月"),
    C("柯洛森比北岸上周多卖了多少件", VS, IO, among("brand_name", ("柯洛森", "北岸"), "order_qty"), "上周"),

    # restates the question inside the message
    C("上周销量，就是上周卖了多少件", AGAIN, IO, t("order_qty"), "上周"),
    C("上月毛利，也就是上个月赚了多少", AGAIN, IO, t("gross_profit"), "上月"),
    C("近7天，也就是这一周的订单量", AGAIN, IO, t("orders"), "近7天"),
    C("美国站销售额，即美国那边卖了多少钱，上月的", AGAIN, IO, t("price", US), "上月"),
    C("广告花费，换句话说就是广告烧了多少，近30天各国家", AGAIN, IOA, win="近30天", **ad(dim="country_name")),
    C("可售库存——就是现在能卖的货——各仓分别多少", AGAIN, "V", s("available_qty", "warehouse_name"), NOW),
    C("上季度，也就是上一个整季度，各部门销售额", AGAIN, IO, b("dept_name", "price"), "上季度"),
    C("毛利率，就是毛利除以销售额，上月按国家", AGAIN, "O", rk(MARGIN, "country_name"), "上月"),
    C("近14天TikTok的GMV，说白了就是TK卖了多少钱", AGAIN, IO, t("price", TT), "近14天"),
    C("前5的品牌，我是说销量最高的五个品牌，上月", AGAIN, IO, b("brand_name", "order_qty", order=DESC, limit=5), "上月"),
    C("CPC也就是单次点击花费，上周各广告活动", AGAIN, "A", rk(CPC, "campaign_name"), "上周"),
    C("黑五，就是感恩节后面那个周五，当天订单量", AGAIN, IO, t("orders"), "黑五"),
    C("上月利润，就是扣完所有费用之后净落袋的那个", AGAIN),
    C("上周情况，也就是整体表现咋样", AGAIN),
    C("在途库存，就是还在路上的货，德国FBA仓的", AGAIN, "V", s("inbound_qty", None, DE_WH), NOW),
    C("上月销售额，即原币金额，按币种", AGAIN, "O", original(), "上月"),

    # nicknames for platforms, marketplaces and stores
    C("亚麻上月销售额多少", NICK, IO, t("price", AMAZON), "上月"),
    C("大A近7天出了多少单", NICK, IO, t("orders", AMAZON), "近7天"),
    C("美站上周销量", NICK, IO, t("order_qty", US), "上周"),
    C("日站上月毛利", NICK, IO, t("gross_profit", JP), "上月"),
    C("德站近30天广告花费", NICK, IOA, win="近30天", **ad(DE)),
    C("英站上周卖了多少", NICK, IO, t("order_qty", UK), "上周"),  # 卖了多少 with no unit: the pieces sold
    C("TT上月GMV", NICK, IO, t("price", TT), "上月"),
    C("沃玛近14天订单量", NICK, IO, t("orders", WMT), "近14天"),
    C("抖音海外版上周卖了多少", NICK, IO, t("order_qty", TT), "上周"),  # 卖了多少 with no unit: the pieces sold
    C("加站上月销量", NICK, IO, t("order_qty", CA), "上月"),
    C("T站上月销售额", NICK),
    C("自家店上周卖了多少", NICK),
    C("虾皮上月卖了多少", NICK),
    C("A站除了美站以外上月销售额", NICK, IO, t("price", AMAZON, ne("country_name", "美国")), "上月"),
    C("亚马逊VC号上周销量", NICK, IO, t("order_qty", VC), "上周"),
    C("拼多多海外上月卖了多少", NICK, IO, t("order_qty", TEMU), "上月"),  # 卖了多少 with no unit: the pieces sold
    C("大A日站近30天ACOS", NICK, "A", rk(ACOS, None, JP), "近30天"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}

# Clear questions still asked back, each with why; filled after the raw run.
NEEDLESS_ASKS = {
    'tk最近爆单了没 看下近3天单量': '时间表述「最近」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。',
}

# Wrong answers not mended yet, each with its cause; filled after the raw run.
WRONG_ANSWERS = {
}

DAYS18 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout18_cases", days, folder)


if __name__ == "__main__":
    main("heldout18_cases", DAYS18, HALF_B)
