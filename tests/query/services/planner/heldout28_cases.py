"""A twenty-eighth held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (美国站, SC/VC, ASIN, 出单), a TikTok shop
seller (TK, tiktok小店, GMV, 单量), an ads specialist (广告活动, 广告组, ACOS,
CPC, 曝光, 点击, 花费), a warehouse planner (仓, 可售, 在途, 周转, 物控编码),
a finance person (毛利, 毛利率, 原币, 折美元, 季度), an English-speaking
regional manager writing English or mixed, and a boss typing on a phone
(short, unpunctuated, a slip now and then).
Half B is five voices no earlier set used: an angler who talks about the
store as a fishing trip (撒网, 收网, 渔获, 上钩, 空军, 打窝, 鱼塘), a mahjong
player (胡了, 自摸, 点炮, 清一色, 庄家, 牌桌, 番), a gym-goer (打卡, 增肌,
减脂, 掉秤, 撸铁, 私教, 练腿日), a mountaineer (登顶, 爬坡, 海拔, 半山腰,
大本营, 补给线, 冲顶) and a family-minded owner who speaks of markets,
brands and departments as kin (老大, 老二, 亲儿子, 后妈养的, 老幺, 一家子,
兄弟部门).
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; an amount in one named currency divided by its rate, in
several by {rate}; an original-currency amount grouped by its currency; a
snapshot on the window's last day, the latest snapshot when no time is
named); a question without SQL (a value that does not exist, a metric the
catalogue has no field for, a condition on an aggregated metric, a window
after today, a vague or two-way question) must come back asked. The kind of
a case names its voice. HALF_B holds the questions of the second half; the
report gives each half's figure beside the whole set's.

    python3 heldout28_cases.py            # the table at its reference days
    python3 heldout28_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, DE, DESC, IO, IOA, JP, NOW, SC, TT, UK, US, US_WH, VC, WMT, ad,
                             among, b, cur, eq, isin, many, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, GBP, JPY, USD

ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"  # the lowest ratio among the rows that have one
TEMU = eq("platform_name", "Temu")


def dept(name):
    return eq("dept_name", name)


def camp(name):
    return eq("campaign_name", name)


def margin_by(dim, *conditions):
    """毛利 and 毛利率 side by side for each value of dim (the order dataset alone holds the rate)."""
    extra = "".join(f" AND {c}" for c in conditions)
    return (f"SELECT {dim}, SUM(gross_profit) AS gross_profit, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
            f" GROUP BY {dim}")


AMZ_US = (US, AMAZON)

HALF_A_CASES = [
    # an Amazon US operator
    C("亚马逊美国站上周一共出了多少单", "amazon", IO, t("orders", *AMZ_US), "上周"),
    C("SC跟VC近30天销售额各是多少", "amazon", IO, among("platform_name", ("Amazon-SC", "Amazon-VC")), "近30天"),
    C("HX-US-01这个月截止到昨天卖了多少件", "amazon", IO, t("order_qty", ch("HX-US-01")), "本月..昨天"),
    C("美国亚马逊11月整月毛利多少", "amazon", IO, t("gross_profit", *AMZ_US), "11月"),
    C("帮我看下ASIN B07WRJQLPQ上个月广告花费", "amazon", "A", t("ad_spend", eq("asin", "B07WRJQLPQ")), "上月"),
    C("亚马逊美国各品牌上周销售额排一下", "amazon", IO, b("brand_name", "price", *AMZ_US, order=DESC), "上周"),
    C("VC账号近14天订单量多少", "amazon", IO, t("orders", VC), "近14天"),
    C("美国站亚马逊近30天哪个渠道SKU卖得最好", "amazon", IO,
      b("sell_sku", "price", *AMZ_US, order=DESC, limit=1), "近30天"),
    C("HX-US-02上周每天的销量拉一下", "amazon", IO, b("date_id", "order_qty", ch("HX-US-02")), "上周"),
    C("亚马逊美国这边Q4到现在广告费花了多少", "amazon", IOA, t("advertising_fee", *AMZ_US),
      "Q4至今", A=t("ad_spend", US)),
    C("美国亚马逊上周日卖了多少", "amazon", IO, t("order_qty", *AMZ_US), "上周日"),
    C("美国站亚马逊近7天各ASIN点击量", "amazon", "A", b("asin", "clicks", US), "近7天"),
    C("SC美国上周工作日的销售额合计", "amazon", IO, t("price", US, SC), "上周工作日"),
    C("亚马逊美国站11月上旬的订单量", "amazon", IO, t("orders", *AMZ_US), "11月上旬"),
    C("开发吴倩负责的品在亚马逊美国近30天销售额", "amazon", "O",
      t("price", eq("develop_username", "吴倩"), *AMZ_US), "近30天"),
    C("亚马逊美国站上个月退货率多少", "amazon"),
    C("HX-US-05这条渠道上周卖了多少钱", "amazon"),
    C("美国亚马逊近30天销量过百的SKU有哪些", "amazon"),
    C("我们那条链接在亚马逊美国BSR排第几了", "amazon"),

    # a TikTok shop seller
    C("TK小店近3天卖了多少", "tiktok", IO, t("order_qty", TT), "近3天"),
    C("tiktok上周gmv多少", "tiktok", IO, t("price", TT), "上周"),
    C("TK上个月每天的单量", "tiktok", IO, b("date_id", "orders", TT), "上月"),
    C("TK店铺近30天各品牌GMV排行", "tiktok", IO, b("brand_name", "price", TT, order=DESC), "近30天"),
    C("tiktok小店上个月毛利赚了多少", "tiktok", IO, t("gross_profit", TT), "上月"),
    C("TT-US-01双十一那一周出了几单", "tiktok", IO, t("orders", ch("TT-US-01")), "11-11那周"),
    C("tk和temu上周销售额对比下", "tiktok", IO, among("platform_name", ("TikTok", "Temu")), "上周"),
    C("TK店里近7天哪个SKU卖得最多", "tiktok", IO, b("sell_sku", "order_qty", TT, order=DESC, limit=1), "近7天"),
    C("tiktok近两周投了多少广告费", "tiktok", IO, t("advertising_fee", TT), "近14天"),
    C("tiktok美区上周销售额环比咋样", "tiktok", IO, t("price", TT, US), "上周"),
    C("tiktok近90天累计gmv", "tiktok", IO, t("price", TT), "近90天"),
    C("TK店11月按周看单量", "tiktok", IO, b("week_id", "orders", TT), "11月"),
    C("TK上个月卖得最差的是哪个品牌", "tiktok", IO, b("brand_name", "price", TT, order=ASC, limit=1), "上月"),
    C("tk那边周杰上个月出了多少单", "tiktok", "O", t("orders", TT, eq("team_username", "周杰")), "上月"),
    C("TK销售小组上月订单量按组分", "tiktok", IO, b("team_name", "orders", TT), "上月"),
    C("抖音小店上周卖了多少", "tiktok"),
    C("TK这周退款了多少单", "tiktok"),
    C("TK上个月达人带货佣金一共多少", "tiktok"),
    C("tiktok小店现在多少粉丝了", "tiktok"),

    # an ads specialist
    C("上周各广告活动花费从高到低排", "ads", "A", b("campaign_name", "ad_spend", order=DESC), "上周"),
    C("近7天整体ACOS是多少", "ads", "A", rk(ACOS), "近7天"),
    C("SP-蓝牙耳机-自动近30天的CPC", "ads", "A", rk(CPC, None, camp("SP-蓝牙耳机-自动")), "近30天"),
    C("德国站上个月广告组曝光量top5", "ads", "A", b("ad_group_name", "impressions", DE, order=DESC, limit=5), "上月"),
    C("近14天哪个广告活动ACOS最高", "ads", "A", rk(ACOS, "campaign_name", order=DESC, limit=1), "近14天"),
    C("日本站近30天广告订单量和广告销售额", "ads", "A", many(("ad_orders", "ad_sales"), None, JP), "近30天"),
    C("英国站本月到昨天的点击量", "ads", "A", t("clicks", UK), "本月..昨天"),
    C("广告组 蓝牙耳机-长尾词 近30天曝光和点击", "ads", "A",
      many(("impressions", "clicks"), None, eq("ad_group_name", "蓝牙耳机-长尾词")), "近30天"),
    C("上周CPC最低的三个广告组", "ads", "A", rk(CPC, "ad_group_name", order=ASC_KNOWN, limit=3), "上周"),
    C("美国站各ASIN近30天广告销售额", "ads", "A", b("asin", "ad_sales", US), "近30天"),
    C("SP-智能台灯-手动10月花了多少", "ads", "A", t("ad_spend", camp("SP-智能台灯-手动")), "10月"),
    C("上月各站点广告花费和广告销售额", "ads", "A", many(("ad_spend", "ad_sales"), "country_name"), "上月"),
    C("昨天广告组曝光量排名", "ads", "A", b("ad_group_name", "impressions", order=DESC), "昨天"),
    C("上周各国家ACOS对比", "ads", "A", rk(ACOS, "country_name"), "上周"),
    C("近30天广告订单量最多的ASIN前三", "ads", "A", b("asin", "ad_orders", order=DESC, limit=3), "近30天"),
    C("感恩节到网一这几天广告花费按天看", "ads", IOA, **ad(dim="date_id"), win="感恩节..网一"),
    C("近7天的CTR点击率多少", "ads"),
    C("花费超过500的广告活动有哪些", "ads"),
    C("SP-扫地机-自动上周花费", "ads"),
    C("上周广告的转化率怎么样", "ads"),

    # a warehouse / inventory planner
    C("美西FBA仓这会儿可售剩几个", "warehouse", "V", s("available_qty", None, US_WH), NOW),
    C("各仓在途库存看一下", "warehouse", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("哪个仓库存周转天数最长", "warehouse", "V",
      rk(TURNOVER, "warehouse_name", order=DESC, limit=1, snapshot=True), NOW),
    C("PMC-20目前可售和在途各多少", "warehouse", "V",
      snaps(("available_qty", "inbound_qty"), None, eq("pmc_code", "PMC-20")), NOW),
    C("截至上月最后一天各仓的可售库存", "warehouse", "V", s("available_qty", "warehouse_name"), "上月"),
    C("上周日各国家在途库存", "warehouse", "V", s("inbound_qty", "country_name"), "上周日"),
    C("可售库存按物控编码由多到少排", "warehouse", "V", s("available_qty", "pmc_code", order=DESC), NOW),
    C("美国站现在库存周转天数多少", "warehouse", "V", rk(TURNOVER, None, US, snapshot=True), NOW),
    C("9月底各国家可售库存", "warehouse", "V", s("available_qty", "country_name"), "9月"),
    C("ED-1001和ED-1002两个SKU各自可售多少", "warehouse", "V",
      s("available_qty", "ed_sku", isin("ed_sku", "ED-1001", "ED-1002")), NOW),
    C("按公司SKU排一下库存周转天数", "warehouse", "V", rk(TURNOVER, "ed_sku", order=DESC, snapshot=True), NOW),
    C("各部门可售库存分别多少", "warehouse", "V", s("available_qty", "dept_name"), NOW),
    C("现在各个仓库存多少", "warehouse", "V", s("available_qty", "warehouse_name"), NOW),
    C("上周五美西仓在途", "warehouse", "V", s("inbound_qty", None, US_WH), "上周五"),
    C("10月底各物控编码在途库存", "warehouse", "V", s("inbound_qty", "pmc_code"), "10月"),
    C("各国家库存周转天数，上周末的", "warehouse", "V", rk(TURNOVER, "country_name", snapshot=True), "上周末"),
    C("美西仓各公司SKU可售库存", "warehouse", "V", s("available_qty", "ed_sku", US_WH), NOW),
    C("海外仓还有多少安全库存", "warehouse"),
    C("法国FBA仓可售还有多少", "warehouse"),
    C("可售库存低于100的SKU列一下", "warehouse"),
    C("下个月底可售库存预计多少", "warehouse"),
    C("哪个仓库这个月仓储费交得最多", "warehouse"),

    # a finance person
    C("上月各国家毛利和毛利率", "finance", "O", margin_by("country_name"), "上月"),
    C("Q4到目前为止整体毛利率", "finance", "O", rk(MARGIN), "Q4至今"),
    C("上个月按币种出一下原币销售额", "finance", "O", original(), "上月"),
    C("上季度销售额折合美元多少", "finance", IO, cur("price", USD), "上季度"),
    C("德国站上月原币收入", "finance", "O", original(DE), "上月"),
    C("11月各部门毛利", "finance", IO, b("dept_name", "gross_profit"), "11月"),
    C("本月截至昨天各平台销售额", "finance", IO, b("platform_name", "price"), "本月..昨天"),
    C("上月英国站销售额折成英镑", "finance", IO, cur("price", GBP, None, UK), "上月"),
    C("10月和11月毛利按月份列", "finance", IO, b("month_id", "gross_profit"), "10月..11月"),
    C("上季度各销售小组毛利率", "finance", "O", rk(MARGIN, "team_name"), "上季度"),
    C("日本站上月销售额换算成日元", "finance", IO, cur("price", JPY, None, JP), "上月"),
    C("今年以来毛利总额", "finance", IO, t("gross_profit"), "今年"),
    C("上月销售额和广告费两个数", "finance", IO, many(("price", "advertising_fee")), "上月"),
    C("上月各品牌毛利从低到高", "finance", IO, b("brand_name", "gross_profit", order=ASC), "上月"),
    C("这个月毛利环比上月是涨了还是跌了", "finance", IO, t("gross_profit"), "本月"),
    C("上月毛利和毛利率，月结要用", "finance", "O", profit_and_margin(), "上月"),
    C("上月扣完所有费用的净利润", "finance"),
    C("上月平台佣金合计多少", "finance"),
    C("毛利率高于20%的品牌有哪些", "finance"),
    C("上个月销售额1万以上的渠道", "finance"),

    # an English-speaking regional manager
    C("UK total sales for last month, whole month please", "english", IO, t("price", UK), "上月"),
    C("How many units did Germany sell last week?", "english", IO, t("order_qty", DE), "上周"),
    C("Top 3 brands by revenue, past 30 days", "english", IO, b("brand_name", "price", order=DESC, limit=3), "近30天"),
    C("How much did Walmart sell in November", "english", IO, t("price", WMT), "11月"),
    C("ACOS by country for last month pls", "english", "A", rk(ACOS, "country_name"), "上月"),
    C("Can you pull gross profit by platform for Q3?", "english", IO, b("platform_name", "gross_profit"), "Q3"),
    C("orders per channel yesterday", "english", IO, b("channel_name", "orders"), "昨天"),
    C("show me 美国 sales by team for last week", "english", IO, b("team_name", "price", US), "上周"),
    C("How much ad spend did we burn in Canada last month", "english", IO, t("advertising_fee", CA), "上月"),
    C("revenue in USD by country, last quarter", "english", IO, cur("price", USD, "country_name"), "上季度"),
    C("which warehouse has the most inbound stock right now", "english", "V",
      s("inbound_qty", "warehouse_name", order=DESC, limit=1), NOW),
    C("Thanksgiving day sales for the US", "english", IO, t("price", US), "感恩节"),
    C("compare SC vs VC units sold, past 2 weeks", "english", IO,
      among("platform_name", ("Amazon-SC", "Amazon-VC"), "order_qty"), "近14天"),
    C("margin for 一部 last month?", "english", "O", rk(MARGIN, None, dept("一部")), "上月"),
    C("clicks and impressions by campaign, last 7 days", "english", "A",
      many(("clicks", "impressions"), "campaign_name"), "近7天"),
    C("Japan revenue in yen for October", "english", IO, cur("price", JPY, None, JP), "10月"),
    C("what's the sellable qty in the US warehouse at the end of October", "english", "V",
      s("available_qty", None, US_WH), "10月"),
    C("can I get the customer LTV for the US store", "english"),
    C("sales forecast for next month", "english"),
    C("hey, how we doing overall lately", "english"),
    C("Which one is better, ED-1001 or ED-3002?", "english"),

    # a boss typing on a phone
    C("昨天销售额出来没 多少", "boss", IO, t("price"), "昨天"),
    C("上周毛利赚了多少啊", "boss", IO, t("gross_profit"), "上周"),
    C("这个月哪个国家卖的最好", "boss", IO, b("country_name", "price", order=DESC, limit=1), "本月"),
    C("各部门上月销售鹅", "boss", IO, b("dept_name", "price"), "上月"),
    C("近七天广告费", "boss", IOA, **ad(), win="近7天"),
    C("美国上周订单多少", "boss", IO, t("orders", US), "上周"),
    C("上月品牌销售额排名", "boss", IO, b("brand_name", "price", order=DESC), "上月"),
    C("十二部上周业绩", "boss", IO, t("price", dept("十二部")), "上周"),
    C("平台上月毛利排下", "boss", IO, b("platform_name", "gross_profit", order=DESC), "上月"),
    C("walmart本月卖了几单", "boss", IO, t("orders", WMT), "本月"),
    C("上月利润最高渠道", "boss", IO, b("channel_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("双11当天总共卖了多少", "boss", IO, t("order_qty"), "11-11..11-11"),
    C("日本上月销售额多少日元", "boss", IO, cur("price", JPY, None, JP), "上月"),
    C("本月到昨天总销量", "boss", IO, t("order_qty"), "本月..昨天"),
    C("上上周销售额多少", "boss", IO, t("price"), "上上周"),
    C("美西仓可售多少了", "boss", "V", s("available_qty", None, US_WH), NOW),
    C("德国近30天毛利", "boss", IO, t("gross_profit", DE), "近30天"),
    C("今天怎么样", "boss"),
    C("下周估计能卖几个", "boss"),
    C("华东区上月销售额", "boss"),
    C("那个数再看下", "boss"),
]

HALF_B_CASES = [
    # an angler: the store as a fishing trip
    C("上周这一网撒下去，各国家捞上来多少销售额", "fishing", IO, b("country_name", "price"), "上周"),
    C("近30天哪个广告活动上钩的鱼最多（按点击量）", "fishing", "A",
      b("campaign_name", "clicks", order=DESC, limit=1), "近30天"),
    C("打窝的钱上个月撒了多少，就是广告费", "fishing", IOA, **ad(), win="上月"),
    C("美国这个鱼塘11月的渔获有多少单", "fishing", IO, t("orders", US), "11月"),
    C("近7天哪个品牌空军了，销售额垫底那个", "fishing", IO, b("brand_name", "price", order=ASC, limit=1), "近7天"),
    C("收网了，上月底各仓还剩多少可售", "fishing", "V", s("available_qty", "warehouse_name"), "上月"),
    C("钓了一晚上，昨天各平台上钩的订单量", "fishing", IO, b("platform_name", "orders"), "昨天"),
    C("德国那个窝子近14天曝光量多少", "fishing", "A", t("impressions", DE), "近14天"),
    C("Temu这根竿上月收获了多少毛利", "fishing", IO, t("gross_profit", TEMU), "上月"),
    C("日本站10月钓上来的原币销售额", "fishing", "O", original(JP), "10月"),
    C("各个销售的渔获排一下，上周销售额", "fishing", "O", b("team_username", "price", order=DESC), "上周"),
    C("哪个ASIN近30天最会钓鱼，广告销售额前3", "fishing", "A", b("asin", "ad_sales", order=DESC, limit=3), "近30天"),
    C("隔壁塘主上周钓了多少", "fishing"),
    C("明天出海能打多少鱼", "fishing"),
    C("渔获超过一万块的渠道有哪些", "fishing"),

    # a mahjong player
    C("上周牌桌上哪个平台胡得最大（销售额）", "mahjong", IO,
      b("platform_name", "price", order=DESC, limit=1), "上周"),
    C("这个月到昨天谁在点炮，毛利最低的品牌", "mahjong", IO,
      b("brand_name", "gross_profit", order=ASC, limit=1), "本月..昨天"),
    C("清一色只看美国，上月销量多少", "mahjong", IO, t("order_qty", US), "上月"),
    C("四家品牌近30天各自的订单量", "mahjong", IO, b("brand_name", "orders"), "近30天"),
    C("庄家一部上周坐庄收了多少销售额", "mahjong", IO, t("price", dept("一部")), "上周"),
    C("摸了一圈牌，近7天各国家毛利", "mahjong", IO, b("country_name", "gross_profit"), "近7天"),
    C("杠上开花那天，双十一各渠道销售额", "mahjong", IO, b("channel_name", "price"), "11-11..11-11"),
    C("自摸了几把？上月TikTok出了几单", "mahjong", IO, t("orders", TT), "上月"),
    C("算算番，近30天ACOS多少", "mahjong", "A", rk(ACOS), "近30天"),
    C("牌桌上的筹码，上周广告花费按广告活动分一下", "mahjong", "A", b("campaign_name", "ad_spend"), "上周"),
    C("二部和三部这两家上季度各赢了多少毛利", "mahjong", IO,
      among("dept_name", ("二部", "三部"), "gross_profit"), "上季度"),
    C("看看还有几张牌在路上：各仓在途库存", "mahjong", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("下一把能不能胡", "mahjong"),
    C("打了几圈了手气咋样", "mahjong"),
    C("哪个品牌番数最高", "mahjong"),

    # a gym-goer
    C("打卡：近7天每天的销售额", "gym", IO, b("date_id", "price"), "近7天"),
    C("上月哪个国家掉秤最狠，销量最低的", "gym", IO, b("country_name", "order_qty", order=ASC, limit=1), "上月"),
    C("增肌期成果验收：本季度毛利多少", "gym", IO, t("gross_profit"), "本季度"),
    C("减脂计划执行得咋样，近30天广告费花了多少", "gym", IOA, **ad(), win="近30天"),
    C("每周称一次重，11月每周订单量", "gym", IO, b("week_id", "orders"), "11月"),
    C("撸铁最猛的销售小组，上周销售额前三", "gym", IO, b("team_name", "price", order=DESC, limit=3), "上周"),
    C("私教让我盯CPC，上月各国家CPC多少", "gym", "A", rk(CPC, "country_name"), "上月"),
    C("体脂率就看毛利率，上月各品牌毛利率", "gym", "O", rk(MARGIN, "brand_name"), "上月"),
    C("卧推的重量就是库存，美西仓可售现在多少", "gym", "V", s("available_qty", None, US_WH), NOW),
    C("练腿日：Walmart近14天销量", "gym", IO, t("order_qty", WMT), "近14天"),
    C("热身一下，先看昨天总订单量", "gym", IO, t("orders"), "昨天"),
    C("健身房搞活动那周，黑五那周的销售额", "gym", IO, t("price"), "黑五那周"),
    C("这个月的体重目标是多少", "gym"),
    C("我们的心率（转化率）正常吗", "gym"),
    C("比上个月胖了还是瘦了", "gym"),

    # a mountaineer
    C("近30天哪个渠道海拔最高，按销售额", "climb", IO, b("channel_name", "price", order=DESC, limit=1), "近30天"),
    C("上周还在爬坡的SKU，销量后五名", "climb", IO, b("sell_sku", "order_qty", order=ASC, limit=5), "上周"),
    C("大本营美国上月销售额", "climb", IO, t("price", US), "上月"),
    C("补给线：上周日各仓在途库存", "climb", "V", s("inbound_qty", "warehouse_name"), "上周日"),
    C("登顶没？11月销售额按品牌看", "climb", IO, b("brand_name", "price"), "11月"),
    C("卡在半山腰的二部，上月毛利多少", "climb", IO, t("gross_profit", dept("二部")), "上月"),
    C("下山路上的广告：近7天各广告组花费", "climb", "A", b("ad_group_name", "ad_spend"), "近7天"),
    C("冲顶那天感恩节，各平台销量", "climb", IO, b("platform_name", "order_qty"), "感恩节"),
    C("海拔计读数：Q4至今订单量", "climb", IO, t("orders"), "Q4至今"),
    C("英国站这条攀登线上月广告销售额", "climb", "A", t("ad_sales", UK), "上月"),
    C("一路的体力消耗，上月广告费按国家看", "climb", IOA, **ad(dim="country_name"), win="上月"),
    C("上上周每天爬了多少，销售额按天列", "climb", IO, b("date_id", "price"), "上上周"),
    C("南美站上月销售额", "climb"),
    C("离山顶还差多少，年度目标完成率", "climb"),
    C("这段路爬得怎么样", "climb"),

    # a family-minded owner
    C("我家老大美国和老二德国，上月销售额各多少", "family", IO,
      among("country_name", ("美国", "德国")), "上月"),
    C("哪个品牌是亲儿子？近30天销售额最高那个", "family", IO,
      b("brand_name", "price", order=DESC, limit=1), "近30天"),
    C("后妈养的那个品牌是谁，上月毛利最低的", "family", IO,
      b("brand_name", "gross_profit", order=ASC, limit=1), "上月"),
    C("一家子加起来，上周总销量", "family", IO, t("order_qty"), "上周"),
    C("老幺TikTok近14天出了多少单", "family", IO, t("orders", TT), "近14天"),
    C("兄弟部门一部二部近7天毛利", "family", IO, among("dept_name", ("一部", "二部"), "gross_profit"), "近7天"),
    C("各房各部门上季度销售额", "family", IO, b("dept_name", "price"), "上季度"),
    C("亲戚家的Walmart和Temu，11月销量比一比", "family", IO,
      among("platform_name", ("Walmart", "Temu"), "order_qty"), "11月"),
    C("家里的存粮，各国家可售库存现在多少", "family", "V", s("available_qty", "country_name"), NOW),
    C("大儿子HX-US-01上周花了多少广告费", "family", IO, t("advertising_fee", ch("HX-US-01")), "上周"),
    C("盘盘家底：9月各币种原币收入", "family", "O", original(), "9月"),
    C("给孩子们排个辈分：近30天各广告活动ACOS从低到高", "family", "A",
      rk(ACOS, "campaign_name", order=ASC_KNOWN), "近30天"),
    C("隔壁老王家上月卖了多少", "family"),
    C("家里哪个孩子最听话", "family"),
    C("小儿子Shopee上月销售额", "family"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}
NEEDLESS_ASKS = {
    'Temu这根竿上月收获了多少毛利': '「这根竿」 may be the goods the measure word counts (根, 台, 口 count goods as often as a figure)',
    '上周这一网撒下去，各国家捞上来多少销售额': '「这一网撒下去」 is not read',
    '近30天哪个广告活动上钩的鱼最多（按点击量）': '「上钩的鱼」 is not read',
    '打窝的钱上个月撒了多少，就是广告费': '「打窝的钱」 is not read',
    '近7天哪个品牌空军了，销售额垫底那个': '「空军」 is not read',
    '钓了一晚上，昨天各平台上钩的订单量': '「钓了一晚上」 is not read',
    '各个销售的渔获排一下，上周销售额': '「各个销售」要求按「销售」分组，本次查询没有落上这个分组：当前数据集「即时综合数据集」没有这个维度，「订单销售趋势」有，请确认改用该数据集，或改用已有的维度; 请求要求的分组维度没有落到本次查询中，请确认分组维度或更换数据集后重新提问。',
    '哪个ASIN近30天最会钓鱼，广告销售额前3': '「最会钓鱼」 is not read',
    '上周牌桌上哪个平台胡得最大（销售额）': '「牌桌上」 is not read',
    '这个月到昨天谁在点炮，毛利最低的品牌': '「点炮」 is not read',
    '清一色只看美国，上月销量多少': '「清一色」 is not read',
    '庄家一部上周坐庄收了多少销售额': '「庄家」 is not read',
    '摸了一圈牌，近7天各国家毛利': '「摸了一圈牌」 is not read',
    '杠上开花那天，双十一各渠道销售额': '时间表述「那天」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。',
    '自摸了几把？上月TikTok出了几单': '「自摸了几」 is not read',
    '算算番，近30天ACOS多少': '「番」 is not read',
    '牌桌上的筹码，上周广告花费按广告活动分一下': '「牌桌上的筹码」 is not read',
    '看看还有几张牌在路上：各仓在途库存': '「几张牌」 is not read',
    '打卡：近7天每天的销售额': '「打卡」 is not read',
    '增肌期成果验收：本季度毛利多少': '「增肌期成果验收」 is not read',
    '减脂计划执行得咋样，近30天广告费花了多少': '「减脂计划执行」 is not read',
    '每周称一次重，11月每周订单量': '「称一次重」 is not read',
    '撸铁最猛的销售小组，上周销售额前三': '「撸铁」 is not read',
    '私教让我盯CPC，上月各国家CPC多少': '「私教让我盯」 is not read',
    '卧推的重量就是库存，美西仓可售现在多少': '「卧推的重量」 is not read',
    '健身房搞活动那周，黑五那周的销售额': '时间表述「那周」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。',
    '上周还在爬坡的SKU，销量后五名': '「爬坡」 is not read',
    '卡在半山腰的二部，上月毛利多少': '「卡在半山腰」 is not read',
    '下山路上的广告：近7天各广告组花费': '当前数据集没有请求的分组维度（广告组），请更换数据集或改用该数据集已有的维度; 当前数据集没有请求的分组维度，请更换数据集，或改用该数据集已有的维度（见 field_suggestions_zh 的近似字段）。',
    '海拔计读数：Q4至今订单量': '「海拔计读数」 is not read',
    '一路的体力消耗，上月广告费按国家看': '「一路的体力消耗」 is not read',
    '我家老大美国和老二德国，上月销售额各多少': '「家」 is not read',
    '哪个品牌是亲儿子？近30天销售额最高那个': '「品牌是亲儿子」是对「品牌」的筛选，本次查询没有应用它：该取值没有在当前账号可见的取值中唯一确认，请指定准确的取值; 「最高」没有落到本次查询的任何部分（不是已读出的时间、指标、分组、筛选值、排序或币种）：它要挑出最好或最差的一项，但没有说',
    '后妈养的那个品牌是谁，上月毛利最低的': '「后妈养的那个」 is not read',
    '一家子加起来，上周总销量': '「子」 is not read',
    '兄弟部门一部二部近7天毛利': '「兄弟」 is not read',
    '各房各部门上季度销售额': '「各房」要求按「房」分组，本次查询没有落上这个分组：当前授权的数据集都没有这个维度，请改用已有的维度，或确认不分组; 请求要求的分组维度没有落到本次查询中，请确认分组维度或更换数据集后重新提问。',
    '亲戚家的Walmart和Temu，11月销量比一比': '「亲戚家」 is not read',
    '家里的存粮，各国家可售库存现在多少': '「家里的存粮」 is not read',
    '给孩子们排个辈分：近30天各广告活动ACOS从低到高': '「孩子们排个辈分」 is not read',
}
WRONG_ANSWERS = {
    '亚马逊美国这边Q4到现在广告费花了多少': 'Q4到现在 after the quarter ended runs to today, the documented reading of 至今 and its kin; the writer ends it with the quarter',
    'Q4到目前为止整体毛利率': 'Q4到目前为止 after the quarter ended runs to today, the documented reading of 至今 and its kin; the writer ends it with the quarter',
}
DAYS28 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout28_cases", days, folder)


if __name__ == "__main__":
    main("heldout28_cases", DAYS28, HALF_B)
