"""A twenty-fourth held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, to judge it on wording nobody wrote the code for.

The whole set is the everyday voices the tool is for, each typing the way
they do at work on an ordinary day, at month end, after a holiday or
before a meeting, in a hurry or with care: an Amazon US operator (美国站,
SC/VC, 店铺代码, 出单, ASIN), a TikTok shop seller (tk, tt, 小店, gmv,
单量), an ads specialist (SP, 活动, 广告组, ACOS, CPC, 曝光, 花费), a
warehouse planner (仓, 可售, 在途, 周转, 还能卖几天, 物控编码), a finance
person (毛利, 毛利率, 原币, 折欧元, 口径, 季度, 截至昨天), an
English-speaking regional manager writing English or mixed, and a boss
typing on a phone (short, unpunctuated, a slip now and then). There is no
second half: HALF_B is empty.
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; an amount in one named currency divided by its rate; an
original-currency amount grouped by its currency; a snapshot on the
window's last day, the latest snapshot when no time is named); words that
could go two ways take the product's documented readings (卖了多少 and
sold with no unit: 销量; 卖得最好/最差 and best seller with no figure:
销售额; 卖得最多: 销量; bare 库存 of the stock dataset: 可售库存; "how
much did X sell": 销售额, "how many": 销量). A question without SQL (a
value that does not exist, a metric the catalogue has no field for, a
condition on an aggregated metric, a window after today, a vague or two-way
question) must come back asked. The kind of a case names its voice.

    python3 heldout24_cases.py            # the table at its reference days
    python3 heldout24_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA_WH, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, SC, TT, UK, UK_WH, US,
                             US_WH, VC, WMT, ad, among, b, cur, eq, isin, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

# The lowest of a ratio among the rows that have one: a row with no ad
# sales in the window has no ACOS and is not among the lowest.
ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"
TEMU = eq("platform_name", "Temu")
AMZ_US = (AMAZON, US)


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def sku(name):
    return eq("ed_sku", name)


def camp(name):
    return eq("campaign_name", name)


def wh_turnover(dim=None, *conditions):
    """Days of cover on the window's last snapshot."""
    return rk(TURNOVER, dim, *conditions, snapshot=True)


