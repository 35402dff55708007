"""A twenty-first held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (US站, SC/VC, ASIN, 出单), a TikTok shop
seller (tk, 小店, gmv, 单量), an ads specialist (活动, 广告组, acos, cpc,
曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转), a finance person
(毛利, 毛利率, 原币, 折美元, 季度), an English-speaking regional manager
writing English or mixed, and a boss typing on a phone (short,
unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a seller on the EU sites who
mixes French words into Chinese (ventes, commandes, chiffre d'affaires, la
semaine dernière, par pays, merci, stp), a writer who puts math and arrow
notation into the question (→, ≠, Δ, ∑, %, ×, ≈, @, &), where the symbol
carries meaning or is only layout, an English writer whose spelling slips
as people type fast (slaes, revnue, oders, inventroy, lsat week), an
English writer who spells numbers and times in words and fuzzy phrases
(top five, the past two weeks, a fortnight, the week before last), and a
seller who wraps the question in chengyu and set four-character phrases
(一目了然, 心中有数, 总而言之, 重中之重, 有的放矢).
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

    python3 heldout21_cases.py            # the table at its reference days
    python3 heldout21_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, DE, DE_WH, DESC, IO, JP, JP_WH, NOW, RATED, SC, TT, UK, US, US_WH, ad,
                             among, b, cur, eq, isin, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin
from heldout20_cases import ASC_KNOWN
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, cross, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

CA = eq("country_name", "加拿大")
VC = eq("platform_name", "Amazon-VC")


def brand(name):
    return eq("brand_name", name)


def camp(name):
    return eq("campaign_name", name)


HALF_A_CASES = [
    # An Amazon US operator.
    C("US站亚马逊上周销售额多少", "amz", IO, t("price", US, AMAZON), "上周"),
    C("亚马逊美国昨天出了多少单", "amz", IO, t("orders", US, AMAZON), "昨天"),
    C("SC、VC两个账号上个月各自卖了多少钱", "amz", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"]), "上月"),
    C("VC这个月到现在的销量", "amz", IO, t("order_qty", VC), "本月"),
    C("美国站近7天每个渠道的订单量", "amz", IO, b("channel_name", "orders", US), "近7天"),
    C("HX-US-01和HX-US-02上周谁卖得多", "amz", IO, among("channel_name", ["HX-US-01", "HX-US-02"], "order_qty"), "上周"),
    C("亚马逊美国站黑五当天销售额", "amz", IO, t("price", US, AMAZON), "黑五"),
    C("黑五到网一这几天亚马逊美国出单多少", "amz", IO, t("orders", US, AMAZON), "黑五..网一"),
    C("ASIN B07WRJQLPQ 近30天广告花费", "amz", "A", t("ad_spend", eq("asin", "B07WRJQLPQ")), "近30天"),
    C("美国站上个月按品牌看毛利", "amz", IO, b("brand_name", "gross_profit", US), "上月"),
    C("US站本季度销售额折成美元", "amz", IO, cur("price", USD, None, US), "本季度"),
    C("亚马逊美国上周销量前三的渠道SKU", "amz", IO, b("sell_sku", "order_qty", US, AMAZON, order=DESC, limit=3), "上周"),
    C("美西FBA仓眼下可售库存还剩多少", "amz", "V", s("available_qty", None, US_WH), NOW),
    C("亚马逊美国站上周Buy Box占有率", "amz"),
    C("美国站退货率最近怎么样", "amz"),
    C("亚马逊墨西哥站上个月卖了多少", "amz"),
    C("美国站近14天各销售小组的销售额", "amz", IO, b("team_name", "price", US), "近14天"),
    C("感恩节那天亚马逊美国订单量", "amz", IO, t("orders", US, AMAZON), "感恩节"),
    C("美国站上周哪些渠道销量过了500件", "amz"),
    C("亚马逊美国站除了VC上月销售额", "amz", IO, t("price", US, AMAZON, ne("platform_name", "Amazon-VC")), "上月"),

    # A TikTok shop seller.
    C("tk小店最近三天gmv多少", "tk", IO, t("price", TT), "近3天"),
    C("TikTok上周单量", "tk", IO, t("orders", TT), "上周"),
    C("tk上个月卖了多少件", "tk", IO, t("order_qty", TT), "上月"),
    C("tiktok近30天每天的gmv", "tk", IO, b("date_id", "price", TT), "近30天"),
    C("tk上个月毛利多少", "tk", IO, t("gross_profit", TT), "上月"),
    C("tk店近7天哪个品牌卖得最好", "tk", IO, b("brand_name", "price", TT, order=DESC, limit=1), "近7天"),
    C("TikTok和Temu上周的单量对比一下", "tk", IO, among("platform_name", ["TikTok", "Temu"], "orders"), "上周"),
    C("tk小店上周末两天gmv", "tk", IO, t("price", TT), "上周末"),
    C("tk近30天广告费花了多少", "tk", IO, t("advertising_fee", TT), "近30天"),
    C("tiktok直播间观看人数上周多少", "tk"),
    C("tk达人带货佣金上个月多少", "tk"),
    C("tk小店上月的GMV环比", "tk", IO, t("price", TT), "上月"),
    C("tk上周各渠道SKU的销量排一下", "tk", IO, b("sell_sku", "order_qty", TT, order=DESC), "上周"),
    C("tk近14天销售额按美元算", "tk", IO, cur("price", USD, None, TT), "近14天"),
    C("tk和shopee上个月谁卖得多", "tk"),
    C("tk小店近30天订单量和销量", "tk", IO, many(["orders", "order_qty"], None, TT), "近30天"),
    C("tk黑五那天单量多少", "tk", IO, t("orders", TT), "黑五"),
    C("tk店哪个sku最近卖得不错", "tk"),

    # An ads specialist.
    C("上周SP广告一共烧了多少花费", "ads", "A", t("ad_spend"), "上周"),
    C("近7天各广告活动的acos", "ads", "A", rk(ACOS, "campaign_name"), "近7天"),
    C("上个月cpc按国家看", "ads", "A", rk(CPC, "country_name"), "上月"),
    C("昨天曝光和点击分别多少", "ads", "A", many(["impressions", "clicks"]), "昨天"),
    C("近30天花费最高的5个广告活动", "ads", "A", b("campaign_name", "ad_spend", order=DESC, limit=5), "近30天"),
    C("蓝牙耳机那几个活动上周各自的广告订单", "ads", "A",
      b("campaign_name", "ad_orders", isin("campaign_name", "SP-蓝牙耳机-品牌", "SP-蓝牙耳机-手动", "SP-蓝牙耳机-自动")),
      "上周"),
    C("SP-户外水壶-自动 近14天点击量", "ads", "A", t("clicks", camp("SP-户外水壶-自动")), "近14天"),
    C("德国站上月广告销售额", "ads", "A", t("ad_sales", DE), "上月"),
    C("本月各广告组花费排名", "ads", "A", b("ad_group_name", "ad_spend", order=DESC), "本月"),
    C("上周acos最低的三个广告组", "ads", "A", rk(ACOS, "ad_group_name", order=ASC_KNOWN, limit=3), "上周"),
    C("SP广告上周的ctr多少", "ads"),
    C("上周关键词 phone holder 的出价", "ads"),
    C("SB品牌广告上月花费", "ads"),
    C("美国站SP广告上月acos环比", "ads", "A", rk(ACOS, None, US), "上月"),
    C("近7天每个ASIN的广告订单量", "ads", "A", b("asin", "ad_orders"), "近7天"),
    C("日本站上季度广告花费折成日元", "ads", "IOA", win="上季度",
      sql=cur("advertising_fee", JPY, None, JP), A=cur("ad_spend", JPY, None, JP)),
    C("上周二到周四的广告点击", "ads", "A", t("clicks"), "上周二..上周四"),
    C("上月最后7天的广告花费", "ads", "IOA", win="上月末7天", **ad()),
    C("除了美国站，上月各国广告花费", "ads", "IOA", win="上月", **ad(ne("country_name", "美国"), dim="country_name")),

    # A warehouse / inventory planner.
    C("各仓现在可售库存", "wh", "V", s("available_qty", "warehouse_name"), NOW),
    C("在途库存按仓库列一下", "wh", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("德国FBA仓的周转天数", "wh", "V", rk(TURNOVER, None, DE_WH, snapshot=True), NOW),
    C("每个公司SKU的可售和在途", "wh", "V", snaps(["available_qty", "inbound_qty"], "ed_sku"), NOW),
    C("月底盘点：上月最后一天各仓可售库存", "wh", "V", s("available_qty", "warehouse_name"), "上月"),
    C("ED-2001现在各仓还有多少可售", "wh", "V", s("available_qty", "warehouse_name", eq("ed_sku", "ED-2001")), NOW),
    C("周转最慢的3个公司SKU", "wh", "V", rk(TURNOVER, "ed_sku", order=DESC, limit=3, snapshot=True), NOW),
    C("日本FBA仓在途多少", "wh", "V", s("inbound_qty", None, JP_WH), NOW),
    C("PMC-30这个物控编码下可售还剩多少", "wh", "V", s("available_qty", None, eq("pmc_code", "PMC-30")), NOW),
    C("美东仓现在可售多少", "wh"),
    C("各仓的仓储费上个月", "wh"),
    C("哪些SKU该补货了", "wh"),
    C("英国仓和加拿大仓可售对比", "wh", "V", s("available_qty", "warehouse_name", isin("warehouse_name", "英国FBA仓", "加拿大FBA仓")), NOW),
    C("上周日各国可售库存", "wh", "V", s("available_qty", "country_name"), "上周日"),
    C("在途库存按物控编码拆开", "wh", "V", s("inbound_qty", "pmc_code"), NOW),
    C("除美西仓以外的可售合计", "wh", "V", s("available_qty", None, ne("warehouse_name", "美西FBA仓")), NOW),
    C("各国库存周转天数", "wh", "V", rk(TURNOVER, "country_name", snapshot=True), NOW),
    C("哪些仓库周转天数超过60天了", "wh"),

    # A finance person.
    C("上月毛利和毛利率", "fin", "O", profit_and_margin(), "上月"),
    C("上季度毛利拆到各部门", "fin", IO, b("dept_name", "gross_profit"), "上季度"),
    C("月度对账：本月截至昨天销售额合计", "fin", IO, t("price"), "本月..昨天"),
    C("上月原币销售额按币种汇总", "fin", "O", original(), "上月"),
    C("英国站上个月销售额换算成英镑", "fin", IO, cur("price", GBP, None, UK), "上月"),
    C("德国站这个季度销售额按欧元算给我", "fin", IO, cur("price", EUR, None, DE), "本季度"),
    C("今年以来各品牌毛利", "fin", IO, b("brand_name", "gross_profit"), "今年"),
    C("上月毛利率分平台看下", "fin", "O", rk(MARGIN, "platform_name"), "上月"),
    C("上季度广告费占销售额多少", "fin"),
    C("上个月净利润算出来没", "fin"),
    C("上上个月毛利一共多少来着", "fin", IO, t("gross_profit"), "上上月"),
    C("上月毛利率最低的两个渠道", "fin", "O", rk(MARGIN, "channel_name", order=ASC, limit=2), "上月"),
    C("本季度销售额同比", "fin", IO, t("price"), "本季度"),
    C("上月各小组销售额用美元和欧元分别列出", "fin", IO, cur("price", RATED, "team_name"), "上月"),
    C("上月美元计价的原币销售额", "fin", "O", original(eq("currency", "USD")), "上月"),
    C("上月客单价多少", "fin"),
    C("毛利超过5万的品牌有哪些", "fin"),
    C("11月1号到11月15号的毛利", "fin", IO, t("gross_profit"), "11-01..11-15"),
    C("上月下半月毛利", "fin", IO, t("gross_profit"), "上月下半月"),

    # An English-speaking regional manager.
    C("Total sales last week for the UK", "en", IO, t("price", UK), "上周"),
    C("What were our orders by platform last month?", "en", IO, b("platform_name", "orders"), "上月"),
    C("Show me gross profit per brand this quarter", "en", IO, b("brand_name", "gross_profit"), "本季度"),
    C("Germany revenue in EUR, last 30 days", "en", IO, cur("price", EUR, None, DE), "近30天"),
    C("Top 3 channels by units sold last week", "en", IO, b("channel_name", "order_qty", order=DESC, limit=3), "上周"),
    C("ACOS by country for last month please", "en", "A", rk(ACOS, "country_name"), "上月"),
    C("How much available stock do we have in the Japan FBA warehouse?", "en", "V", s("available_qty", None, JP_WH), NOW),
    C("Canada sales yesterday", "en", IO, t("price", CA), "昨天"),
    C("Which sales rep sold the most last month", "en", "O", b("team_username", "order_qty", order=DESC, limit=1), "上月"),
    C("Ad spend by country, last 7 days", "en", "IOA", win="近7天", **ad(dim="country_name")),
    C("What's our conversion rate on Walmart this month", "en"),
    C("France site sales for last month?", "en"),
    C("Give me the numbers", "en"),
    C("UK 上周 orders 多少", "en", IO, t("orders", UK), "上周"),
    C("gross margin by brand last quarter", "en", "O", rk(MARGIN, "brand_name"), "上季度"),
    C("Walmart vs Temu revenue last week", "en", IO, among("platform_name", ["Walmart", "Temu"]), "上周"),
    C("sales next month for the US", "en"),
    C("Q3 revenue by country", "en", IO, b("country_name", "price"), "Q3"),
    C("inbound stock per warehouse", "en", "V", s("inbound_qty", "warehouse_name"), NOW),

    # A boss typing on a phone.
    C("昨天卖多少", "boss", IO, t("order_qty"), "昨天"),
    C("上周毛利给我", "boss", IO, t("gross_profit"), "上周"),
    C("这月销售额多少了", "boss", IO, t("price"), "本月"),
    C("各国上月销售", "boss", IO, b("country_name", "price"), "上月"),
    C("德国上周卖了多杀", "boss", IO, t("order_qty", DE), "上周"),
    C("哪个品牌上月最赚钱", "boss", IO, b("brand_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("广告费上周", "boss", "IOA", win="上周", **ad()),
    C("今年到现在一共卖了多少钱", "boss", IO, t("price"), "今年"),
    C("前天订单多少单", "boss", IO, t("orders"), "前天"),
    C("销量前5的渠道 近30天", "boss", IO, b("channel_name", "order_qty", order=DESC, limit=5), "近30天"),
    C("情况怎么样", "boss"),
    C("卖的好的那几个", "boss"),
    C("下个月估计能卖多少钱", "boss"),
    C("上月各部门业绩发我", "boss", IO, b("dept_name", "price"), "上月"),
    C("walmart上月", "boss"),
    C("日本站近七天销额", "boss", IO, t("price", JP), "近7天"),
    C("张伟上个月卖了多少", "boss", "O", t("order_qty", eq("team_username", "张伟")), "上月"),
    C("上周工作日卖了多少", "boss", IO, t("order_qty"), "上周工作日"),
    C("北岸品牌上周毛利多少", "boss", IO, t("gross_profit", brand("北岸")), "上周"),
]


HALF_B_CASES = [
    # A seller on the EU sites mixing French words into Chinese.
    C("德国站 la semaine dernière 的 ventes 多少", "fr", IO, t("price", DE), "上周"),
    C("le mois dernier 各国的 chiffre d'affaires, merci", "fr", IO, b("country_name", "price"), "上月"),
    C("hier 的 commandes par marque stp", "fr", IO, b("brand_name", "orders"), "昨天"),
    C("英国站 le mois dernier 卖了多少件", "fr", IO, t("order_qty", UK), "上月"),
    C("德国FBA仓 les stocks disponibles 现在多少", "fr", "V", s("available_qty", None, DE_WH), NOW),
    C("la semaine dernière ACOS par pays, merci beaucoup", "fr", "A", rk(ACOS, "country_name"), "上周"),
    C("法国站 le mois dernier 的 ventes", "fr"),
    C("德国站 chiffre d'affaires 近30天 en euros", "fr", IO, cur("price", EUR, None, DE), "近30天"),
    C("marge brute par plateforme le mois dernier", "fr", "O", rk(MARGIN, "platform_name"), "上月"),
    C("TVA 上个月交了多少 stp", "fr"),
    C("les 3 meilleures marques 上季度 ventes", "fr", IO, b("brand_name", "price", order=DESC, limit=3), "上季度"),
    C("dépenses pub 德国站 la semaine dernière", "fr", "IOA", win="上周", **ad(DE)),
    C("HX-DE-01 的 commandes 近14天, merci", "fr", IO, t("orders", ch("HX-DE-01")), "近14天"),
    C("西班牙站 les ventes hier", "fr"),
    C("bénéfice 上月 par équipe stp", "fr", IO, b("team_name", "gross_profit"), "上月"),
    C("les ventes du Black Friday au Cyber Monday 美国站", "fr", IO, t("price", US), "黑五..网一"),
    C("ventes 意思一下 le truc", "fr"),

    # A writer using math and arrow notation.
    C("∑销售额 @上周", "sym", IO, t("price"), "上周"),
    C("平台≠Temu，上月销售额", "sym", IO, t("price", ne("platform_name", "Temu")), "上月"),
    C("上月 销售额 by 国家 → 从高到低", "sym", IO, b("country_name", "price", order=DESC), "上月"),
    C("Δ毛利 上月环比", "sym", IO, t("gross_profit"), "上月"),
    C("品牌 & 国家 × 上月销量", "sym", IO, cross(["brand_name", "country_name"], "order_qty"), "上月"),
    C("近30天 @美国 订单量≈多少", "sym", IO, t("orders", US), "近30天"),
    C("销售额 > 10000 的渠道 上周", "sym"),
    C("广告费 / 销售额 上月 %", "sym"),
    C("ACOS @德国 近7天", "sym", "A", rk(ACOS, None, DE), "近7天"),
    C("Top5 渠道SKU ↓ 销量 近14天", "sym", IO, b("sell_sku", "order_qty", order=DESC, limit=5), "近14天"),
    C("国家≠美国 → 各国上周毛利", "sym", IO, b("country_name", "gross_profit", ne("country_name", "美国")), "上周"),
    C("∑可售 @各仓", "sym", "V", s("available_qty", "warehouse_name"), NOW),
    C("销量 × 单价 → ?", "sym"),
    C("SC vs VC ⇒ 上周订单量", "sym", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"], "orders"), "上周"),
    C("点击 → 广告订单 @上月 by 广告活动", "sym", "A", many(["clicks", "ad_orders"], "campaign_name"), "上月"),
    C("11/1 → 11/15 销量", "sym", IO, t("order_qty"), "11-01..11-15"),
    C("销售额 @2099年", "sym"),

    # An English writer whose spelling slips.
    C("slaes lsat week by contry", "typo", IO, b("country_name", "price"), "上周"),
    C("revnue for teh US last month", "typo", IO, t("price", US), "上月"),
    C("how many oders yesterday", "typo", IO, t("orders"), "昨天"),
    C("inventroy available in the US wharehouse", "typo", "V", s("available_qty", None, US_WH), NOW),
    C("acos by campain last week", "typo", "A", rk(ACOS, "campaign_name"), "上周"),
    C("gross proift per brnad this month", "typo", IO, b("brand_name", "gross_profit"), "本月"),
    C("top 3 platfroms by revenu last month", "typo", IO, b("platform_name", "price", order=DESC, limit=3), "上月"),
    C("ad spnd germany lsat 7 days", "typo", "IOA", win="近7天", **ad(DE)),
    C("units sodl on tiktok last weke", "typo", IO, t("order_qty", TT), "上周"),
    C("cpc for teh UK last mnoth", "typo", "A", rk(CPC, None, UK), "上月"),
    C("slaes for spain last week", "typo"),
    C("retrun rate by brnad last month", "typo"),
    C("inbound inventroy per warehosue", "typo", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("revneu in usd for japan last quartre", "typo", IO, cur("price", USD, None, JP), "上季度"),
    C("oders by chanel for the lsat 14 days", "typo", IO, b("channel_name", "orders"), "近14天"),

    # An English writer spelling numbers and times in words.
    C("top five brands by sales over the past two weeks", "words", IO,
      b("brand_name", "price", order=DESC, limit=5), "近14天"),
    C("orders in the week before last", "words", IO, t("orders"), "上上周"),
    C("gross profit two months ago", "words", IO, t("gross_profit"), "上上月"),
    C("how much did Germany sell over the last fortnight", "words", IO, t("price", DE), "近14天"),
    C("units sold last weekend", "words", IO, t("order_qty"), "上周末"),
    C("revenue for the first ten days of last month", "words", IO, t("price"), "上月上旬"),
    C("the three campaigns with the highest spend in the last thirty days", "words", "A",
      b("campaign_name", "ad_spend", order=DESC, limit=3), "近30天"),
    C("sales the day before yesterday in Japan", "words", IO, t("price", JP), "前天"),
    C("orders on the Monday of last week", "words", IO, t("orders"), "上周一"),
    C("sales for the coming fortnight", "words"),
    C("bottom two channels by gross profit last month", "words", IO,
      b("channel_name", "gross_profit", order=ASC, limit=2), "上月"),
    C("revenue in the last three days", "words", IO, t("price"), "近3天"),
    C("clicks over the past seven days for the United Kingdom", "words", "A", t("clicks", UK), "近7天"),
    C("a couple of recent weeks of sales", "words"),
    C("sales from Thanksgiving through Cyber Monday", "words", IO, t("price"), "感恩节..网一"),
    C("the top channels a while back", "words"),
    C("units sold in the last ten days by country", "words", IO, b("country_name", "order_qty"), "近10天"),

    # A seller wrapping the question in chengyu and set phrases.
    C("想一目了然地看看上月各国销售额", "chengyu", IO, b("country_name", "price"), "上月"),
    C("心中有数才好开会：上周订单量多少", "chengyu", IO, t("orders"), "上周"),
    C("总而言之，本季度毛利多少", "chengyu", IO, t("gross_profit"), "本季度"),
    C("具体而言，近7天每个平台的销量", "chengyu", IO, b("platform_name", "order_qty"), "近7天"),
    C("重中之重是美国站，上月美国销售额多少", "chengyu", IO, t("price", US), "上月"),
    C("有的放矢地投广告，上周各广告活动花费", "chengyu", "A", b("campaign_name", "ad_spend"), "上周"),
    C("库存要一清二楚：各仓可售库存", "chengyu", "V", s("available_qty", "warehouse_name"), "当前快照"),
    C("知己知彼，上月毛利最高的3个品牌", "chengyu", IO, b("brand_name", "gross_profit", order=DESC, limit=3), "上月"),
    C("开门见山：昨天销售额", "chengyu", IO, t("price"), "昨天"),
    C("精益求精，近30天ACOS按国家", "chengyu", "A", rk(ACOS, "country_name"), "近30天"),
    C("来龙去脉说清楚，利润为什么下滑", "chengyu"),
    C("实事求是，法国站上月业绩", "chengyu"),
    C("未雨绸缪，下季度备货要多少", "chengyu"),
    C("趁热打铁，黑五那周每天的销售额", "chengyu", IO, b("date_id", "price"), "黑五那周"),
    C("言简意赅：德国仓在途多少", "chengyu", "V", s("inbound_qty", None, DE_WH), NOW),
    C("锦上添花，看看销售额超过10万的国家", "chengyu"),
]


CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}

# The clear cases still asked, with why (filled after the raw run).
NEEDLESS_ASKS = {
    'revneu in usd for japan last quartre': '确认是否采用默认近30天时间范围; 未识别到明确时间范围，需要确认是否使用默认近30天。',
    '库存要一清二楚：各仓可售库存': '当前数据集没有请求的分组维度（仓库），请更换数据集或改用该数据集已有的维度; 当前数据集没有请求的分组维度，请更换数据集，或改用该数据集已有的维度（见 field_suggestions_zh 的近似字段）。',
}

# The wrong answers not mended yet, each with its cause (filled after the raw run).
WRONG_ANSWERS = {}

DAYS21 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout21_cases", days, folder)


if __name__ == "__main__":
    main("heldout21_cases", DAYS21, HALF_B)
