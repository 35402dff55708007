"""A twenty-sixth held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (US站, SC/VC, 出单, 刀, 链接), a TikTok shop
seller (tk, 小店, gmv, 出单), an ads specialist (活动, 广告组, acos, cpc,
曝光, 点击, 花费), a warehouse planner (仓, 可售, 在途, 周转, 够卖几天), a
finance person (毛利, 毛利率, 原币, 折美元, 截至昨天, 季度), an
English-speaking regional manager writing English or mixed, and a boss
typing on a phone (short, unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a seller who talks about the
figures as a weather forecast (晴, 阴, 降温, 回暖, 下雨, 气温最高), a seller
who talks about them as cooking (火候, 出锅, 下锅, 大菜, 配菜, 几勺), a
seller who talks about them as driving (油门, 刹车, 跑了多少公里, 超车,
车道, 最快的车), a seller who writes the question as a clause of a contract
(甲方, 乙方, 兹, 本条, 第一款, 特此), and a seller who asks about luck and
fortune (旺, 红火, 好彩头, 财神, 吉利, 转运, 最旺的).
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

    python3 heldout26_cases.py            # the table at its reference days
    python3 heldout26_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA_WH, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, TT, UK, UK_WH, US,
                             US_WH, VC, WMT, ad, among, b, cur, eq, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, cross, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

CA = eq("country_name", "加拿大")
TEMU = eq("platform_name", "Temu")


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def team(name):
    return eq("team_name", name)


def camp(name):
    return eq("campaign_name", name)


def group(name):
    return eq("ad_group_name", name)


def asin(code):
    return eq("asin", code)


def by_day(metric, *conditions):
    """One metric for each day of the window."""
    return b("date_id", metric, *conditions)


HALF_A_CASES = [
    # An Amazon US operator.
    C("US站上周出了多少单", "amz", IO, t("orders", US, AMAZON), "上周"),
    C("HX-US-01 这个月到现在销售额多少刀", "amz", IO, cur("price", USD, None, ch("HX-US-01")), "本月"),
    C("VC那边上个月卖了多少", "amz", IO, t("order_qty", VC), "上月"),
    C("SC和VC近14天销售额分别是多少", "amz", IO, among("platform_name", ("Amazon-SC", "Amazon-VC")), "近14天"),
    C("美国亚马逊近7天每天出单多少", "amz", IO, by_day("orders", US, AMAZON), "近7天"),
    C("亚马逊美国哪个品牌上周卖得最好", "amz", IO, b("brand_name", "price", US, AMAZON, order=DESC, limit=1), "上周"),
    C("HX-US-02这个渠道上月毛利多少", "amz", IO, t("gross_profit", ch("HX-US-02")), "上月"),
    C("US站各SKU近30天销量前五", "amz", IO, b("sell_sku", "order_qty", US, AMAZON, order=DESC, limit=5), "近30天"),
    C("黑五当天US站亚马逊卖了多少美金", "amz", IO, cur("price", USD, None, US, AMAZON), "黑五"),
    C("美西FBA仓现在还有多少可售", "amz", "V", s("available_qty", None, US_WH), NOW),
    C("亚马逊美国上周广告费多少", "amz", IO, t("advertising_fee", US, AMAZON), "上周"),
    C("一部-A组和一部-B组上个月销量对比", "amz", IO, among("team_name", ("一部-A组", "一部-B组"), "order_qty"), "上月"),
    C("US站上周的session和转化率帮我看下", "amz"),
    C("美东FBA仓还剩多少货", "amz"),
    C("HX-US-01上周每个品牌的订单量", "amz", IO, b("brand_name", "orders", ch("HX-US-01")), "上周"),
    C("网一那天亚马逊美国出了几单", "amz", IO, t("orders", US, AMAZON), "网一"),
    C("亚马逊美国近30天退货率多少", "amz"),
    C("HX-US-01 本月截止昨天卖了多少钱", "amz", IO, t("price", ch("HX-US-01")), "本月..昨天"),
    # A TikTok shop seller.
    C("tk小店近3天gmv多少", "tk", IO, t("price", TT), "近3天"),
    C("TT-US-01近7天卖了几件", "tk", IO, t("order_qty", ch("TT-US-01")), "近7天"),
    C("tiktok上周哪款sku卖得最多", "tk", IO, b("sell_sku", "order_qty", TT, order=DESC, limit=1), "上周"),
    C("tk近30天每个品牌的gmv", "tk", IO, b("brand_name", "price", TT), "近30天"),
    C("tiktok上个月的毛利是多少呀", "tk", IO, t("gross_profit", TT), "上月"),
    C("tk店铺近30天订单数", "tk", IO, t("orders", TT), "近30天"),
    C("tk近两周每天的gmv走势", "tk", IO, by_day("price", TT), "近14天"),
    C("tiktok达人带货那部分gmv多少", "tk"),
    C("tk直播间昨天的观看人数", "tk"),
    C("TikTok上周 gmv 换算成美元多少", "tk", IO, cur("price", USD, None, TT), "上周"),
    C("tk小店上月毛利率到多少了", "tk", "O", rk(MARGIN, None, TT), "上月"),
    C("十二部-A组上周卖了多少钱", "tk", IO, t("price", team("十二部-A组")), "上周"),
    C("tk和temu近30天gmv比一比", "tk", IO, among("platform_name", ("TikTok", "Temu")), "近30天"),
    C("tk上周的广告费一共多少", "tk", IO, t("advertising_fee", TT), "上周"),
    C("tk印尼站上周gmv", "tk"),
    C("tk这边双十一那一周卖了几单", "tk", IO, t("orders", TT), "11-11那周"),
    C("tk小店上周各品牌销量从高到低", "tk", IO, b("brand_name", "order_qty", TT, order=DESC), "上周"),
    C("tk上季度gmv一共多少", "tk", IO, t("price", TT), "上季度"),
    # An ads specialist.
    C("上周SP广告总花费多少", "ads", "A", t("ad_spend"), "上周"),
    C("SP-蓝牙耳机-自动 近7天acos", "ads", "A", rk(ACOS, None, camp("SP-蓝牙耳机-自动")), "近7天"),
    C("近14天各广告活动花费前五", "ads", "A", b("campaign_name", "ad_spend", order=DESC, limit=5), "近14天"),
    C("上周哪个广告组cpc最高", "ads", "A", rk(CPC, "ad_group_name", order=" ORDER BY 2 DESC", limit=1), "上周"),
    C("美国站广告近30天曝光和点击", "ads", "A", many(("impressions", "clicks"), None, US), "近30天"),
    C("德国sp广告上个月花费多少欧", "ads", "A", cur("ad_spend", EUR, None, DE), "上月"),
    C("露营灯-核心词 上周点击量", "ads", "A", t("clicks", group("露营灯-核心词")), "上周"),
    C("各国家上周acos对比一下", "ads", "A", rk(ACOS, "country_name"), "上周"),
    C("B07WRJQLPQ 近30天广告出了多少单", "ads", "A", t("ad_orders", asin("B07WRJQLPQ")), "近30天"),
    C("降噪耳机三个活动昨天花费分别多少", "ads", "A",
      among("campaign_name", ("SP-降噪耳机-品牌", "SP-降噪耳机-手动", "SP-降噪耳机-自动"), "ad_spend"), "昨天"),
    C("上周广告的加购数是多少", "ads"),
    C("SP-无线充电-自动 这周花了多少", "ads"),
    C("近7天广告销售额最低的三个活动", "ads", "A", b("campaign_name", "ad_sales", order=ASC, limit=3), "近7天"),
    C("日本站广告上个月cpc", "ads", "A", rk(CPC, None, JP), "上月"),
    C("花费超过500的广告组有哪些", "ads"),
    C("一部的广告花费上周多少", "ads", IOA, win="上周", **ad(dept("一部"))),
    C("B0HNQEJR75 这个asin近14天每天的花费", "ads", "A", by_day("ad_spend", asin("B0HNQEJR75")), "近14天"),
    C("上个月sp广告点击量按国家拆开", "ads", "A", b("country_name", "clicks"), "上月"),
    # A warehouse and inventory planner.
    C("各仓库现在可售库存多少", "wh", "V", s("available_qty", "warehouse_name"), NOW),
    C("美西仓在途的货现在还有多少", "wh", "V", s("inbound_qty", None, US_WH), NOW),
    C("德国FBA仓的周转天数现在是多少", "wh", "V", rk(TURNOVER, None, DE_WH, snapshot=True), NOW),
    C("ED-2001 各仓可售和在途", "wh", "V", snaps(("available_qty", "inbound_qty"), "warehouse_name", eq("ed_sku", "ED-2001")),
      NOW),
    C("上月底各国家的库存", "wh", "V", s("available_qty", "country_name"), "上月"),
    C("PMC-30 现在库存多少", "wh", "V", s("available_qty", None, eq("pmc_code", "PMC-30")), NOW),
    C("哪个公司SKU可售库存最少", "wh", "V", s("available_qty", "ed_sku", order=ASC, limit=1), NOW),
    C("各物控编码近30天销量", "wh", "V", s("sales_qty_30d", "pmc_code"), NOW),
    C("英国仓库存够卖几天", "wh", "V", rk(TURNOVER, None, UK_WH, snapshot=True), NOW),
    C("上周日日本FBA仓可售多少", "wh", "V", s("available_qty", None, JP_WH), "上周日"),
    C("各部门的在途库存 现在", "wh", "V", s("inbound_qty", "dept_name"), NOW),
    C("法国仓现在库存", "wh"),
    C("仓库里压了多少钱的货", "wh"),
    C("加拿大仓周转天数上月底是多少", "wh", "V", rk(TURNOVER, None, CA_WH, snapshot=True), "上月"),
    C("可售库存低于100的sku列一下", "wh"),
    C("每个仓的周转天数从高到低", "wh", "V", rk(TURNOVER, "warehouse_name", order=" ORDER BY 2 DESC", snapshot=True),
      NOW),
    C("ED-4002现在总共可售多少件", "wh", "V", s("available_qty", None, eq("ed_sku", "ED-4002")), NOW),
    C("昨天美西FBA仓各sku的可售", "wh", "V", s("available_qty", "ed_sku", US_WH), "昨天"),
    # A finance person.
    C("上月各部门的毛利分别多少", "fin", IO, b("dept_name", "gross_profit"), "上月"),
    C("月结要用：上个月全公司口径的毛利率", "fin", "O", rk(MARGIN), "上月"),
    C("本月截至昨天销售额折美元", "fin", IO, cur("price", USD, None), "本月..昨天"),
    C("上月德国的原币销售额", "fin", "O", original(DE), "上月"),
    C("上季度各平台销售额和毛利", "fin", IO, many(("price", "gross_profit"), "platform_name"), "上季度"),
    C("上月日本销售额按日元算", "fin", IO, cur("price", JPY, None, JP), "上月"),
    C("上个月按币种的原币销售额", "fin", "O", original(), "上月"),
    C("上季度各品牌毛利率", "fin", "O", rk(MARGIN, "brand_name"), "上季度"),
    C("上月的退款金额多少", "fin"),
    C("上月各国家各平台的销售额", "fin", IO, cross(["country_name", "platform_name"]), "上月"),
    C("上个月算下来净利润是多少", "fin"),
    C("英国上个月卖了多少英镑", "fin", IO, cur("price", GBP, None, UK), "上月"),
    C("上月各渠道毛利从低到高", "fin", IO, b("channel_name", "gross_profit", order=ASC), "上月"),
    C("11月销售额、毛利、广告费", "fin", IO, many(("price", "gross_profit", "advertising_fee")), "11月"),
    C("Q4到今天总销售额", "fin", IO, t("price"), "Q4..今天"),
    C("毛利超过一万的部门", "fin"),
    C("10月各部门销售额", "fin", IO, b("dept_name"), "10月"),
    C("上月每个销售小组的毛利", "fin", IO, b("team_name", "gross_profit"), "上月"),
    C("上月的汇兑损益是多少", "fin"),
    # An English-speaking regional manager.
    C("What did we bring in in total last week?", "en", IO, t("price"), "上周"),
    C("How many units did we sell in Germany last month", "en", IO, t("order_qty", DE), "上月"),
    C("How much did the UK sell in the last 30 days?", "en", IO, t("price", UK), "近30天"),
    C("revenue by country for November pls", "en", IO, b("country_name"), "11月"),
    C("Top 3 channels by gross profit last month?", "en", IO,
      b("channel_name", "gross_profit", order=DESC, limit=3), "上月"),
    C("Which brand was our worst seller last week", "en", IO, b("brand_name", "price", order=ASC, limit=1), "上周"),
    C("Japan 上个月 revenue in yen", "en", IO, cur("price", JPY, None, JP), "上月"),
    C("What's the current sellable stock in the Canada FBA warehouse?", "en", "V", s("available_qty", None, CA_WH), NOW),
    C("ad spend last wk, broken out per country please", "en", IOA, win="上周", **ad(dim="country_name")),
    C("What is our customer satisfaction score this month?", "en"),
    C("Quick pulse check on the business for my 1:1 tomorrow", "en"),
    C("Orders on Black Friday by platform", "en", IO, b("platform_name", "orders"), "黑五"),
    C("Walmart sales last month vs the month before", "en", IO, t("price", WMT), "上月"),
    C("Gross margin by department last quarter", "en", "O", rk(MARGIN, "dept_name"), "上季度"),
    C("Sales for next month please", "en"),
    C("What did France bring in last month", "en"),
    C("Canada 近30天 orders and units", "en", IO, many(("orders", "order_qty"), None, CA), "近30天"),
    C("How many clicks did our SP ads get yesterday", "en", "A", t("clicks"), "昨天"),
    C("revenue in USD for the US, last 14 days", "en", IO, cur("price", USD, None, US), "近14天"),
    # A boss on a phone.
    C("昨天销售额报下我", "boss", IO, t("price"), "昨天"),
    C("毛利 上周", "boss", IO, t("gross_profit"), "上周"),
    C("这月各部门销售额多少", "boss", IO, b("dept_name"), "本月"),
    C("哪个平台上月卖的最好", "boss", IO, b("platform_name", "price", order=DESC, limit=1), "上月"),
    C("近7天订单", "boss", IO, t("orders"), "近7天"),
    C("美国德国上周销额", "boss", IO, among("country_name", ("美国", "德国")), "上周"),
    C("二部上月卖多少", "boss", IO, t("order_qty", dept("二部")), "上月"),
    C("今年到现在总销售", "boss", IO, t("price"), "今年"),
    C("广告费 上个月", "boss", IOA, win="上月", **ad()),
    C("咋样了最近", "boss"),
    C("柯洛森上周卖得咋样", "boss"),
    C("各品牌近30天毛利", "boss", IO, b("brand_name", "gross_profit"), "近30天"),
    C("前天销售额多少啊", "boss", IO, t("price"), "前天"),
    C("wallmart上月销售额", "boss", IO, t("price", WMT), "上月"),
    C("南岸品牌上周卖了多少", "boss"),
    C("上月销量最多的渠到", "boss", IO, b("channel_name", "order_qty", order=DESC, limit=1), "上月"),
    C("库存还有多少啊", "boss", "V", s("available_qty"), NOW),
    C("上周各小组订单量排个名", "boss", IO, b("team_name", "orders", order=DESC), "上周"),
]

HALF_B_CASES = [
    # Weather forecast: the figures as the day's weather.
    C("播报一下昨天的销售天气：全站销售额多少度", "weather", IO, t("price"), "昨天"),
    C("上周哪个国家最晴朗，销售额最高的那个", "weather", IO, b("country_name", "price", order=DESC, limit=1), "上周"),
    C("近7天每天的订单量，像天气预报那样一天一格", "weather", IO, by_day("orders"), "近7天"),
    C("德国这个月降温了吗，报一下本月德国销售额", "weather", IO, t("price", DE), "本月"),
    C("上个月各平台的毛利气温分布", "weather", IO, b("platform_name", "gross_profit"), "上月"),
    C("明天的销量会不会下雨", "weather"),
    C("最近天气不太好，是不是要变天了", "weather"),
    C("近30天哪个品牌最阴沉，卖得最差的", "weather", IO, b("brand_name", "price", order=ASC, limit=1), "近30天"),
    C("美西FBA仓现在库存水位多少，像水库播报那样", "weather", "V", s("available_qty", None, US_WH), NOW),
    C("上周SP广告曝光量的风力多大，按国家报", "weather", "A", b("country_name", "impressions"), "上周"),
    C("黑五到网一那几天的销售额，算是一波寒潮还是热浪", "weather", IO, t("price"), "黑五..网一"),
    C("近14天各渠道订单量，给我一张气象图的数据", "weather", IO, b("channel_name", "orders"), "近14天"),
    C("上周日本销售额回暖了没，环比看看", "weather", IO, t("price", JP), "上周"),
    C("气温超过一万度的渠道有哪些，就是销售额过万的", "weather"),
    C("今天紫外线指数多少", "weather"),
    C("上月下半月美国的销量，按天报", "weather", IO, by_day("order_qty", US), "上月下半月"),
    # Cooking: the figures as dishes.
    C("上周这锅销售额一共出锅多少", "cook", IO, t("price"), "上周"),
    C("上个月的大菜是哪个品牌，销售额最高那道", "cook", IO, b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("近30天各部门端上桌的毛利", "cook", IO, b("dept_name", "gross_profit"), "近30天"),
    C("火候看看：近7天每天的销量", "cook", IO, by_day("order_qty"), "近7天"),
    C("广告这味调料上月放了多少，广告费", "cook", IOA, win="上月", **ad()),
    C("tk这道菜上周卖了几份", "cook", IO, t("order_qty", TT), "上周"),
    C("上周哪个活动最费料，花费最多的广告活动", "cook", "A", b("campaign_name", "ad_spend", order=DESC, limit=1), "上周"),
    C("这锅汤咸不咸", "cook"),
    C("上月这几道菜的成本是多少，采购成本", "cook"),
    C("今年到现在一共炒了多少单", "cook", IO, t("orders"), "今年"),
    C("冰箱里现在还剩多少食材，可售库存按仓库列", "cook", "V", s("available_qty", "warehouse_name"), NOW),
    C("Aurora和星遥两道菜上周各卖了多少钱", "cook", IO, among("brand_name", ("Aurora", "星遥")), "上周"),
    C("上季度端出去的订单，按平台装盘", "cook", IO, b("platform_name", "orders"), "上季度"),
    C("毛利超过五千的菜单有哪些渠道", "cook"),
    C("11月上旬出锅的销售额", "cook", IO, t("price"), "11月上旬"),
    C("英国那口锅近30天的毛利率", "cook", "O", rk(MARGIN, None, UK), "近30天"),
    # Driving: the figures as a car trip.
    C("上周全公司销售额跑了多少公里", "drive", IO, t("price"), "上周"),
    C("哪条车道上月跑得最快，销售额最高的渠道", "drive", IO, b("channel_name", "price", order=DESC, limit=1), "上月"),
    C("近7天每天的订单量就像里程表，一天一行", "drive", IO, by_day("orders"), "近7天"),
    C("上周广告油门踩了多少，广告费", "drive", IOA, win="上周", **ad()),
    C("美国这台车近30天拉了多少件货", "drive", IO, t("order_qty", US), "近30天"),
    C("上个月哪个部门开在最后面，销售额最低", "drive", IO, b("dept_name", "price", order=ASC, limit=1), "上月"),
    C("这个月要不要踩刹车", "drive"),
    C("上周哪个品牌超车了", "drive"),
    C("近14天SP广告每个国家的点击量，跟导航路况一样报", "drive", "A", b("country_name", "clicks"), "近14天"),
    C("二部和三部上周的毛利，两辆车并排比", "drive", IO, among("dept_name", ("二部", "三部"), "gross_profit"), "上周"),
    C("油箱里还有多少，各仓现在的在途库存", "drive", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("上月的油耗，cpc是多少", "drive", "A", rk(CPC), "上月"),
    C("百公里油耗超过两块的广告活动有哪些，cpc大于2的", "drive"),
    C("Temu这辆车上个月跑了多少单", "drive", IO, t("orders", TEMU), "上月"),
    C("下周的里程能跑多少，预估一下销售额", "drive"),
    C("上周五到昨天跑了多少销售额", "drive", IO, t("price"), "上周五..昨天"),
    # A contract clause.
    C("兹请乙方提供甲方上月全部渠道之销售额合计", "contract", IO, t("price"), "上月"),
    C("依本条第一款，报送上周各国家订单量", "contract", IO, b("country_name", "orders"), "上周"),
    C("甲方要求乙方列明近30天各品牌毛利，特此函告", "contract", IO, b("brand_name", "gross_profit"), "近30天"),
    C("第二条：上月美国市场销量，以件计", "contract", IO, t("order_qty", US), "上月"),
    C("第三条：当前各国家在途库存，逐国列示", "contract", "V", s("inbound_qty", "country_name"), NOW),
    C("兹确认上季度广告费总额，以人民币计", "contract", IOA, win="上季度", **ad()),
    C("乙方应报送本月截至昨日之德国销售额，以欧元计", "contract", IO, cur("price", EUR, None, DE), "本月..昨天"),
    C("本合同项下的违约金是多少", "contract"),
    C("甲方请乙方说明业绩情况", "contract"),
    C("依附件一，列示上周销售额前三之渠道SKU", "contract", IO, b("sell_sku", "price", order=DESC, limit=3), "上周"),
    C("第五条：上月SP广告之ACOS，分国家列明", "contract", "A", rk(ACOS, "country_name"), "上月"),
    C("兹请乙方提供下季度之销售额预测", "contract"),
    C("第六条：双十一当日之订单总量", "contract", IO, t("orders"), "11-11..11-11"),
    C("甲方请乙方提供上月各销售人员之销售额，不含张伟", "contract", "O",
      b("team_username", "price", ne("team_username", "张伟")), "上月"),
    C("第七条：黑五那周每日销售额", "contract", IO, by_day("price"), "黑五那周"),
    C("乙方须报告上月Walmart平台以外各平台之销售额", "contract", IO, b("platform_name", "price", ne("platform_name", "Walmart")),
      "上月"),
    # Luck and fortune.
    C("上周哪个国家最旺，销售额最高", "luck", IO, b("country_name", "price", order=DESC, limit=1), "上周"),
    C("今年财神爷给了多少，销售额到今天", "luck", IO, t("price"), "今年"),
    C("上个月哪个品牌最红火", "luck", IO, b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("近7天每天的订单量，看看哪天最吉利", "luck", IO, by_day("orders"), "近7天"),
    C("冬至那天有没有好彩头，当天销售额", "luck", IO, t("price"), "冬至"),
    C("上月哪个销售小组手气最差，毛利最低那个", "luck", IO, b("team_name", "gross_profit", order=ASC, limit=1), "上月"),
    C("我这个月运气怎么样", "luck"),
    C("下个月能不能转运", "luck"),
    C("近30天各平台的销量，看看哪边风水好", "luck", IO, b("platform_name", "order_qty"), "近30天"),
    C("上周哪个广告活动最招财，广告销售额最高", "luck", "A", b("campaign_name", "ad_sales", order=DESC, limit=1), "上周"),
    C("上月末7天销售额，收个尾看看兆头", "luck", IO, t("price"), "上月末7天"),
    C("Aurora 近14天旺不旺，卖了多少件", "luck", IO, t("order_qty", brand("Aurora")), "近14天"),
    C("哪个渠道八字最硬，销售额过八万那种", "luck"),
    C("北岸上个月给了多少毛利，讨个吉利数", "luck", IO, t("gross_profit", brand("北岸")), "上月"),
    C("11月每个国家的订单量，看哪里旺", "luck", IO, b("country_name", "orders"), "11月"),
    C("平安夜那天的销量", "luck", IO, t("order_qty"), "12-24..12-24"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}
DAYS26 = FRESH_DAYS

# The clear questions still asked back, with why (the lead fills it after the raw run).
NEEDLESS_ASKS = {
    '英国那口锅近30天的毛利率': '「那口锅」 may be the goods the measure word counts (根, 台, 口 count goods as often as a figure)',
    '播报一下昨天的销售天气：全站销售额多少度': '「销售天气：全站」 is not read',
    '德国这个月降温了吗，报一下本月德国销售额': '「降温」 is not read',
    '上个月各平台的毛利气温分布': '「气温」 is not read',
    '美西FBA仓现在库存水位多少，像水库播报那样': '「美西FBA仓」 is not read',
    '黑五到网一那几天的销售额，算是一波寒潮还是热浪': '「一波寒潮还是热浪」 is not read',
    '近14天各渠道订单量，给我一张气象图的数据': '「一张气象图」 is not read',
    '上周这锅销售额一共出锅多少': '「这锅」 is not read',
    '上个月的大菜是哪个品牌，销售额最高那道': '「大菜」 is not read',
    '近30天各部门端上桌的毛利': '「端上桌」 is not read',
    '广告这味调料上月放了多少，广告费': '「这味调料」 is not read',
    'tk这道菜上周卖了几份': '「这道菜」 is not read',
    '上周哪个活动最费料，花费最多的广告活动': '「最费料」 is not read',
    '冰箱里现在还剩多少食材，可售库存按仓库列': '「冰箱」 is not read',
    'Aurora和星遥两道菜上周各卖了多少钱': '「两道菜」 is not read',
    '上季度端出去的订单，按平台装盘': '「装盘」 is not read',
    '11月上旬出锅的销售额': '「出锅」 is not read',
    '哪条车道上月跑得最快，销售额最高的渠道': '「条车道」 is not read',
    '上周广告油门踩了多少，广告费': '「广告油门踩」 is not read',
    '美国这台车近30天拉了多少件货': '「美国这台车」 is not read',
    '上个月哪个部门开在最后面，销售额最低': '「开在最后面」 is not read',
    '近14天SP广告每个国家的点击量，跟导航路况一样报': '「导航路况一样报」 is not read',
    '二部和三部上周的毛利，两辆车并排比': '「两辆车并排」 is not read',
    '油箱里还有多少，各仓现在的在途库存': '「油箱」 is not read',
    'Temu这辆车上个月跑了多少单': '「这辆车」 is not read',
    '今年财神爷给了多少，销售额到今天': '「财神爷」 is not read',
    '上个月哪个品牌最红火': '「最红火」 is not read',
    '近7天每天的订单量，看看哪天最吉利': '「最吉利」 is not read',
    '上月末7天销售额，收个尾看看兆头': '「收个尾看看兆头」 is not read',
    '北岸上个月给了多少毛利，讨个吉利数': '「讨个吉利数」 is not read',
}

# The wrong answers not mended yet, with their cause (the lead fills it after the raw run).
WRONG_ANSWERS = {
    'US站上周出了多少单': 'read as the US site, country 美国 (the catalogue labels 国家 as 站点); the writer reads US站 as Amazon US',
    'US站各SKU近30天销量前五': 'read as the US site, country 美国 (the catalogue labels 国家 as 站点); the writer reads US站 as Amazon US',
    '美国德国上周销额': 'two countries written side by side with no joiner are one total over both; the writer wants a row each',
}


def run(days, folder: str) -> dict:
    return run_set("heldout26_cases", days, folder)


if __name__ == "__main__":
    main("heldout26_cases", DAYS26, HALF_B)