AMAZON_US = [
    C("HX-US-01这个店上周出了多少单", "amz", IO, t("orders", ch("HX-US-01")), "上周"),
    C("亚马逊美国近7天销售额，SC和VC分开看", "amz", IO, b("platform_name", "price", *AMZ_US), "近7天"),
    C("VC上个月卖了多少", "amz", IO, t("order_qty", VC), "上月"),
    C("美国SC各店铺这个月截至昨天的销售额", "amz", IO, b("channel_name", "price", SC, US), "本月..昨天"),
    C("QA-US-01跟HX-US-01上月毛利对比下", "amz", IO,
      among("channel_name", ["QA-US-01", "HX-US-01"], "gross_profit"), "上月"),
    C("亚马逊美国近30天每个品牌卖了多少件", "amz", IO, b("brand_name", "order_qty", *AMZ_US), "近30天"),
    C("黑五当天亚马逊美国卖了多少钱？", "amz", IO, t("price", *AMZ_US), "黑五"),
    C("黑五到网一VC一共出了几单", "amz", IO, t("orders", VC), "黑五..网一"),
    C("公司SKU ED-1001上周在美国卖了几件", "amz", "O", t("order_qty", sku("ED-1001"), US), "上周"),
    C("上个月亚马逊美国销售额前三的渠道SKU是哪几个", "amz", IO,
      b("sell_sku", "price", *AMZ_US, order=DESC, limit=3), "上月"),
    C("亚马逊美国近14天广告费一共多少", "amz", IO, t("advertising_fee", *AMZ_US), "近14天"),
    C("11月亚马逊美国毛利多少，毛利率也带上", "amz", "O", profit_and_margin(*AMZ_US), "11月"),
    C("HX-US-02上周每天销售额拉一下", "amz", IO, b("date_id", "price", ch("HX-US-02")), "上周"),
    C("亚马逊美国上月销售额，VC的不要算进去", "amz", IO,
      t("price", *AMZ_US, ne("platform_name", "Amazon-VC")), "上月"),
    C("上周亚马逊美国哪个销售卖得最好", "amz", "O",
      b("team_username", "price", *AMZ_US, order=DESC, limit=1), "上周"),
    C("亚马逊美国本季度订单量，看下环比", "amz", IO, t("orders", *AMZ_US), "本季度"),
    C("圣诞节那天亚马逊美国出了多少件货", "amz", IO, t("order_qty", *AMZ_US), "12-25..12-25"),
    C("美国站近7天每个ASIN花了多少广告费", "amz", "A", b("asin", "ad_spend", US), "近7天"),
    C("北岸在亚马逊美国上个月销售额多少", "amz", IO, t("price", brand("北岸"), *AMZ_US), "上月"),
    C("上周一到上周三HX-US-01一共出了多少单", "amz", IO, t("orders", ch("HX-US-01")), "上周一..上周三"),
    C("美国上月的销售额折成美元是多少", "amz", IO, cur("price", USD, None, US), "上月"),
    C("亚马逊美国近30天按周看销量", "amz", IO, b("week_id", "order_qty", *AMZ_US), "近30天"),
    C("VC和SC今年以来销售额各是多少", "amz", IO,
      among("platform_name", ["Amazon-VC", "Amazon-SC"]), "今年"),
    C("上个月亚马逊美国每个销售小组的订单量", "amz", IO, b("team_name", "orders", *AMZ_US), "上月"),
    C("上周末亚马逊美国卖了多少", "amz", IO, t("order_qty", *AMZ_US), "上周末"),
    C("12月亚马逊美国各开发的产品销售额", "amz", "O", b("develop_username", "price", *AMZ_US), "12月"),
    C("QA-US-01近7天退货率多少", "amz"),
    C("亚马逊美国上个月Buy Box占比多少", "amz"),
    C("美国站销售额超过5万的店铺有哪些", "amz"),
    C("HX-US-05上周销售额多少", "amz"),
    C("下个月亚马逊美国能做到多少销售额", "amz"),
    C("美国那个店最近咋样", "amz"),
    C("亚马逊美国上月Sessions多少", "amz"),
]

