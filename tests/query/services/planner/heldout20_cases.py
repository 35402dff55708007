"""A twentieth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (美国站, SC/VC, ASIN, 出单, 美元), a TikTok shop
seller (TK, 小店, GMV, 单量), an ads specialist (活动, 广告组, ACOS, CPC,
曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转, 物控编码), a finance
person (毛利率, 原币, 折美元, 季度, 截至昨天), an English-speaking regional
manager writing English or mixed, and a boss typing on a phone (short,
unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a Hong Kong or Guangdong seller
writing written Cantonese (嘅, 咗, 啲, 冇, 边个, 几多, 唔该, 係咪, 睇下, 琴日,
上個禮拜), in traditional or simplified characters; a seller on the Japan
site who mixes Japanese words and kana into Chinese (売上, 在庫, 先月, 先週,
注文数, 件数, お願いします, ください); a seller on the Spanish-speaking sites who
mixes Spanish words into Chinese (ventas, pedidos, unidades, semana pasada,
mes pasado, por país, por marca, gracias, porfa); an engineer or an AI agent
who names the catalogue's own field, label and dataset names (snake_case,
key=value, JSON-ish); and a writer who puts emoji and symbols into the
question (flags for the sites, 📦 stock, 💰 money, 🔥 top, ⬆️/⬇️ for order, ➕
for and, ❌/🚫 for excluding, ❓, 🙏), some carrying meaning, some decoration.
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

    python3 heldout20_cases.py            # the table at its reference days
    python3 heldout20_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, DE, DE_WH, DESC, IO, JP, JP_WH, NOW, RATED, SC, TT, UK, UK_WH, US,
                             US_WH, VC, WMT, ad, among, b, cur, eq, isin, many, ne, original, rk, s, snaps, t)
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

IOA = "IOA"  # ad spend: 广告费 on I and O, 广告花费 on A
# The lowest of a ratio among the rows that have one: a campaign with no ad
# sales in the window has no ACOS and is not among the lowest.
ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"
TEMU = eq("platform_name", "Temu")


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def camp(name):
    return eq("campaign_name", name)


def seller(name):
    return eq("team_username", name)


def with_margin(dim, metric="gross_profit", *conditions):
    """A metric by dim with 毛利率 beside it (the order dataset alone holds the rate)."""
    extra = "".join(f" AND {c}" for c in conditions)
    return (f"SELECT {dim}, SUM({metric}) AS {metric}, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
            f" GROUP BY {dim}")


def clicks_and_cpc(dim):
    """点击量 with CPC beside it, by dim (the SP ads dataset alone holds them)."""
    return f"SELECT {dim}, SUM(clicks) AS clicks, {CPC} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY {dim}"


def ad_in(rate, *conditions):
    """Ad spend in one named currency, as each dataset names it."""
    return dict(sql=cur("advertising_fee", rate, None, *conditions), A=cur("ad_spend", rate, None, *conditions))


LAMP = ("SP-露营灯-品牌", "SP-露营灯-手动", "SP-露营灯-自动")

HALF_A_CASES = [
    # An Amazon US operator.
    C("亚马逊美国站上周销售额多少", "amz", IO, t("price", AMAZON, US), win="上周"),
    C("SC美国近7天出了多少单", "amz", IO, t("orders", SC, US), win="近7天"),
    C("VC上个月一共卖出去多少件", "amz", IO, t("order_qty", VC), win="上月"),
    C("美国站SC和VC上周各卖了多少钱", "amz", IO, among("platform_name", ("Amazon-SC", "Amazon-VC"), "price", US),
      win="上周"),
    C("美国站近30天每个渠道的订单量，从高到低排", "amz", IO, b("channel_name", "orders", US, order=DESC), win="近30天"),
    C("亚马逊美国站上周毛利多少美元", "amz", IO, cur("gross_profit", USD, None, AMAZON, US), win="上周"),
    C("美国站上周哪个ASIN广告花费最高", "amz", "A", b("asin", "ad_spend", US, order=DESC, limit=1), win="上周"),
    C("美西FBA仓现在可售库存还剩多少", "amz", "V", s("available_qty", None, US_WH), win=NOW),
    C("美国站11月销售额最高的3个渠道SKU", "amz", IO, b("sell_sku", "price", US, order=DESC, limit=3), win="11月"),
    C("美国站上个月的退货率是多少", "amz"),
    C("美国站Prime Day那几天卖了多少钱", "amz"),
    C("亚马逊美国站Q4到现在按品牌拆一下销售额", "amz", IO, b("brand_name", "price", AMAZON, US), win="Q4..今天"),
    C("SC美国站黑五到网一一共出了多少单", "amz", IO, t("orders", SC, US), win="黑五..网一"),
    C("美国站上周每天的销售额列一下", "amz", IO, b("date_id", "price", US), win="上周"),
    C("美国站VC上周销售额环比怎么样", "amz", IO, t("price", VC, US), win="上周"),
    C("美国站销售额超过5万的渠道有哪些", "amz"),
    C("美国站上个月除了Temu以外各平台的销售额", "amz", IO, b("platform_name", "price", US, ne("platform_name", "Temu")),
      win="上月"),
    C("美国站 B0Z1UNCNF2 近14天的广告花费和点击量", "amz", "A",
      many(("ad_spend", "clicks"), None, US, eq("asin", "B0Z1UNCNF2")), win="近14天"),
    C("美国站ASIN B0QQ7XK2M9 上周花了多少广告费", "amz"),

    # A TikTok shop seller.
    C("TK上周GMV多少", "tk", IO, t("price", TT), win="上周"),
    C("tiktok小店近两周出了多少单", "tk", IO, t("orders", TT), win="近14天"),
    C("TK近30天销量前5的SKU", "tk", IO, b("sell_sku", "order_qty", TT, order=DESC, limit=5), win="近30天"),
    C("tk小店上个月毛利多少", "tk", IO, t("gross_profit", TT), win="上月"),
    C("TikTok上周每天的单量", "tk", IO, b("date_id", "orders", TT), win="上周"),
    C("TK上月GMV最高的品牌是哪个", "tk", IO, b("brand_name", "price", TT, order=DESC, limit=1), win="上月"),
    C("TikTok和Temu近两周的销售额对比一下", "tk", IO, among("platform_name", ("TikTok", "Temu"), "price"), win="近14天"),
    C("TK小店直播间上周的GMV多少", "tk"),
    C("TK达人带货佣金上个月付了多少", "tk"),
    C("tk上周投了多少广告费", "tk", IO, t("advertising_fee", TT), win="上周"),
    C("TK黑五那一周的GMV", "tk", IO, t("price", TT), win="黑五那周"),
    C("TK 11月上旬单量多少", "tk", IO, t("orders", TT), win="11月上旬"),
    C("TK近7天卖了多少件", "tk", IO, t("order_qty", TT), win="近7天"),
    C("TikTok上个月每个销售的GMV", "tk", "O", b("team_username", "price", TT), win="上月"),
    C("TK小店GMV超过2万的SKU有哪些", "tk"),
    C("TK上月GMV折成美元是多少", "tk", IO, cur("price", USD, None, TT), win="上月"),
    C("TikTok小店近10天每天的GMV", "tk", IO, b("date_id", "price", TT), win="近10天"),
    C("TK上个月的毛利率", "tk", "O", rk(MARGIN, None, TT), win="上月"),
    C("TikTok Shop下个月单量能到多少", "tk"),

    # An ads specialist.
    C("上周SP广告总共花了多少", "ads", "A", t("ad_spend"), win="上周"),
    C("近7天各广告活动的ACOS，从低到高", "ads", "A", rk(ACOS, "campaign_name", order=ASC_KNOWN), win="近7天"),
    C("上个月各广告组的点击量和CPC", "ads", "A", clicks_and_cpc("ad_group_name"), win="上月"),
    C("露营灯那三个活动（品牌、手动、自动）上周各花了多少", "ads", "A", among("campaign_name", LAMP, "ad_spend"),
      win="上周"),
    C("SP-蓝牙耳机-自动 近30天ACOS多少", "ads", "A", rk(ACOS, None, camp("SP-蓝牙耳机-自动")), win="近30天"),
    C("上周曝光量最高的5个ASIN", "ads", "A", b("asin", "impressions", order=DESC, limit=5), win="上周"),
    C("德国站上月SP广告花费和广告销售额", "ads", "A", many(("ad_spend", "ad_sales"), None, DE), win="上月"),
    C("上周各国家的ACOS", "ads", "A", rk(ACOS, "country_name"), win="上周"),
    C("广告组 降噪耳机-竞品词 近14天出了多少广告订单", "ads", "A",
      t("ad_orders", eq("ad_group_name", "降噪耳机-竞品词")), win="近14天"),
    C("上个月CTR最高的广告活动", "ads"),
    C("上周哪些活动ACOS高于30%", "ads"),
    C("SB品牌广告上周花了多少", "ads"),
    C("日本站上个月SP广告花了多少日元", "ads", "A", cur("ad_spend", JPY, None, JP), win="上月"),
    C("上周一到上周三各ASIN的点击量", "ads", "A", b("asin", "clicks"), win="上周一..上周三"),
    C("本季度美国站SP广告的CPC", "ads", "A", rk(CPC, None, US), win="本季度"),
    C("手机支架-核心词 和 手机支架-长尾词 上月花费对比", "ads", "A",
      among("ad_group_name", ("手机支架-核心词", "手机支架-长尾词"), "ad_spend"), win="上月"),
    C("近30天SP广告每周的花费走势", "ads", "A", b("week_id", "ad_spend"), win="近30天"),
    C("二部的广告活动上个月ACOS最低的3个", "ads", "A",
      rk(ACOS, "campaign_name", dept("二部"), order=ASC_KNOWN, limit=3), win="上月"),
    C("SP广告上周点击到下单的转化率", "ads"),

    # A warehouse planner.
    C("各仓现在的可售库存", "wh", "V", s("available_qty", "warehouse_name"), win=NOW),
    C("最新的在途库存按国家看", "wh", "V", s("inbound_qty", "country_name"), win=NOW),
    C("德国FBA仓可售和在途现在分别多少", "wh", "V", snaps(("available_qty", "inbound_qty"), None, DE_WH), win=NOW),
    C("上月底各仓的库存周转天数", "wh", "V", rk(TURNOVER, "warehouse_name", snapshot=True), win="上月"),
    C("美西仓目前可售最多的5个公司SKU", "wh", "V", s("available_qty", "ed_sku", US_WH, order=DESC, limit=5), win=NOW),
    C("物控编码PMC-30现在的可售库存，按仓库分", "wh", "V", s("available_qty", "warehouse_name", eq("pmc_code", "PMC-30")),
      win=NOW),
    C("ED-3001现在在各国的在途有多少", "wh", "V", s("inbound_qty", "country_name", eq("ed_sku", "ED-3001")), win=NOW),
    C("整体库存周转天数目前是多少", "wh", "V", rk(TURNOVER, None, snapshot=True), win=NOW),
    C("美西仓10月底的可售库存", "wh", "V", s("available_qty", None, US_WH), win="10月"),
    C("除了美西仓，其他仓现在在途合计多少", "wh", "V", s("inbound_qty", None, ne("warehouse_name", "美西FBA仓")), win=NOW),
    C("哪些SKU的可售天数不到30天", "wh"),
    C("这个月各仓的仓储费是多少", "wh"),
    C("上周末的可售库存按部门分", "wh", "V", s("available_qty", "dept_name"), win="上周末"),
    C("法国仓库存还剩多少", "wh"),
    C("英国FBA仓现在周转天数多少", "wh", "V", rk(TURNOVER, None, UK_WH, snapshot=True), win=NOW),
    C("各物控编码最新在途库存，多的排前面", "wh", "V", s("inbound_qty", "pmc_code", order=DESC), win=NOW),
    C("美西FBA仓上周日那天的在途库存", "wh", "V", s("inbound_qty", None, US_WH), win="上周日"),
    C("下周一的可售库存大概会有多少", "wh"),
    C("二部各仓的可售库存，最新的", "wh", "V", s("available_qty", "warehouse_name", dept("二部")), win=NOW),

    # A finance person.
    C("上月销售额、毛利、广告费汇总给我", "fin", IO, many(("price", "gross_profit", "advertising_fee")), win="上月"),
    C("上个月各部门毛利率", "fin", "O", rk(MARGIN, "dept_name"), win="上月"),
    C("本月截至昨天的销售额折美元", "fin", IO, cur("price", USD), win="本月..昨天"),
    C("上月原币销售额，分币种列", "fin", "O", original(), win="上月"),
    C("Q3每个月的毛利", "fin", IO, b("month_id", "gross_profit"), win="Q3"),
    C("德国上月销售额折成欧元", "fin", IO, cur("price", EUR, None, DE), win="上月"),
    C("英国上季度毛利多少英镑", "fin", IO, cur("gross_profit", GBP, None, UK), win="上季度"),
    C("上个月扣完所有费用的净利润有多少", "fin"),
    C("上月各平台广告费占销售额的比例", "fin"),
    C("今年截至昨天累计毛利，按品牌", "fin", IO, b("brand_name", "gross_profit"), win="今年..昨天"),
    C("10月到11月每个月的销售额", "fin", IO, b("month_id", "price"), win="10月..11月"),
    C("上月销售额分别用美元和欧元表示", "fin", IO, cur("price", RATED), win="上月"),
    C("上上个月各渠道的毛利", "fin", IO, b("channel_name", "gross_profit"), win="上上月"),
    C("上个月毛利为负的渠道有哪些", "fin"),
    C("去年12月的销售额合计", "fin", IO, t("price"), win="去年12月"),
    C("上月日本站的原币销售额", "fin", "O", original(JP), win="上月"),
    C("今年的汇兑损益是多少", "fin"),
    C("上月各销售小组的毛利和毛利率", "fin", "O", with_margin("team_name"), win="上月"),

    # An English-speaking regional manager.
    C("total revenue for last week pls, all channels", "en", IO, t("price"), win="上周"),
    C("Sales by country last month, in USD please", "en", IO, cur("price", USD, "country_name"), win="上月"),
    C("Top 3 brands by gross profit this quarter", "en", IO, b("brand_name", "gross_profit", order=DESC, limit=3),
      win="本季度"),
    C("How many orders did Germany do in the last 30 days?", "en", IO, t("orders", DE), win="近30天"),
    C("UK 上周 units sold", "en", IO, t("order_qty", UK), win="上周"),
    C("ACOS by country for November", "en", "A", rk(ACOS, "country_name"), win="11月"),
    C("Show me available stock by warehouse, latest snapshot", "en", "V", s("available_qty", "warehouse_name"), win=NOW),
    C("Ad spend last week excluding Japan", "en", IOA, **ad(ne("country_name", "日本")), win="上周"),
    C("What's our conversion rate on Walmart?", "en"),
    C("Compare SC vs VC revenue last month", "en", IO, among("platform_name", ("Amazon-SC", "Amazon-VC"), "price"),
      win="上月"),
    C("Which channel had the lowest sales last week?", "en", IO, b("channel_name", "price", order=ASC, limit=1),
      win="上周"),
    C("Need France numbers for last month", "en"),
    C("Black Friday through Cyber Monday, orders by platform", "en", IO, b("platform_name", "orders"), win="黑五..网一"),
    C("gross margin for team 二部-A组 last month", "en", "O", rk(MARGIN, None, eq("team_name", "二部-A组")), win="上月"),
    C("daily sales trend for the last 14 days, US only", "en", IO, b("date_id", "price", US), win="近14天"),
    C("Revenue by brand, only brands over 100k", "en"),
    C("What will sales be next quarter?", "en"),
    C("Inbound stock for Canada right now", "en", "V", s("inbound_qty", None, CA), win=NOW),
    C("How did Thanksgiving week go for TikTok, orders wise", "en", IO, t("orders", TT), win="感恩节那周"),

    # A boss typing on a phone.
    C("昨儿卖了多少钱", "boss", IO, t("price"), win="昨天"),
    C("上周一共几单", "boss", IO, t("orders"), win="上周"),
    C("这月毛利到现在咋样", "boss", IO, t("gross_profit"), win="本月"),
    C("各部门上月销售额排个序", "boss", IO, b("dept_name", "price", order=DESC), win="上月"),
    C("美国上周卖多少钱", "boss", IO, t("price", US), win="上周"),
    C("广告费上月花了多少", "boss", IOA, **ad(), win="上月"),
    C("北岸近7天销售额", "boss", IO, t("price", brand("北岸")), win="近7天"),
    C("数据怎么样", "boss"),
    C("张伟上月销售额多少", "boss", "O", t("price", seller("张伟")), win="上月"),
    C("上月哪个品牌最赚钱", "boss", IO, b("brand_name", "gross_profit", order=DESC, limit=1), win="上月"),
    C("德过上周单量", "boss", IO, t("orders", DE), win="上周"),
    C("库存够不够", "boss"),
    C("上月销额环比", "boss", IO, t("price"), win="上月"),
    C("top5渠道 近30天销售额", "boss", IO, b("channel_name", "price", order=DESC, limit=5), win="近30天"),
    C("日本站这个月卖了几单", "boss", IO, t("orders", JP), win="本月"),
    C("tk跟沃尔玛上周的单", "boss", IO, t("orders", isin("platform_name", "TikTok", "Walmart")), win="上周"),
    C("下周销售额", "boss"),
    C("双11那天多少钱", "boss", IO, t("price"), win="11-11..11-11"),
    C("上个月毛利最低的平台", "boss", IO, b("platform_name", "gross_profit", order=ASC, limit=1), win="上月"),
    C("那个新品牌咋样", "boss"),
]

HALF_B_CASES = [
    # A Hong Kong or Guangdong seller writing Cantonese.
    C("琴日美國賣咗幾多錢", "yue", IO, t("price", US), win="昨天"),
    C("上個禮拜邊個渠道賣得最多錢", "yue", IO, b("channel_name", "price", order=DESC, limit=1), win="上周"),
    C("唔該幫我睇下上個月各品牌嘅毛利", "yue", IO, b("brand_name", "gross_profit"), win="上月"),
    C("德國倉而家仲有幾多可售庫存", "yue", "V", s("available_qty", None, DE_WH), win=NOW),
    C("呢個月到而家啲廣告費用咗幾多", "yue", IOA, **ad(), win="本月"),
    C("上個禮拜TikTok有冇出單？出咗幾多單", "yue", IO, t("orders", TT), win="上周"),
    C("上個月各國嘅ACOS由高到低排下，睇下係咪日本最高", "yue", "A", rk(ACOS, "country_name", order=DESC), win="上月"),
    C("英國上個月賣咗幾多件", "yue", IO, t("order_qty", UK), win="上月"),
    C("法國站上個禮拜做成點", "yue"),
    C("上個月啲退貨多唔多", "yue"),
    C("近七日每日嘅訂單量", "yue", IO, b("date_id", "orders"), win="近7天"),
    C("除咗美國，其他國家上個月嘅銷售額分國家列出嚟", "yue", IO, b("country_name", "price", ne("country_name", "美国")),
      win="上月"),
    C("銷售額過十萬嘅國家有邊啲", "yue"),
    C("Walmart上個月毛利率幾多啊", "yue", "O", rk(MARGIN, None, WMT), win="上月"),
    C("黑五嗰個禮拜各平台賣咗幾多錢", "yue", IO, b("platform_name", "price"), win="黑五那周"),
    C("二部同三部上個月嘅訂單量各係幾多", "yue", IO, among("dept_name", ("二部", "三部"), "orders"), win="上月"),
    C("唔该睇下上个礼拜美国SC几多单", "yue", IO, t("orders", US, SC), win="上周"),
    C("乜嘢SKU卖得最好啊", "yue"),

    # A seller on the Japan site mixing in Japanese.
    C("日本站先月の売上はいくらですか", "ja", IO, t("price", JP), win="上月"),
    C("先週の注文数、国別でお願いします", "ja", IO, b("country_name", "orders"), win="上周"),
    C("日本FBA仓の在庫、今の可售はどのくらい", "ja", "V", s("available_qty", None, JP_WH), win=NOW),
    C("先月の売上、全体で円でください", "ja", IO, cur("price", JPY), win="上月"),
    C("日本站 近30天の件数（销量）", "ja", IO, t("order_qty", JP), win="近30天"),
    C("先月のブランド別の毛利を教えてください", "ja", IO, b("brand_name", "gross_profit"), win="上月"),
    C("日本のACOS、先週はどうですか", "ja", "A", rk(ACOS, None, JP), win="上周"),
    C("日本站先月の原币売上", "ja", "O", original(JP), win="上月"),
    C("先週日本站で売上が一番高いSKUは？", "ja", IO, b("sell_sku", "price", JP, order=DESC, limit=1), win="上周"),
    C("楽天の売上、先月はいくら", "ja"),
    C("日本站のレビュー件数ください", "ja"),
    C("敬老の日の日本の注文数", "ja", IO, t("orders", JP), win="敬老日"),
    C("先月の広告費、日本、円建てでお願いします", "ja", IOA, **ad_in(JPY, JP), win="上月"),
    C("在庫回転日数、倉庫ごと、先月末の", "ja", "V", rk(TURNOVER, "warehouse_name", snapshot=True), win="上月"),
    C("三部の先週の件数と注文数", "ja", IO, many(("order_qty", "orders"), None, dept("三部")), win="上周"),
    C("来月の売上見込みはいくらですか", "ja"),
    C("日本站で売上が1万を超えた日は？", "ja"),

    # A seller on the Spanish-speaking sites mixing in Spanish.
    C("上个月的 ventas por país", "es", IO, b("country_name", "price"), win="上月"),
    C("pedidos de la semana pasada 一共多少", "es", IO, t("orders"), win="上周"),
    C("mes pasado unidades por marca porfa", "es", IO, b("brand_name", "order_qty"), win="上月"),
    C("墨西哥站上周的 ventas", "es"),
    C("ventas en euros de Alemania 上个月", "es", IO, cur("price", EUR, None, DE), win="上月"),
    C("Walmart 的 pedidos 近30天 por país, gracias", "es", IO, b("country_name", "orders", WMT), win="近30天"),
    C("美国站 top 3 SKU por ventas, semana pasada", "es", IO, b("sell_sku", "price", US, order=DESC, limit=3),
      win="上周"),
    C("margen bruto 毛利率 por plataforma, mes pasado", "es", "O", rk(MARGIN, "platform_name"), win="上月"),
    C("gasto de publicidad 广告花费 por campaña 上周", "es", "A", b("campaign_name", "ad_spend"), win="上周"),
    C("stock disponible 各仓 ahora", "es", "V", s("available_qty", "warehouse_name"), win=NOW),
    C("devoluciones del mes pasado 有多少", "es"),
    C("ventas sin Temu, mes pasado, por plataforma", "es", IO, b("platform_name", "price", ne("platform_name", "Temu")),
      win="上月"),
    C("Q4 hasta hoy, 毛利 total", "es", IO, t("gross_profit"), win="Q4..今天"),
    C("TikTok pedidos por día, últimos 7 días, gracias", "es", IO, b("date_id", "orders", TT), win="近7天"),
    C("ventas por marca, solo las de más de 50 mil", "es"),
    C("clics y CPC de España mes pasado", "es"),
    C("unidades vendidas en Canadá el mes pasado, total", "es", IO, t("order_qty", CA), win="上月"),
    C("¿cómo vamos? porfa", "es"),

    # An engineer or an AI agent naming the catalogue's own names.
    C("country_name=美国 的 price 上周求和", "field", IO, t("price", US), win="上周"),
    C("group by brand_name, metric=gross_profit, 上月", "field", IO, b("brand_name", "gross_profit"), win="上月"),
    C('{"metric": "毛利", "by": "国家", "time": "上月"}', "field", IO, b("country_name", "gross_profit"), win="上月"),
    C("t_30201 available_qty by warehouse_name, latest", "field", "V", s("available_qty", "warehouse_name"), win=NOW),
    C("sum(orders) where platform_name='TikTok', 近7天", "field", IO, t("orders", TT), win="近7天"),
    C("ds_sp_ads: acos group by campaign_name, 上周, order asc, limit 5", "field", "A",
      rk(ACOS, "campaign_name", order=ASC_KNOWN, limit=5), win="上周"),
    C("order_sale_trend_set 里 price_original 按 currency 汇总 上月", "field", "O", original(), win="上月"),
    C('{"dataset": "物控库存周转", "metric": "turnover_days", "dim": "country_name"}', "field", "V",
      rk(TURNOVER, "country_name", snapshot=True), win=NOW),
    C("refund_amount 上月 sum", "field"),
    C("dept_name != 一部, metric=order_qty, 上周, group by dept_name", "field", IO,
      b("dept_name", "order_qty", ne("dept_name", "一部")), win="上周"),
    C("inbound_qty where pmc_code=PMC-20, 最新快照", "field", "V", s("inbound_qty", None, eq("pmc_code", "PMC-20")),
      win=NOW),
    C("country_name=法国 price 上月", "field"),
    C("price group by channel_name having sum(price) > 50000, 上月", "field"),
    C("metric=clicks,impressions; dim=asin; window=近14天", "field", "A", many(("clicks", "impressions"), "asin"),
      win="近14天"),
    C("team_username=李娜 gross_margin 上月", "field", "O", rk(MARGIN, None, seller("李娜")), win="上月"),
    C('{"metric": "price", "currency": "USD", "by": "platform_name", "window": "上月"}', "field", IO,
      cur("price", USD, "platform_name"), win="上月"),
    C('{"metric": "orders", "window": "next_week"}', "field"),
    C("develop_username 维度 order_qty 近30天 desc", "field", "O", b("develop_username", "order_qty", order=DESC),
      win="近30天"),

    # A writer of emoji and symbols.
    C("🇺🇸 上周销售额💰多少", "emoji", IO, t("price", US), win="上周"),
    C("🇬🇧🇩🇪 上月订单量分别是多少❓", "emoji", IO, among("country_name", ("英国", "德国"), "orders"), win="上月"),
    C("📦 各仓可售库存 ⬇️ 从多到少", "emoji", "V", s("available_qty", "warehouse_name", order=DESC), win=NOW),
    C("🔥top3 渠道SKU 近30天销量", "emoji", IO, b("sell_sku", "order_qty", order=DESC, limit=3), win="近30天"),
    C("🇯🇵 上周 广告花费 ➕ 广告销售额", "emoji", "A", many(("ad_spend", "ad_sales"), None, JP), win="上周"),
    C("销售额 按平台 ❌Temu 上月 🙏", "emoji", IO, b("platform_name", "price", ne("platform_name", "Temu")), win="上月"),
    C("各品牌上月毛利 ⬆️ 从低到高", "emoji", IO, b("brand_name", "gross_profit", order=ASC), win="上月"),
    C("🇫🇷 上周销量❓", "emoji"),
    C("🚫一部 各部门上周销售额", "emoji", IO, b("dept_name", "price", ne("dept_name", "一部")), win="上周"),
    C("📈 上月ROI多少💰", "emoji"),
    C("💰毛利超过1万的国家🔥", "emoji"),
    C("🇨🇦 📦在途库存 现在多少", "emoji", "V", s("inbound_qty", None, CA), win=NOW),
    C("✨上周✨每天✨订单量✨", "emoji", IO, b("date_id", "orders"), win="上周"),
    C("🇺🇸 vs 🇯🇵 ACOS 近30天", "emoji", "A", rk(ACOS, "country_name", isin("country_name", "美国", "日本")),
      win="近30天"),
    C("🎄圣诞那几天（12/24-12/26）销售额💰", "emoji", IO, t("price"), win="12-24..12-26"),
    C("明天🇺🇸能卖多少❓", "emoji"),
    C("🏷️ Aurora ➕ 星遥 上周销量分别多少", "emoji", IO, among("brand_name", ("Aurora", "星遥"), "order_qty"), win="上周"),
    C("💵 🇺🇸🇬🇧🇩🇪 上月销售额换成美元，分国家", "emoji", IO,
      cur("price", USD, "country_name", isin("country_name", "美国", "英国", "德国")), win="上月"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}

# Clear questions still asked back, with why (none pinned before the raw run).
NEEDLESS_ASKS = {
    '露营灯那三个活动（品牌、手动、自动）上周各花了多少': '「露营灯那三个广告活动」 is not read',
    '🎄圣诞那几天（12/24-12/26）销售额💰': '时间表述「圣诞」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）; 请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。',
}
# Wrong answers not mended yet, with their cause (none pinned before the raw run).
WRONG_ANSWERS = {
}

DAYS20 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout20_cases", days, folder)


if __name__ == "__main__":
    main("heldout20_cases", DAYS20, HALF_B)
