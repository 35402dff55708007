"""A ninth set of questions, written by someone who read neither the
planner's code nor the other sets' questions, in eight voices the earlier
sets did not use, about evenly spread: a Gen-Z operator writing internet
slang (yyds, 绝绝子, 拉胯, 破防, 有点东西, 整活, 冲冲冲), a boss from
Sichuan or Chongqing writing dialect (啥子, 好多, 咋个, 晓得, 莫得, 嘛, 噻),
an overseas Chinese seller in Germany mixing German words (Umsatz, Lager,
Bestand, letzte Woche, Monat), an elderly shop owner typing slowly and very
politely in full sentences, a fresh graduate asking in textbook register
(请问……是多少？), a bookkeeper at month-end close (入账, 核对, 口径, 科目,
对账), a writer whose Chinese is shaped by Japanese (売上, 在庫, 先月, 今月,
のX), and a WeChat typist full of emoji, ～, ！！ and 哈哈.

The values come from the sample database and the catalogue's labels; the
SQL is written from each question, in journey_cases' conventions (tables
I, O, V, A; {t}, {d}, {w}, {e}; windows from journey_cases.window; a
comparison's window is its current period; {rate} where the question asks
for several currencies). About a fifth must come back asked: a value that
does not exist, a metric the catalogue has no field for, a condition on an
aggregated metric, a question too vague or with two equally likely readings.

Its raw figure, taken on the planner as it stood before anyone worked on
this set (259 questions, 209 clear; right / asked needlessly / wrong /
unjudged): 2026-12-27 77/128/2/2, 2026-12-28 76/128/2/3, 2026-11-27
72/128/2/7, 2027-01-02 78/128/2/1, 2028-02-29 78/128/2/1; every question
that must be asked back was. One of the two wrong answers was the set's
own: its two 原币 totals summed several currencies' amounts, and are now
per currency, as every set writes 原币.

    python3 heldout9_cases.py            # the table at its reference days
    python3 heldout9_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import IO, US, DE, JP, UK, CA, cond, ad, ratio, among, snap, in_cur
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set, top, total
from journey_cases import C, EUR, JPY, USD, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by


def eq(field, value):
    return f"{field} = '{value}'"


def ne(field, value):
    return f"{field} != '{value}'"


def among_total(metric, field, values):
    """One total over several values of a field."""
    listed = ", ".join(f"'{v}'" for v in values)
    return total(metric, f"{field} IN ({listed})")


DESC = " ORDER BY 2 DESC"
IOA = "IOA"
NOW = "当前快照"

CASES = [
    # a Gen-Z operator writing internet slang
    C("上个月销售额多少 速速报来 冲冲冲", "genz", IO, S_PRICE, "上月"),
    C("上周订单量多少 是不是拉胯了", "genz", IO, S_ORDERS, "上周"),
    C("上个月哪个平台最拉胯 销售额最低那个", "genz", IO, top("platform_name", "price", 1, desc=False), "上月"),
    C("近30天毛利有点东西啊 具体多少", "genz", IO, S_PROFIT, "近30天"),
    C("这个月品牌销售额排个名 绝绝子的排前面", "genz", IO, by("brand_name", order=DESC), "本月"),
    C("上周TikTok卖了几件 整活效果看看", "genz", IO, total("order_qty", eq("platform_name", "TikTok")), "上周"),
    C("黑五那天美国站冲了多少销售额 破防了", "genz", IO, total("price", US), "黑五"),
    C("近7天广告费烧了多少 心态崩了", "genz", IOA, **ad(), win="近7天"),
    C("top3渠道 上个月 按销量 冲冲冲", "genz", IO, top("channel_name", "order_qty", 3), "上月"),
    C("上上周各国家订单量 整一个", "genz", IO, by("country_name", "orders"), "上上周"),
    C("Aurora近30天销售额 有点东西没", "genz", IO, total("price", eq("brand_name", "Aurora")), "近30天"),
    C("今年到现在毛利一共多少 yyds", "genz", IO, S_PROFIT, "今年"),
    C("上个月ACOS多少 是不是又拉胯了", "genz", "A", ratio(ACOS), "上月"),
    C("除了Temu 其他平台上个月总共卖了多少钱", "genz", IO, total("price", ne("platform_name", "Temu")), "上月"),
    C("上周广告点击量多少 绝了", "genz", "A", total("clicks"), "上周"),
    C("销售小组上个月毛利谁最猛 前五", "genz", IO, top("team_name", "gross_profit", 5), "上月"),
    C("美国和德国上个月各卖多少钱 pk一下", "genz", IO, among("country_name", ["美国", "德国"]), "上月"),
    C("本季度销售额冲到多少了", "genz", IO, S_PRICE, "本季度"),
    C("网一当天订单量 破防数据来了没", "genz", IO, S_ORDERS, "网一"),
    C("最近14天 每个平台的销量 整活", "genz", IO, by("platform_name", "order_qty"), "近14天"),
    C("MTD销售额按美元 冲", "genz", IO, in_cur("price", USD), "本月"),
    C("可售库存现在多少 别断货了家人们", "genz", "V", snap("available_qty"), NOW),
    C("近30天各广告活动花费 前3 烧钱最猛的", "genz", "A", top("campaign_name", "ad_spend", 3), "近30天"),
    C("上周末两天卖了多少钱 周末战绩有点东西", "genz", IO, S_PRICE, "上周末"),
    C("双十一那周销售额 冲冲冲", "genz", IO, S_PRICE, "11-11那周"),
    C("上个月SP-降噪耳机-自动花了多少 烧麻了", "genz", "A", total("ad_spend", eq("campaign_name", "SP-降噪耳机-自动")), "上月"),
    C("上个月ROAS多少 yyds吗", "genz"),
    C("转化率拉胯的广告活动有哪些", "genz"),
    C("Shopee上个月卖了多少 有点东西吗", "genz"),
    C("销售额破十万的渠道都给我拉出来", "genz"),
    C("最近咋样啊 整体有点东西没", "genz"),
    C("GMV破百万的店铺有哪些 冲冲冲", "genz"),

    # a boss from Sichuan or Chongqing writing dialect
    C("上个月卖了好多钱嘛", "sc", IO, S_PRICE, "上月"),
    C("昨天订单有好多单哦", "sc", IO, S_ORDERS, "昨天"),
    C("上周毛利咋个样 有好多", "sc", IO, S_PROFIT, "上周"),
    C("上个月哪个国家卖得最好嘛 按销售额", "sc", IO, top("country_name", "price", 1), "上月"),
    C("德国那边近30天卖了好多件噻", "sc", IO, total("order_qty", DE), "近30天"),
    C("各个品牌近30天毛利是好多 给我列一哈", "sc", IO, by("brand_name", "gross_profit"), "近30天"),
    C("广告费上个月花了好多 晓得不", "sc", IOA, **ad(), win="上月"),
    C("沃尔玛上周卖了好多钱", "sc", IO, total("price", eq("platform_name", "Walmart")), "上周"),
    C("亚马逊上个月销售额有好多嘛", "sc", IO, total("price", AMAZON), "上月"),
    C("一部和二部上个月各是好多销售额嘛", "sc", IO, among("dept_name", ["一部", "二部"]), "上月"),
    C("莫得算测试部哈 上个月各部门毛利", "sc", IO, by("dept_name", "gross_profit"), "上月"),
    C("国庆那几天卖了好多钱", "sc", IO, S_PRICE, "10-01..10-07"),
    C("双十一那天卖了好多件", "sc", IO, S_QTY, "11-11..11-11"),
    C("近7天每天的销售额拉出来我看哈", "sc", IO, by("date_id"), "近7天"),
    C("上个月销量最少的三个渠道是哪几个嘛", "sc", IO, top("channel_name", "order_qty", 3, desc=False), "上月"),
    C("库存周转天数现在是好多天", "sc", "V", ratio(TURNOVER, snapshot=True), NOW),
    C("各个仓库在途的货有好多", "sc", "V", snap("inbound_qty", "warehouse_name"), NOW),
    C("上个月开发赵强那边的货卖了好多钱", "sc", "O", total("price", eq("develop_username", "赵强")), "上月"),
    C("今年一共赚了好多毛利嘛", "sc", IO, S_PROFIT, "今年"),
    C("上周六那天卖了好多钱", "sc", IO, S_PRICE, "上周六"),
    C("这个季度日本站销售额好多噻", "sc", IO, total("price", JP), "本季度"),
    C("上个月毛利率是好多嘛", "sc", "O", ratio(MARGIN), "上月"),
    C("各个销售上个月卖了好多钱", "sc", "O", by("team_username"), "上月"),
    C("北岸和星遥上个月销售额哪个多嘛", "sc", IO, among("brand_name", ["北岸", "星遥"]), "上月"),
    C("大前天卖了好多单", "sc", IO, S_ORDERS, "大前天"),
    C("加拿大感恩节那天卖了好多钱", "sc", IO, S_PRICE, "加拿大感恩节"),
    C("上个月客单价是好多嘛", "sc"),
    C("法国那边卖得咋个样", "sc"),
    C("退货率高的是哪几个款 晓得不", "sc"),
    C("那个卖得好的品牌咋个样了嘛", "sc"),
    C("毛利低于一千的部门有哪些嘛", "sc"),
    C("那个啥子数据给我看哈嘛", "sc"),
    C("上个月复购率是好多嘛", "sc"),

    # an overseas Chinese seller in Germany mixing German words
    C("letzte Woche 的 Umsatz 是多少", "de", IO, S_PRICE, "上周"),
    C("letzten Monat 德国站 Umsatz 多少", "de", IO, total("price", DE), "上月"),
    C("Lager 里现在还有多少可售", "de", "V", snap("available_qty"), NOW),
    C("德国FBA仓 Bestand 现在多少", "de", "V", snap("available_qty", condition=eq("warehouse_name", "德国FBA仓")), NOW),
    C("letzte Woche 订单量 nach Plattform", "de", IO, by("platform_name", "orders"), "上周"),
    C("Umsatz in Euro letzten Monat", "de", IO, in_cur("price", EUR), "上月"),
    C("上个月 Gewinn 毛利多少", "de", IO, S_PROFIT, "上月"),
    C("Werbekosten 上周 多少", "de", IOA, **ad(), win="上周"),
    C("各国家 Umsatz letzte 30 Tage", "de", IO, by("country_name"), "近30天"),
    C("Top 3 Marken nach Umsatz 上个月", "de", IO, top("brand_name", "price", 3), "上月"),
    C("Weihnachten 那天 Umsatz 多少", "de", IO, S_PRICE, "12-25..12-25"),
    C("Heiligabend 的 Umsatz", "de", IO, S_PRICE, "12-24..12-24"),
    C("Black Friday 美国站 Umsatz", "de", IO, total("price", US), "黑五"),
    C("在途 Bestand 各个 Lager", "de", "V", snap("inbound_qty", "warehouse_name"), NOW),
    C("Amazon-SC letzten Monat 销量", "de", IO, total("order_qty", eq("platform_name", "Amazon-SC")), "上月"),
    C("HX-DE-01 渠道 letzte 30 Tage 订单", "de", IO, total("orders", eq("channel_name", "HX-DE-01")), "近30天"),
    C("Umsatz 原币 letzten Monat", "de", "O", by("currency", "price_original"), "上月"),
    C("Q4 Umsatz insgesamt", "de", IO, S_PRICE, "Q4"),
    C("Marge 毛利率 letzten Monat", "de", "O", ratio(MARGIN), "上月"),
    C("Umsatz ohne Temu letzte Woche", "de", IO, total("price", ne("platform_name", "Temu")), "上周"),
    C("Umsatz pro Tag letzte Woche", "de", IO, by("date_id"), "上周"),
    C("ACOS letzte Woche 多少", "de", "A", ratio(ACOS), "上周"),
    C("vorgestern 销量多少", "de", IO, S_QTY, "前天"),
    C("diesen Monat Umsatz 环比 Vormonat", "de", IO, S_PRICE, "本月"),
    C("各 Kanal Umsatz 上个月 absteigend", "de", IO, by("channel_name", order=DESC), "上月"),
    C("letzte 7 Tage ohne heute Umsatz", "de", IO, S_PRICE, "近7天..昨天"),
    C("Labor Day 那天美国站 Umsatz", "de", IO, total("price", US), "劳工节"),
    C("YTD Umsatz 全部", "de", IO, S_PRICE, "今年"),
    C("Retourenquote 退货率 letzten Monat", "de"),
    C("Umsatz in Frankreich letzten Monat", "de"),
    C("CTR 上周多少", "de"),
    C("Lager 怎么样", "de"),
    C("Conversion Rate letzte Woche 多少", "de"),
    C("Umsatz über 5000 的 Kanäle 有哪些", "de"),

    # an elderly shop owner typing slowly and very politely
    C("您好，麻烦您帮我查一下上个月一共卖了多少钱，谢谢您了。", "old", IO, S_PRICE, "上月"),
    C("请问昨天我们店一共卖出了多少件货呀？辛苦了。", "old", IO, S_QTY, "昨天"),
    C("劳驾您看看，上个星期一共有多少笔订单，谢谢。", "old", IO, S_ORDERS, "上周"),
    C("不好意思打扰了，想问一下今年到现在一共赚了多少毛利。", "old", IO, S_PROFIT, "今年"),
    C("您好，我想知道上个月各个国家分别卖了多少钱，麻烦您了。", "old", IO, by("country_name"), "上月"),
    C("请您帮忙看一看，最近三十天哪个品牌卖得最好，按销售额算。", "old", IO, top("brand_name", "price", 1), "近30天"),
    C("麻烦您，上个月花在广告上的钱一共是多少呢？", "old", IOA, **ad(), win="上月"),
    C("您好，请问美国那边上个星期卖了多少钱？谢谢。", "old", IO, total("price", US), "上周"),
    C("我想请您查一下，冬至那天的销售额是多少，谢谢您。", "old", IO, S_PRICE, "冬至"),
    C("劳烦您帮我看看，中秋节那天卖了多少件。", "old", IO, S_QTY, "中秋"),
    C("请问重阳节那天的订单一共有多少笔呢？", "old", IO, S_ORDERS, "重阳"),
    C("您好，能不能帮我看一下上个月每个平台各卖了多少钱，谢谢。", "old", IO, by("platform_name"), "上月"),
    C("不好意思，我眼神不太好，麻烦把上个月销售额最高的五个渠道告诉我。", "old", IO, top("channel_name", "price", 5), "上月"),
    C("请问一下，现在仓库里还有多少货可以卖呢？", "old", "V", snap("available_qty"), NOW),
    C("您好，想问问正在路上、还没到仓库的货有多少。", "old", "V", snap("inbound_qty"), NOW),
    C("麻烦您查一下，上个月的毛利率是多少，谢谢您了。", "old", "O", ratio(MARGIN), "上月"),
    C("请问这个月到今天为止，一共卖了多少钱？", "old", IO, S_PRICE, "本月"),
    C("您好，我想了解一下上上个月一共卖出了多少件商品。", "old", IO, S_QTY, "上上月"),
    C("劳驾，请帮我查一下十月份各个品牌的销售额，从多到少排一下。", "old", IO, by("brand_name", order=DESC), "10月"),
    C("请问上个季度我们一共卖了多少钱呢？谢谢。", "old", IO, S_PRICE, "上季度"),
    C("您好，能否帮忙看一下北岸这个牌子上个月卖了多少件？", "old", IO, total("order_qty", eq("brand_name", "北岸")), "上月"),
    C("麻烦您，把最近七天每天卖的钱数给我列一下，谢谢。", "old", IO, by("date_id"), "近7天"),
    C("请问除夕那天我们卖了多少钱？", "old", IO, S_PRICE, "除夕"),
    C("您好，请帮我看看英国和加拿大上个月一共卖了多少钱，谢谢。", "old", IO,
      among_total("price", "country_name", ["英国", "加拿大"]), "上月"),
    C("请问上个星期一到星期三，一共卖了多少钱？", "old", IO, S_PRICE, "上周一..上周三"),
    C("您好，请问我们的顾客平均每单花多少钱呢？", "old"),
    C("麻烦您帮我看看退款的情况怎么样，谢谢。", "old"),
    C("请问那个卖得不太好的是哪一个呀？", "old"),
    C("您好，想问一下拼多多上个月卖了多少钱。", "old"),
    C("请问上个月的客人回头率是多少呢？麻烦您了。", "old"),
    C("麻烦您，把一个月卖不到五百件的品牌告诉我，谢谢。", "old"),

    # a fresh graduate asking in textbook register
    C("请问本公司上月的销售总额是多少？", "grad", IO, S_PRICE, "上月"),
    C("请问上周的订单总量是多少？", "grad", IO, S_ORDERS, "上周"),
    C("请问近30天的毛利总额是多少？", "grad", IO, S_PROFIT, "近30天"),
    C("请问上个月各平台的销售额分别是多少？", "grad", IO, by("platform_name"), "上月"),
    C("请问本年度截至目前的销量是多少？", "grad", IO, S_QTY, "今年"),
    C("请问上季度各国家的毛利分别是多少？", "grad", IO, by("country_name", "gross_profit"), "上季度"),
    C("请问上个月销售额排名前三的品牌分别是哪些？", "grad", IO, top("brand_name", "price", 3), "上月"),
    C("请问上周销量最低的销售小组是哪一个？", "grad", IO, top("team_name", "order_qty", 1, desc=False), "上周"),
    C("请问上个月亚马逊SP广告的广告花费是多少？", "grad", "A", total("ad_spend"), "上月"),
    C("请问上月的ACOS是多少？", "grad", "A", ratio(ACOS), "上月"),
    C("请问上个月的平均点击成本（CPC）是多少？", "grad", "A", ratio(CPC), "上月"),
    C("请问近7天的广告曝光量是多少？", "grad", "A", total("impressions"), "近7天"),
    C("请问上个月的广告销售额是多少？", "grad", "A", total("ad_sales"), "上月"),
    C("请问当前各仓库的可售库存分别是多少？", "grad", "V", snap("available_qty", "warehouse_name"), NOW),
    C("请问当前的库存周转天数是多少？", "grad", "V", ratio(TURNOVER, snapshot=True), NOW),
    C("请问上个月以欧元计的销售额是多少？", "grad", IO, in_cur("price", EUR), "上月"),
    C("请问上个月除Walmart以外的销售额是多少？", "grad", IO, total("price", ne("platform_name", "Walmart")), "上月"),
    C("请问11月上旬的销售额是多少？", "grad", IO, S_PRICE, "11月上旬"),
    C("请问第四季度的订单量是多少？", "grad", IO, S_ORDERS, "Q4"),
    C("请问上个月的销售额环比增长了多少？", "grad", IO, S_PRICE, "上月"),
    C("请问上周各渠道的订单量按从高到低排列分别是多少？", "grad", IO, by("channel_name", "orders", order=DESC), "上周"),
    C("请问上个月各开发人员负责产品的销售额分别是多少？", "grad", "O", by("develop_username"), "上月"),
    C("请问上个月每个公司SKU的销量分别是多少？", "grad", "O", by("ed_sku", "order_qty"), "上月"),
    C("请问上个月美国和日本的销量分别是多少？", "grad", IO, among("country_name", ["美国", "日本"], "order_qty"), "上月"),
    C("请问2026年11月的销售额是多少？", "grad", IO, S_PRICE, "2026-11"),
    C("请问12月下旬的订单量是多少？", "grad", IO, S_ORDERS, "12月下旬"),
    C("请问上个月的投入产出比（ROAS）是多少？", "grad"),
    C("请问上周的点击率是多少？", "grad"),
    C("请问上个月转化率最高的广告组是哪个？", "grad"),
    C("请问五部上个月的销售额是多少？", "grad"),
    C("请问毛利率高于20%的品牌有哪些？", "grad"),
    C("请问ACOS高于30%的广告活动有哪些？", "grad"),
    C("请问销售情况如何？", "grad"),

    # a bookkeeper at month-end close
    C("月结对账：上月销售额入账口径合计多少", "book", IO, S_PRICE, "上月"),
    C("核对一下上月毛利总数，记科目用", "book", IO, S_PROFIT, "上月"),
    C("上月广告费按部门拆分，做费用分摊", "book", IOA, **ad(dim="dept_name"), win="上月"),
    C("上月各部门销售额，对账用", "book", IO, by("dept_name"), "上月"),
    C("本月截至昨天的销售额，先预估入账", "book", IO, S_PRICE, "本月..昨天"),
    C("上月德国站原币销售额合计", "book", "O", by("currency", "price_original", where=cond(DE)), "上月"),
    C("上月销售额按币种汇总（原币）", "book", "O", by("currency", "price_original"), "上月"),
    C("上月美元口径和欧元口径的销售额各是多少", "book", IO, in_cur("price", "{rate}"), "上月"),
    C("11月销售额折美元是多少，入账核对", "book", IO, in_cur("price", USD), "11月"),
    C("上季度订单量合计，对一下系统口径", "book", IO, S_ORDERS, "上季度"),
    C("核对上月1号到15号的销售额", "book", IO, S_PRICE, "上月上半月"),
    C("上月下半月的毛利，分期核对", "book", IO, S_PROFIT, "上月下半月"),
    C("去年12月销售额，跨年对账", "book", IO, S_PRICE, "去年12月"),
    C("今年累计毛利，截至昨天", "book", IO, S_PROFIT, "今年..昨天"),
    C("上月各平台毛利明细，核对科目", "book", IO, by("platform_name", "gross_profit"), "上月"),
    C("上月各渠道广告费，费用入账", "book", IO, by("channel_name", "advertising_fee"), "上月"),
    C("上月毛利率多少，写进月报", "book", "O", ratio(MARGIN), "上月"),
    C("上月各销售小组销售额，提成核算用", "book", IO, by("team_name"), "上月"),
    C("上个月各业务员的毛利，算提成", "book", "O", by("team_username", "gross_profit"), "上月"),
    C("Q3销售额合计，季度对账", "book", IO, S_PRICE, "Q3"),
    C("上月末可售库存数量，盘点核对", "book", "V", snap("available_qty"), "上月"),
    C("上月日本站销售额折日元", "book", IO, in_cur("price", JPY, condition=JP), "上月"),
    C("上月Temu和TikTok两个平台的销售额分别多少，对账", "book", IO, among("platform_name", ["Temu", "TikTok"]), "上月"),
    C("上月最后5天的销售额，跨期核对", "book", IO, S_PRICE, "上月末5天"),
    C("Q4截至今天销售额累计", "book", IO, S_PRICE, "Q4..今天"),
    C("上月末在途库存的金额是多少", "book"),
    C("上月退款金额合计，冲减收入用", "book"),
    C("上月应收账款余额是多少", "book"),
    C("上月应交税金是多少，计提用", "book"),
    C("上月毛利为负的渠道列一下", "book"),
    C("口径按哪个算？那个数再对一下", "book"),

    # a writer whose Chinese is shaped by Japanese
    C("先月の売上是多少", "ja", IO, S_PRICE, "上月"),
    C("今月の売上 到现在多少", "ja", IO, S_PRICE, "本月"),
    C("先週の注文数 多少", "ja", IO, S_ORDERS, "上周"),
    C("日本FBA仓の在庫 現在多少", "ja", "V", snap("available_qty", condition=eq("warehouse_name", "日本FBA仓")), NOW),
    C("先月の粗利 是多少", "ja", IO, S_PROFIT, "上月"),
    C("日本の先月の売上", "ja", IO, total("price", JP), "上月"),
    C("先月のブランド別売上", "ja", IO, by("brand_name"), "上月"),
    C("先月のプラットフォーム別の販売数量", "ja", IO, by("platform_name", "order_qty"), "上月"),
    C("先月の広告費 合计", "ja", IOA, **ad(), win="上月"),
    C("先月の売上 円で", "ja", IO, in_cur("price", JPY), "上月"),
    C("今年の売上累計", "ja", IO, S_PRICE, "今年"),
    C("先々月の売上", "ja", IO, S_PRICE, "上上月"),
    C("先月の売上トップ5のチャネル", "ja", IO, top("channel_name", "price", 5), "上月"),
    C("昨日の売上 多少", "ja", IO, S_PRICE, "昨天"),
    C("一昨日の注文数", "ja", IO, S_ORDERS, "前天"),
    C("敬老の日の売上", "ja", IO, S_PRICE, "敬老日"),
    C("文化の日の注文数", "ja", IO, S_ORDERS, "11-03..11-03"),
    C("勤労感謝の日の売上", "ja", IO, S_PRICE, "11-23..11-23"),
    C("成人の日の売上", "ja", IO, S_PRICE, "成人の日"),
    C("先月の粗利率", "ja", "O", ratio(MARGIN), "上月"),
    C("先週の ACOS", "ja", "A", ratio(ACOS), "上周"),
    C("日本FBA仓の在途数量", "ja", "V", snap("inbound_qty", condition=eq("warehouse_name", "日本FBA仓")), NOW),
    C("先月の国別売上 多い順", "ja", IO, by("country_name", order=DESC), "上月"),
    C("今四半期の売上", "ja", IO, S_PRICE, "本季度"),
    C("前四半期の粗利", "ja", IO, S_PROFIT, "上季度"),
    C("11月中旬の売上", "ja", IO, S_PRICE, "11月中旬"),
    C("先月のHX-JP-01の売上", "ja", IO, total("price", eq("channel_name", "HX-JP-01")), "上月"),
    C("先月の客単価", "ja"),
    C("先月の返品率", "ja"),
    C("韓国の売上 先月", "ja"),
    C("楽天の売上 先月", "ja"),
    C("先月の ROAS", "ja"),
    C("売上が一番いいのはどこ", "ja"),

    # a WeChat typist full of emoji, ～, ！！ and 哈哈
    C("亲～上个月销售额多少呀😊", "wx", IO, S_PRICE, "上月"),
    C("昨天卖了多少单哈哈😂", "wx", IO, S_ORDERS, "昨天"),
    C("上周毛利多少！！🙏", "wx", IO, S_PROFIT, "上周"),
    C("近7天销量来一个～👍", "wx", IO, S_QTY, "近7天"),
    C("圣诞节卖了多少钱呀🎄🎄", "wx", IO, S_PRICE, "12-25..12-25"),
    C("平安夜到圣诞节两天的销售额～🎅", "wx", IO, S_PRICE, "12-24..12-25"),
    C("元旦那天订单多少哈哈🎉", "wx", IO, S_ORDERS, "01-01..01-01"),
    C("感恩节到网一这几天的销售额🦃～", "wx", IO, S_PRICE, "感恩节..网一"),
    C("黑五那周每天的销售额！！📈", "wx", IO, by("date_id"), "黑五那周"),
    C("各平台上个月卖了多少钱～😘", "wx", IO, by("platform_name"), "上月"),
    C("TikTok上周卖了多少钱呀😄", "wx", IO, total("price", eq("platform_name", "TikTok")), "上周"),
    C("上个月前三的品牌是哪几个呀✨✨", "wx", IO, top("brand_name", "price", 3), "上月"),
    C("广告费这周花了多少😱", "wx", IOA, **ad(), win="本周"),
    C("库存还够不够卖呀😟 周转天数多少", "wx", "V", ratio(TURNOVER, snapshot=True), NOW),
    C("美西FBA仓可售还有多少～📦", "wx", "V", snap("available_qty", condition=eq("warehouse_name", "美西FBA仓")), NOW),
    C("加拿大站上个月销售额多少呀🇨🇦", "wx", IO, total("price", CA), "上月"),
    C("上个月毛利率多少哈哈🤔", "wx", "O", ratio(MARGIN), "上月"),
    C("上个月各销售小组订单量～排个序呗😁", "wx", IO, by("team_name", "orders", order=DESC), "上月"),
    C("十二部上个月卖了多少钱呀😊", "wx", IO, total("price", eq("dept_name", "十二部")), "上月"),
    C("这个月美元销售额多少！！💵", "wx", IO, in_cur("price", USD), "本月"),
    C("近30天点击量多少呀🖱️", "wx", "A", total("clicks"), "近30天"),
    C("上周除了美国其他国家销售额多少～🌍", "wx", IO, total("price", ne("country_name", "美国")), "上周"),
    C("双十二那天卖了多少钱哈哈🛒", "wx", IO, S_PRICE, "12-12..12-12"),
    C("万圣节到感恩节这段时间卖了多少钱呀🎃", "wx", IO, S_PRICE, "万圣节..感恩节"),
    C("上个月SP-露营灯-品牌花了多少😅", "wx", "A", total("ad_spend", eq("campaign_name", "SP-露营灯-品牌")), "上月"),
    C("英国站上个月卖了几件呀☕～", "wx", IO, total("order_qty", UK), "上月"),
    C("客单价多少呀😊", "wx"),
    C("哪个渠道卖得好哈哈～", "wx"),
    C("点击率高的活动有哪些😍", "wx"),
    C("Etsy上卖了多少呀🤩", "wx"),
    C("今天咋样呀😊😊", "wx"),
    C("销量过千的SKU列一下～🙏", "wx"),
]


# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on.
NEEDLESS_ASKS = {
    '各个仓库在途的货有好多': '「有」 is not read',
    '您好，想问问正在路上、还没到仓库的货有多少。': '确认是否采用默认近30天时间范围',
}

# The wrong answers this set found, not mended yet, each with its cause.
WRONG_ANSWERS = {
}


def run(days, folder: str) -> dict:
    return run_set("heldout9_cases", days, folder)


DAYS9 = FRESH_DAYS

if __name__ == "__main__":
    main("heldout9_cases", DAYS9)
