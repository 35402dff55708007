"""A twenty-ninth held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (US站, 美国站, SC/VC, ASIN, 出单), a TikTok
shop seller (tk, tk小店, gmv, 投流, 单量), an ads specialist (广告活动,
广告组, ACOS, CPC, 曝光, 点击, 花费), a warehouse planner (仓, 可售, 在途,
周转, 物控编码, 公司SKU), a finance person (毛利, 毛利率, 原币, 折美元,
截至昨天, 季度), an English-speaking regional manager writing English or
mixed, and a boss typing on a phone (short, unpunctuated, a slip now and
then).
Half B is five voices no earlier set used: a seller who speaks of going
abroad as a sea voyage (出海, 航线, 扬帆, 掌舵, 压舱石, 靠岸, 货舱), a Go
player (复盘, 布局, 棋子, 弃子, 收官, 残局, 将军, 定式, 中盘), a film
producer who talks of sales as the box office (票房, 主角, 配角, 档期,
首映, 宣发, 剧组, 片方), a site foreman who talks of the business as a
building job (打地基, 施工队, 工期, 建材进场, 验收, 标段, 脚手架, 图纸)
and an idol fan who talks of brands and channels as stars (C位, 打榜,
顶流, 应援, 爱豆, 糊了, 打投, 回归).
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

    python3 heldout29_cases.py            # the table at its reference days
    python3 heldout29_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, SC, TT, UK, UK_WH, US, US_WH, VC,
                             WMT, ad, among, b, cur, eq, many, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, GBP, JPY, USD

CA_WH = eq("warehouse_name", "加拿大FBA仓")
TEMU = eq("platform_name", "Temu")


def dept(name):
    return eq("dept_name", name)


def camp(name):
    return eq("campaign_name", name)


def brand(name):
    return eq("brand_name", name)


def team(name):
    return eq("team_name", name)


AMAZON_US = [
    C("美国站上周SC和VC各出了多少单", "amazon", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"], "orders", US),
      win="上周"),
    C("HX-US-01昨天卖了多少", "amazon", IO, t("order_qty", ch("HX-US-01")), win="昨天"),
    C("US站亚马逊近7天销售额按渠道拆一下", "amazon", IO, b("channel_name", "price", US, AMAZON), win="近7天"),
    C("ASIN B07WRJQLPQ 上个月广告花了多少", "amazon", "A", t("ad_spend", eq("asin", "B07WRJQLPQ")), win="上月"),
    C("美国站本月到昨天为止的毛利", "amazon", IO, t("gross_profit", US), win="本月..昨天"),
    C("VC那个号近三天订单量多少", "amazon", IO, t("orders", VC), win="近3天"),
    C("亚马逊美国站11月每个品牌的销量", "amazon", IO, b("brand_name", "order_qty", US, AMAZON), win="11月"),
    C("美国站感恩节那一周卖了多少钱", "amazon", IO, t("price", US), win="感恩节那周"),
    C("美国站近30天销量前五的渠道SKU", "amazon", IO, b("sell_sku", "order_qty", US, order=DESC, limit="5"),
      win="近30天"),
    C("HX-US-02上周的广告费", "amazon", IO, ad(ch("HX-US-02"))["sql"], win="上周"),
    C("美国站SC号上月毛利率多少", "amazon", "O", rk(MARGIN, None, US, SC), win="上月"),
    C("美国站亚马逊Q4至今销售额", "amazon", IO, t("price", US, AMAZON), win="Q4..今天"),
    C("美国站最近一周每天的单量", "amazon", IO, b("date_id", "orders", US), win="近7天"),
    C("美国站一部和项目九部上周的销售额对比一下", "amazon", IO, among("dept_name", ["一部", "项目九部"], "price", US),
      win="上周"),
    C("美国站感恩节当天销量多少", "amazon", IO, t("order_qty", US), win="感恩节"),
    C("美国站上个月退货率是多少啊", "amazon"),
    C("B09XYZ1234这个ASIN最近7天花费多少", "amazon"),
    C("美国站转化率掉了，帮我看下上周哪个渠道转化最低", "amazon"),
    C("上个月美国站销售额超过5万的渠道有哪些", "amazon"),
]

TIKTOK = [
    C("tk小店近三天gmv多少", "tiktok", IO, t("price", TT), win="近3天"),
    C("TT-US-01近14天每天单量", "tiktok", IO, b("date_id", "orders", ch("TT-US-01")), win="近14天"),
    C("tiktok上周卖了几件", "tiktok", IO, t("order_qty", TT), win="上周"),
    C("tk上个月毛利做到多少", "tiktok", IO, t("gross_profit", TT), win="上月"),
    C("tiktok店近30天哪个品牌卖得最好", "tiktok", IO, b("brand_name", "price", TT, order=DESC, limit="1"),
      win="近30天"),
    C("tk上个月投流花了多少广告费", "tiktok", IO, ad(TT)["sql"], win="上月"),
    C("TikTok和Temu上月gmv对比下", "tiktok", IO, among("platform_name", ["TikTok", "Temu"], "price"), win="上月"),
    C("TK店11月1号到双十一出了多少单", "tiktok", IO, t("orders", TT), win="11-01..11-11"),
    C("tk小店上季度gmv环比怎么样", "tiktok", IO, t("price", TT), win="上季度"),
    C("tiktok近7天各渠道SKU销量排个序", "tiktok", IO, b("sell_sku", "order_qty", TT, order=DESC), win="近7天"),
    C("tk上周gmv和广告费一起拉出来", "tiktok", IO, many(["price", "advertising_fee"], None, TT), win="上周"),
    C("tiktok十二部-A组上月销售额", "tiktok", IO, t("price", TT, team("十二部-A组")), win="上月"),
    C("tk上个月每周的gmv", "tiktok", IO, b("week_id", "price", TT), win="上月"),
    C("tiktok上周毛利和单量", "tiktok", IO, many(["gross_profit", "orders"], None, TT), win="上周"),
    C("tk直播间上周观看人数多少", "tiktok"),
    C("tk东南亚小店上个月gmv", "tiktok"),
    C("tk达人带货那部分销售额多少", "tiktok"),
    C("tk小店最近数据咋样啊", "tiktok"),
]

ADS = [
    C("上周每个广告活动的ACOS拉一下", "ads", "A", rk(ACOS, "campaign_name"), win="上周"),
    C("近7天花费最高的5个广告组", "ads", "A", b("ad_group_name", "ad_spend", order=DESC, limit="5"), win="近7天"),
    C("SP-蓝牙耳机-自动近7天的点击和曝光", "ads", "A", many(["clicks", "impressions"], None, camp("SP-蓝牙耳机-自动")),
      win="近7天"),
    C("德国站上月CPC多少", "ads", "A", rk(CPC, None, DE), win="上月"),
    C("降噪耳机-核心词这个广告组近30天广告订单量", "ads", "A", t("ad_orders", eq("ad_group_name", "降噪耳机-核心词")),
      win="近30天"),
    C("上个月各国家广告销售额", "ads", "A", b("country_name", "ad_sales"), win="上月"),
    C("本月ACOS最高的三个活动", "ads", "A", rk(ACOS, "campaign_name", order=DESC, limit="3"), win="本月"),
    C("日本站近14天广告花费每天走势", "ads", IOA, win="近14天", **ad(JP, dim="date_id")),
    C("各ASIN上周的广告销售额和花费", "ads", "A", many(["ad_sales", "ad_spend"], "asin"), win="上周"),
    C("露营灯三个活动上月分别花了多少", "ads", "A",
      among("campaign_name", ["SP-露营灯-品牌", "SP-露营灯-手动", "SP-露营灯-自动"], "ad_spend"), win="上月"),
    C("英国站本季度曝光量", "ads", "A", t("impressions", UK), win="本季度"),
    C("美国站上周广告点击量按广告组排", "ads", "A", b("ad_group_name", "clicks", US, order=DESC), win="上周"),
    C("所有活动上周一到上周三的广告花费", "ads", "A", t("ad_spend"), win="上周一..上周三"),
    C("二部近30天广告花费多少", "ads", IOA, win="近30天", **ad(dept("二部"))),
    C("CTR低于0.5%的广告组列出来", "ads"),
    C("上周SB广告花费多少", "ads"),
    C("上周ROAS大于3的活动有哪些", "ads"),
    C("广告组 车载充电器-品牌词 上周的花费", "ads"),
]

STOCK = [
    C("美西FBA仓此刻可售有多少", "stock", "V", s("available_qty", None, US_WH), win=NOW),
    C("每个仓的在途库存现在多少", "stock", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("PMC-20当前库存", "stock", "V", s("available_qty", None, eq("pmc_code", "PMC-20")), win=NOW),
    C("ED-3001在各仓的可售和在途", "stock", "V",
      snaps(["available_qty", "inbound_qty"], "warehouse_name", eq("ed_sku", "ED-3001")), win=NOW),
    C("上月底日本仓库存多少", "stock", "V", s("available_qty", None, JP_WH), win="上月"),
    C("按公司SKU看当前库存周转天数", "stock", "V", rk(TURNOVER, "ed_sku", snapshot=True), win=NOW),
    C("周转最慢的三个物控编码", "stock", "V", rk(TURNOVER, "pmc_code", order=DESC, limit="3", snapshot=True),
      win=NOW),
    C("各国家当前可售库存", "stock", "V", s("available_qty", "country_name"), win=NOW),
    C("上周日各仓库存", "stock", "V", s("available_qty", "warehouse_name"), win="上周日"),
    C("英国仓上月每天可售走势", "stock", "V", b("date_id", "available_qty", UK_WH), win="上月"),
    C("在途最多的前5个公司SKU", "stock", "V", s("inbound_qty", "ed_sku", order=DESC, limit="5"), win=NOW),
    C("加拿大仓现在在途多少", "stock", "V", s("inbound_qty", None, CA_WH), win=NOW),
    C("美国的周转天数按公司SKU看", "stock", "V", rk(TURNOVER, "ed_sku", US, snapshot=True), win=NOW),
    C("项目九部当前可售库存", "stock", "V", s("available_qty", None, dept("项目九部")), win=NOW),
    C("美西仓上周末的可售和在途", "stock", "V", snaps(["available_qty", "inbound_qty"], None, US_WH), win="上周末"),
    C("帮我列下该补货的SKU", "stock"),
    C("法国FBA仓可售库存多少", "stock"),
    C("下个月月底美西仓库存预计多少", "stock"),
]

FINANCE = [
    C("上月毛利额和毛利率一起给", "finance", "O", profit_and_margin(), win="上月"),
    C("上月原币销售额，按币种分开", "finance", "O", original(), win="上月"),
    C("11月销售额折美元", "finance", IO, cur("price", USD), win="11月"),
    C("Q3毛利按部门拆开", "finance", IO, b("dept_name", "gross_profit"), win="Q3"),
    C("本月截至昨天的毛利", "finance", IO, t("gross_profit"), win="本月..昨天"),
    C("今年截至昨天，各平台的毛利分别多少", "finance", IO, b("platform_name", "gross_profit"), win="今年..昨天"),
    C("上月欧元那部分的原币销售额", "finance", "O", original(eq("currency", "EUR")), win="上月"),
    C("上季度按品牌的毛利率", "finance", "O", rk(MARGIN, "brand_name"), win="上季度"),
    C("英国站上月销售额，用英镑算一下", "finance", IO, cur("price", GBP, None, UK), win="上月"),
    C("十月份各部门广告费", "finance", IOA, win="10月", **ad(dim="dept_name")),
    C("上月毛利率最低的渠道", "finance", "O", rk(MARGIN, "channel_name", order=ASC, limit="1"), win="上月"),
    C("日本站本月销售额换成日元", "finance", IO, cur("price", JPY, None, JP), win="本月"),
    C("今年以来订单量合计", "finance", IO, t("orders"), win="今年"),
    C("Q4至今毛利", "finance", IO, t("gross_profit"), win="Q4..今天"),
    C("上月每个销售的毛利", "finance", "O", b("team_username", "gross_profit"), win="上月"),
    C("上月净利润做了多少", "finance"),
    C("上月汇兑损益是多少", "finance"),
    C("上月成本合计多少", "finance"),
    C("上季度毛利率低于20%的品牌", "finance"),
]

ENGLISH = [
    C("Morning team, what did total sales land at last week?", "english", IO, t("price"), win="上周"),
    C("How many units did we move in Germany last month?", "english", IO, t("order_qty", DE), win="上月"),
    C("Give me gross profit by brand for the last 30 days", "english", IO, b("brand_name", "gross_profit"),
      win="近30天"),
    C("Top 3 channels by revenue this month", "english", IO, b("channel_name", "price", order=DESC, limit="3"),
      win="本月"),
    C("How much did Japan sell yesterday?", "english", IO, t("price", JP), win="昨天"),
    C("UK ad spend last week pls", "english", IOA, win="上周", **ad(UK)),
    C("Walmart orders this quarter vs last quarter?", "english", IO, t("orders", WMT), win="本季度"),
    C("acos split by country for last month pls", "english", "A", rk(ACOS, "country_name"), win="上月"),
    C("Available stock by warehouse right now", "english", "V", s("available_qty", "warehouse_name"), win=NOW),
    # The English "Q4 to date" stops at the quarter's end once it is over (the README's reading).
    C("Q4 to date revenue for the US, in USD", "english", IO, cur("price", USD, None, US), win="Q4至今"),
    C("帮我pull一下 last 14 days 的 orders by platform", "english", IO, b("platform_name", "orders"), win="近14天"),
    C("Which sales team had the highest GP last month?", "english", IO,
      b("team_name", "gross_profit", order=DESC, limit="1"), win="上月"),
    C("Units sold on Thanksgiving, by country", "english", IO, b("country_name", "order_qty"), win="感恩节"),
    C("Inbound stock for ED-1002?", "english", "V", s("inbound_qty", None, eq("ed_sku", "ED-1002")), win=NOW),
    C("Clicks and impressions by campaign last week", "english", "A", many(["clicks", "impressions"], "campaign_name"),
      win="上周"),
    C("What's our customer acquisition cost in Canada?", "english"),
    C("Need France sales for last month", "english"),
    C("Show me the numbers for next week", "english"),
    C("So how are we doing overall lately?", "english"),
]

BOSS = [
    C("昨天一共卖了多少钱啊 快", "boss", IO, t("price"), win="昨天"),
    C("上周毛利呢", "boss", IO, t("gross_profit"), win="上周"),
    C("这个月每个部门销售额", "boss", IO, b("dept_name", "price"), win="本月"),
    C("美国站昨天单量", "boss", IO, t("orders", US), win="昨天"),
    C("哪个品牌卖的最好上个月", "boss", IO, b("brand_name", "price", order=DESC, limit="1"), win="上月"),
    C("广告费上月花多少 在开会", "boss", IOA, win="上月", **ad()),
    C("德国上周销量", "boss", IO, t("order_qty", DE), win="上周"),
    C("近7天每天销售额发我 路上看", "boss", IO, b("date_id", "price"), win="近7天"),
    C("销售前三的渠道本月", "boss", IO, b("channel_name", "price", order=DESC, limit="3"), win="本月"),
    C("上个月平台销售额排名", "boss", IO, b("platform_name", "price", order=DESC), win="上月"),
    C("库存还有多少", "boss", "V", s("available_qty"), win=NOW),
    C("毛利率上月的呢", "boss", "O", rk(MARGIN), win="上月"),
    C("今年总销售额", "boss", IO, t("price"), win="今年"),
    C("二部上周卖多少", "boss", IO, t("order_qty", dept("二部")), win="上周"),
    C("日本站上个月毛利多小", "boss", IO, t("gross_profit", JP), win="上月"),
    C("最近生意咋样 说说", "boss"),
    C("明天大概能卖多少 估一个", "boss"),
    C("利润超过1万的品牌有哪些", "boss"),
    C("小王那组数据发我", "boss"),
]

VOYAGE = [
    C("扬帆出海半年了，美国这条航线上个月的销售额是多少", "voyage", IO, t("price", US), win="上月"),
    C("各条航线也就是各国家近30天的销量，看看哪边顺风", "voyage", IO, b("country_name", "order_qty"), win="近30天"),
    C("德国这艘船上周载回来多少毛利", "voyage", IO, t("gross_profit", DE), win="上周"),
    C("掌舵的几个部门，本月各自的销售额报一下", "voyage", IO, b("dept_name", "price"), win="本月"),
    C("压舱石品牌是哪个？近30天销售额最高的那个品牌", "voyage", IO, b("brand_name", "price", order=DESC, limit="1"),
      win="近30天"),
    C("燃油也就是广告费，美国航线上周烧了多少", "voyage", IOA, win="上周", **ad(US)),
    C("日本港口的货舱里现在还有多少可售库存", "voyage", "V", s("available_qty", None, JP), win=NOW),
    C("在途的货，也就是还在海上漂的，各仓各有多少", "voyage", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("英国航线上个月每周订单量", "voyage", IO, b("week_id", "orders", UK), win="上月"),
    C("Walmart这条新航线Q4至今的销售额", "voyage", IO, t("price", WMT), win="Q4..今天"),
    C("各平台这几条船本季度毛利各多少，我看看哪条要换舵手", "voyage", IO, b("platform_name", "gross_profit"),
      win="本季度"),
    C("近14天美国航线的广告点击量，看看灯塔亮不亮", "voyage", "A", t("clicks", US), win="近14天"),
    C("加拿大这条小船上月销量", "voyage", IO, t("order_qty", CA), win="上月"),
    C("这趟出海到底赚没赚，给我算算回本周期", "voyage"),
    C("下个月靠岸的那批货能卖多少", "voyage"),
    C("法国航线刚开，上周销售额多少", "voyage"),
]

WEIQI = [
    C("复盘一下上周这盘棋：各品牌的销售额", "weiqi", IO, b("brand_name", "price"), win="上周"),
    C("布局阶段先看大势，本月各国家销售额", "weiqi", IO, b("country_name", "price"), win="本月"),
    C("哪颗棋子最关键？近30天销量最高的渠道SKU", "weiqi", IO, b("sell_sku", "order_qty", order=DESC, limit="1"),
      win="近30天"),
    C("TikTok这步棋下得对不对，看看它上月毛利多少", "weiqi", IO, t("gross_profit", TT), win="上月"),
    C("要不要弃子：近30天销量最低的5个渠道SKU", "weiqi", IO, b("sell_sku", "order_qty", order=ASC, limit="5"),
      win="近30天"),
    C("收官阶段了，Q4至今订单量", "weiqi", IO, t("orders"), win="Q4..今天"),
    C("残局里还剩多少子，各公司SKU可售库存", "weiqi", "V", s("available_qty", "ed_sku"), win=NOW),
    C("对手将军了，日本站上周广告花费多少", "weiqi", IOA, win="上周", **ad(JP)),
    C("棋盘上每个部门上月的毛利", "weiqi", IO, b("dept_name", "gross_profit"), win="上月"),
    C("B0AJCDKYJN这块要打劫的地，上周点击量和广告订单量", "weiqi", "A",
      many(["clicks", "ad_orders"], None, eq("asin", "B0AJCDKYJN")), win="上周"),
    C("定式走完了，近7天各平台订单量", "weiqi", IO, b("platform_name", "orders"), win="近7天"),
    C("一目一目地数：上月美国站销售额折美元", "weiqi", IO, cur("price", USD, None, US), win="上月"),
    C("中盘战斗，本月各广告活动ACOS从高到低", "weiqi", "A", rk(ACOS, "campaign_name", order=DESC), win="本月"),
    C("这盘棋赢面有多大，帮我算个胜率", "weiqi"),
    C("下一手该怎么走", "weiqi"),
    C("对面那家竞品上周卖了多少", "weiqi"),
]

FILM = [
    C("上周的票房也就是销售额，总共多少", "film", IO, t("price"), win="上周"),
    C("本月谁是主角？销售额最高的品牌", "film", IO, b("brand_name", "price", order=DESC, limit="1"), win="本月"),
    C("中秋节当天这一档，各国家的销量", "film", IO, b("country_name", "order_qty"), win="中秋"),
    C("感恩节首映当天美国站卖了多少", "film", IO, t("order_qty", US), win="感恩节"),
    C("配角们表现怎样：上个月销售额排后三的渠道", "film", IO, b("channel_name", "price", order=ASC, limit="3"),
      win="上月"),
    C("这部片子上个月的宣发费用，就是广告费", "film", IOA, win="上月", **ad()),
    C("近7天每天的票房走势", "film", IO, b("date_id", "price"), win="近7天"),
    C("德国院线上月的毛利", "film", IO, t("gross_profit", DE), win="上月"),
    C("各个剧组也就是销售小组本月的订单量", "film", IO, b("team_name", "orders"), win="本月"),
    C("预告片的曝光：上周各国家曝光量", "film", "A", b("country_name", "impressions"), win="上周"),
    C("万圣节到感恩节这段档期的总票房", "film", IO, t("price"), win="万圣节..感恩节"),
    C("片方柯洛森上个月的销量", "film", IO, t("order_qty", brand("柯洛森")), win="上月"),
    C("上周影院上座率多少", "film"),
    C("观众口碑评分怎么样", "film"),
    C("明年春节档能卖多少", "film"),
    C("续集上映以后卖得怎样", "film"),
]

BUILD = [
    C("先打地基看总量：上月销售额", "build", IO, t("price"), win="上月"),
    C("各个施工队也就是各部门本月毛利", "build", IO, b("dept_name", "gross_profit"), win="本月"),
    C("工期过半，本季度到现在订单量多少", "build", IO, t("orders"), win="本季度"),
    C("哪块砖最结实：近30天毛利最高的品牌", "build", IO, b("brand_name", "gross_profit", order=DESC, limit="1"),
      win="近30天"),
    C("建材进场情况，各仓现在的在途库存", "build", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("验收一下上周美国站的销量", "build", IO, t("order_qty", US), win="上周"),
    C("脚手架的钱就是广告费，近7天按平台花了多少", "build", IO, b("platform_name", "advertising_fee"), win="近7天"),
    C("照图纸一层层看，上月各国家销售额", "build", IO, b("country_name", "price"), win="上月"),
    C("二部-A组这个标段上周的销售额", "build", IO, t("price", team("二部-A组")), win="上周"),
    C("钢筋用量，也就是上月各广告组的花费", "build", "A", b("ad_group_name", "ad_spend"), win="上月"),
    C("国庆那一周10月1号到7号的销售额", "build", IO, t("price"), win="10-01..10-07"),
    C("德国仓的料够不够，现在可售多少", "build", "V", s("available_qty", None, DE_WH), win=NOW),
    C("上月最后7天各渠道订单量，看看收尾工程", "build", IO, b("channel_name", "orders"), win="上月末7天"),
    C("这栋楼什么时候封顶，预计年底销售额多少", "build"),
    C("监理说质量有问题，差评率多少", "build"),
    C("这个工程总包多少钱", "build"),
]

FANDOM = [
    C("本月C位品牌是谁，销售额第一的那个", "fandom", IO, b("brand_name", "price", order=DESC, limit="1"), win="本月"),
    C("上周打榜成绩：各渠道销量排行", "fandom", IO, b("channel_name", "order_qty", order=DESC), win="上周"),
    C("顶流平台是哪个，近30天销售额最高的平台", "fandom", IO, b("platform_name", "price", order=DESC, limit="1"),
      win="近30天"),
    C("应援经费也就是广告费，上月各国家花了多少", "fandom", IOA, win="上月", **ad(dim="country_name")),
    C("星遥这个爱豆上周的销量", "fandom", IO, t("order_qty", brand("星遥")), win="上周"),
    C("出道半年的TikTok，近30天毛利", "fandom", IO, t("gross_profit", TT), win="近30天"),
    C("各位成员也就是各个销售上月的销售额", "fandom", "O", b("team_username", "price"), win="上月"),
    C("糊了的渠道SKU：近14天销量最低的三个", "fandom", IO, b("sell_sku", "order_qty", order=ASC, limit="3"), win="近14天"),
    C("控评那边就是广告，上周各活动点击量", "fandom", "A", b("campaign_name", "clicks"), win="上周"),
    C("Aurora和北岸这两位上月销售额battle一下", "fandom", IO, among("brand_name", ["Aurora", "北岸"], "price"),
      win="上月"),
    C("打投数据：近7天各ASIN广告订单量", "fandom", "A", b("asin", "ad_orders"), win="近7天"),
    C("年度总榜，今年各品牌销售额", "fandom", IO, b("brand_name", "price"), win="今年"),
    C("上周一回归首日，各平台订单量", "fandom", IO, b("platform_name", "orders"), win="上周一"),
    C("粉丝数上个月涨了多少", "fandom"),
    C("北岸塌房了吗", "fandom"),
    C("新团Shein那边上月的数据呢", "fandom"),
]

HALF_A_CASES = AMAZON_US + TIKTOK + ADS + STOCK + FINANCE + ENGLISH + BOSS
HALF_B_CASES = VOYAGE + WEIQI + FILM + BUILD + FANDOM
CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}

# Clear questions still asked back, each with why (filled after the raw run).
NEEDLESS_ASKS = {
    '所有活动上周一到上周三的广告花费': '「活动」 is not read',
    '扬帆出海半年了，美国这条航线上个月的销售额是多少': '时间表述「半年」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。',
    '各条航线也就是各国家近30天的销量，看看哪边顺风': '「各条航线也就」要求按「条航线也就」分组，本次查询没有落上这个分组：当前授权的数据集都没有这个维度，请改用已有的维度，或确认不分组; 「边顺风」没有落到本次查询的任何部分（不是已读出的时间、指标、分组、筛选值、排序或币种）：当前数据集「即时',
    '德国这艘船上周载回来多少毛利': '「这艘船」 is not read',
    '掌舵的几个部门，本月各自的销售额报一下': '「掌舵的几个」 is not read',
    '压舱石品牌是哪个？近30天销售额最高的那个品牌': '「压舱石」 is not read',
    '燃油也就是广告费，美国航线上周烧了多少': '「燃油」 is not read',
    '日本港口的货舱里现在还有多少可售库存': '「港口的货舱」 is not read',
    '在途的货，也就是还在海上漂的，各仓各有多少': '当前数据集没有请求的分组维度（仓各），请更换数据集或改用该数据集已有的维度; 当前数据集没有请求的分组维度，请更换数据集，或改用该数据集已有的维度（见 field_suggestions_zh 的近似字段）。',
    '英国航线上个月每周订单量': '「航线」 is not read',
    'Walmart这条新航线Q4至今的销售额': '「这条新航线」 is not read',
    '各平台这几条船本季度毛利各多少，我看看哪条要换舵手': '「这几条船」 is not read',
    '近14天美国航线的广告点击量，看看灯塔亮不亮': '「航线」 is not read',
    '加拿大这条小船上月销量': '「这条小船」 is not read',
    '复盘一下上周这盘棋：各品牌的销售额': '「复」 is not read',
    '布局阶段先看大势，本月各国家销售额': '「布局阶段先看大势」 is not read',
    '哪颗棋子最关键？近30天销量最高的渠道SKU': '「颗棋子最关键」 is not read',
    'TikTok这步棋下得对不对，看看它上月毛利多少': '「这步棋下得对不对，看看它」 is not read',
    '要不要弃子：近30天销量最低的5个渠道SKU': '「不要弃子」 is not read',
    '收官阶段了，Q4至今订单量': '「收官阶段」 is not read',
    '残局里还剩多少子，各公司SKU可售库存': '「残局里还剩多少子」 is not read',
    '棋盘上每个部门上月的毛利': '「棋盘上」 is not read',
    '一目一目地数：上月美国站销售额折美元': '「一目一目地数」 is not read',
    '中盘战斗，本月各广告活动ACOS从高到低': '「中盘战斗」 is not read',
    '本月谁是主角？销售额最高的品牌': '「主角」 is not read',
    '中秋节当天这一档，各国家的销量': '「这一档」 is not read',
    '感恩节首映当天美国站卖了多少': '「首映」 is not read',
    '配角们表现怎样：上个月销售额排后三的渠道': '「配角们」 is not read',
    '这部片子上个月的宣发费用，就是广告费': '部门“这部”没有唯一完整等值的授权成员，请指定当前账号可见的准确部门名称。; 部门“这部”没有唯一完整等值的授权成员，请指定当前账号可见的准确部门名称。',
    '近7天每天的票房走势': '「票房走势」 is not read',
    '德国院线上月的毛利': '「院线」 is not read',
    '预告片的曝光：上周各国家曝光量': '「预告片」 is not read',
    '万圣节到感恩节这段档期的总票房': '「档期的总票房」 is not read',
    '片方柯洛森上个月的销量': '「片方」 is not read',
    '先打地基看总量：上月销售额': '「打地基看总量」 is not read',
    '工期过半，本季度到现在订单量多少': '「工期过半」 is not read',
    '哪块砖最结实：近30天毛利最高的品牌': '「块砖最结实」 is not read',
    '建材进场情况，各仓现在的在途库存': '「建材进场」 is not read',
    '验收一下上周美国站的销量': '「验收」 is not read',
    '脚手架的钱就是广告费，近7天按平台花了多少': '「脚手架的钱」 is not read',
    '照图纸一层层看，上月各国家销售额': '「照图纸一层层」 is not read',
    '二部-A组这个标段上周的销售额': '「标段」 is not read',
    '钢筋用量，也就是上月各广告组的花费': '「钢筋用量」 is not read',
    '国庆那一周10月1号到7号的销售额': '时间表述「10月」「1号」「7号」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期',
    '德国仓的料够不够，现在可售多少': '「仓的料」 is not read',
    '上月最后7天各渠道订单量，看看收尾工程': '「收尾工程」 is not read',
    '本月C位品牌是谁，销售额第一的那个': '「C位」 is not read',
    '上周打榜成绩：各渠道销量排行': '「打榜」 is not read',
    '顶流平台是哪个，近30天销售额最高的平台': '「顶流」 is not read',
    '星遥这个爱豆上周的销量': '「爱豆」 is not read',
    '出道半年的TikTok，近30天毛利': '时间表述「半年」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。',
    '糊了的渠道SKU：近14天销量最低的三个': '渠道SKU“今天”没有唯一完整等值的授权成员，请指定当前账号可见的准确渠道SKU名称。; 渠道SKU“今天”没有唯一完整等值的授权成员，请指定当前账号可见的准确渠道SKU名称。',
    '控评那边就是广告，上周各活动点击量': '「控评那边就是广告」 is not read',
    'Aurora和北岸这两位上月销售额battle一下': '「battle」 is not read',
    '打投数据：近7天各ASIN广告订单量': '「打投」 is not read',
    '年度总榜，今年各品牌销售额': '时间表述「年度」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。',
    '上周一回归首日，各平台订单量': '「回归首日」 is not read',
}

# Wrong answers not mended yet, each with its cause (filled after the raw run).
WRONG_ANSWERS = {
}

DAYS29 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout29_cases", days, folder)


if __name__ == "__main__":
    main("heldout29_cases", DAYS29, HALF_B)
