"""A sixteenth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (美国站, SC/VC, ASIN, 出单, 刀), a TikTok shop
seller (TK, 小店, GMV, 出单), an ads specialist (活动, 广告组, ACOS, CPC,
曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转, 库龄), a finance
person (毛利, 毛利率, 原币, 折美元, 季度, 截至昨天), an English-speaking
regional manager writing English or mixed, and a boss typing on a phone
(short, unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a seller who corrects themselves
mid-question (the answer is the corrected question), a chat writer who
splits one question over several short lines as bursts of messages, a
Northwestern (Shaanxi/Gansu)-flavoured speaker (额, 咋咧, 嫽, 啥, 谝, 得是,
么), a writer of week numbers and compact dates (W47, wk46, 第45周,
12/21-12/27, 1201~1215, 2026.11, 26年Q4), and a seller who writes colloquial
counts and amounts (仨, 俩, 前仨, 十来个, 1w, 3k, 小一万) in the question's
ranking, counting or quoting words.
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

    python3 heldout16_cases.py            # the table at its reference days
    python3 heldout16_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, SC, TT, UK, UK_WH, US, US_WH,
                             VC, WMT, ad, among, b, cur, eq, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin, snap_among
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

CAMP = "campaign_name"
GROUP = "ad_group_name"


def camp(name):
    return eq("campaign_name", name)


def brand(name):
    return eq("brand_name", name)


HALF_A_CASES = [
    # An Amazon US operator.
    C("美国站SC上周出了多少单", "amz", IO, t("orders", US, SC), win="上周"),
    C("VC这个月到现在销售额多少", "amz", IO, t("price", VC), win="本月"),
    C("亚马逊美国站近7天每个渠道的销量", "amz", IO, b("channel_name", "order_qty", US, AMAZON), win="近7天"),
    C("HX-US-01 上个月毛利多少刀", "amz", IO, cur("gross_profit", USD, None, ch("HX-US-01")), win="上月"),
    C("美国站各ASIN上周广告花费，从高到低", "amz", "A", b("asin", "ad_spend", US, order=DESC), win="上周"),
    C("B07WRJQLPQ 近30天广告出了几单", "amz", "A", t("ad_orders", eq("asin", "B07WRJQLPQ")), win="近30天"),
    C("SC和VC上个月各卖了多少钱", "amz", IO, among("platform_name", ("Amazon-SC", "Amazon-VC")), win="上月"),
    C("美国站这个月销量最好的5个渠道SKU", "amz", IO, b("sell_sku", "order_qty", US, order=DESC, limit=5), win="本月"),
    C("亚马逊美国站的退货率最近怎么样", "amz"),
    C("美国站上周每天的订单量", "amz", IO, b("date_id", "orders", US), win="上周"),
    C("HX-US-01近7天出单了没", "amz", IO, t("orders", ch("HX-US-01")), win="近7天"),
    C("美国站黑五那周的销售额，折成美元", "amz", IO, cur("price", USD, None, US), win="黑五那周"),
    C("美国站的Buy Box占比帮我拉一下", "amz"),
    C("Aurora在美国亚马逊近14天卖了多少件", "amz", IO, t("order_qty", brand("Aurora"), US, AMAZON), win="近14天"),
    C("HX-US-02 本周毛利", "amz", IO, t("gross_profit", ch("HX-US-02")), win="本周"),
    C("美国站除了Temu以外各平台上月销售额", "amz", IO, b("platform_name", "price", US, ne("platform_name", "Temu")),
      win="上月"),
    C("亚马逊墨西哥站上周卖了多少", "amz"),
    C("美国站上周销售额跟前一周比环比如何", "amz", IO, t("price", US), win="上周"),
    # A TikTok shop seller.
    C("TK小店上周GMV多少", "tk", IO, t("price", TT), win="上周"),
    C("tiktok近30天出了多少单了", "tk", IO, t("orders", TT), win="近30天"),
    C("TT-US-01近7天每天的销量", "tk", IO, b("date_id", "order_qty", ch("TT-US-01")), win="近7天"),
    C("TK上个月毛利多少", "tk", IO, t("gross_profit", TT), win="上月"),
    C("tiktok店里卖得最好的3个sku，上个月", "tk", IO, b("sell_sku", "price", TT, order=DESC, limit=3), win="上月"),
    C("TK上周GMV折美元", "tk", IO, cur("price", USD, None, TT), win="上周"),
    C("TK直播间场观多少", "tk"),
    C("tiktok上周广告费花了多少", "tk", IO, t("advertising_fee", TT), win="上周"),
    C("TK各品牌上月的销售额", "tk", IO, b("brand_name", "price", TT), win="上月"),
    C("TK达人带货佣金上个月多少", "tk"),
    C("TK小店黑五到网一GMV", "tk", IO, t("price", TT), win="黑五..网一"),
    C("tk近30天每周的单量", "tk", IO, b("week_id", "orders", TT), win="近30天"),
    C("TK印尼站上周卖了多少", "tk"),
    C("TK近14天的销量跟毛利", "tk", IO, many(("order_qty", "gross_profit"), None, TT), win="近14天"),
    C("tiktok 11月的GMV", "tk", IO, t("price", TT), win="11月"),
    C("TK上周哪个销售卖得最多", "tk", "O", b("team_username", "order_qty", TT, order=DESC, limit=1), win="上周"),
    C("TK小店近30天毛利率", "tk", "O", rk(MARGIN, None, TT), win="近30天"),
    C("tiktok销售额超过5万的天有哪些", "tk"),
    # An ads specialist.
    C("上周每个广告活动分别烧了多少钱", "ads", "A", b(CAMP, "ad_spend"), win="上周"),
    C("近7天ACOS最高的3个活动", "ads", "A", rk(ACOS, CAMP, order=DESC, limit=3), win="近7天"),
    C("SP-露营灯-自动 上周的CPC", "ads", "A", rk(CPC, None, camp("SP-露营灯-自动")), win="上周"),
    C("本月各国家的广告花费和广告销售额", "ads", "A", many(("ad_spend", "ad_sales"), "country_name"), win="本月"),
    C("蓝牙耳机-长尾词这个广告组近14天曝光多少", "ads", "A", t("impressions", eq(GROUP, "蓝牙耳机-长尾词")),
      win="近14天"),
    C("上月点击量前5的广告组", "ads", "A", b(GROUP, "clicks", order=DESC, limit=5), win="上月"),
    C("德国站上周广告ACOS", "ads", "A", rk(ACOS, None, DE), win="上周"),
    C("各活动近30天的广告订单量，从少到多", "ads", "A", b(CAMP, "ad_orders", order=ASC), win="近30天"),
    C("上周广告带来的加购数多少", "ads"),
    C("SP-降噪耳机-手动 本周花了多少", "ads", "A", t("ad_spend", camp("SP-降噪耳机-手动")), win="本周"),
    C("日本站上个月广告花费，日元", "ads", IOA, win="上月", sql=cur("advertising_fee", JPY, None, JP),
      A=cur("ad_spend", JPY, None, JP)),
    C("ACOS超过30%的活动有哪些", "ads"),
    C("英国站近7天每天的点击", "ads", "A", b("date_id", "clicks", UK), win="近7天"),
    C("SP-空气净化器-品牌 上周广告销售额", "ads", "A", t("ad_sales", camp("SP-空气净化器-品牌")), win="上周"),
    C("各ASIN本月CPC", "ads", "A", rk(CPC, "asin"), win="本月"),
    C("上周的广告效果咋样", "ads"),
    C("SP-户外水壶-自动近14天每天的花费", "ads", "A", b("date_id", "ad_spend", camp("SP-户外水壶-自动")),
      win="近14天"),
    C("美国站上月广告订单量", "ads", "A", t("ad_orders", US), win="上月"),
    # A warehouse / inventory planner.
    C("美西FBA仓现在可售多少", "wh", "V", s("available_qty", None, US_WH), win=NOW),
    C("每个仓现在在途多少", "wh", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("德国FBA仓的库存周转天数", "wh", "V", rk(TURNOVER, None, DE_WH, snapshot=True), win=NOW),
    C("各公司SKU当前可售库存", "wh", "V", s("available_qty", "ed_sku"), win=NOW),
    C("上月底各仓的可售", "wh", "V", s("available_qty", "warehouse_name"), win="上月"),
    C("日本FBA仓近30天销量", "wh", "V", s("sales_qty_30d", None, JP_WH), win=NOW),
    C("可售库存最少的3个公司SKU", "wh", "V", s("available_qty", "ed_sku", order=ASC, limit=3), win=NOW),
    C("PMC-20 现在有多少可售和在途", "wh", "V", snaps(("available_qty", "inbound_qty"), None, eq("pmc_code", "PMC-20")),
      win=NOW),
    C("英国FBA仓各SKU的周转天数", "wh", "V", rk(TURNOVER, "ed_sku", UK_WH, snapshot=True), win=NOW),
    C("法国FBA仓还有多少货", "wh"),
    C("各国家当前在途库存", "wh", "V", s("inbound_qty", "country_name"), win=NOW),
    C("上周末美西FBA仓的可售", "wh", "V", s("available_qty", None, US_WH), win="上周末"),
    C("哪些SKU的退货库存最多", "wh"),
    C("ED-3001在各个仓的可售库存", "wh", "V", s("available_qty", "warehouse_name", eq("ed_sku", "ED-3001")), win=NOW),
    C("下周一的在途库存预计多少", "wh"),
    C("美西FBA仓跟德国FBA仓分别还剩多少可售", "wh", "V", snap_among("available_qty", "warehouse_name", ("美西FBA仓", "德国FBA仓")),
      win=NOW),
    C("各仓周转天数，从高到低", "wh", "V", rk(TURNOVER, "warehouse_name", order=DESC, snapshot=True), win=NOW),
    C("加拿大现在的可售和近30天销量", "wh", "V", snaps(("available_qty", "sales_qty_30d"), None, CA), win=NOW),
    C("物控编码维度看一下在途", "wh", "V", s("inbound_qty", "pmc_code"), win=NOW),
    # A finance person.
    C("上个月分部门的毛利汇总", "fin", IO, b("dept_name", "gross_profit"), win="上月"),
    C("月初到昨天为止的销售额", "fin", IO, t("price"), win="本月..昨天"),
    C("上个月各币种原币销售额", "fin", "O", original(), win="上月"),
    C("上季度整体毛利率", "fin", "O", rk(MARGIN), win="上季度"),
    C("上月销售额折美元是多少", "fin", IO, cur("price", USD), win="上月"),
    C("各销售小组上月的毛利和广告费", "fin", IO, many(("gross_profit", "advertising_fee"), "team_name"), win="上月"),
    C("德国站本季度销售额折欧元", "fin", IO, cur("price", EUR, None, DE), win="本季度"),
    C("上月的净利润多少", "fin"),
    C("上季度加拿大站毛利额和毛利率一起给我", "fin", "O", profit_and_margin(CA), win="上季度"),
    C("英国站上月销售额按英镑算", "fin", IO, cur("price", GBP, None, UK), win="上月"),
    C("本季度各月份的毛利", "fin", IO, b("month_id", "gross_profit"), win="本季度"),
    C("上月各平台毛利率", "fin", "O", rk(MARGIN, "platform_name"), win="上月"),
    C("上上月的广告费总共多少", "fin", IOA, win="上上月", **ad()),
    C("毛利超过10万的部门", "fin"),
    C("上月USD币种的原币销售额", "fin", "O", original(eq("currency", "USD")), win="上月"),
    C("今年到现在的毛利", "fin", IO, t("gross_profit"), win="今年"),
    C("上月各品牌的销售额和毛利", "fin", IO, many(("price", "gross_profit"), "brand_name"), win="上月"),
    C("上月的仓储费摊了多少", "fin"),
    C("上月16号到月底的订单量合计", "fin", IO, t("orders"), win="上月下半月"),
    # An English-speaking regional manager.
    C("What did we sell in total last week, revenue-wise?", "en", IO, t("price"), win="上周"),
    C("Gross profit by country for last month please", "en", IO, b("country_name", "gross_profit"), win="上月"),
    C("top 5 channels by units sold this month", "en", IO, b("channel_name", "order_qty", order=DESC, limit=5),
      win="本月"),
    C("How many orders did Walmart get yesterday?", "en", IO, t("orders", WMT), win="昨天"),
    C("UK sales last month in GBP", "en", IO, cur("price", GBP, None, UK), win="上月"),
    C("ad spend by campaign past 7 days", "en", "A", b(CAMP, "ad_spend"), win="近7天"),
    C("What's our conversion rate on Shopify?", "en"),
    C("Germany 上周 gross margin", "en", "O", rk(MARGIN, None, DE), win="上周"),
    C("Show me available stock by warehouse", "en", "V", s("available_qty", "warehouse_name"), win=NOW),
    C("sales vs last week, Japan", "en", IO, t("price", JP), win="本周"),
    C("which brand had the lowest profit last month", "en", IO, b("brand_name", "gross_profit", order=ASC, limit=1),
      win="上月"),
    C("Canada 这个月 revenue in USD", "en", IO, cur("price", USD, None, CA), win="本月"),
    C("ACOS per country for last month", "en", "A", rk(ACOS, "country_name"), win="上月"),
    C("how are things looking overall", "en"),
    C("daily orders for the past 14 days excluding Temu", "en", IO, b("date_id", "orders", ne("platform_name", "Temu")),
      win="近14天"),
    C("sales by sales rep last week", "en", "O", b("team_username", "price"), win="上周"),
    C("black friday revenue split by platform", "en", IO, b("platform_name", "price"), win="黑五"),
    C("revenue next month forecast", "en"),
    # A boss typing on a phone.
    C("昨天一共卖了多少", "boss", IO, t("order_qty"), win="昨天"),
    C("上周毛利有多少啊", "boss", IO, t("gross_profit"), win="上周"),
    C("这个月各部门销售额", "boss", IO, b("dept_name"), win="本月"),
    C("德国站上月卖多少钱", "boss", IO, t("price", DE), win="上月"),
    C("本周单量", "boss", IO, t("orders"), win="本周"),
    C("哪个品牌上月卖的最好", "boss", IO, b("brand_name", "price", order=DESC, limit=1), win="上月"),
    C("最近生意咋样啊 感觉不行", "boss"),
    C("一部上周毛利", "boss", IO, t("gross_profit", eq("dept_name", "一部")), win="上周"),
    C("日本站这周销量", "boss", IO, t("order_qty", JP), win="本周"),
    C("上月广告费花了多", "boss", IOA, win="上月", **ad()),
    C("近7天每天销售额", "boss", IO, b("date_id"), win="近7天"),
    C("明天大概能卖多少", "boss"),
    C("各国上周销售额", "boss", IO, b("country_name"), win="上周"),
    C("二部这月卖了多少 毛利呢", "boss", IO, many(("order_qty", "gross_profit"), None, eq("dept_name", "二部")),
      win="本月"),
    C("前天订单", "boss", IO, t("orders"), win="前天"),
    C("五部上月业绩", "boss"),
    C("各小组本月销售额排个名", "boss", IO, b("team_name", "price", order=DESC), win="本月"),
    C("美国上周卖了多钱", "boss", IO, t("price", US), win="上周"),
    C("美国站上周的广告费和自然流量各占多少", "amz"),
    C("TK哪个视频带的单最多", "tk"),
    C("花费超过500的广告组", "ads"),
    C("哪个仓的缺货率最高", "wh"),
    C("上月各渠道的回款到账了多少", "fin"),
    C("France store sales for last month?", "en"),
    C("那个店怎么样了", "boss"),
]

HALF_B_CASES = [
    # A seller who corrects themselves mid-question: the corrected question.
    C("上周，哦不对，上上周美国站的订单量", "fix", IO, t("orders", US), win="上上周"),
    C("德国——啊不，日本站上月的销售额", "fix", IO, t("price", JP), win="上月"),
    C("看下上月销量，呃不是，毛利", "fix", IO, t("gross_profit"), win="上月"),
    C("近7天，改成近14天吧，每天的订单量", "fix", IO, b("date_id", "orders"), win="近14天"),
    C("前5的渠道，不对前3就行，本月销售额", "fix", IO, b("channel_name", "price", order=DESC, limit=3), win="本月"),
    C("美西FBA仓的在途，说错了，是可售", "fix", "V", s("available_qty", None, US_WH), win=NOW),
    C("SC上周的销售额……不是SC，是VC", "fix", IO, t("price", VC), win="上周"),
    C("按品牌，哦按平台分，上月毛利", "fix", IO, b("platform_name", "gross_profit"), win="上月"),
    C("上月ACOS，不对，CPC，按活动", "fix", "A", rk(CPC, CAMP), win="上月"),
    C("英国站上月销售额折美元，噢不要美元要英镑", "fix", IO, cur("price", GBP, None, UK), win="上月"),
    C("法国站，不对，是另一个站，上周销量", "fix"),
    C("昨天的单量，不，前天的", "fix", IO, t("orders"), win="前天"),
    C("加拿大上月销量，不对我要下个月的", "fix"),
    C("二部上周的广告费，哦是三部的", "fix", IOA, win="上周", **ad(eq("dept_name", "三部"))),
    C("TK本月GMV，哦不，算了换Walmart", "fix", IO, t("price", WMT), win="本月"),
    C("各仓可售库存从多到少，算了不用排序", "fix", "V", s("available_qty", "warehouse_name"), win=NOW),
    # A chat writer who splits one question over short lines.
    C("上月\n德国站\n毛利多少", "burst", IO, t("gross_profit", DE), win="上月"),
    C("帮我看下\n近30天\n各平台\n销量", "burst", IO, b("platform_name", "order_qty"), win="近30天"),
    C("本月销售额\n按国家分\n除了美国", "burst", IO, b("country_name", "price", ne("country_name", "美国")),
      win="本月"),
    C("广告花费\n上周\n只看英国站", "burst", IOA, win="上周", **ad(UK)),
    C("上周\n订单量\n按天", "burst", IO, b("date_id", "orders"), win="上周"),
    C("在途库存\n日本FBA仓", "burst", "V", s("inbound_qty", None, JP_WH), win=NOW),
    C("销量\n上月\n前3的SKU\n渠道SKU那个", "burst", IO, b("sell_sku", "order_qty", order=DESC, limit=3), win="上月"),
    C("在吗\n问个数\n那个", "burst"),
    C("上月\nTK\n毛利\n再折成美元", "burst", IO, cur("gross_profit", USD, None, TT), win="上月"),
    C("上月\n各销售小组\n销售额\n从高到低排", "burst", IO, b("team_name", "price", order=DESC), win="上月"),
    C("CPC\n近14天\n按广告组", "burst", "A", rk(CPC, GROUP), win="近14天"),
    C("上月销量\n还有毛利\n按品牌", "burst", IO, many(("order_qty", "gross_profit"), "brand_name"), win="上月"),
    C("那个数\n上次那个\n再拉一下", "burst"),
    C("黑五\n美国站\n订单量", "burst", IO, t("orders", US), win="黑五"),
    C("上周\n各国\n卖了多少钱\n不要加拿大", "burst", IO, b("country_name", "price", ne("country_name", "加拿大")),
      win="上周"),
    # A Northwestern-flavoured speaker.
    C("额想看一哈上个月卖了多少钱", "nw", IO, t("price"), win="上月"),
    C("上周德国站毛利咋咧", "nw", IO, t("gross_profit", DE), win="上周"),
    C("这个月哪搭卖得嫽，按国家给额排一哈", "nw", IO, b("country_name", "price", order=DESC), win="本月"),
    C("美西FBA仓还有啥货么，可售给额说一哈", "nw", "V", s("available_qty", None, US_WH), win=NOW),
    C("昨儿个单量得是少了", "nw", IO, t("orders"), win="昨天"),
    C("额跟你谝一哈，上月广告费花了多少", "nw", IOA, win="上月", **ad()),
    C("TK上礼拜卖了个啥，销量给额", "nw", IO, t("order_qty", TT), win="上周"),
    C("近7天天天的销售额咋样，一天一天列出来", "nw", IO, b("date_id"), win="近7天"),
    C("咋咧嘛，最近么啥单", "nw"),
    C("上月哪个品牌最嫽", "nw"),
    C("额们一部上月毛利有多少撒", "nw", IO, t("gross_profit", eq("dept_name", "一部")), win="上月"),
    C("日本站上周的ACOS得是高得很", "nw", "A", rk(ACOS, None, JP), win="上周"),
    C("各仓的在途给额看一哈", "nw", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("上个月卖得最差的仨渠道是啥", "nw", IO, b("channel_name", "price", order=ASC, limit=3), win="上月"),
    C("额们兰州仓库存还有多少", "nw"),
    # A writer of week numbers and compact dates.
    C("26年W47销售额", "week", IO, t("price"), win="2026-11-16..2026-11-22"),
    C("2026 wk46 各平台订单量", "week", IO, b("platform_name", "orders"), win="2026-11-09..2026-11-15"),
    C("2026年第45周德国站毛利", "week", IO, t("gross_profit", DE), win="2026-11-02..2026-11-08"),
    C("12/21-12/27 美国站销量", "week", IO, t("order_qty", US), win="12-21..12-27"),
    C("1201~1215 各国家销售额", "week", IO, b("country_name"), win="12-01..12-15"),
    C("2026.11 每个渠道的毛利", "week", IO, b("channel_name", "gross_profit"), win="2026-11"),
    C("12.1-12.15 广告花费按活动", "week", "A", b(CAMP, "ad_spend"), win="12-01..12-15"),
    C("26年Q4的订单量", "week", IO, t("orders"), win="2026-10-01..2026-12-31"),
    C("2026.10 TK的GMV", "week", IO, t("price", TT), win="2026-10"),
    C("11/23-11/29 每天的销量", "week", IO, b("date_id", "order_qty"), win="11-23..11-29"),
    C("2026年W44 各品牌销售额", "week", IO, b("brand_name"), win="2026-10-26..2026-11-01"),
    C("W54的销售额", "week"),
    C("2028年第10周的销量", "week"),
    C("1116-1122 CPC按国家", "week", "A", rk(CPC, "country_name"), win="11-16..11-22"),
    C("26W47 美西FBA仓的可售", "week", "V", s("available_qty", None, US_WH), win="2026-11-16..2026-11-22"),
    C("10.1~10.31 日本站销售额折日元", "week", IO, cur("price", JPY, None, JP), win="10-01..10-31"),
    # A seller who writes colloquial counts and amounts.
    C("上月卖得最好的仨品牌", "count", IO, b("brand_name", "price", order=DESC, limit=3), win="上月"),
    C("本月销量前俩的国家", "count", IO, b("country_name", "order_qty", order=DESC, limit=2), win="本月"),
    C("上周花费最高的前仨活动", "count", "A", b(CAMP, "ad_spend", order=DESC, limit=3), win="上周"),
    C("毛利排前五个的渠道SKU，上月", "count", IO, b("sell_sku", "gross_profit", order=DESC, limit=5), win="上月"),
    C("可售最多的俩仓", "count", "V", s("available_qty", "warehouse_name", order=DESC, limit=2), win=NOW),
    C("上月销售额过1w的渠道有哪些", "count"),
    C("近30天单量最少的仨平台", "count", IO, b("platform_name", "orders", order=ASC, limit=3), win="近30天"),
    C("十来个SKU卖得最好的给我看看", "count"),
    C("上周广告花了小一万吧？具体多少", "count", IOA, win="上周", **ad()),
    C("本月点击量前十个广告组", "count", "A", b(GROUP, "clicks", order=DESC, limit=10), win="本月"),
    C("近7天毛利最低的俩销售", "count", "O", b("team_username", "gross_profit", order=ASC, limit=2), win="近7天"),
    C("昨天出了两百来单？到底多少单", "count", IO, t("orders"), win="昨天"),
    C("单量超过3k的国家", "count"),
    C("上月ACOS最高的前俩ASIN", "count", "A", rk(ACOS, "asin", order=DESC, limit=2), win="上月"),
    C("本月卖得最好的前仨小组", "count", IO, b("team_name", "price", order=DESC, limit=3), win="本月"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = frozenset(c.question for c in HALF_B_CASES)

# The needless asks still open (a case with SQL that comes back asked), with why.
NEEDLESS_ASKS = {
    'TK上礼拜卖了个啥，销量给额': '「卖了个」 is not read',
}

# The wrong answers not mended yet, with why.
WRONG_ANSWERS = {
}

DAYS16 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout16_cases", days, folder)


if __name__ == "__main__":
    main("heldout16_cases", DAYS16, HALF_B)
