"""A nineteenth held-out set: questions written after the planner's work by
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
Half B is five voices no earlier set used: a seller who writes like a
marketplace customer-service agent (亲, 亲亲, 麻烦您, 感谢您的耐心, 这边帮您,
哦~); a seller who gives the request a report title or a heading
(《周报》：…, 【日报】…, 标题：…, #周会数据#, a file name); a domestic-marketplace
seller new to cross-border who uses domestic e-commerce words (宝贝, 链接,
坑产, 拍下, 动销, 出单, 爆款, 店铺层级), asked back where the word has no
field; a seller who asks in steps inside one request (先筛…再按…分，最后排序),
the steps making one query, asked back where they are two questions; and a
seller texting in English abbreviations (pls, thx, u, yday, lw, l7d, mtd,
ytd, #s, qty, amt, rev, w/o, asap).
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

    python3 heldout19_cases.py            # the table at its reference days
    python3 heldout19_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, SC, TT, UK, US, US_WH, VC,
                             WMT, ad, among, b, cur, eq, isin, many, ne, original, RATED, rk, s, snaps, t)
from heldout_cases import ACOS, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD


def ch(name):
    return eq("channel_name", name)


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def camp(name):
    return eq("campaign_name", name)


AMZ, TIK, ADS, WH, FIN, EN, BOSS = "amazon", "tiktok", "ads", "stock", "finance", "english", "boss"
CS, TITLE, DOM, STEPS, ABBR = "service", "title", "domestic", "steps", "abbrev"

HALF_A_CASES = [
    # an Amazon US operator
    C("美国站昨天SC出了多少单", AMZ, IO, t("orders", US, SC), "昨天"),
    C("这周到现在美国站销售额多少了", AMZ, IO, t("price", US), "本周"),
    C("上周美国站SC和VC各卖了多少钱", AMZ, IO, among("platform_name", ("Amazon-SC", "Amazon-VC"), "price", US), "上周"),
    C("近14天美国站各品牌销量排一下，从高到低", AMZ, IO, b("brand_name", "order_qty", US, order=DESC), "近14天"),
    C("美国站上个月卖了多少刀", AMZ, IO, cur("price", USD, None, US), "上月"),
    C("VC这个月目前毛利多少", AMZ, IO, t("gross_profit", VC), "本月"),
    C("美国站近30天渠道SKU销量前5看一下", AMZ, IO, b("sell_sku", "order_qty", US, order=DESC, limit=5), "近30天"),
    C("黑五当天美国站订单量", AMZ, IO, t("orders", US), "黑五"),
    C("黑五到网一这几天美国站销售额按天拉一下", AMZ, IO, b("date_id", "price", US), "黑五..网一"),
    C("美国站上周每个销售小组的销售额", AMZ, IO, b("team_name", "price", US), "上周"),
    C("美国站近7天ASIN B07WRJQLPQ的广告花费", AMZ, "A", t("ad_spend", US, eq("asin", "B07WRJQLPQ")), "近7天"),
    C("美国站近30天各ASIN广告销售额", AMZ, "A", b("asin", "ad_sales", US), "近30天"),
    C("美国站HX-US-01这个渠道近30天毛利多少", AMZ, IO, t("gross_profit", US, ch("HX-US-01")), "近30天"),
    C("美国站上月的退款率是多少", AMZ),
    C("美国站ASIN B0XXXXXXX1 近7天花了多少广告费", AMZ),
    C("美国站近30天广告费多少，按渠道分", AMZ, IO, b("channel_name", "advertising_fee", US), "近30天"),
    C("美国站SC上个月的销量，不算Aurora", AMZ, IO, t("order_qty", US, SC, ne("brand_name", "Aurora")), "上月"),
    C("美国站的sessions和转化率近一周怎么样", AMZ),
    # a TikTok shop seller
    C("TK小店近7天GMV多少", TIK, IO, t("price", TT), "近7天"),
    C("tiktok上周单量多少", TIK, IO, t("orders", TT), "上周"),
    C("TK近30天到昨天为止卖了多少件", TIK, IO, t("order_qty", TT), "近30天..昨天"),
    C("TikTok近30天各品牌GMV对比", TIK, IO, b("brand_name", "price", TT), "近30天"),
    C("TK上个月毛利多少钱", TIK, IO, t("gross_profit", TT), "上月"),
    C("TK近30天哪个渠道sku出单最多", TIK, IO, b("sell_sku", "orders", TT, order=DESC, limit=1), "近30天"),
    C("TK小店黑五那周GMV", TIK, IO, t("price", TT), "黑五那周"),
    C("tk近14天每天的单量走势", TIK, IO, b("date_id", "orders", TT), "近14天"),
    C("TikTok上月投流花了多少广告费", TIK, IO, t("advertising_fee", TT), "上月"),
    C("TK上个月GMV折成美元是多少", TIK, IO, cur("price", USD, None, TT), "上月"),
    C("TK小店达人带货的佣金上月一共多少", TIK),
    C("TK直播间近7天的观看人数", TIK),
    C("TikTok近30天毛利率", TIK, "O", rk(MARGIN, None, TT), "近30天"),
    C("tk近两周卖了多少钱", TIK, IO, t("price", TT), "近14天"),
    C("TK近30天各销售的GMV", TIK, "O", b("team_username", "price", TT), "近30天"),
    C("TikTok跟Temu上个月谁的GMV高", TIK, IO, among("platform_name", ("TikTok", "Temu")), "上月"),
    C("TK英国小店上周卖了多少", TIK),
    C("TK近30天GMV最低的3个渠道SKU", TIK, IO, b("sell_sku", "price", TT, order=ASC, limit=3), "近30天"),
    # an ads specialist
    C("近7天SP广告花费按活动排，前10", ADS, "A", b("campaign_name", "ad_spend", order=DESC, limit=10), "近7天"),
    C("上周每个活动的ACOS分别多少", ADS, "A", rk(ACOS, "campaign_name"), "上周"),
    C("近30天CPC最高的5个广告组", ADS, "A", rk(CPC, "ad_group_name", order=DESC, limit=5), "近30天"),
    C("SP-露营灯-自动 上月曝光和点击", ADS, "A", many(("impressions", "clicks"), None, camp("SP-露营灯-自动")), "上月"),
    C("德国站近14天广告花费和广告销售额", ADS, "A", many(("ad_spend", "ad_sales"), None, DE), "近14天"),
    C("上个月整体ACOS是多少", ADS, "A", rk(ACOS), "上月"),
    C("近30天各站点的点击量", ADS, "A", b("country_name", "clicks"), "近30天"),
    C("降噪耳机-长尾词这个广告组近30天出了几个广告单", ADS, "A", t("ad_orders", eq("ad_group_name", "降噪耳机-长尾词")), "近30天"),
    C("本月到现在广告花费多少", ADS, IOA, win="本月", **ad()),
    C("近7天曝光量按天", ADS, "A", b("date_id", "impressions"), "近7天"),
    C("ACOS高于三成的广告活动列一下", ADS),
    C("上周SB品牌广告的花费", ADS),
    C("上周日本站CPC", ADS, "A", rk(CPC, None, JP), "上周"),
    C("近30天广告销售额最高的3个活动", ADS, "A", b("campaign_name", "ad_sales", order=DESC, limit=3), "近30天"),
    C("近30天各活动的CTR", ADS),
    C("上月除了美国站以外各站广告花费", ADS, IOA, win="上月", **ad(ne("country_name", "美国"), dim="country_name")),
    C("智能台灯相关的活动近30天ACOS分别多少", ADS, "A",
      rk(ACOS, "campaign_name", isin("campaign_name", "SP-智能台灯-自动", "SP-智能台灯-手动", "SP-智能台灯-品牌")), "近30天"),
    C("上周三到上周五的广告点击量", ADS, "A", t("clicks"), "上周三..上周五"),
    # a warehouse / inventory planner
    C("现在每个仓可售库存分别多少", WH, "V", s("available_qty", "warehouse_name"), NOW),
    C("美西FBA仓在途库存", WH, "V", s("inbound_qty", None, US_WH), NOW),
    C("德国仓的库存周转天数", WH, "V", rk(TURNOVER, None, DE_WH, snapshot=True), NOW),
    C("各公司SKU可售库存，从少到多", WH, "V", s("available_qty", "ed_sku", order=ASC), NOW),
    C("上月底各仓可售和在途分别是多少", WH, "V", snaps(("available_qty", "inbound_qty"), "warehouse_name"), "上月"),
    C("ED-2001 现在在途多少", WH, "V", s("inbound_qty", None, eq("ed_sku", "ED-2001")), NOW),
    C("物控编码PMC-30的可售库存", WH, "V", s("available_qty", None, eq("pmc_code", "PMC-30")), NOW),
    C("各国家的库存周转天数排一下，高的在前", WH, "V", rk(TURNOVER, "country_name", order=DESC, snapshot=True), NOW),
    C("日本仓可售库存还有多少", WH, "V", s("available_qty", None, JP_WH), NOW),
    C("法国FBA仓现在可售多少", WH),
    C("库龄超过180天的SKU有多少", WH),
    C("上周日各仓可售库存", WH, "V", s("available_qty", "warehouse_name"), "上周日"),
    C("英国仓和加拿大仓在途各多少", WH, "V", s("inbound_qty", "warehouse_name", isin("warehouse_name", "英国FBA仓", "加拿大FBA仓")), NOW),
    C("可售库存最多的3个公司SKU", WH, "V", s("available_qty", "ed_sku", order=DESC, limit=3), NOW),
    C("美国的仓现在周转多少天", WH, "V", rk(TURNOVER, None, US, snapshot=True), NOW),
    C("补货建议给一下，下个月要发多少货", WH),
    C("除了美西仓，其他仓在途合计", WH, "V", s("inbound_qty", None, ne("warehouse_name", "美西FBA仓")), NOW),
    C("各仓库存", WH),
    # a finance person
    C("上月毛利率多少，月结要用", FIN, "O", rk(MARGIN), "上月"),
    C("上季度销售额按部门汇总", FIN, IO, b("dept_name"), "上季度"),
    C("上月原币销售额，按币种列", FIN, "O", original(), "上月"),
    C("本月截至昨天毛利总额", FIN, IO, t("gross_profit"), "本月..昨天"),
    C("上个月全公司销售额折算美元给我", FIN, IO, cur("price", USD), "上月"),
    C("上月德国站销售额折成欧元", FIN, IO, cur("price", EUR, None, DE), "上月"),
    C("英国站上月销售额按英镑算是多少", FIN, IO, cur("price", GBP, None, UK), "上月"),
    C("日本站近30天销售额换算成日元", FIN, IO, cur("price", JPY, None, JP), "近30天"),
    C("上月各品牌毛利和毛利率", FIN, "O", f"SELECT brand_name, SUM(gross_profit) AS gross_profit, {MARGIN} FROM {{t}} "
      "WHERE {d} AND {w} GROUP BY brand_name", "上月"),
    C("Q3各月销售额", FIN, IO, b("month_id"), "Q3"),
    C("上月的净利润是多少", FIN),
    C("今年以来毛利多少", FIN, IO, t("gross_profit"), "今年"),
    C("上月各平台的退货率", FIN),
    C("上月销售额环比", FIN, IO, t("price"), "上月"),
    C("上个月销售额用美元和欧元各给一个数", FIN, IO, cur("price", RATED), "上月"),
    C("上月各部门毛利，测试部不用看", FIN, IO, b("dept_name", "gross_profit"), "上月"),
    C("本季度毛利率按平台看", FIN, "O", rk(MARGIN, "platform_name"), "本季度"),
    C("上月的运费和仓储费合计", FIN),
    # an English-speaking regional manager
    C("What did we sell in total last month, revenue-wise?", EN, IO, t("price"), "上月"),
    C("Show me units sold by country for the last 7 days", EN, IO, b("country_name", "order_qty"), "近7天"),
    C("Gross profit by brand this quarter please", EN, IO, b("brand_name", "gross_profit"), "本季度"),
    C("How many orders did Walmart get last week?", EN, IO, t("orders", WMT), "上周"),
    C("Top 3 channels by revenue in the last 30 days", EN, IO, b("channel_name", "price", order=DESC, limit=3), "近30天"),
    C("UK revenue for last month, in pounds", EN, IO, cur("price", GBP, None, UK), "上月"),
    C("What's our gross margin for Germany last month?", EN, "O", rk(MARGIN, None, DE), "上月"),
    C("Ad spend by country in the last 14 days", EN, IOA, win="近14天", **ad(dim="country_name")),
    C("Canada revenue last week vs the week before", EN, IO, t("price", CA), "上周"),
    C("Which team sold the most in November?", EN, IO, b("team_name", "order_qty", order=DESC, limit=1), "11月"),  # sold the most: the pieces, as 卖得最多
    C("What's the conversion rate on Amazon US?", EN),
    C("Give me the numbers for France last month", EN),
    C("帮我看下 sales by platform, last month", EN, IO, b("platform_name"), "上月"),
    C("Inventory available by warehouse right now", EN, "V", s("available_qty", "warehouse_name"), NOW),
    C("Revenue excluding Temu, last 30 days", EN, IO, t("price", ne("platform_name", "Temu")), "近30天"),
    C("How are things looking overall?", EN),
    C("Sales for next month by country", EN),
    C("ACOS by country last week", EN, "A", rk(ACOS, "country_name"), "上周"),
    # a boss typing on a phone
    C("昨天一共卖了多少钱啊", BOSS, IO, t("price"), "昨天"),
    C("上周毛利多少啊", BOSS, IO, t("gross_profit"), "上周"),
    C("这月销售额到现在多少了", BOSS, IO, t("price"), "本月"),
    C("各部门上月业绩", BOSS, IO, b("dept_name"), "上月"),
    C("哪个平台上月卖的钱最多", BOSS, IO, b("platform_name", "price", order=DESC, limit=1), "上月"),
    C("二部上周卖了多少钱", BOSS, IO, t("price", dept("二部")), "上周"),
    C("广告费上月多少钱", BOSS, IOA, win="上月", **ad()),
    C("近7天单量多少 快", BOSS, IO, t("orders"), "近7天"),
    C("德国这月咋样", BOSS),
    C("日本上个月销售eh多少", BOSS, IO, t("price", JP), "上月"),
    C("前天各国销售额", BOSS, IO, b("country_name"), "前天"),
    C("一部十二部上月毛利对比", BOSS, IO, among("dept_name", ("一部", "十二部"), "gross_profit"), "上月"),
    C("下周能卖多少", BOSS),
    C("哪个销售上月业绩最好", BOSS, "O", b("team_username", "price", order=DESC, limit=1), "上月"),
    C("北岸品牌近30天卖了多少件", BOSS, IO, t("order_qty", brand("北岸")), "近30天"),
    C("上周末卖得咋样 销售额", BOSS, IO, t("price"), "上周末"),
    C("数据", BOSS),
    C("十一月销售额多少", BOSS, IO, t("price"), "11月"),
]

HALF_B_CASES = [
    # a seller who writes like a marketplace customer-service agent
    C("亲，麻烦您帮忙查一下上周的销售额哦~", CS, IO, t("price"), "上周"),
    C("亲亲，这边想了解一下美国站近7天的订单量呢", CS, IO, t("orders", US), "近7天"),
    C("您好亲，麻烦您这边帮我看下上个月各个平台的销量，感谢您的耐心~", CS, IO, b("platform_name", "order_qty"), "上月"),
    C("亲~请您稍等的话也没关系，帮我查下德国仓现在的可售库存哦", CS, "V", s("available_qty", None, DE_WH), NOW),
    C("亲亲，麻烦您帮我看看近30天广告花费最高的5个活动呢~", CS, "A", b("campaign_name", "ad_spend", order=DESC, limit=5), "近30天"),
    C("亲，这边帮您核对一下哈，上个月的毛利率是多少呢？", CS, "O", rk(MARGIN), "上月"),
    C("亲，麻烦您帮忙查下法国站上周的销售额哦~", CS),
    C("亲亲您好，想请您帮忙统计下本月到昨天为止各品牌的销售额呢，辛苦啦", CS, IO, b("brand_name"), "本月..昨天"),
    C("亲，麻烦您看下咱们店铺的好评率哦~", CS),
    C("亲，这边帮您查询一下英国站上月的销售额，用英镑显示可以吗~", CS, IO, cur("price", GBP, None, UK), "上月"),
    C("亲亲，感谢您的耐心等待，麻烦再帮我查下黑五当天各国家的订单量哦", CS, IO, b("country_name", "orders"), "黑五"),
    C("亲，麻烦您帮我看下销售额超过5万的渠道有哪些呢~", CS),
    C("亲，麻烦您帮忙查询下上周各销售小组的毛利，辛苦您了哦", CS, IO, b("team_name", "gross_profit"), "上周"),
    C("亲亲，请问近14天日本站的广告点击量是多少呢~", CS, "A", t("clicks", JP), "近14天"),
    C("亲，麻烦您帮我查下那个数据哦~", CS),
    C("亲，这边想麻烦您看一下上月原币的销售额，按币种分开哦~", CS, "O", original(), "上月"),
    # a seller who gives the request a report title or a heading
    C("《上周销售周报》：各国家销售额", TITLE, IO, b("country_name"), "上周"),
    C("【日报】昨天订单量、销量、销售额", TITLE, IO, many(("orders", "order_qty", "price")), "昨天"),
    C("标题：11月各平台毛利汇总", TITLE, IO, b("platform_name", "gross_profit"), "11月"),
    C("#周会数据# 上周广告花费按站点", TITLE, IOA, win="上周", **ad(dim="country_name")),
    C("附件名：上月各部门销售额.xlsx 帮我出这个表的数据", TITLE, IO, b("dept_name"), "上月"),
    C("【月报】上月美国站毛利率", TITLE, "O", rk(MARGIN, None, US), "上月"),
    C("《库存周报》各仓在途库存", TITLE, "V", s("inbound_qty", "warehouse_name"), NOW),
    C("标题：Q4至今销售额（折美元）", TITLE, IO, cur("price", USD), "Q4..今天"),
    C("【黑五复盘】黑五到网一各品牌销量", TITLE, IO, b("brand_name", "order_qty"), "黑五..网一"),
    C("#广告日报# 昨天ACOS", TITLE, "A", rk(ACOS), "昨天"),
    C("《下月销售预测》各国家", TITLE),
    C("【周报】上周各渠道订单量，前5名", TITLE, IO, b("channel_name", "orders", order=DESC, limit=5), "上周"),
    C("标题：上月退货分析", TITLE),
    C("#季度会# 上季度各销售的销售额", TITLE, "O", b("team_username"), "上季度"),
    C("《经营月报》", TITLE),
    # a domestic-marketplace seller new to cross-border
    C("上周哪个宝贝卖的件数最多", DOM, IO, b("sell_sku", "order_qty", order=DESC, limit=1), "上周"),
    C("近7天每个链接的出单量", DOM, IO, b("sell_sku", "orders"), "近7天"),
    C("上个月的坑产是多少", DOM, IO, t("price"), "上月"),
    C("昨天拍下了多少单", DOM, IO, t("orders"), "昨天"),
    C("近30天的动销率多少", DOM),
    C("最近的爆款是哪几个，近30天销量前3", DOM, IO, b("sell_sku", "order_qty", order=DESC, limit=3), "近30天"),
    C("咱店铺现在是第几层级", DOM),
    C("上周的收藏加购数据", DOM),
    C("直通车上个月花了多少", DOM),
    C("美国站近30天出单最多的宝贝前5", DOM, IO, b("sell_sku", "orders", US, order=DESC, limit=5), "近30天"),
    C("上月宝贝的访客数和UV价值", DOM),
    C("这个月亚马逊两个店的坑产", DOM),
    C("上周每个品牌的拍下件数", DOM, IO, b("brand_name", "order_qty"), "上周"),
    C("近7天天猫那边的成交额", DOM),
    C("上月出单的链接按毛利排一下", DOM, IO, b("sell_sku", "gross_profit", order=DESC), "上月"),
    # a seller who asks in steps inside one request
    C("先筛美国站，然后按品牌分，最后按上月销售额从高到低排", STEPS, IO, b("brand_name", "price", US, order=DESC), "上月"),
    C("先看近30天的广告花费，再按活动分开，取前5", STEPS, "A", b("campaign_name", "ad_spend", order=DESC, limit=5), "近30天"),
    C("先把Temu去掉，再按平台看上周的销量", STEPS, IO, b("platform_name", "order_qty", ne("platform_name", "Temu")), "上周"),
    C("第一步选德国站，第二步看上月毛利率", STEPS, "O", rk(MARGIN, None, DE), "上月"),
    C("先看上月各国家的销售额，再看现在各仓的可售库存", STEPS),
    C("先拉近14天的订单量，然后按天分", STEPS, IO, b("date_id", "orders"), "近14天"),
    C("先筛出Amazon-SC，再按国家分，看近30天销售额，最后排个序", STEPS, IO, b("country_name", "price", SC, order=DESC), "近30天"),
    C("先看可售库存，再按仓库分，从低到高", STEPS, "V", s("available_qty", "warehouse_name", order=ASC), NOW),
    C("先查上周的销售额，再算一下下周大概能卖多少", STEPS),
    C("先选北岸和星遥两个品牌，再看上月各自的毛利", STEPS, IO, among("brand_name", ("北岸", "星遥"), "gross_profit"), "上月"),
    C("先过滤掉测试部，再看上周各部门订单量", STEPS, IO, b("dept_name", "orders"), "上周"),
    C("先看本月到昨天美国站的销售额，然后折成美元", STEPS, IO, cur("price", USD, None, US), "本月..昨天"),
    C("先按品牌分看近30天销量，再把销量超过1000的挑出来", STEPS),
    C("先看日本站，再按广告组分，上周的点击量排前3", STEPS, "A", b("ad_group_name", "clicks", JP, order=DESC, limit=3), "上周"),
    C("先看上月的毛利，然后给我各平台的拆分", STEPS, IO, b("platform_name", "gross_profit"), "上月"),
    # a seller texting in English abbreviations
    C("pls send rev yday thx", ABBR, IO, t("price"), "昨天"),
    C("lw order #s by platform pls", ABBR, IO, b("platform_name", "orders"), "上周"),
    C("l7d qty by country thx", ABBR, IO, b("country_name", "order_qty"), "近7天"),
    C("mtd rev in usd pls", ABBR, IO, cur("price", USD), "本月"),
    C("ytd gp pls", ABBR, IO, t("gross_profit"), "今年"),
    C("need l30d ad spend by campaign asap", ABBR, "A", b("campaign_name", "ad_spend"), "近30天"),
    C("rev w/o temu lw pls", ABBR, IO, t("price", ne("platform_name", "Temu")), "上周"),
    C("can u send the #s asap", ABBR),
    C("de rev mtd in eur thx", ABBR, IO, cur("price", EUR, None, DE), "本月"),
    C("yday acos pls", ABBR, "A", rk(ACOS), "昨天"),
    C("avail qty by wh pls", ABBR, "V", s("available_qty", "warehouse_name"), NOW),
    C("fr rev lw pls", ABBR),
    C("top 5 channel sku by qty l30d pls", ABBR, IO, b("sell_sku", "order_qty", order=DESC, limit=5), "近30天"),
    C("uk amt lm in gbp thx", ABBR, IO, cur("price", GBP, None, UK), "上月"),
    C("roas by campaign lw b/c boss asks", ABBR),
    C("inbound qty us wh pls", ABBR, "V", s("inbound_qty", None, US_WH), NOW),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}

# Clear questions the planner still asks back, with why (filled after the raw run).
NEEDLESS_ASKS = {
    '上月各部门毛利，测试部不用看': '部门“测试部”没有唯一完整等值的授权成员，当前账号可见的近似成员：“测试部”；请指定当前账号可见的准确部门名称。',
    '日本上个月销售eh多少': '「日本」 is not read',
}
# Wrong answers not mended yet, with their cause (filled after the raw run).
WRONG_ANSWERS = {
    '各仓库存': 'bare 库存 in the stock dataset is read as 可售库存; the writer holds it two-way (可售 or 在途) and asks',
}

DAYS19 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout19_cases", days, folder)


if __name__ == "__main__":
    main("heldout19_cases", DAYS19, HALF_B)
