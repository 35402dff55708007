"""A fifteenth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (美国站, SC/VC, ASIN, 出单, 刀), a TikTok shop
seller (tk, 小店, gmv, 单量), an ads specialist (活动, 广告组, ACOS, CPC,
曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转, 还能卖几天), a finance
person (毛利率, 原币, 折合, 季度, 截至昨天), an English-speaking regional
manager writing English or mixed, and a boss typing on a phone (short,
unpunctuated, a slip now and then).
Half B is five voices no earlier set used: an old-internet "火星文" writer
(肿么, 酱紫, 木有, 神马, 灰常, 滴, 偶, 表, 粉, 3q, 88, 伦家), a seller who
quotes a figure of their own or someone else's and asks for the real one
(the quoted number is never a filter), a business-email writer (a greeting,
a line of context, the request, a sign-off and a signature), a writer of
parenthetical asides and footnotes (（…）, ——, 注：, 备注, PS, 就是…那个), and
a Henan/Shandong-flavoured speaker (俺, 恁, 咋弄, 中不中, 弄啥嘞, 得劲, 可,
啥时候, 咋着).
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

    python3 heldout15_cases.py            # the table at its reference days
    python3 heldout15_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, CA_WH, DE, DE_WH, DESC, IO, JP, NOW, RATED, SC, TT, UK, US, US_WH, VC, WMT,
                             ad, among, b, cur, eq, isin, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

CAD = 5.3  # CNY per Canadian dollar, the stand-in service's rate
# The lowest of a ratio among the rows that have one: a row whose ratio is
# undefined (no ad sales, so no ACOS) is not among the lowest.
ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"


def camp(name):
    return eq("campaign_name", name)


def clicks_and_cpc(*conditions):
    """点击量 with CPC beside it (the SP ads dataset alone holds them)."""
    extra = "".join(f" AND {c}" for c in conditions)
    return f"SELECT SUM(clicks) AS clicks, {CPC} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


AMZ, TK, ADS, WH, FIN, EN, BOSS = "amazon-us", "tiktok", "ads", "warehouse", "finance", "english", "boss"
MARS, QUOTE, MAIL, ASIDE, HENAN = "huoxingwen", "quoted-figure", "email", "asides", "henan"

HALF_A_CASES = [
    # An Amazon US operator.
    C("昨天亚马逊美国站出了多少单", AMZ, IO, t("orders", US, AMAZON), "昨天"),
    C("SC和VC上周美国站销售额分别多少", AMZ, IO, among("platform_name", ["Amazon-SC", "Amazon-VC"], "price", US), "上周"),
    C("上个月VC那边毛利多少刀", AMZ, IO, cur("gross_profit", USD, None, VC), "上月"),
    C("HX-US-01这个店近14天每天的销量拉一下", AMZ, IO, b("date_id", "order_qty", ch("HX-US-01")), "近14天"),
    C("美国站Amazon-SC上周销售额按品牌排一下，高的在前", AMZ, IO,
      b("brand_name", "price", US, SC, order=DESC), "上周"),
    C("ASIN B07WRJQLPQ 近30天广告花费和广告销售额", AMZ, "A",
      many(["ad_spend", "ad_sales"], None, eq("asin", "B07WRJQLPQ")), "近30天"),
    C("美西FBA仓现在可售还剩多少", AMZ, "V", s("available_qty", None, US_WH), NOW),
    C("黑五到网一美国站亚马逊一共卖了多少钱", AMZ, IO, t("price", US, AMAZON), "黑五..网一"),
    C("感恩节当天美国站订单量是多少", AMZ, IO, t("orders", US), "感恩节"),
    C("HX-US-02上周渠道SKU销量前五", AMZ, IO, b("sell_sku", "order_qty", ch("HX-US-02"), order=DESC, limit=5),
      "上周"),
    C("亚马逊美国这个月到昨天为止广告费花了多少", AMZ, "IOA", win="本月..昨天",
      sql=t("advertising_fee", US, AMAZON), A=t("ad_spend", US)),
    C("美国站上周退货率多少", AMZ),
    C("亚马逊墨西哥站上个月销售额", AMZ),
    C("本月美国站每个销售的销售额", AMZ, "O", b("team_username", "price", US), "本月"),
    C("上周美国站销售额超过5000的渠道SKU有哪些", AMZ),
    C("上周末美国站亚马逊的毛利", AMZ, IO, t("gross_profit", US, AMAZON), "上周末"),
    C("美国站SP-蓝牙耳机-自动这个活动近30天ACOS多少", AMZ, "A", rk(ACOS, None, camp("SP-蓝牙耳机-自动"), US), "近30天"),
    C("近7天美国站亚马逊哪天出单最多", AMZ, IO, b("date_id", "orders", US, AMAZON, order=DESC, limit=1), "近7天"),
    C("下个月Prime Day美国站预计能卖多少", AMZ),

    # A TikTok shop seller.
    C("tk小店上周gmv多少", TK, IO, t("price", TT), "上周"),
    C("TikTok近7天单量", TK, IO, t("orders", TT), "近7天"),
    C("TT-US-01这两周卖出去多少件了", TK, IO, t("order_qty", ch("TT-US-01")), "近14天"),
    C("tk上个月毛利率多少", TK, "O", rk(MARGIN, None, TT), "上月"),
    C("tiktok和temu上周销售额对比一下", TK, IO, among("platform_name", ["TikTok", "Temu"]), "上周"),
    C("我们tk店周杰和孙丽上个月各卖了多少钱", TK, "O", among("team_username", ["周杰", "孙丽"], "price", TT), "上月"),
    C("tk近30天销量最好的3个渠道SKU", TK, IO, b("sell_sku", "order_qty", TT, order=DESC, limit=3), "近30天"),
    C("双十一那天全平台gmv一共多少", TK, IO, t("price"), "11-11..11-11"),
    C("双十一那周tk每天的订单量", TK, IO, b("date_id", "orders", TT), "11-11那周"),
    C("tk上周广告费花了多少", TK, IO, t("advertising_fee", TT), "上周"),
    C("tk 11月上旬每天的订单量", TK, IO, b("date_id", "orders", TT), "11月上旬"),
    C("tk最近三天gmv", TK, IO, t("price", TT), "近3天"),
    C("tk各个品牌上个月卖了多少钱，从高到低", TK, IO, b("brand_name", "price", TT, order=DESC), "上月"),
    C("tk上周直播间观看人数多少", TK),
    C("tk上周gmv破万的是哪几天", TK),
    C("十二部-A组上周的订单量和销量", TK, IO, many(["orders", "order_qty"], None, eq("team_name", "十二部-A组")), "上周"),
    C("tk除了Aurora以外其他品牌加起来近两周卖了多少钱", TK, IO, t("price", TT, ne("brand_name", "Aurora")), "近14天"),
    C("tk下周能卖多少", TK),
    C("tk小店上月gmv环比涨了没", TK, IO, t("price", TT), "上月"),
    C("我们shein店上个月gmv多少", TK),

    # An ads specialist.
    C("上周SP广告总花费，分国家", ADS, "A", b("country_name", "ad_spend"), "上周"),
    C("近7天每个广告活动的ACOS，从高到低", ADS, "A", rk(ACOS, "campaign_name", order=DESC), "近7天"),
    C("露营灯-长尾词这个广告组上个月点击量和CPC", ADS, "A", clicks_and_cpc(eq("ad_group_name", "露营灯-长尾词")), "上月"),
    C("日本站上周曝光量多少", ADS, "A", t("impressions", JP), "上周"),
    C("近30天广告订单量前5的ASIN", ADS, "A", b("asin", "ad_orders", order=DESC, limit=5), "近30天"),
    C("德国站上个月广告销售额", ADS, "A", t("ad_sales", DE), "上月"),
    C("SP-降噪耳机-品牌和SP-降噪耳机-自动上周花费对比", ADS, "A",
      among("campaign_name", ["SP-降噪耳机-品牌", "SP-降噪耳机-自动"], "ad_spend"), "上周"),
    C("上周每天广告花费走势", ADS, "IOA", win="上周", **ad(dim="date_id")),
    C("英国站近30天CPC多少", ADS, "A", rk(CPC, None, UK), "近30天"),
    C("上周广告的转化率是多少", ADS),
    C("上周ACOS高于30%的活动有哪些", ADS),
    C("美国站本月到现在广告花费", ADS, "IOA", win="本月", **ad(US)),
    C("上周ACOS最低的三个广告组", ADS, "A", rk(ACOS, "ad_group_name", order=ASC_KNOWN, limit=3), "上周"),
    C("B0HNQEJR75 上上周的点击和曝光", ADS, "A", many(["clicks", "impressions"], None, eq("asin", "B0HNQEJR75")),
      "上上周"),
    C("上周TikTok广告的ACOS", ADS),
    C("中秋那天各国的广告花费", ADS, "IOA", win="中秋", **ad(dim="country_name")),
    C("10月每个广告活动的广告订单", ADS, "A", b("campaign_name", "ad_orders"), "10月"),
    C("上周工作日一共花了多少广告费", ADS, "IOA", win="上周工作日", **ad()),
    C("下周广告预算还剩多少", ADS),

    # A warehouse and inventory planner.
    C("现在各个仓可售库存各有多少", WH, "V", s("available_qty", "warehouse_name"), NOW),
    C("美西仓在途多少", WH, "V", s("inbound_qty", None, US_WH), NOW),
    C("ED-2001 在各个仓的可售", WH, "V", s("available_qty", "warehouse_name", eq("ed_sku", "ED-2001")), NOW),
    C("上月底每个公司SKU的可售库存", WH, "V", s("available_qty", "ed_sku"), "上月"),
    C("各仓库存周转天数", WH, "V", rk(TURNOVER, "warehouse_name", snapshot=True), NOW),
    C("美西FBA仓按现在的速度还能卖几天", WH, "V", rk(TURNOVER, None, US_WH, snapshot=True), NOW),
    C("物控编码PMC-30 现在在途和可售分别多少", WH, "V",
      snaps(["inbound_qty", "available_qty"], None, eq("pmc_code", "PMC-30")), NOW),
    C("上周日美西仓可售库存", WH, "V", s("available_qty", None, US_WH), "上周日"),
    C("可售库存最多的3个SKU", WH, "V", s("available_qty", "ed_sku", order=DESC, limit=3), NOW),
    C("澳洲仓现在还有多少货", WH),
    C("可售库存低于500的SKU列出来", WH),
    C("截止昨天各国在途库存", WH, "V", s("inbound_qty", "country_name"), "昨天"),
    C("10月底美西仓的可售", WH, "V", s("available_qty", None, US_WH), "10月"),
    C("上个月底各仓库存周转天数，盘点要用", WH, "V", rk(TURNOVER, "warehouse_name", snapshot=True), "上月"),
    C("下个月每个SKU要补多少货", WH),
    C("各店铺现在的库存", WH, "O", s("inventory_qty", "channel_name"), NOW),
    C("ED-1001 和 ED-1002 现在的可售", WH, "V", s("available_qty", None, isin("ed_sku", "ED-1001", "ED-1002")), NOW),
    C("仓库那边有没有啥问题", WH),
    C("物控编码分组看下上周五的在途", WH, "V", s("inbound_qty", "pmc_code"), "上周五"),

    # A finance person.
    C("上月各部门毛利", FIN, IO, b("dept_name", "gross_profit"), "上月"),
    C("上季度销售额和毛利一起给我", FIN, IO, many(["price", "gross_profit"]), "上季度"),
    C("11月原币销售额按币种列", FIN, "O", original(), "11月"),
    C("上个月整体毛利率", FIN, "O", rk(MARGIN), "上月"),
    C("今年以来广告费总额", FIN, "IOA", win="今年", **ad()),
    C("上月英国站销售额折合英镑是多少", FIN, IO, cur("price", GBP, None, UK), "上月"),
    C("截至昨天本月各平台毛利", FIN, IO, b("platform_name", "gross_profit"), "本月..昨天"),
    C("Q3各品牌销售额", FIN, IO, b("brand_name", "price"), "Q3"),
    C("上个月净利润是多少来着", FIN),
    C("上个月的物流成本", FIN),
    C("上月日本站销售额，日元口径", FIN, IO, cur("price", JPY, None, JP), "上月"),
    C("本季度至今各部门广告费", FIN, "IOA", win="本季度", **ad(dim="dept_name")),
    C("上月一部和二部的毛利率", FIN, "O", rk(MARGIN, None, isin("dept_name", "一部", "二部")), "上月"),
    C("10月到12月每个月的销售额", FIN, IO, b("month_id", "price"), "10月..12月"),
    C("上个月销售额分别按美元和欧元算是多少", FIN, IO, cur("price", RATED), "上月"),
    C("毛利率超过20%的店铺", FIN),
    C("上月下半月的订单量", FIN, IO, t("orders"), "上月下半月"),
    C("财务口径的销售额和业务口径差多少", FIN),
    C("上月上半月的广告费", FIN, "IOA", win="上月上半月", **ad()),

    # An English-speaking regional manager.
    C("What were total sales in Germany last week?", EN, IO, t("price", DE), "上周"),
    C("Give me gross profit by country for last month", EN, IO, b("country_name", "gross_profit"), "上月"),
    C("top 5 channel SKUs by units sold in the last 30 days", EN, IO,
      b("sell_sku", "order_qty", order=DESC, limit=5), "近30天"),
    C("How much did we spend on ads in the UK in November?", EN, "IOA", win="11月", **ad(UK)),
    C("ACOS by campaign last week pls", EN, "A", rk(ACOS, "campaign_name"), "上周"),
    C("Walmart 上个月 sales 多少", EN, IO, t("price", WMT), "上月"),
    C("orders per platform yesterday", EN, IO, b("platform_name", "orders"), "昨天"),
    C("available stock by SKU in 美西FBA仓 right now", EN, "V", s("available_qty", "ed_sku", US_WH), NOW),
    C("Black Friday week revenue by platform", EN, IO, b("platform_name", "price"), "黑五那周"),
    C("sales in EUR for Germany this month", EN, IO, cur("price", EUR, None, DE), "本月"),
    C("Q4 so far, what's the gross margin?", EN, "O", rk(MARGIN), "Q4至今"),
    C("What's our customer retention rate this quarter?", EN),
    C("sales for France last month", EN),
    C("which brand had the highest revenue last quarter", EN, IO, b("brand_name", "price", order=DESC, limit=1),
      "上季度"),
    C("ad clicks and impressions for Japan, last 14 days", EN, "A", many(["clicks", "impressions"], None, JP),
      "近14天"),
    C("Show me the channels with revenue above 20k last month", EN),
    C("revenue per salesperson last week, 二部 only", EN, "O", b("team_username", "price", eq("dept_name", "二部")),
      "上周"),
    C("Canada sales last month in CAD", EN, IO, cur("price", CAD, None, CA), "上月"),
    C("compare next month with this month", EN),
    C("Labor Day US revenue", EN, IO, t("price", US), "劳工节"),
    C("revenue from Halloween through Thanksgiving", EN, IO, t("price"), "万圣节..感恩节"),

    # A boss typing on a phone.
    C("昨天营业额出来没 多少", BOSS, IO, t("price"), "昨天"),
    C("上周毛利", BOSS, IO, t("gross_profit"), "上周"),
    C("这月各部门业绩", BOSS, IO, b("dept_name", "price"), "本月"),
    C("美国上月多少单", BOSS, IO, t("orders", US), "上月"),
    C("哪个平台上周销售额最高", BOSS, IO, b("platform_name", "price", order=DESC, limit=1), "上周"),
    C("广告费近7天", BOSS, "IOA", win="近7天", **ad()),
    C("德国站上个月毛利多少钱", BOSS, IO, t("gross_profit", DE), "上月"),
    C("一部上周销售额 二部呢", BOSS, IO, among("dept_name", ["一部", "二部"]), "上周"),
    C("大前天订单量", BOSS, IO, t("orders"), "大前天"),
    C("上周销收额按国家", BOSS, IO, b("country_name", "price"), "上周"),
    C("近3天每天gmv", BOSS, IO, b("date_id", "price"), "近3天"),
    C("最近生意咋样啊", BOSS),
    C("下个月业绩", BOSS),
    C("本月毛利率", BOSS, "O", rk(MARGIN), "本月"),
    C("品牌排名 上月 销售额", BOSS, IO, b("brand_name", "price", order=DESC), "上月"),
    C("利润最高的那个", BOSS),
    C("美西仓可售剩多少了", BOSS, "V", s("available_qty", None, US_WH), NOW),
    C("上周 tk temu 各多少单", BOSS, IO, among("platform_name", ["TikTok", "Temu"], "orders"), "上周"),
    C("加拿大这月订单", BOSS, IO, t("orders", CA), "本月"),
    C("拼多多上周多少单", BOSS),
    C("上周三卖了几单", BOSS, IO, t("orders"), "上周三"),
]

HALF_B_CASES = [
    # An old-internet 火星文 writer.
    C("偶想看下上周滴销售额，灰常感谢", MARS, IO, t("price"), "上周"),
    C("肿么查德国站上个月滴毛利呀", MARS, IO, t("gross_profit", DE), "上月"),
    C("伦家想知道近7天各平台滴订单量嘛", MARS, IO, b("platform_name", "orders"), "近7天"),
    C("木有看到tk上周滴gmv，帮偶查下下，3q", MARS, IO, t("price", TT), "上周"),
    C("神马品牌上个月卖滴钱最多捏", MARS, IO, b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("表告诉偶美西仓木有货了，现在可售还有多少嘛", MARS, "V", s("available_qty", None, US_WH), NOW),
    C("酱紫，偶要英国站近30天滴广告花费，88", MARS, "IOA", win="近30天", **ad(UK)),
    C("灰常想知道上上周美国站滴销量", MARS, IO, t("order_qty", US), "上上周"),
    C("粉好奇SP-露营灯-手动上周滴ACOS肿么样", MARS, "A", rk(ACOS, None, camp("SP-露营灯-手动")), "上周"),
    C("偶想看看神马数据嘛", MARS),
    C("肿么木有法国站滴数据，上周法国卖了多少", MARS),
    C("伦家要各仓库滴在途库存，灰常急", MARS, "V", s("inbound_qty", "warehouse_name"), NOW),
    C("偶滴天，上月每个销售滴业绩肿么样", MARS, "O", b("team_username", "price"), "上月"),
    C("偶想看下下个月滴销量，3q", MARS),
    C("中秋那天卖了神马价钱…偶是说销售额啦", MARS, IO, t("price"), "中秋"),
    C("粉想看近14天滴点击量，按广告组排排队", MARS, "A", b("ad_group_name", "clicks", order=DESC), "近14天"),
    C("表笑偶，公司SKU ED-3002 上个月卖了多少件嘛", MARS, "O", t("order_qty", eq("ed_sku", "ED-3002")), "上月"),
    C("偶想看近7天滴订单量，今天滴不算哈", MARS, IO, t("orders"), "近7天..昨天"),

    # A seller who quotes a figure and asks for the real one.
    C("我这边算的是3万多，你帮我核一下上周美国站销售额", QUOTE, IO, t("price", US), "上周"),
    C("财务说上月毛利8千，对吗？帮我查下实际的", QUOTE, IO, t("gross_profit"), "上月"),
    C("表格里写的是120单，你看看昨天美国站到底多少单", QUOTE, IO, t("orders", US), "昨天"),
    C("运营报的tk上个月gmv是5万，实际多少", QUOTE, IO, t("price", TT), "上月"),
    C("老板说近7天广告费花了两万，真的假的，查一下", QUOTE, "IOA", win="近7天", **ad()),
    C("小王跟我说美西仓可售还有8000件，帮我看下现在实际多少", QUOTE, "V", s("available_qty", None, US_WH), NOW),
    C("我记得上周ACOS是25%左右，帮我拉一下真实的", QUOTE, "A", rk(ACOS), "上周"),
    C("上季度销售额我这边是80万，你按品牌拆一下看看对不对", QUOTE, IO, b("brand_name", "price"), "上季度"),
    C("同事算的11月订单量是2千出头，你帮我核对一下", QUOTE, IO, t("orders"), "11月"),
    C("我这算的退款率是3%，帮我核下上月实际的", QUOTE),
    C("群里有人说上个月销售额超过10万的店铺有三个，帮我查下是哪几个", QUOTE),
    C("报表上写的10月日本站销售额是50万日元，帮我按日元查一下真实数", QUOTE, IO, cur("price", JPY, None, JP), "10月"),
    C("我Excel里上周各国广告花费加起来是1.2万，你分国家给我列一下", QUOTE, "IOA", win="上周",
      **ad(dim="country_name")),
    C("客户说上月在我们Walmart店买了300件，看下Walmart上月总销量多少", QUOTE, IO, t("order_qty", WMT), "上月"),
    C("我的数和你的对不上，差了两千，咋回事", QUOTE),
    C("上次会上说一部上月毛利率是18%，你再确认一下", QUOTE, "O", rk(MARGIN, None, eq("dept_name", "一部")), "上月"),
    C("PPT里写的德国站上个月毛利是1.5万欧，你用欧元再算一遍", QUOTE, IO, cur("gross_profit", EUR, None, DE), "上月"),
    C("我算的今年到昨天为止毛利是300万，帮我核一下", QUOTE, IO, t("gross_profit"), "今年..昨天"),

    # A business-email writer.
    C("各位好，月底要出报表，烦请提供上月各国家销售额，谢谢！\n张三 运营部", MAIL, IO, b("country_name", "price"),
      "上月"),
    C("Hi team,\n周会前需要一个数字：上周各平台的毛利。烦请帮忙拉一下。\nBest,\n李四 财务部", MAIL, IO,
      b("platform_name", "gross_profit"), "上周"),
    C("王经理您好：为准备季度复盘，烦请统计上季度各部门订单量。此致 敬礼！周婷", MAIL, IO, b("dept_name", "orders"),
      "上季度"),
    C("Dear all, 请协助导出近30天各ASIN的广告花费，按从高到低排列。Thanks, Kevin（投放）", MAIL, "A",
      b("asin", "ad_spend", order=DESC), "近30天"),
    C("您好，仓储这边需要核对库存：烦请提供目前各公司SKU的在途库存数量。谢谢！物控部 小刘", MAIL, "V",
      s("inbound_qty", "ed_sku"), NOW),
    C("Hi，\n麻烦看一下11月上旬Amazon-VC的销售额，客户在问。\n谢谢\nAmy", MAIL, IO, t("price", VC), "11月上旬"),
    C("各位同事：烦请提供上月英国站销售额（以英镑计），用于对账。谢谢配合！财务部 何佳", MAIL, IO,
      cur("price", GBP, None, UK), "上月"),
    C("Hello，需要黑五那一周每天的订单量，麻烦尽快。Best regards, Tom", MAIL, IO, b("date_id", "orders"), "黑五那周"),
    C("各位好，烦请提供上月各店铺的客诉数量，谢谢！质量部", MAIL),
    C("Hi team, 烦请把下季度的销售额预测发我一下。Thanks, Lily", MAIL),
    C("您好，烦请统计近14天HX-JP-01店铺的销量和订单量，谢谢。三部 陈静", MAIL, IO,
      many(["order_qty", "orders"], None, ch("HX-JP-01")), "近14天"),
    C("各位：为复盘国庆表现，请提供国庆七天各品牌的销售额。谢谢！市场部", MAIL, IO, b("brand_name", "price"),
      "10-01..10-07"),
    C("Hi 数据组，麻烦帮我拉一下本月至今除十二部以外各销售小组的毛利，谢谢～ 运营 小周", MAIL, IO,
      b("team_name", "gross_profit", ne("dept_name", "十二部")), "本月"),
    C("Dear team, 烦请提供销售额较高的几个渠道的数据，谢谢", MAIL),
    C("Hi team, 烦请列出上月订单量超过500单的国家，谢谢。Best, Mia 市场部", MAIL),
    C("各位好，烦请提供上周日本站SP广告的点击量与CPC，用于周会。谢谢！三部 小陈", MAIL, "A", clicks_and_cpc(JP), "上周"),
    C("您好，财务月结需要10月份原币销售额（分币种），烦请协助，谢谢。此致 财务部 孙晓", MAIL, "O", original(), "10月"),
    C("Hi all, 请提供德国站上个月的销售额，麻烦分别用欧元和美元列示。Best, Anna", MAIL, IO,
      cur("price", RATED, None, DE), "上月"),

    # A writer of asides and footnotes.
    C("上周（周一到周日那个上周）美国站销售额", ASIDE, IO, t("price", US), "上周"),
    C("上月各品牌毛利——注意是毛利不是销售额", ASIDE, IO, b("brand_name", "gross_profit"), "上月"),
    C("近30天订单量，按平台分（注：不要Temu）", ASIDE, IO, b("platform_name", "orders", ne("platform_name", "Temu")),
      "近30天"),
    C("德国站上周的广告花费 PS：只要SP广告的", ASIDE, "A", t("ad_spend", DE), "上周"),
    C("可售库存（就是能直接卖的那个，不是在途）现在每个仓多少", ASIDE, "V", s("available_qty", "warehouse_name"), NOW),
    C("就是那个HX-UK-01店铺，上个月销量多少", ASIDE, IO, t("order_qty", ch("HX-UK-01")), "上月"),
    C("毛利率（订单那边的）——上周各国", ASIDE, "O", rk(MARGIN, "country_name"), "上周"),
    C("上周ACOS 备注：按广告活动看，从低到高", ASIDE, "A", rk(ACOS, "campaign_name", order=ASC), "上周"),
    C("那个——就是上次说的那个店——最近卖得咋样", ASIDE),
    C("上周的数据（你懂的，就是那个指标）发我下", ASIDE),
    C("上周那个数——销售额还是毛利我忘了，反正就是老板要的那个", ASIDE),
    C("本月到昨天的销售额（不含今天，今天还没跑完）", ASIDE, IO, t("price"), "本月..昨天"),
    C("10月下旬（21号到月底）各国销量", ASIDE, IO, b("country_name", "order_qty"), "10月下旬"),
    C("英国站上上周销售额——换成英镑", ASIDE, IO, cur("price", GBP, None, UK), "上上周"),
    C("上周销售额（只看扣掉退款以后的净额）", ASIDE),
    C("感恩节那周的订单量（注：只看美国站）", ASIDE, IO, t("orders", US), "感恩节那周"),
    C("近7天各平台广告费（备注：所有平台都要，不光亚马逊）", ASIDE, IO, b("platform_name", "advertising_fee"), "近7天"),
    C("ED-4001（公司SKU，不是渠道SKU）上周卖了多少件", ASIDE, "O", t("order_qty", eq("ed_sku", "ED-4001")), "上周"),

    # A Henan/Shandong-flavoured speaker.
    C("俺想瞅瞅上周美国站卖了多少钱", HENAN, IO, t("price", US), "上周"),
    C("恁给俺查查上个月各部门毛利中不中", HENAN, IO, b("dept_name", "gross_profit"), "上月"),
    C("tk上礼拜卖得咋样啊，销售额是多少", HENAN, IO, t("price", TT), "上周"),
    C("俺们德国仓可售还有多少，恁给瞅瞅", HENAN, "V", s("available_qty", None, DE_WH), NOW),
    C("上周哪个品牌订单最多，恁说说", HENAN, IO, b("brand_name", "orders", order=DESC, limit=1), "上周"),
    C("近7天广告花钱可多了吧，恁给俺算算广告费", HENAN, "IOA", win="近7天", **ad()),
    C("咋弄能看到上个月每个销售的订单量啊", HENAN, "O", b("team_username", "orders"), "上月"),
    C("弄啥嘞，这数咋不对啊", HENAN),
    C("恁说俺这店下个月能卖多少", HENAN),
    C("中不中，给俺拉一下近30天日本站销量", HENAN, IO, t("order_qty", JP), "近30天"),
    C("俺想知道上周ACOS最高滴那个广告活动是啥", HENAN, "A", rk(ACOS, "campaign_name", order=DESC, limit=1), "上周"),
    C("国庆那几天（10月1号到7号）卖了多少件，俺瞅瞅", HENAN, IO, t("order_qty"), "10-01..10-07"),
    C("恁看看上上月各国家销售额咋着", HENAN, IO, b("country_name", "price"), "上上月"),
    C("俺那个店上个月销售额超过两万了没", HENAN),
    C("Walmart上周毛利可高了吧，恁查查多少", HENAN, IO, t("gross_profit", WMT), "上周"),
    C("啥时候卖得最好，近14天哪天销售额最高", HENAN, IO, b("date_id", "price", order=DESC, limit=1), "近14天"),
    C("俺要看看加拿大FBA仓现在在途多少，得劲不", HENAN, "V", s("inbound_qty", None, CA_WH), NOW),
    C("重阳节那天俺们卖了多少钱", HENAN, IO, t("price"), "重阳"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = frozenset(c.question for c in HALF_B_CASES)

# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on.
NEEDLESS_ASKS = {
    '木有看到tk上周滴gmv，帮偶查下下，3q': '「木有看到」 is not read',
    '表告诉偶美西仓木有货了，现在可售还有多少嘛': '「木有」 is not read',
    '中秋那天卖了神马价钱…偶是说销售额啦': '「卖了神马价钱…偶是说」 is not read',
    '表笑偶，公司SKU ED-3002 上个月卖了多少件嘛': '「ED-3002」是对「公司SKU」的筛选，本次查询没有应用它：当前数据集「即时综合数据集」没有「公司SKU」字段，「订单销售趋势」、「物控库存周转」有，请确认改用该数据集; 请求点名的筛选值没有应用到本次查询中，请确认筛选字段与取值，或更',
    '德国站上周的广告花费 PS：只要SP广告的': '「PS：只」 is not read',
    '可售库存（就是能直接卖的那个，不是在途）现在每个仓多少': '「能直接卖的那个，不」 is not read',
    '近7天各平台广告费（备注：所有平台都要，不光亚马逊）': '「备注」 is not read',
    'ED-4001（公司SKU，不是渠道SKU）上周卖了多少件': '「ED-4001」像是某个字段的取值，本次查询没有按它筛选：请指明它是哪个字段的取值（如「公司SKU是…」），或确认去掉该条件; 请求点名的筛选值没有应用到本次查询中，请确认筛选字段与取值，或更换数据集后重新提问。',
    '近7天广告花钱可多了吧，恁给俺算算广告费': '「钱可」 is not read',
}

# The wrong answers this set found, not mended yet, each with its cause.
WRONG_ANSWERS = {}

DAYS15 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout15_cases", days, folder)


if __name__ == "__main__":
    main("heldout15_cases", DAYS15, HALF_B)
