"""A fourteenth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules, in two halves, to judge it
on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (US站, SC/VC, ASIN, 出单, 刀), a TikTok shop
seller (tk, 小店, gmv, 单量), an ads specialist (活动, 广告组, acos, cpc,
曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转, 能撑几天), a finance
person (毛利额, 原币, 口径, 季度, 截至昨天), an English-speaking regional
manager writing English or mixed, and a boss typing on a phone (short,
unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a product manager who writes
every question as a user story or a requirement with acceptance criteria,
a chat writer who formats in Markdown (bold, backticks around labels and
values, quoted lines, lists, headings, a small table), an anxious or venting
seller whose feelings surround the question, a writer who spells dates,
counts and numbers in Chinese numerals and financial capitals, and a
Hubei/Hunan-flavoured boss (几多, 么样, 冇得, 蛮, 咯, 搞么斯, 晓得不, 要得).
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; an amount in one named currency divided by its rate, in
several by {rate}; an original-currency amount grouped by its currency; a
snapshot on the window's last day); a question without SQL (a value that
does not exist, a metric the catalogue has no field for, a condition on an
aggregated metric, a window after today, a vague or two-way question) must
come back asked. The kind of a case names its voice. HALF_B holds the
questions of the second half; the report gives each half's figure beside
the whole set's.

    python3 heldout14_cases.py            # the table at its reference days
    python3 heldout14_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, RATED, SC, TT, UK, US, US_WH, WMT, ad,
                             among, b, cur, eq, isin, many, ne, original, rk, s, snaps, t)
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, USD

IOAD = "IO"  # ad fee where the question names a field only I and O hold (a platform, a store, a brand)


def ch(name):
    return eq("channel_name", name)


def profit_and_margin(*conditions):
    """毛利 with 毛利率 beside it (the order dataset alone holds the rate)."""
    extra = "".join(f" AND {c}" for c in conditions)
    return f"SELECT SUM(gross_profit) AS gross_profit, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def snap_among(metric, dim, values):
    """A snapshot metric, a row for each named value of dim."""
    return s(metric, dim, isin(dim, *values))


HALF_A_CASES = [
    # --- an Amazon US operator
    C("US站近3天SC店出了几单", "amz", IO, t("orders", US, SC), "近3天"),
    C("HX-US-01这周到现在卖了多少件", "amz", IO, t("order_qty", ch("HX-US-01")), "本周"),
    C("美国站上周各渠道sku销量，按销量倒序", "amz", IO, b("sell_sku", "order_qty", US, order=DESC), "上周"),
    C("感恩节当天US卖了多少刀", "amz", IO, cur("price", USD, None, US), "感恩节"),
    C("黑五到网一美国站每天出单情况", "amz", IO, b("date_id", "orders", US), "黑五..网一"),
    C("B0HNQEJR75 上个月广告花了多少钱", "amz", "A", t("ad_spend", eq("asin", "B0HNQEJR75")), "上月"),
    C("美国站上个月哪个ASIN广告出单最多", "amz", "A", b("asin", "ad_orders", US, order=DESC, limit=1), "上月"),
    C("SC跟VC上个月毛利对比下", "amz", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"], "gross_profit"),
      "上月"),
    C("亚马逊美国站近30天的销售额按周拆开", "amz", IO, b("week_id", "price", US, AMAZON), "近30天"),
    C("上上周美国站各品牌销售额，Aurora除外", "amz", IO,
      b("brand_name", "price", US, ne("brand_name", "Aurora")), "上上周"),
    C("美国站11月上旬每天多少单", "amz", IO, b("date_id", "orders", US), "11月上旬"),
    C("近14天美国站销量最好的3个渠道SKU", "amz", IO, b("sell_sku", "order_qty", US, order=DESC, limit=3), "近14天"),
    C("美国站上季度SC的毛利率", "amz", "O", rk(MARGIN, None, US, SC), "上季度"),
    C("美国站上周末两天卖了多少钱", "amz", IO, t("price", US), "上周末"),
    C("上周一到昨天US站订单量", "amz", IO, t("orders", US), "上周一..昨天"),
    C("劳工节那天美国站销售额多少", "amz", IO, t("price", US), "劳工节"),
    C("US站上周退货率多少", "amz"),
    C("US站上个月session和转化", "amz"),
    C("HX-US-03上周卖了多少", "amz"),
    C("美国站明天能出多少单", "amz"),

    # --- a TikTok shop seller
    C("tiktok店近7天出了多少单", "tt", IO, t("orders", TT), "近7天"),
    C("TT-US-01 上个月每周销量", "tt", IO, b("week_id", "order_qty", ch("TT-US-01")), "上月"),
    C("tk上个月gmv折成美金多少", "tt", IO, cur("price", USD, None, TT), "上月"),
    C("我们tk店黑五那周的gmv", "tt", IO, t("price", TT), "黑五那周"),
    C("tk近30天各品牌销量 从多到少", "tt", IO, b("brand_name", "order_qty", TT, order=DESC), "近30天"),
    C("tiktok和temu近两周单量对比", "tt", IO, among("platform_name", ["TikTok", "Temu"], "orders"), "近14天"),
    C("tk小店上个月毛利多少 毛利率呢", "tt", "O", profit_and_margin(TT), "上月"),
    C("tiktok店铺上周广告费花了多少", "tt", IOAD, t("advertising_fee", TT), "上周"),
    C("tiktok近7天每天订单，今天的不算", "tt", IO, b("date_id", "orders", TT), "近7天..昨天"),
    C("近30天tk哪天gmv最高", "tt", IO, b("date_id", "price", TT, order=DESC, limit=1), "近30天"),
    C("tiktok 和 walmart 上个月加一起卖了多少件", "tt", IO,
      t("order_qty", isin("platform_name", "TikTok", "Walmart")), "上月"),
    C("tiktok上个月各个销售的业绩", "tt", "O", b("team_username", "price", TT), "上月"),
    C("万圣节到感恩节tk一共卖了多少", "tt", IO, t("order_qty", TT), "万圣节..感恩节"),
    C("tk上上周卖了多少钱", "tt", IO, t("price", TT), "上上周"),
    C("tiktok上个月达人佣金花了多少", "tt"),
    C("tk直播间上周gpm多少", "tt"),
    C("tk小店上个月退款多少单", "tt"),
    C("tk店上个月哪个达人带货最多", "tt"),
    C("Shein上周gmv多少", "tt"),

    # --- an ads specialist
    C("昨天广告总花费，分国家看", "ads", IOA, win="昨天", **ad(dim="country_name")),
    C("SP-降噪耳机-手动 上周acos", "ads", "A", rk(ACOS, None, eq("campaign_name", "SP-降噪耳机-手动")), "上周"),
    C("近7天花费top5的广告组", "ads", "A", b("ad_group_name", "ad_spend", order=DESC, limit=5), "近7天"),
    C("德国站上周曝光、点击、花费", "ads", "A", many(["impressions", "clicks", "ad_spend"], None, DE), "上周"),
    C("日本站近30天cpc按周看", "ads", "A", rk(CPC, "week_id", JP), "近30天"),
    C("上个月各ASIN的acos 从低到高排", "ads", "A", rk(ACOS, "asin", order=ASC), "上月"),
    C("SP-露营灯-自动和SP-露营灯-手动上个月花费分别多少", "ads", "A",
      among("campaign_name", ["SP-露营灯-自动", "SP-露营灯-手动"], "ad_spend"), "上月"),
    C("英国站这个月广告销售额", "ads", "A", t("ad_sales", UK), "本月"),
    C("上周广告订单量最少的3个活动", "ads", "A", b("campaign_name", "ad_orders", order=ASC, limit=3), "上周"),
    C("近14天每天的广告点击量", "ads", "A", b("date_id", "clicks"), "近14天"),
    C("二部上个月广告花费和广告销售额", "ads", "A", many(["ad_spend", "ad_sales"], None, eq("dept_name", "二部")),
      "上月"),
    C("B07WRJQLPQ和B0Z1UNCNF2上周点击对比", "ads", "A", among("asin", ["B07WRJQLPQ", "B0Z1UNCNF2"], "clicks"), "上周"),
    C("感恩节到网一美国站广告花了多少", "ads", IOA, win="感恩节..网一", **ad(US)),
    C("上周广告花费 环比看下", "ads", IOA, win="上周", **ad()),
    C("车载充电器-长尾词近30天出了几个广告单", "ads", "A", t("ad_orders", eq("ad_group_name", "车载充电器-长尾词")),
      "近30天"),
    C("上个月acos按国家拆", "ads", "A", rk(ACOS, "country_name"), "上月"),
    C("ctr上周多少", "ads"),
    C("上个月roas最高的广告组", "ads"),
    C("acos超过30%的广告活动有哪些", "ads"),
    C("SP-咖啡机-手动上周花费", "ads"),

    # --- a warehouse planner
    C("各仓现在可售和在途分别多少", "wh", "V", snaps(["available_qty", "inbound_qty"], "warehouse_name"), NOW),
    C("德国FBA仓的货还能撑多少天", "wh", "V", rk(TURNOVER, None, DE_WH, snapshot=True), NOW),
    C("美西仓可售库存最多的三个公司sku", "wh", "V", s("available_qty", "ed_sku", US_WH, order=DESC, limit=3), NOW),
    C("上周日各国家的在途库存", "wh", "V", s("inbound_qty", "country_name"), "上周日"),
    C("上个月底美西仓可售库存多少", "wh", "V", s("available_qty", None, US_WH), "上月"),
    C("PMC-30现在可售总共多少", "wh", "V", s("available_qty", None, eq("pmc_code", "PMC-30")), NOW),
    C("各物控编码的周转天数 高的在前", "wh", "V", rk(TURNOVER, "pmc_code", order=DESC, snapshot=True), NOW),
    C("周转最慢的是哪个仓", "wh", "V", rk(TURNOVER, "warehouse_name", order=DESC, limit=1, snapshot=True), NOW),
    C("现在所有仓库在途合计", "wh", "V", s("inbound_qty"), NOW),
    C("英国仓跟加拿大仓可售对比一下", "wh", "V", snap_among("available_qty", "warehouse_name", ["英国FBA仓", "加拿大FBA仓"]),
      NOW),
    C("一部的可售库存按仓库分", "wh", "V", s("available_qty", "warehouse_name", eq("dept_name", "一部")), NOW),
    C("上个月1号各仓可售", "wh", "V", s("available_qty", "warehouse_name"), "上月1日"),
    C("各公司SKU周转天数，从低到高", "wh", "V", rk(TURNOVER, "ed_sku", order=ASC, snapshot=True), NOW),
    C("美西FBA在途现在多少", "wh", "V", s("inbound_qty", None, US_WH), NOW),
    C("各国家可售库存现在多少", "wh", "V", s("available_qty", "country_name"), NOW),
    C("美西仓哪些sku快断货了", "wh"),
    C("下周要往美西仓补多少货", "wh"),
    C("东京仓可售库存", "wh"),
    C("各仓库存金额多少", "wh"),

    # --- a finance person
    C("本月截至昨天销售额和毛利", "fin", IO, many(["price", "gross_profit"]), "本月..昨天"),
    C("原币销售额上个月按币种列一下", "fin", "O", original(), "上月"),
    C("上月销售额按欧元算", "fin", IO, cur("price", EUR), "上月"),
    C("英国站上个月销售额，人民币和英镑都要", "fin", IO, cur("price", RATED, None, UK), "上月"),
    C("第三季度各部门毛利率", "fin", "O", rk(MARGIN, "dept_name"), "Q3"),
    C("上季度毛利额", "fin", IO, t("gross_profit"), "上季度"),
    C("今年以来广告费合计", "fin", IOA, win="今年", **ad()),
    C("11月各部门销售额、毛利、广告费", "fin", IO, many(["price", "gross_profit", "advertising_fee"], "dept_name"),
      "11月"),
    C("上个月各平台毛利率，低的排前面", "fin", "O", rk(MARGIN, "platform_name", order=ASC), "上月"),
    C("一部和二部上季度毛利各多少", "fin", IO, among("dept_name", ["一部", "二部"], "gross_profit"), "上季度"),
    C("本月至今每周毛利", "fin", IO, b("week_id", "gross_profit"), "本月"),
    C("日本站上月原币销售额", "fin", "O", original(JP), "上月"),
    C("Q4到目前为止的销售额", "fin", IO, t("price"), "Q4..今天"),
    C("上月上半月的毛利", "fin", IO, t("gross_profit"), "上月上半月"),
    C("上周五个工作日每天的订单", "fin", IO, b("date_id", "orders"), "上周工作日"),
    C("今年逐月销售额", "fin", IO, b("month_id", "price"), "今年"),
    C("上个月销售额 美元口径", "fin", IO, cur("price", USD), "上月"),
    C("上个月销售额同比", "fin", IO, t("price"), "上月"),
    C("上个月扣完费用净利多少", "fin"),
    C("上月退款退了多少钱", "fin"),
    C("上个月毛利为负的sku有哪些", "fin"),
    C("上个月佣金和FBA配送费各多少", "fin"),

    # --- an English-speaking regional manager
    C("Total revenue last week?", "en", IO, t("price"), "上周"),
    C("orders by platform, past 30 days", "en", IO, b("platform_name", "orders"), "近30天"),
    C("Which brand was our best seller last month?", "en", IO, b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("bottom 3 channels by gross profit last quarter", "en", IO,
      b("channel_name", "gross_profit", order=ASC, limit=3), "上季度"),
    C("UK ad spend last week vs the week before", "en", IOA, win="上周", **ad(UK)),
    C("ACOS by campaign for last week, highest first", "en", "A", rk(ACOS, "campaign_name", order=DESC), "上周"),
    C("quarter-to-date GP by dept", "en", IO, b("dept_name", "gross_profit"), "本季度"),
    C("units sold in Germany and the UK last month, side by side", "en", IO,
      among("country_name", ["德国", "英国"], "order_qty"), "上月"),
    C("What were Walmart's sales in Thanksgiving week?", "en", IO, t("price", WMT), "感恩节那周"),
    C("Cyber Monday revenue for the US", "en", IO, t("price", US), "网一"),
    C("YTD orders by country", "en", IO, b("country_name", "orders"), "今年"),
    C("H2 revenue by country", "en", IO, b("country_name", "price"), "07-01..12-31"),
    C("stock on hand by warehouse", "en", "V", s("available_qty", "warehouse_name"), NOW),
    C("Gross margin for Aurora, last 90 days", "en", "O", rk(MARGIN, None, eq("brand_name", "Aurora")), "近90天"),
    C("daily orders since Thanksgiving", "en", IO, b("date_id", "orders"), "感恩节..今天"),
    C("sales per rep in November, Amazon only", "en", "O", b("team_username", "price", AMAZON), "11月"),
    C("Top 3 brands by units, last 7 days, excluding TikTok", "en", IO,
      b("brand_name", "order_qty", ne("platform_name", "TikTok"), order=DESC, limit=3), "近7天"),
    C("Germany revenue in euros for last month", "en", IO, cur("price", EUR, None, DE), "上月"),
    C("weekly gross profit for October", "en", IO, b("week_id", "gross_profit"), "10月"),
    C("Halloween orders, US only", "en", IO, t("orders", US), "10-31..10-31"),
    C("What's our CTR on Amazon ads this month?", "en"),
    C("average order value last month", "en"),
    C("sales for Italy last month", "en"),
    C("How's Japan trending?", "en"),

    # --- a boss typing on a phone
    C("昨天卖了多少", "boss", IO, t("order_qty"), "昨天"),
    C("这月赚了多少", "boss", IO, t("gross_profit"), "本月"),
    C("上周哪个部门卖的最好", "boss", IO, b("dept_name", "price", order=DESC, limit=1), "上周"),
    C("日本站上月销售额多少啊", "boss", IO, t("price", JP), "上月"),
    C("广告上周花多少了", "boss", IOA, win="上周", **ad()),
    C("各平台本月销售额排个名", "boss", IO, b("platform_name", "price", order=DESC), "本月"),
    C("今年一共卖了多少钱了", "boss", IO, t("price"), "今年"),
    C("张伟上月业绩多少", "boss", "O", t("price", eq("team_username", "张伟")), "上月"),
    C("上月毛立多少", "boss", IO, t("gross_profit"), "上月"),
    C("北岸这周卖多少了", "boss", IO, t("order_qty", eq("brand_name", "北岸")), "本周"),
    C("沃尔玛上月卖了多少钱", "boss", IO, t("price", WMT), "上月"),
    C("上个月前三的渠道", "boss", IO, b("channel_name", "price", order=DESC, limit=3), "上月"),
    C("上周利润率", "boss", "O", rk(MARGIN), "上周"),
    C("前天美国订单", "boss", IO, t("orders", US), "前天"),
    C("十二部上个月广告费", "boss", IOAD, t("advertising_fee", eq("dept_name", "十二部")), "上月"),
    C("李娜和王芳上个月谁卖得多", "boss", "O", among("team_username", ["李娜", "王芳"], "order_qty"), "上月"),
    C("中秋节当天订单量", "boss", IO, t("orders"), "中秋"),
    C("冬至那天卖了多少钱", "boss", IO, t("price"), "冬至"),
    C("大前天卖了多少钱", "boss", IO, t("price"), "大前天"),
    C("生意最近好不好", "boss"),
    C("那个新品卖得咋样", "boss"),
    C("二部这个月咋样", "boss"),
    C("下个月能卖多少", "boss"),
]

HALF_B_CASES = [
    # --- a product manager writing user stories and requirements
    C("作为美国站运营，我想看到上周各渠道的订单量，以便安排客服排班", "story", IO,
      b("channel_name", "orders", US), "上周"),
    C("需求：按平台拆分近7天的销售额", "story", IO, b("platform_name", "price"), "近7天"),
    C("用户故事：作为财务，我需要上个月每个部门的毛利，用于月度结算。验收标准：每个部门一行，金额为人民币", "story", IO,
      b("dept_name", "gross_profit"), "上月"),
    C("作为广告优化师，我希望看到上周ACOS最高的3个广告活动，以便调整出价", "story", "A",
      rk(ACOS, "campaign_name", order=DESC, limit=3), "上周"),
    C("As a warehouse planner I want the current available stock per warehouse so that I can plan replenishment",
      "story", "V", s("available_qty", "warehouse_name"), NOW),
    C("需求描述：统计上个月TikTok平台的销量；输出：一个数字", "story", IO, t("order_qty", TT), "上月"),
    C("作为老板，我想知道双十一那周各国家的销售额，以便复盘大促", "story", IO, b("country_name", "price"), "11-11那周"),
    C("作为品牌负责人，我想对比柯洛森和星遥上个月的毛利，以便分配预算", "story", IO,
      among("brand_name", ["柯洛森", "星遥"], "gross_profit"), "上月"),
    C("需求：展示近30天每天的广告花费；验收：按日期升序", "story", IOA, win="近30天",
      **ad(dim="date_id", order=" ORDER BY 1 ASC")),
    C("作为运营，我想看到除Temu以外各平台上个月的订单量，以便评估渠道", "story", IO,
      b("platform_name", "orders", ne("platform_name", "Temu")), "上月"),
    C("作为英国站运营，我想看到上季度各品牌的销量，以便决定备货量", "story", IO, b("brand_name", "order_qty", UK), "上季度"),
    C("Story: as a finance lead I need last month's sales in USD and in CNY. Acceptance: both figures shown", "story",
      IO, cur("price", RATED), "上月"),
    C("作为采购，我想知道ED-2001现在各仓的在途库存，以便决定是否加单", "story", "V",
      s("inbound_qty", "warehouse_name", eq("ed_sku", "ED-2001")), NOW),
    C("作为运营，我希望看到上个月的转化率，以便优化listing", "story"),
    C("需求：列出上个月销售额超过5万的渠道", "story"),
    C("需求：看一下数据。验收：数据正确", "story"),

    # --- a chat writer formatting in Markdown
    C("**上周** 各 `国家` 的 **销售额**", "md", IO, b("country_name", "price"), "上周"),
    C("> 上个月毛利\n> 按部门", "md", IO, b("dept_name", "gross_profit"), "上月"),
    C("### 广告\n- 时间：近7天\n- 指标：`广告花费`\n- 维度：`广告活动`", "md", "A", b("campaign_name", "ad_spend"), "近7天"),
    C("1. 平台：`Walmart`\n2. 时间：上个月\n3. 看：订单量", "md", IO, t("orders", WMT), "上月"),
    C("`HX-UK-01` 上周 **销量**？", "md", IO, t("order_qty", ch("HX-UK-01")), "上周"),
    C("## 库存\n各仓 **可售库存**，从多到少", "md", "V", s("available_qty", "warehouse_name", order=DESC), NOW),
    C("**ACOS** by `国家`，上个月", "md", "A", rk(ACOS, "country_name"), "上月"),
    C("- 品牌：`北岸`、`Aurora`\n- 对比：上月销售额", "md", IO, among("brand_name", ["北岸", "Aurora"]), "上月"),
    C("> 近30天 **毛利率** 多少", "md", "O", rk(MARGIN), "近30天"),
    C("`SP-智能台灯-自动` 上个月 **点击量** 和 **曝光量**", "md", "A",
      many(["clicks", "impressions"], None, eq("campaign_name", "SP-智能台灯-自动")), "上月"),
    C("**感恩节** 当天 `美国` 的 **订单量**", "md", IO, t("orders", US), "感恩节"),
    C("- 时间：上上周\n- 维度：`销售小组`\n- 指标：销售额\n- 排序：降序", "md", IO,
      b("team_name", "price", order=DESC), "上上周"),
    C("|指标|时间|\n|---|---|\n|销量|昨天|", "md", IO, t("order_qty"), "昨天"),
    C("**ROAS** 上周多少？", "md"),
    C("### 问题\n上个月 `法国` 站销售额", "md"),
    C("**数据**\n\n看一下", "md"),

    # --- an anxious or venting seller
    C("完了完了，上个月毛利是不是崩了😭 到底多少啊", "vent", IO, t("gross_profit"), "上月"),
    C("急死了！！美国站昨天怎么才这么点单，到底几单", "vent", IO, t("orders", US), "昨天"),
    C("老板要骂人了，上周广告费是不是花超了，赶紧给我个数", "vent", IOA, win="上周", **ad()),
    C("救命，德国站最近一周卖了多少件啊，感觉好惨", "vent", IO, t("order_qty", DE), "近7天"),
    C("心态崩了，TikTok上个月是不是没几单？订单量到底多少", "vent", IO, t("orders", TT), "上月"),
    C("烦死了 各仓在途到底还有多少 货怎么还没到", "vent", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("我真的慌，上个月哪个品牌毛利最低", "vent", IO, b("brand_name", "gross_profit", order=ASC, limit=1), "上月"),
    C("唉，这个月ACOS是不是又飙了，看下多少", "vent", "A", rk(ACOS), "本月"),
    C("完蛋，日本仓货是不是快卖完了，周转天数多少", "vent", "V", rk(TURNOVER, None, JP_WH, snapshot=True), NOW),
    C("太焦虑了，感恩节那天美国站到底卖了多少钱", "vent", IO, t("price", US), "感恩节"),
    C("崩溃，近30天卖得最差的5个渠道SKU是哪些", "vent", IO, b("sell_sku", "price", order=ASC, limit=5), "近30天"),
    C("压力好大 Q4到现在总销售额到底多少 给我个总数", "vent", IO, t("price"), "Q4..今天"),
    C("好担心二部啊，上个月二部毛利和销售额多少", "vent", IO, many(["gross_profit", "price"], None, eq("dept_name", "二部")),
      "上月"),
    C("呜呜呜 最近是不是完蛋了 到底咋样啊", "vent"),
    C("要疯了，上周转化率怎么掉成这样，多少", "vent"),
    C("天哪，上个月退货是不是很多，退货率多少", "vent"),

    # --- Chinese numerals and financial capitals
    C("二〇二六年十一月的销售额", "cnnum", IO, t("price"), "2026-11"),
    C("十一月二十号到十一月二十五号的订单量", "cnnum", IO, t("orders"), "11-20..11-25"),
    C("近三十天销量前十名的渠道SKU", "cnnum", IO, b("sell_sku", "order_qty", order=DESC, limit=10), "近30天"),
    C("第四季度到目前各国家的毛利", "cnnum", IO, b("country_name", "gross_profit"), "Q4..今天"),
    C("第叁季度销售额合计", "cnnum", IO, t("price"), "Q3"),
    C("九月初九重阳那天各部门销量", "cnnum", IO, b("dept_name", "order_qty"), "重阳"),
    C("上个月中旬的广告点击", "cnnum", "A", t("clicks"), "上月中旬"),
    C("上个月销售额前三名的品牌", "cnnum", IO, b("brand_name", "price", order=DESC, limit=3), "上月"),
    C("近七天每天的广告花费", "cnnum", IOA, win="近7天", **ad(dim="date_id")),
    C("十月一号到十月七号各平台的销量", "cnnum", IO, b("platform_name", "order_qty"), "10-01..10-07"),
    C("九月份到十一月份每个月的毛利", "cnnum", IO, b("month_id", "gross_profit"), "9月..11月"),
    C("近九十天的毛利率", "cnnum", "O", rk(MARGIN), "近90天"),
    C("十一月上旬美国站销售额", "cnnum", IO, t("price", US), "11月上旬"),
    C("拾月份毛利合计", "cnnum", IO, t("gross_profit"), "10月"),
    C("近两周ACOS最低的三个广告组", "cnnum", "A", rk(ACOS, "ad_group_name", order=ASC, limit=3), "近14天"),
    C("销量一百件以上的渠道SKU有哪些", "cnnum"),
    C("三部上个月销售额多少，四部呢", "cnnum"),
    C("贰仟元以上的订单有几个", "cnnum"),

    # --- a Hubei/Hunan-flavoured boss
    C("上个月卖了几多钱咯", "hubei", IO, t("price"), "上月"),
    C("这个星期单子么样，几多单", "hubei", IO, t("orders"), "本周"),
    C("日本那边上个月赚了几多", "hubei", IO, t("gross_profit", JP), "上月"),
    C("广告费上个月搞了几多", "hubei", IOA, win="上月", **ad()),
    C("哪个品牌上周卖得蛮好咯，最好的那个", "hubei", IO, b("brand_name", "price", order=DESC, limit=1), "上周"),
    C("德国站冇得单子了吧，近七天几多单", "hubei", IO, t("orders", DE), "近7天"),
    C("各个仓还有几多货可以卖，晓得不", "hubei", "V", s("available_qty", "warehouse_name"), NOW),
    C("么样搞的，上周毛利率几多", "hubei", "O", rk(MARGIN), "上周"),
    C("你跟我看下子，上个月各部门卖了几多钱", "hubei", IO, b("dept_name", "price"), "上月"),
    C("沃尔玛跟TikTok上个月哪个卖得多些", "hubei", IO, among("platform_name", ["Walmart", "TikTok"], "order_qty"),
      "上月"),
    C("要得，再看下上上周美国的销量", "hubei", IO, t("order_qty", US), "上上周"),
    C("上个礼拜五卖了几多钱", "hubei", IO, t("price"), "上周五"),
    C("近三十天每天卖几多钱", "hubei", IO, b("date_id", "price"), "近30天"),
    C("这个月广告花得蛮凶，哪个活动花得最多", "hubei", "A", b("campaign_name", "ad_spend", order=DESC, limit=1), "本月"),
    C("那个东西卖得么样", "hubei"),
    C("上个月搞么斯了，法国那边几多钱", "hubei"),
    C("ROAS几多，晓得不", "hubei"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = frozenset(c.question for c in HALF_B_CASES)

# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on.
NEEDLESS_ASKS = {
}

# The wrong answers this set found, not mended yet, each with its cause.
WRONG_ANSWERS = {
}

DAYS14 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout14_cases", days, folder)


if __name__ == "__main__":
    main("heldout14_cases", DAYS14, HALF_B)
