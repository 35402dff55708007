"""A third set of operator questions, written apart from the planner's code
and from the other tables, in seven voices: an Amazon US operator, a TikTok
shop seller, an ads specialist, a warehouse planner, a finance person, an
English-speaking manager (English and mixed Chinese-English) and a boss
typing on a phone (short, slipped keys, no punctuation). The questions were
written from the sample catalogue's labels and the sample database's values
only, each answerable one with its SQL over that database written from the
question, in journey_cases' conventions (tables I, O, V, A; {t}, {d}, {w},
{e}; {rate} for several currencies; windows from journey_cases.window). A
comparison (环比, 同比, vs last month) is judged on its current period. A
question without SQL must come back asked: a metric the catalogue has no
field for, a value that does not exist, a condition on an aggregated
metric, a window wholly after today, a question too vague or with two
readings equally likely.

    python3 heldout3_cases.py            # the table at the reference days
    python3 heldout3_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

P, QTY, ORD, GP = "SUM(price) AS price", "SUM(order_qty) AS order_qty", "SUM(orders) AS orders", "SUM(gross_profit) AS gross_profit"
ADF, SPEND = "SUM(advertising_fee) AS advertising_fee", "SUM(ad_spend) AS ad_spend"
IMP, CLK, AORD, ASALES = ("SUM(impressions) AS impressions", "SUM(clicks) AS clicks", "SUM(ad_orders) AS ad_orders",
                          "SUM(ad_sales) AS ad_sales")
AVAIL, INB, INV = "SUM(available_qty) AS available_qty", "SUM(inbound_qty) AS inbound_qty", "SUM(inventory_qty) AS inventory_qty"
ORIG = "SUM(price_original) AS price_original"
IO, IOA = "IO", "IOA"


def Q(cols, cond="", by="", order="", n=0, snap=False):
    """SELECT [by,] cols over the window (or its last day, a snapshot), filtered by cond,
    grouped by by, ordered on the first metric (ASC/DESC) and limited to n rows."""
    days = "date_id = '{e}'" if snap else "{w}"
    text = f"SELECT {by + ', ' if by else ''}{cols} FROM {{t}} WHERE {{d}} AND {days}"
    text += f" AND {cond}" if cond else ""
    text += f" GROUP BY {by}" if by else ""
    text += f" ORDER BY {len(by.split(',')) + 1 if by else 1} {order}" if order else ""
    return text + (f" LIMIT {n}" if n else "")


def conv(metric, rate):
    """An amount in another currency (the service converts each row by its own rate)."""
    return f"SUM({metric} / {rate}) AS {metric}"


def AD(cond="", by="", order="", n=0):
    """Ad spend as each dataset names it: 广告费 on I and O, 广告花费 on A."""
    return dict(sql=Q(ADF, cond, by, order, n), A=Q(SPEND, cond, by, order, n))


def eq(field, value):
    return f"{field} = '{value}'"


def among(field, *values):
    return f"{field} IN ({', '.join(repr(v) for v in values)})"


US, DE, JP, UK, CA = (eq("country_name", c) for c in ("美国", "德国", "日本", "英国", "加拿大"))
TT, TEMU, WALMART = eq("platform_name", "TikTok"), eq("platform_name", "Temu"), eq("platform_name", "Walmart")
AMZ_US = f"{AMAZON} AND {US}"
A_ = "A"

# ------------------------------------------------------------------ an Amazon US operator
AMZ = [
    C("美国站亚马逊昨天卖了多少钱", "amz", IO, Q(P, AMZ_US), "昨天"),
    C("亚马逊美国上周一共出了多少单", "amz", IO, Q(ORD, AMZ_US), "上周"),
    C("HX-US-01 近两周销量多少", "amz", IO, Q(QTY, eq("channel_name", "HX-US-01")), "近14天"),
    C("HX-US-01和HX-US-02上周各卖了多少钱", "amz", IO, Q(P, among("channel_name", "HX-US-01", "HX-US-02"), "channel_name"), "上周"),
    C("VC那边上个月毛利多少", "amz", IO, Q(GP, eq("platform_name", "Amazon-VC")), "上月"),
    C("近30天 Amazon-SC 和 Amazon-VC 的销售额对比一下", "amz", IO, Q(P, among("platform_name", "Amazon-SC", "Amazon-VC"), "platform_name"), "近30天"),
    C("美国站各品牌近14天销售额", "amz", IO, Q(P, US, "brand_name"), "近14天"),
    C("美国站上周销量前10的SKU", "amz", IO, Q(QTY, US, "sell_sku", "DESC", 10), "上周"),
    C("上周美国亚马逊销量最低的5个渠道SKU", "amz", IO, Q(QTY, AMZ_US, "sell_sku", "ASC", 5), "上周"),
    C("黑五那天美国站销售额是多少", "amz", IO, Q(P, US), "黑五"),
    C("黑五到网一美国站一共卖了多少美金", "amz", IO, Q(conv("price", USD), US), "黑五..网一"),
    C("感恩节当天亚马逊美国站的订单量", "amz", IO, Q(ORD, AMZ_US), "感恩节"),
    C("感恩节那周美国站每天的销售额", "amz", IO, Q(P, US, "date_id"), "感恩节那周"),
    C("美国亚马逊上周每天的订单量列一下", "amz", IO, Q(ORD, AMZ_US, "date_id"), "上周"),
    C("美国站近7天广告费花了多少", "amz", IOA, win="近7天", **AD(US)),
    C("美国站上个月广告花费按广告活动拆开看", "amz", A_, Q(SPEND, US, "campaign_name"), "上月"),
    C("美国站上周的ACOS", "amz", A_, Q(ACOS, US), "上周"),
    C("B0AJCDKYJN 近30天花了多少广告费", "amz", A_, Q(SPEND, eq("asin", "B0AJCDKYJN")), "近30天"),
    C("美国站每个ASIN近两周的点击量", "amz", A_, Q(CLK, US, "asin"), "近14天"),
    C("美国站上周曝光最高的3个广告组", "amz", A_, Q(IMP, US, "ad_group_name", "DESC", 3), "上周"),
    C("美西FBA仓现在可售库存多少", "amz", "V", Q(AVAIL, eq("warehouse_name", "美西FBA仓"), snap=True), "当前快照"),
    C("美西FBA仓在途还有多少", "amz", "V", Q(INB, eq("warehouse_name", "美西FBA仓"), snap=True), "当前快照"),
    C("美国站现在的库存周转天数", "amz", "V", Q(TURNOVER, US, snap=True), "当前快照"),
    C("美国站 month to date 销售额", "amz", IO, Q(P, US), "本月"),
    C("美国亚马逊今年到现在的毛利", "amz", IO, Q(GP, AMZ_US), "今年"),
    C("亚马逊美国站上周五卖了多少钱", "amz", IO, Q(P, AMZ_US), "上周五"),
    C("上个月美国站毛利最高的5个SKU", "amz", IO, Q(GP, US, "sell_sku", "DESC", 5), "上月"),
    C("美国站除了沃尔玛以外上周的销售额", "amz", IO, Q(P, f"{US} AND platform_name <> 'Walmart'"), "上周"),
    C("美国站每个平台近30天的销量", "amz", IO, Q(QTY, US, "platform_name"), "近30天"),
    C("一部-A组上周销售额多少", "amz", IO, Q(P, eq("team_name", "一部-A组")), "上周"),
    C("美国站上周销售额环比怎么样", "amz", IO, Q(P, US), "上周"),
    C("美国站这个月销售额同比去年", "amz", IO, Q(P, US), "本月"),
    C("美国亚马逊这个月按周看订单量", "amz", IO, Q(ORD, AMZ_US, "week_id"), "本月"),
    C("美国站12月每天的销量", "amz", IO, Q(QTY, US, "date_id"), "12月"),
    C("圣诞节当天美国站卖了多少钱", "amz", IO, Q(P, US), "12-25..12-25"),
    C("平安夜到今天美国亚马逊的销量", "amz", IO, Q(QTY, AMZ_US), "12-24..今天"),
    C("HX-US-02 上个月下旬的销售额", "amz", IO, Q(P, eq("channel_name", "HX-US-02")), "上月下旬"),
    C("美国站上周销售额、销量、订单量都给我", "amz", IO, Q(f"{P}, {QTY}, {ORD}", US), "上周"),
    # asked back
    C("美国站上周的ROAS是多少", "amz"),
    C("亚马逊美国近7天的转化率", "amz"),
    C("美国站这个月的客单价", "amz"),
    C("墨西哥站上个月的销售额", "amz"),
    C("美国站上个月退货率高不高", "amz"),
    C("上个月销售额超过5万的SKU有哪些", "amz"),
    C("美国站明天能卖多少", "amz"),
    C("美国站的Buy Box占比多少", "amz"),
    C("美国站上周的sessions有多少", "amz"),
    C("上周哪个listing的评分掉了", "amz"),
]

# ------------------------------------------------------------------ a TikTok shop seller
TIK = [
    C("TikTok近7天出了几单", "tt", IO, Q(ORD, TT), "近7天"),
    C("tiktok上周卖了多少钱", "tt", IO, Q(P, TT), "上周"),
    C("TT-US-01 近7天销量", "tt", IO, Q(QTY, eq("channel_name", "TT-US-01")), "近7天"),
    C("我们tiktok店上个月毛利有多少", "tt", IO, Q(GP, TT), "上月"),
    C("TikTok 各个SKU近30天的销量，从高到低排", "tt", IO, Q(QTY, TT, "sell_sku", "DESC"), "近30天"),
    C("TikTok上周销量最高的三个SKU", "tt", IO, Q(QTY, TT, "sell_sku", "DESC", 3), "上周"),
    C("tiktok和temu上个月谁卖的钱多", "tt", IO, Q(P, among("platform_name", "TikTok", "Temu"), "platform_name"), "上月"),
    C("tiktok上个月每天的订单量", "tt", IO, Q(ORD, TT, "date_id"), "上月"),
    C("TT上周末两天卖了多少钱", "tt", IO, Q(P, TT), "上周末"),
    C("黑五TikTok出了多少单", "tt", IO, Q(ORD, TT), "黑五"),
    C("网一那天tiktok的销售额", "tt", IO, Q(P, TT), "网一"),
    C("tiktok近30天广告费花了多少", "tt", IO, Q(ADF, TT), "近30天"),
    C("TikTok上个月的毛利率", "tt", "O", Q(MARGIN, TT), "上月"),
    C("十二部-A组近14天销售额", "tt", IO, Q(P, eq("team_name", "十二部-A组")), "近14天"),
    C("TikTok上个月按销售人员看销售额", "tt", "O", Q(P, TT, "team_username"), "上月"),
    C("TikTok上个月卖了多少美元", "tt", IO, Q(conv("price", USD), TT), "上月"),
    C("TK店上季度销售额", "tt", IO, Q(P, TT), "上季度"),
    C("美国站上周二卖了几件", "tt", IO, Q(QTY, US), "上周二"),
    C("tiktok 11月下旬销量怎么样", "tt", IO, Q(QTY, TT), "11月下旬"),
    C("双11当天美国站卖了多少钱", "tt", IO, Q(P, US), "11-11..11-11"),
    C("双十二那天总订单量", "tt", IO, Q(ORD), "12-12..12-12"),
    C("TikTok 柯洛森这个品牌近30天的销售额", "tt", IO, Q(P, f"{TT} AND {eq('brand_name', '柯洛森')}"), "近30天"),
    C("TikTok近30天除了TT-US-01-1001其他SKU一共卖了多少件", "tt", IO, Q(QTY, f"{TT} AND sell_sku <> 'TT-US-01-1001'"), "近30天"),
    C("tiktok上个月按周看销量", "tt", IO, Q(QTY, TT, "week_id"), "上月"),
    C("tiktok每个开发近30天的销售额", "tt", "O", Q(P, TT, "develop_username"), "近30天"),
    C("TikTok上个月销售额环比", "tt", IO, Q(P, TT), "上月"),
    C("TT-US-01-2001上个月卖了多少件", "tt", IO, Q(QTY, eq("sell_sku", "TT-US-01-2001")), "上月"),
    C("tiktok 上上周的销售额和毛利", "tt", IO, Q(f"{P}, {GP}", TT), "上上周"),
    C("Temu和TikTok近7天订单量分别多少", "tt", IO, Q(ORD, among("platform_name", "Temu", "TikTok"), "platform_name"), "近7天"),
    C("TikTok上个月销售额原币", "tt", "O", Q(ORIG, TT, "currency"), "上月"),
    # asked back
    C("tiktok直播间上周带了多少货", "tt"),
    C("TikTok上个月的达人佣金是多少", "tt"),
    C("tiktok上周的退款金额", "tt"),
    C("Shein上个月卖了多少", "tt"),
    C("tiktok近7天客单价", "tt"),
    C("TikTok哪个短视频带的单最多", "tt"),
    C("tk店这个月咋样", "tt"),
    C("tiktok上个月的GPM多少", "tt"),
    C("TikTok销售额低于1万的SKU", "tt"),
]

# ------------------------------------------------------------------ an ads specialist
ADS = [
    C("上周每个广告活动分别花了多少", "ads", A_, Q(SPEND, by="campaign_name"), "上周"),
    C("近7天ACOS最高的5个广告活动", "ads", A_, Q(ACOS, by="campaign_name", order="DESC", n=5), "近7天"),
    C("上个月各国家的CPC", "ads", A_, Q(CPC, by="country_name"), "上月"),
    C("SP-露营灯-自动 上周花了多少", "ads", A_, Q(SPEND, eq("campaign_name", "SP-露营灯-自动")), "上周"),
    C("降噪耳机-核心词这个广告组近30天的点击", "ads", A_, Q(CLK, eq("ad_group_name", "降噪耳机-核心词")), "近30天"),
    C("SP-蓝牙耳机-手动上个月ACOS多少", "ads", A_, Q(ACOS, eq("campaign_name", "SP-蓝牙耳机-手动")), "上月"),
    C("德国站上周广告销售额", "ads", A_, Q(ASALES, DE), "上周"),
    C("日本站近14天的广告订单量", "ads", A_, Q(AORD, JP), "近14天"),
    C("英国站上个月广告曝光量", "ads", A_, Q(IMP, UK), "上月"),
    C("上周整体的广告花费、点击量和曝光量", "ads", A_, Q(f"{SPEND}, {CLK}, {IMP}"), "上周"),
    C("上个月每个ASIN的广告销售额排名", "ads", A_, Q(ASALES, by="asin", order="DESC"), "上月"),
    C("近30天花费最少的3个广告组", "ads", A_, Q(SPEND, by="ad_group_name", order="ASC", n=3), "近30天"),
    C("上周每天的广告花费走势", "ads", IOA, win="上周", **AD(by="date_id")),
    C("黑五到网一期间广告花费一共多少", "ads", IOA, win="黑五..网一", **AD()),
    C("感恩节那周的ACOS", "ads", A_, Q(ACOS), "感恩节那周"),
    C("二部上个月广告花费", "ads", IOA, win="上月", **AD(eq("dept_name", "二部"))),
    C("近7天的CPC", "ads", A_, Q(CPC), "近7天"),
    C("Q3的ACOS是多少", "ads", A_, Q(ACOS), "Q3"),
    C("本月至今广告销售额折合多少美元", "ads", A_, Q(conv("ad_sales", USD)), "本月"),
    C("上周按广告组看ACOS", "ads", A_, Q(ACOS, by="ad_group_name"), "上周"),
    C("美国站上个月广告花费和广告销售额", "ads", A_, Q(f"{SPEND}, {ASALES}", US), "上月"),
    C("B07WRJQLPQ近14天的曝光和点击", "ads", A_, Q(f"{IMP}, {CLK}", eq("asin", "B07WRJQLPQ")), "近14天"),
    C("户外水壶-长尾词上周花费多少", "ads", A_, Q(SPEND, eq("ad_group_name", "户外水壶-长尾词")), "上周"),
    C("11月上旬的广告订单量", "ads", A_, Q(AORD), "11月上旬"),
    C("上个月哪个国家的ACOS最低", "ads", A_, Q(ACOS, by="country_name", order="ASC", n=1), "上月"),
    C("各部门上周的广告费", "ads", IOA, win="上周", **AD(by="dept_name")),
    C("近30天广告订单最多的ASIN", "ads", A_, Q(AORD, by="asin", order="DESC", n=1), "近30天"),
    C("上个月每周的广告花费", "ads", IOA, win="上月", **AD(by="week_id")),
    C("SP-智能台灯-品牌 和 SP-智能台灯-自动 上周的花费对比", "ads", A_,
      Q(SPEND, among("campaign_name", "SP-智能台灯-品牌", "SP-智能台灯-自动"), "campaign_name"), "上周"),
    C("德国站上个月的广告花费按欧元算", "ads", IOA, Q(conv("advertising_fee", EUR), DE), "上月", A=Q(conv("ad_spend", EUR), DE)),
    C("上周广告销售额最高的广告活动是哪个", "ads", A_, Q(ASALES, by="campaign_name", order="DESC", n=1), "上周"),
    C("近7天每个国家的点击量和花费", "ads", A_, Q(f"{CLK}, {SPEND}", by="country_name"), "近7天"),
    C("SP-车载充电器-手动上周ACOS环比", "ads", A_, Q(ACOS, eq("campaign_name", "SP-车载充电器-手动")), "上周"),
    # asked back
    C("上周的点击率CTR多少", "ads"),
    C("近7天广告转化率", "ads"),
    C("按广告活动看上个月的ROAS", "ads"),
    C("上个月的TACOS", "ads"),
    C("ACOS超过30%的广告活动有哪些", "ads"),
    C("上周花费大于1000的广告组", "ads"),
    C("SP-投影仪-自动 上周花了多少", "ads"),
    C("SB品牌广告上周花费", "ads"),
    C("搜索结果顶部广告位的表现怎么样", "ads"),
    C("耳机的广告花费上周多少", "ads"),
    C("上周广告的CVR", "ads"),
    C("上周哪些搜索关键词花费最高", "ads"),
    C("广告费占销售额的比例", "ads"),
]

# ------------------------------------------------------------------ a warehouse planner
WH = [
    C("现在各仓库的可售库存", "wh", "V", Q(AVAIL, by="warehouse_name", snap=True), "当前快照"),
    C("各仓库在途库存有多少", "wh", "V", Q(INB, by="warehouse_name", snap=True), "当前快照"),
    C("德国FBA仓可售库存", "wh", "V", Q(AVAIL, eq("warehouse_name", "德国FBA仓"), snap=True), "当前快照"),
    C("ED-2001 现在可售多少", "wh", "V", Q(AVAIL, eq("ed_sku", "ED-2001"), snap=True), "当前快照"),
    C("每个公司SKU的库存周转天数", "wh", "V", Q(TURNOVER, by="ed_sku", snap=True), "当前快照"),
    C("周转天数最长的3个SKU", "wh", "V", Q(TURNOVER, by="ed_sku", order="DESC", n=3, snap=True), "当前快照"),
    C("PMC-20 的可售库存", "wh", "V", Q(AVAIL, eq("pmc_code", "PMC-20"), snap=True), "当前快照"),
    C("按物控编码看在途库存", "wh", "V", Q(INB, by="pmc_code", snap=True), "当前快照"),
    C("上个月底的可售库存总数", "wh", "V", Q(AVAIL, snap=True), "上月"),
    C("上周日的可售库存快照", "wh", "V", Q(AVAIL, snap=True), "上周日"),
    C("日本FBA仓的库存周转天数", "wh", "V", Q(TURNOVER, eq("warehouse_name", "日本FBA仓"), snap=True), "当前快照"),
    C("各国家的可售库存和在途库存", "wh", "V", Q(f"{AVAIL}, {INB}", by="country_name", snap=True), "当前快照"),
    C("一部现在的可售库存", "wh", "V", Q(AVAIL, eq("dept_name", "一部"), snap=True), "当前快照"),
    C("昨天英国仓的在途库存", "wh", "V", Q(INB, eq("warehouse_name", "英国FBA仓"), snap=True), "昨天"),
    C("11月30号的在途库存是多少", "wh", "V", Q(INB, snap=True), "11-30..11-30"),
    C("除了美西FBA仓，其他仓的可售库存合计", "wh", "V", Q(AVAIL, "warehouse_name <> '美西FBA仓'", snap=True), "当前快照"),
    C("可售库存最多的5个SKU", "wh", "V", Q(AVAIL, by="ed_sku", order="DESC", n=5, snap=True), "当前快照"),
    C("现在每个部门的库存周转天数", "wh", "V", Q(TURNOVER, by="dept_name", snap=True), "当前快照"),
    C("加拿大仓可售库存和在途库存", "wh", "V", Q(f"{AVAIL}, {INB}", eq("warehouse_name", "加拿大FBA仓"), snap=True), "当前快照"),
    C("按渠道看现在的库存", "wh", "O", Q(INV, by="channel_name", snap=True), "当前快照"),
    C("上个月底各仓库的可售库存", "wh", "V", Q(AVAIL, by="warehouse_name", snap=True), "上月"),
    C("美国的在途库存有多少", "wh", "V", Q(INB, US, snap=True), "当前快照"),
    C("日本和德国仓的可售库存各多少", "wh", "V",
      Q(AVAIL, among("warehouse_name", "日本FBA仓", "德国FBA仓"), "warehouse_name", snap=True), "当前快照"),
    C("可售库存最少的两个仓库", "wh", "V", Q(AVAIL, by="warehouse_name", order="ASC", n=2, snap=True), "当前快照"),
    C("ED-3002在各仓库的可售库存", "wh", "V", Q(AVAIL, eq("ed_sku", "ED-3002"), "warehouse_name", snap=True), "当前快照"),
    C("上周五的在途库存按国家", "wh", "V", Q(INB, by="country_name", snap=True), "上周五"),
    C("库存周转天数按物控编码排一下，高的在前", "wh", "V", Q(TURNOVER, by="pmc_code", order="DESC", snap=True), "当前快照"),
    # asked back
    C("安全库存是多少", "wh"),
    C("哪些SKU需要补货", "wh"),
    C("周转天数超过60天的SKU", "wh"),
    C("澳洲仓现在的可售库存", "wh"),
    C("上个月的仓储费", "wh"),
    C("现在库存金额有多少", "wh"),
    C("断货的SKU有几个", "wh"),
    C("海运在途和空运在途分别多少", "wh"),
    C("FBM仓的可售库存", "wh"),
]

# ------------------------------------------------------------------ a finance person
FIN = [
    C("今年累计销售额是多少", "fin", IO, Q(P), "今年"),
    C("上个月的毛利总额", "fin", IO, Q(GP), "上月"),
    C("上个季度的毛利率", "fin", "O", Q(MARGIN), "上季度"),
    C("各部门上个月的销售额和毛利", "fin", IO, Q(f"{P}, {GP}", by="dept_name"), "上月"),
    C("上个月各国家的毛利率", "fin", "O", Q(MARGIN, by="country_name"), "上月"),
    C("Q3营业额多少", "fin", IO, Q(P), "Q3"),
    C("7月1号到12月31号的销售额", "fin", IO, Q(P), "07-01..12-31"),
    C("上个月按币种看原币销售额", "fin", "O", Q(ORIG, by="currency"), "上月"),
    C("上个月销售额折美元", "fin", IO, Q(conv("price", USD)), "上月"),
    C("上个月销售额人民币和美元各是多少", "fin", IO, Q("SUM(price / {rate}) AS price"), "上月"),
    C("本季度到目前的毛利", "fin", IO, Q(GP), "本季度"),
    C("各品牌今年的毛利", "fin", IO, Q(GP, by="brand_name"), "今年"),
    C("今年每个月的销售额", "fin", IO, Q(P, by="month_id"), "今年"),
    C("去年12月的销售额", "fin", IO, Q(P), "去年12月"),
    C("11月各部门销售额", "fin", IO, Q(P, by="dept_name"), "11月"),
    C("项目九部上个月毛利多少", "fin", IO, Q(GP, eq("dept_name", "项目九部")), "上月"),
    C("十二部和三部近30天的毛利对比", "fin", IO, Q(GP, among("dept_name", "十二部", "三部"), "dept_name"), "近30天"),
    C("上个月广告费总共多少", "fin", IOA, win="上月", **AD()),
    C("上个月各渠道的原币销售额", "fin", "O", Q(ORIG, by="channel_name, currency"), "上月"),
    C("10月到12月的销售额", "fin", IO, Q(P), "10月..12月"),
    C("上个月英国站销售额换成英镑", "fin", IO, Q(conv("price", GBP), UK), "上月"),
    C("以欧元计德国站上个月的销售额", "fin", IO, Q(conv("price", EUR), DE), "上月"),
    C("日本站上个月销售额用日元显示", "fin", IO, Q(conv("price", JPY), JP), "上月"),
    C("年初至今各部门毛利", "fin", IO, Q(GP, by="dept_name"), "今年"),
    C("上个月毛利最低的部门", "fin", IO, Q(GP, by="dept_name", order="ASC", n=1), "上月"),
    C("上个月每周的毛利", "fin", IO, Q(GP, by="week_id"), "上月"),
    C("今年每个月的毛利率", "fin", "O", Q(MARGIN, by="month_id"), "今年"),
    C("近90天的销售额", "fin", IO, Q(P), "近90天"),
    C("上上个月毛利总共多少", "fin", IO, Q(GP), "上上月"),
    C("12月1日到12月15日的销售额", "fin", IO, Q(P), "12-01..12-15"),
    C("2026年10月的毛利", "fin", IO, Q(GP), "2026-10"),
    C("国庆黄金周期间的销售额", "fin", IO, Q(P), "10-01..10-07"),
    C("中秋节当天的销售额", "fin", IO, Q(P), "中秋"),
    C("上个月各销售小组的毛利，从高到低", "fin", IO, Q(GP, by="team_name", order="DESC"), "上月"),
    C("本季度各国家的销售额，美元和欧元两种口径", "fin", IO, Q("SUM(price / {rate}) AS price", by="country_name"), "本季度"),
    C("上个月广告费和毛利分别是多少", "fin", IO, Q(f"{ADF}, {GP}"), "上月"),
    # asked back
    C("上个月的净利润", "fin"),
    C("上个月退款总额", "fin"),
    C("上个月的费用率", "fin"),
    C("今年交了多少税", "fin"),
    C("应收账款还有多少没回", "fin"),
    C("毛利超过10万的部门有哪些", "fin"),
    C("上个月的采购成本", "fin"),
    C("上个月的ROI", "fin"),
    C("毛利率低于20%的渠道", "fin"),
]

# ------------------------------------------------------------------ an English-speaking manager
EN = [
    C("What were total sales last week?", "en", IO, Q(P), "上周"),
    C("sales by country last month", "en", IO, Q(P, by="country_name"), "上月"),
    C("Top 5 SKUs by units sold in the last 30 days", "en", IO, Q(QTY, by="sell_sku", order="DESC", n=5), "近30天"),
    C("How many orders did we get yesterday", "en", IO, Q(ORD), "昨天"),
    C("gross profit MTD", "en", IO, Q(GP), "本月"),
    C("revenue YTD by department", "en", IO, Q(P, by="dept_name"), "今年"),
    C("Show me ACOS by campaign for last week", "en", A_, Q(ACOS, by="campaign_name"), "上周"),
    C("What's our CPC in Germany last month?", "en", A_, Q(CPC, DE), "上月"),
    C("Black Friday sales in the US", "en", IO, Q(P, US), "黑五"),
    C("Cyber Monday orders", "en", IO, Q(ORD), "网一"),
    C("Thanksgiving week revenue by platform", "en", IO, Q(P, by="platform_name"), "感恩节那周"),
    C("Q3 gross margin", "en", "O", Q(MARGIN), "Q3"),
    C("last quarter sales by brand", "en", IO, Q(P, by="brand_name"), "上季度"),
    C("available stock by warehouse right now", "en", "V", Q(AVAIL, by="warehouse_name", snap=True), "当前快照"),
    C("inbound inventory for the UK warehouse", "en", "V", Q(INB, eq("warehouse_name", "英国FBA仓"), snap=True), "当前快照"),
    C("turnover days by SKU", "en", "V", Q(TURNOVER, by="ed_sku", snap=True), "当前快照"),
    C("ad spend in the last 14 days", "en", IOA, win="近14天", **AD()),
    C("sales in USD last month", "en", IO, Q(conv("price", USD)), "上月"),
    C("Walmart sales excluding Canada last month", "en", IO, Q(P, f"{WALMART} AND country_name <> '加拿大'"), "上月"),
    C("Which channel sold the least last week?", "en", IO, Q(QTY, by="channel_name", order="ASC", n=1), "上周"),
    C("daily sales for last week", "en", IO, Q(P, by="date_id"), "上周"),
    C("weekly orders this month", "en", IO, Q(ORD, by="week_id"), "本月"),
    C("Christmas Day sales", "en", IO, Q(P), "12-25..12-25"),
    C("sales from Dec 1 to today", "en", IO, Q(P), "12-01..今天"),
    C("monthly revenue this year", "en", IO, Q(P, by="month_id"), "今年"),
    C("clicks and impressions for B0Z1UNCNF2 last month", "en", A_, Q(f"{CLK}, {IMP}", eq("asin", "B0Z1UNCNF2")), "上月"),
    C("top 3 ad groups by ad sales last month", "en", A_, Q(ASALES, by="ad_group_name", order="DESC", n=3), "上月"),
    C("上个月销售额 by team", "en", IO, Q(P, by="team_name"), "上月"),
    C("last week 的 GMV", "en", IO, Q(P), "上周"),
    C("上个月 revenue breakdown by channel", "en", IO, Q(P, by="channel_name"), "上月"),
    C("一部 last month gross profit", "en", IO, Q(GP, eq("dept_name", "一部")), "上月"),
    C("这个月 sales vs last month", "en", IO, Q(P), "本月"),
    C("units sold per developer last month", "en", "O", Q(QTY, by="develop_username"), "上月"),
    C("sales rep ranking by revenue last month", "en", "O", Q(P, by="team_username", order="DESC"), "上月"),
    C("orders last Saturday", "en", IO, Q(ORD), "上周六"),
    C("stock on hand in Japan", "en", "V", Q(AVAIL, JP, snap=True), "当前快照"),
    C("past 7 days sales, TikTok vs Temu", "en", IO, Q(P, among("platform_name", "TikTok", "Temu"), "platform_name"), "近7天"),
    C("gross profit by country for Q4 so far", "en", IO, Q(GP, by="country_name"), "Q4"),
    C("UK sales in GBP last week", "en", IO, Q(conv("price", GBP), UK), "上周"),
    C("ad spend by country last week", "en", IOA, win="上周", **AD(by="country_name")),
    # asked back
    C("What's our ROAS last month?", "en"),
    C("conversion rate by campaign", "en"),
    C("return rate for TikTok", "en"),
    C("average order value last week", "en"),
    C("How are we doing?", "en"),
    C("sales in France last month", "en"),
    C("campaigns with ACOS above 25%", "en"),
    C("next week's sales", "en"),
    C("What's our market share in the US?", "en"),
    C("SKUs that sold more than 100 units last week", "en"),
]

# ------------------------------------------------------------------ a boss typing on a phone
BOSS = [
    C("昨天销售额多少", "boss", IO, Q(P), "昨天"),
    C("上周毛利多少", "boss", IO, Q(GP), "上周"),
    C("这个月订单量", "boss", IO, Q(ORD), "本月"),
    C("今年卖了多少钱", "boss", IO, Q(P), "今年"),
    C("上月各部门业绩", "boss", IO, Q(P, by="dept_name"), "上月"),
    C("上月哪个部门最赚钱", "boss", IO, Q(GP, by="dept_name", order="DESC", n=1), "上月"),
    C("上周销售额按国家", "boss", IO, Q(P, by="country_name"), "上周"),
    C("近7天销量", "boss", IO, Q(QTY), "近7天"),
    C("黑五卖了多少钱", "boss", IO, Q(P), "黑五"),
    C("上个月毛利律", "boss", "O", Q(MARGIN), "上月"),
    C("上周定单量", "boss", IO, Q(ORD), "上周"),
    C("上月消售额", "boss", IO, Q(P), "上月"),
    C("广告费上月多少", "boss", IOA, win="上月", **AD()),
    C("上个月sku销量前十", "boss", IO, Q(QTY, by="sell_sku", order="DESC", n=10), "上月"),
    C("日本上周销售额", "boss", IO, Q(P, JP), "上周"),
    C("一部上周业绩", "boss", IO, Q(P, eq("dept_name", "一部")), "上周"),
    C("美西仓可售还有多少", "boss", "V", Q(AVAIL, eq("warehouse_name", "美西FBA仓"), snap=True), "当前快照"),
    C("十二部上月毛利", "boss", IO, Q(GP, eq("dept_name", "十二部")), "上月"),
    C("上月北岸销售额", "boss", IO, Q(P, eq("brand_name", "北岸")), "上月"),
    C("今年每月销售额", "boss", IO, Q(P, by="month_id"), "今年"),
    C("上周每天单量", "boss", IO, Q(ORD, by="date_id"), "上周"),
    C("各店铺上周销售额", "boss", IO, Q(P, by="channel_name"), "上周"),
    C("上周tiktok卖多少钱", "boss", IO, Q(P, TT), "上周"),
    C("沃尔玛上个月销售额", "boss", IO, Q(P, WALMART), "上月"),
    C("加拿大站上月毛利", "boss", IO, Q(GP, CA), "上月"),
    C("现在周转天数", "boss", "V", Q(TURNOVER, snap=True), "当前快照"),
    C("英国站近30天广告费", "boss", IOA, win="近30天", **AD(UK)),
    C("上月销售额前三的sku", "boss", IO, Q(P, by="sell_sku", order="DESC", n=3), "上月"),
    C("上周末销售额", "boss", IO, Q(P), "上周末"),
    C("昨天订单", "boss", IO, Q(ORD), "昨天"),
    C("前天销售额", "boss", IO, Q(P), "前天"),
    C("大前天销量", "boss", IO, Q(QTY), "大前天"),
    C("12月销售额", "boss", IO, Q(P), "12月"),
    C("近两周毛利", "boss", IO, Q(GP), "近14天"),
    C("上个月毛利和销售额", "boss", IO, Q(f"{GP}, {P}"), "上月"),
    C("赵敏上月销售额", "boss", "O", Q(P, eq("team_username", "赵敏")), "上月"),
    C("钱进开发的品上月卖了多少钱", "boss", "O", Q(P, eq("develop_username", "钱进")), "上月"),
    C("德国上周卖了多少欧", "boss", IO, Q(conv("price", EUR), DE), "上周"),
    C("上周temu销量", "boss", IO, Q(QTY, TEMU), "上周"),
    C("感恩节销售额", "boss", IO, Q(P), "感恩节"),
    C("上月毛利 除了测试部", "boss", IO, Q(GP), "上月"),
    C("上周二部三部业绩各多少", "boss", IO, Q(P, among("dept_name", "二部", "三部"), "dept_name"), "上周"),
    # asked back
    C("最近咋样", "boss"),
    C("数据发我看看", "boss"),
    C("昨天转化咋样", "boss"),
    C("上月客单价", "boss"),
    C("法国站上月", "boss"),
    C("明天销售额", "boss"),
    C("下个月预计卖多少", "boss"),
    C("A组上周业绩", "boss"),
    C("那个渠道最近表现咋样", "boss"),
    C("看下", "boss"),
]

# ------------------------------------------------------------------ time words of every sort, in any voice
TIME = [
    C("上上周的订单量", "time", IO, Q(ORD), "上上周"),
    C("上周三卖了多少钱", "time", IO, Q(P), "上周三"),
    C("上周一的销量", "time", IO, Q(QTY), "上周一"),
    C("本周到目前的销售额", "time", IO, Q(P), "本周"),
    C("这周一到现在的毛利", "time", IO, Q(GP), "本周"),
    C("上月最后3天的销售额", "time", IO, Q(P), "上月末3天"),
    C("上个月上旬的订单量", "time", IO, Q(ORD), "上月上旬"),
    C("上个月中旬销量多少", "time", IO, Q(QTY), "上月中旬"),
    C("本月上旬的毛利", "time", IO, Q(GP), "本月上旬"),
    C("10月下旬的销售额", "time", IO, Q(P), "10月下旬"),
    C("9月的销量", "time", IO, Q(QTY), "9月"),
    C("11月份的广告费", "time", IOA, win="11月", **AD()),
    C("过去30天的订单量", "time", IO, Q(ORD), "近30天"),
    C("最近60天毛利", "time", IO, Q(GP), "近60天"),
    C("近3天的销售额", "time", IO, Q(P), "近3天"),
    C("11月20号到11月25号的销量", "time", IO, Q(QTY), "11-20..11-25"),
    C("2026年9月1日到2026年9月30日的订单量", "time", IO, Q(ORD), "2026-09-01..2026-09-30"),
    C("2026年8月的销售额", "time", IO, Q(P), "2026-08"),
    C("10月1号至今的销售额", "time", IO, Q(P), "10-01..今天"),
    C("11月1日以来的毛利", "time", IO, Q(GP), "11-01..今天"),
    C("万圣节当天的订单", "time", IO, Q(ORD), "10-31..10-31"),
    C("圣诞节到元旦这段时间的销售额", "time", IO, Q(P), "12-25..01-01"),
    C("元旦当天的营业额", "time", IO, Q(P), "01-01..01-01"),
    C("春节当天的销售额", "time", IO, Q(P), "春节"),
    C("大年初一的订单量", "time", IO, Q(ORD), "春节"),
    C("除夕那天的销量", "time", IO, Q(QTY), "除夕"),
    C("元宵节的销售额", "time", IO, Q(P), "元宵"),
    C("中秋那天的广告费", "time", IOA, win="中秋", **AD()),
    C("黑色星期五当天的毛利", "time", IO, Q(GP), "黑五"),
    C("Cyber Monday 当天的销售额", "time", IO, Q(P), "网一"),
    C("感恩节到网一的订单量", "time", IO, Q(ORD), "感恩节..网一"),
    C("这个季度到现在卖了多少钱", "time", IO, Q(P), "本季度"),
    C("上个季度的订单量", "time", IO, Q(ORD), "上季度"),
    C("第四季度的毛利", "time", IO, Q(GP), "Q4"),
    C("去年的销售额", "time", IO, Q(P), "去年"),
    C("去年11月的订单量", "time", IO, Q(ORD), "去年11月"),
    C("11月到2月的销售额", "time", IO, Q(P), "11月..2月"),
    C("YTD 的订单量", "time", IO, Q(ORD), "今年"),
    C("QTD gross profit", "time", IO, Q(GP), "本季度"),
    C("WTD 销售额", "time", IO, Q(P), "本周"),
    C("last 7 days 的销量", "time", IO, Q(QTY), "近7天"),
    C("yesterday 的毛利", "time", IO, Q(GP), "昨天"),
    C("the day before yesterday orders", "time", IO, Q(ORD), "前天"),
    C("last weekend revenue", "time", IO, Q(P), "上周末"),
    C("上周日卖了多少钱", "time", IO, Q(P), "上周日"),
    C("本月截至昨天销售额累计", "time", IO, Q(P), "本月..昨天"),
    C("今年以来累计毛利", "time", IO, Q(GP), "今年"),
    C("上个月整月的销量", "time", IO, Q(QTY), "上月"),
    C("12月上旬每天的销售额", "time", IO, Q(P, by="date_id"), "12月上旬"),
    # asked back: a window wholly after today
    C("下周的销售额", "time"),
    C("明年1月的销量", "time"),
    C("下个季度的毛利", "time"),
    C("下周一的订单", "time"),
    C("明天的广告费", "time"),
]

CASES = AMZ + TIK + ADS + WH + FIN + EN + BOSS + TIME

DAYS3 = FRESH_DAYS


# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on. test_heldout3 fails on an ask outside this list, and on a
# question in it answered on every day: then take it out.
NEEDLESS_ASKS = {
}


def run(days, folder: str) -> dict:
    return run_set("heldout3_cases", days, folder)


if __name__ == "__main__":
    main("heldout3_cases", DAYS3)