TIKTOK = [
    C("tk小店上礼拜gmv是多少", "tk", IO, t("price", TT), "上周"),
    C("TikTok近7天出了多少单", "tk", IO, t("orders", TT), "近7天"),
    C("tt上个月卖了多少", "tk", IO, t("order_qty", TT), "上月"),
    C("TT-US-01近30天毛利到多少了", "tk", IO, t("gross_profit", ch("TT-US-01")), "近30天"),
    C("TikTok上月哪个品牌卖得最多", "tk", IO, b("brand_name", "order_qty", TT, order=DESC, limit=1), "上月"),
    C("tk近30天每天的gmv走势", "tk", IO, b("date_id", "price", TT), "近30天"),
    C("双十一那周tiktok单量多少", "tk", IO, t("orders", TT), "11-11那周"),
    C("TikTok从黑五到网一卖了多少钱", "tk", IO, t("price", TT), "黑五..网一"),
    C("tk上个月广告费花了多少", "tk", IO, t("advertising_fee", TT), "上月"),
    C("TikTok跟Temu上周销售额比一比", "tk", IO, among("platform_name", ["TikTok", "Temu"]), "上周"),
    C("tk店上个月毛利率多少", "tk", "O", rk(MARGIN, None, TT), "上月"),
    C("tk小店近14天销量前5的sku", "tk", IO, b("sell_sku", "order_qty", TT, order=DESC, limit=5), "近14天"),
    C("tiktok上个月每周gmv", "tk", IO, b("week_id", "price", TT), "上月"),
    C("tk上周哪个销售出单最多", "tk", "O", b("team_username", "orders", TT, order=DESC, limit=1), "上周"),
    C("tk上季度gmv折美元多少", "tk", IO, cur("price", USD, None, TT), "上季度"),
    C("TikTok上月原币销售额", "tk", "O", original(TT), "上月"),
    C("近30天tiktok上卖得最差的品牌", "tk", IO, b("brand_name", "price", TT, order=ASC, limit=1), "近30天"),
    C("tk前天gmv", "tk", IO, t("price", TT), "前天"),
    C("TikTok 12月销售额环比怎么样", "tk", IO, t("price", TT), "12月"),
    C("tiktok近7天星遥卖了几件", "tk", IO, t("order_qty", TT, brand("星遥")), "近7天"),
    C("TK上周工作日每天出单", "tk", IO, b("date_id", "orders", TT), "上周工作日"),
    C("tk上月销售额和广告费一起给我", "tk", IO, many(["price", "advertising_fee"], None, TT), "上月"),
    C("TikTok过去60天不算今天一共卖了多少钱", "tk", IO, t("price", TT), "近60天..昨天"),
    C("TT上周末单量和销量", "tk", IO, many(["orders", "order_qty"], None, TT), "上周末"),
    C("tiktok上月除了Aurora以外的品牌gmv一共多少", "tk", IO, t("price", TT, ne("brand_name", "Aurora")), "上月"),
    C("Temu近30天每个品牌的订单量", "tk", IO, b("brand_name", "orders", TEMU), "近30天"),
    C("tiktok直播间上周观看人数多少", "tk"),
    C("tk上个月达人佣金付了多少", "tk"),
    C("TikTok Shop印尼站上周gmv多少", "tk"),
    C("tk近30天gmv过2万的是哪几天", "tk"),
    C("tk最近数据怎么样啊", "tk"),
    C("tk下周能出多少单", "tk"),
    C("tk上个月退款了多少单", "tk"),
]

ADS = [
    C("SP广告上周一共烧了多少钱", "ads", "A", t("ad_spend"), "上周"),
    C("近7天各广告活动ACOS", "ads", "A", rk(ACOS, "campaign_name"), "近7天"),
    C("上月CPC最高的三个广告组", "ads", "A", rk(CPC, "ad_group_name", order=DESC, limit=3), "上月"),
    C("SP-蓝牙耳机-自动近14天花费和广告订单", "ads", "A",
      many(["ad_spend", "ad_orders"], None, camp("SP-蓝牙耳机-自动")), "近14天"),
    C("本月曝光最多的广告活动是哪个", "ads", "A", b("campaign_name", "impressions", order=DESC, limit=1), "本月"),
    C("上周每天点击量", "ads", "A", b("date_id", "clicks"), "上周"),
    C("日本站广告上个月ACOS", "ads", "A", rk(ACOS, None, JP), "上月"),
    C("美国和英国上月广告销售额分别多少", "ads", "A", among("country_name", ["美国", "英国"], "ad_sales"), "上月"),
    C("近30天广告花费排前五的ASIN", "ads", "A", b("asin", "ad_spend", order=DESC, limit=5), "近30天"),
    C("B07WRJQLPQ上周CPC", "ads", "A", rk(CPC, None, eq("asin", "B07WRJQLPQ")), "上周"),
    C("SP-露营灯-手动和SP-露营灯-自动近7天ACOS对比", "ads", "A",
      rk(ACOS, "campaign_name", isin("campaign_name", "SP-露营灯-手动", "SP-露营灯-自动")), "近7天"),
    C("黑五当天广告一共花了多少", "ads", IOA, win="黑五", **ad()),
    C("上月各国家广告费", "ads", IOA, win="上月", **ad(dim="country_name")),
    C("本季度广告订单量按月看", "ads", "A", b("month_id", "ad_orders"), "本季度"),
    C("近7天ACOS最低的广告活动", "ads", "A", rk(ACOS, "campaign_name", order=ASC_KNOWN, limit=1), "近7天"),
    C("二部的广告上周花了多少", "ads", IOA, win="上周", **ad(dept("二部"))),
    C("美国以外其他国家上月SP花费", "ads", "A", t("ad_spend", ne("country_name", "美国")), "上月"),
    C("上周末曝光和点击", "ads", "A", many(["impressions", "clicks"]), "上周末"),
    C("SP-智能台灯-品牌上月每周花费", "ads", "A", b("week_id", "ad_spend", camp("SP-智能台灯-品牌")), "上月"),
    C("广告组智能台灯-长尾词近30天广告销售额", "ads", "A",
      t("ad_sales", eq("ad_group_name", "智能台灯-长尾词")), "近30天"),
    C("感恩节那周每天广告花费", "ads", IOA, win="感恩节那周", **ad(dim="date_id")),
    C("近7天一部的ACOS和CPC", "ads", "A", rk(f"{ACOS}, {CPC}", None, dept("一部")), "近7天"),
    C("上个月广告花费最多的国家", "ads", IOA, win="上月", **ad(dim="country_name", order=DESC, limit=1)),
    C("英国本月SP广告出了几单", "ads", "A", t("ad_orders", UK), "本月"),
    C("上月各ASIN的曝光量从高到低", "ads", "A", b("asin", "impressions", order=DESC), "上月"),
    C("ACOS高于30%的活动有哪些", "ads"),
    C("上月广告CTR多少", "ads"),
    C("SP-瑜伽垫-自动上周花费", "ads"),
    C("上周TACOS多少", "ads"),
    C("帮我看下广告效果", "ads"),
    C("下个月广告预算给多少合适", "ads"),
    C("上周各活动的加购数", "ads"),
]

WAREHOUSE = [
    C("美西FBA仓此刻可售数量", "wh", "V", s("available_qty", None, US_WH), NOW),
    C("各仓库当前可售库存", "wh", "V", s("available_qty", "warehouse_name"), NOW),
    C("日本FBA仓在途的货还有多少件", "wh", "V", s("inbound_qty", None, JP_WH), NOW),
    C("ED-2001每个仓可售和在途", "wh", "V",
      snaps(["available_qty", "inbound_qty"], "warehouse_name", sku("ED-2001")), NOW),
    C("截至上月最后一天各仓可售", "wh", "V", s("available_qty", "warehouse_name"), "上月"),
    C("物控编码PMC-30现在库存多少", "wh", "V", s("available_qty", None, eq("pmc_code", "PMC-30")), NOW),
    C("各公司SKU现在的周转天数", "wh", "V", wh_turnover("ed_sku"), NOW),
    C("英国FBA仓周转天数多少", "wh", "V", wh_turnover(None, UK_WH), NOW),
    C("可售库存最多的三个公司SKU", "wh", "V", s("available_qty", "ed_sku", order=DESC, limit=3), NOW),
    C("在途最少的仓是哪个", "wh", "V", s("inbound_qty", "warehouse_name", order=ASC, limit=1), NOW),
    C("美西仓上周日可售库存", "wh", "V", s("available_qty", None, US_WH), "上周日"),
    C("加拿大FBA仓各物控编码可售", "wh", "V", s("available_qty", "pmc_code", CA_WH), NOW),
    C("11月30号美西仓可售有多少", "wh", "V", s("available_qty", None, US_WH), "11-30..11-30"),
    C("各仓库的近30天销量", "wh", "V", s("sales_qty_30d", "warehouse_name"), NOW),
    C("一部各仓可售库存分别多少", "wh", "V", s("available_qty", "warehouse_name", dept("一部")), NOW),
    C("除了美西仓，其他仓加起来可售多少", "wh", "V", s("available_qty", None, ne("warehouse_name", "美西FBA仓")), NOW),
    C("ED-3002库存现在够卖几天", "wh", "V", wh_turnover(None, sku("ED-3002")), NOW),
    C("上周美西仓每天可售库存变化", "wh", "V", b("date_id", "available_qty", US_WH), "上周"),
    C("各仓在途库存从多到少排一下", "wh", "V", s("inbound_qty", "warehouse_name", order=DESC), NOW),
    C("日本仓和英国仓可售对比", "wh", "V",
      s("available_qty", "warehouse_name", isin("warehouse_name", "日本FBA仓", "英国FBA仓")), NOW),
    C("12月1号各仓在途", "wh", "V", s("inbound_qty", "warehouse_name"), "12-01..12-01"),
    C("ED-4001美国可售库存", "wh", "V", s("available_qty", None, sku("ED-4001"), US), NOW),
    C("各国家在途库存现在多少", "wh", "V", s("inbound_qty", "country_name"), NOW),
    C("上月15号美西FBA仓周转天数", "wh", "V", wh_turnover(None, US_WH), "上月15日"),
    C("美西仓库存还剩多少", "wh", "V", s("available_qty", None, US_WH), NOW),
    C("二部可售库存前5的公司SKU", "wh", "V", s("available_qty", "ed_sku", dept("二部"), order=DESC, limit=5), NOW),
    C("上周日各物控编码的周转天数", "wh", "V", wh_turnover("pmc_code"), "上周日"),
    C("澳大利亚FBA仓可售还剩多少", "wh"),
    C("每个仓压了多少库存金额", "wh"),
    C("可售低于1000的SKU列一下", "wh"),
    C("仓库上月缺货率", "wh"),
    C("下个月底美西仓可售预计多少", "wh"),
    C("仓里那批货怎么样了", "wh"),
]

FINANCE = [
    C("月结：上月各部门毛利汇总", "fin", IO, b("dept_name", "gross_profit"), "上月"),
    C("本月截至昨天的销售额和毛利", "fin", IO, many(["price", "gross_profit"]), "本月..昨天"),
    C("上月毛利率按平台列一下", "fin", "O", rk(MARGIN, "platform_name"), "上月"),
    C("Q3各国家销售额", "fin", IO, b("country_name", "price"), "Q3"),
    C("上个月原币销售额，每种币种合计一下", "fin", "O", original(), "上月"),
    C("德国上月销售额折欧元", "fin", IO, cur("price", EUR, None, DE), "上月"),
    C("日本上个月销售额换算成日元", "fin", IO, cur("price", JPY, None, JP), "上月"),
    C("英国上季度销售额按英镑算", "fin", IO, cur("price", GBP, None, UK), "上季度"),
    C("上季度各部门毛利率", "fin", "O", rk(MARGIN, "dept_name"), "上季度"),
    C("10到12月按月拆一下销售额", "fin", IO, b("month_id", "price"), "10月..12月"),
    C("今年截至昨天各平台毛利", "fin", IO, b("platform_name", "gross_profit"), "今年..昨天"),
    C("上月各部门广告费汇总", "fin", IOA, win="上月", **ad(dim="dept_name")),
    C("上月毛利最低的部门是哪个", "fin", IO, b("dept_name", "gross_profit", order=ASC, limit=1), "上月"),
    C("上月美元口径总销售额", "fin", IO, cur("price", USD), "上月"),
    C("十二部上季度毛利和毛利率", "fin", "O", profit_and_margin(dept("十二部")), "上季度"),
    C("Q4到现在的销售额", "fin", IO, t("price"), win="Q4..今天"),
    C("上上月各部门销售额", "fin", IO, b("dept_name", "price"), "上上月"),
    C("上月各币种原币销售额，美元的不要", "fin", "O", original(ne("currency", "USD")), "上月"),
    C("三部上月各品牌毛利", "fin", IO, b("brand_name", "gross_profit", dept("三部")), "上月"),
    C("上月按开发人员汇总毛利", "fin", "O", b("develop_username", "gross_profit"), "上月"),
    C("上月每个销售的销售额，从高到低", "fin", "O", b("team_username", "price", order=DESC), "上月"),
    C("去年12月销售额", "fin", IO, t("price"), "去年12月"),
    C("项目九部本月截至昨天毛利", "fin", IO, t("gross_profit", dept("项目九部")), "本月..昨天"),
    C("上月每周毛利", "fin", IO, b("week_id", "gross_profit"), "上月"),
    C("上月各品牌毛利率，高的排前面", "fin", "O", rk(MARGIN, "brand_name", order=DESC), "上月"),
    C("上季度各销售小组毛利", "fin", IO, b("team_name", "gross_profit"), "上季度"),
    C("上个月净利能有多少", "fin"),
    C("上个月退款金额", "fin"),
    C("哪些品牌毛利率不到20%", "fin"),
    C("上月税后利润", "fin"),
    C("明年一季度销售额", "fin"),
    C("那个数再核一下", "fin"),
    C("上月汇率损益多少", "fin"),
]

ENGLISH = [
    C("What did total sales come to last month?", "en", IO, t("price"), "上月"),
    C("How many units did we sell last week?", "en", IO, t("order_qty"), "上周"),
    C("How much did TikTok sell in the last 7 days?", "en", IO, t("price", TT), "近7天"),
    C("Top 3 brands by revenue this month", "en", IO, b("brand_name", "price", order=DESC, limit=3), "本月"),
    C("Show me gross profit by country for last month", "en", IO, b("country_name", "gross_profit"), "上月"),
    C("yesterday's order count split by platform", "en", IO, b("platform_name", "orders"), "昨天"),
    C("last wk ACOS per campaign?", "en", "A", rk(ACOS, "campaign_name"), "上周"),
    C("What's the sellable stock in the Japan FBA warehouse right now?", "en", "V",
      s("available_qty", None, JP_WH), NOW),
    C("last month's Germany revenue, in euros please", "en", IO, cur("price", EUR, None, DE), "上月"),
    C("Which channel had the highest ad fee last month?", "en", IO,
      b("channel_name", "advertising_fee", order=DESC, limit=1), "上月"),
    C("UK revenue in pounds, last 30 days", "en", IO, cur("price", GBP, None, UK), "近30天"),
    C("Black Friday through Cyber Monday, sales by platform", "en", IO, b("platform_name", "price"), "黑五..网一"),
    C("inbound qty by warehouse", "en", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("How many orders did Walmart get over Thanksgiving week?", "en", IO, t("orders", WMT), "感恩节那周"),
    C("Gross margin for each brand last quarter", "en", "O", rk(MARGIN, "brand_name"), "上季度"),
    C("Compare US vs Canada sales last week", "en", IO, among("country_name", ["美国", "加拿大"]), "上周"),
    C("Daily ad spend for the last 14 days", "en", IOA, win="近14天", **ad(dim="date_id")),
    C("best-selling channel SKU last month?", "en", IO, b("sell_sku", "price", order=DESC, limit=1), "上月"),
    C("sales for everything except the US, last 30 days", "en", IO, t("price", ne("country_name", "美国")), "近30天"),
    C("clicks and impressions by country this week", "en", "A", many(["clicks", "impressions"], "country_name"),
      "本周"),
    C("CPC for the US over the last 30 days", "en", "A", rk(CPC, None, US), "近30天"),
    C("Mid-Autumn Festival sales?", "en", IO, t("price"), "中秋"),
    C("revenue and gross profit for Aurora last month", "en", IO,
      many(["price", "gross_profit"], None, brand("Aurora")), "上月"),
    C("How many units did 二部 sell on Amazon last week", "en", IO, t("order_qty", dept("二部"), AMAZON), "上周"),
    C("original currency sales by currency for November", "en", "O", original(), "11月"),
    C("Halloween sales by country", "en", IO, b("country_name", "price"), "10-31..10-31"),
    C("can u pull 可售 by warehouse as of last Sunday", "en", "V", s("available_qty", "warehouse_name"), "上周日"),
    C("what's our conversion rate on Amazon last month", "en"),
    C("Sales in France last month", "en"),
    C("Which teams did over 100k in sales last month?", "en"),
    C("hey quick one - how's business been?", "en"),
    C("Forecast next month's revenue", "en"),
    C("What was our turnover last month?", "en"),
    C("How many sessions did Amazon get yesterday?", "en"),
]

BOSS = [
    C("上月卖了多少钱", "boss", IO, t("price"), "上月"),
    C("昨天多少单啊", "boss", IO, t("orders"), "昨天"),
    C("这个月毛利多少了", "boss", IO, t("gross_profit"), "本月"),
    C("上周个部门销售额", "boss", IO, b("dept_name", "price"), "上周"),
    C("哪个品牌卖的最好 上个月", "boss", IO, b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("美国上周卖了多少", "boss", IO, t("order_qty", US), "上周"),
    C("广告费这个月花了多少", "boss", IOA, win="本月", **ad()),
    C("各平台本月销售而", "boss", IO, b("platform_name", "price"), "本月"),
    C("近7天销售额每天多少", "boss", IO, b("date_id", "price"), "近7天"),
    C("国家排名 上月销售额", "boss", IO, b("country_name", "price", order=DESC), "上月"),
    C("今年累计销售额到现在多少", "boss", IO, t("price"), "今年"),
    C("黑五当天总共卖了多少钱", "boss", IO, t("price"), "黑五"),
    C("双11那天销量", "boss", IO, t("order_qty"), "11-11..11-11"),
    C("上月各渠道单量", "boss", IO, b("channel_name", "orders"), "上月"),
    C("日本上月毛利", "boss", IO, t("gross_profit", JP), "上月"),
    C("亚马逊上个月销售额", "boss", IO, t("price", AMAZON), "上月"),
    C("walmart上周销售额咋样", "boss", IO, t("price", WMT), "上周"),
    C("库存还有多少 各仓", "boss", "V", s("available_qty", "warehouse_name"), NOW),
    C("近30天销售额前3的渠道", "boss", IO, b("channel_name", "price", order=DESC, limit=3), "近30天"),
    C("上个月广告费最多的部门", "boss", IOA, win="上月", **ad(dim="dept_name", order=DESC, limit=1)),
    C("圣诞节销售额", "boss", IO, t("price"), "12-25..12-25"),
    C("毛利率上月多杀", "boss", "O", rk(MARGIN), "上月"),
    C("本季度销售额 环比", "boss", IO, t("price"), "本季度"),
    C("元旦卖了多少", "boss", IO, t("order_qty"), "01-01..01-01"),
    C("上周末单量", "boss", IO, t("orders"), "上周末"),
    C("上月各国家销售额毛利", "boss", IO, many(["price", "gross_profit"], "country_name"), "上月"),
    C("德国仓周转多少天了", "boss", "V", wh_turnover(None, DE_WH), NOW),
    C("咋样了", "boss"),
    C("法国卖得怎么样", "boss"),
    C("明天能卖多少钱", "boss"),
    C("上月回款多少", "boss"),
    C("销售额过十万的品牌", "boss"),
    C("二部三部上个月比一下", "boss"),
    C("上个月的量多少", "boss"),
]

HALF_A_CASES = AMAZON_US + TIKTOK + ADS + WAREHOUSE + FINANCE + ENGLISH + BOSS
HALF_B_CASES = []
CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = set()

# Filled after the raw run: the clear questions still asked, and the wrong
# answers not mended yet, each with its cause.
NEEDLESS_ASKS = {
}
WRONG_ANSWERS = {}

DAYS24 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout24_cases", days, folder)


if __name__ == "__main__":
    main("heldout24_cases", DAYS24, HALF_B)
