"""An eighth set of questions, written after the work on the planner by
someone who read neither its code nor the other sets' questions, in eight
voices the earlier sets did not use, about evenly spread: a Taiwanese
seller writing traditional characters and Taiwan words (營業額, 品項,
禮拜, 幫我看一下), a factory owner new to selling online who speaks in
factory and trade words (出货, 走货, 货款, 款式), a foreign manager writing
simple learner Chinese word by word, a live-stream operator using 直播/带货
jargon (GMV, 爆品, 冲量, 起量), a formal written request in official style
(烦请, 予以统计, 截至, 特此), a fast pinyin-IME typist whose messages carry
homophone typos and missing characters (定单, 毛立, 消量), an investor or
partner asking high-level growth questions (盘子多大, 增速, 哪块在拖后腿),
and a family member helping at the store who asks in everyday words (卖了
几个, 赚了多少, 钱花在哪了). The values come from the sample database; the
SQL is written from each question, in journey_cases' conventions (tables
I, O, V, A; {t}, {d}, {w}, {e}; windows from journey_cases.window; a
comparison's window is its current period). About a fifth must come back
asked: a value that does not exist, a metric the catalogue has no field
for, a condition on an aggregated metric, a question too vague or with two
equally likely readings.

    python3 heldout8_cases.py            # the table at its reference days
    python3 heldout8_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import IO, US, DE, JP, UK, CA, cond, ad, ratio, metrics, among, snap, in_cur
from heldout_cases import ACOS, CPC, FRESH_DAYS, MARGIN, TURNOVER, cross, main, run_set, top, total, where
from journey_cases import C, USD, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by


def eq(field, value):
    return f"{field} = '{value}'"


DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"

CASES = [
    # a Taiwanese seller writing traditional characters and Taiwan words
    C("幫我看一下上個月的營業額", "tw", IO, S_PRICE, "上月"),
    C("上個禮拜每個平台各賣了多少錢", "tw", IO, by("platform_name"), "上周"),
    C("美國站這個月營業額多少啊", "tw", IO, total("price", US), "本月"),
    C("上個月哪個品牌營業額最高", "tw", IO, top("brand_name", "price", 1), "上月"),
    C("最近7天的訂單數幫我拉一下", "tw", IO, S_ORDERS, "近7天"),
    C("前天的銷量是多少", "tw", IO, S_QTY, "前天"),
    C("上上個月各國家的毛利", "tw", IO, by("country_name", "gross_profit"), "上上月"),
    C("這個月到目前為止Walmart賣了幾件", "tw", IO, total("order_qty", eq("platform_name", "Walmart")), "本月"),
    C("上個月毛利率多少", "tw", "O", ratio(MARGIN), "上月"),
    C("雙十一當天營業額", "tw", IO, S_PRICE, "11-11..11-11"),
    C("上禮拜三美國站的訂單數", "tw", IO, total("orders", US), "上周三"),
    C("麻煩看一下十月各銷售小組的營業額，由高到低排", "tw", IO, by("team_name", order=DESC), "10月"),
    C("上個月營業額前三名的渠道SKU", "tw", IO, top("sell_sku", "price", 3), "上月"),
    C("今年以來北岸這個品牌總共賣了多少錢", "tw", IO, total("price", eq("brand_name", "北岸")), "今年"),
    C("上個月每個開發負責的品項營業額", "tw", "O", by("develop_username"), "上月"),
    C("上個禮拜的廣告費花了多少", "tw", "IOA", win="上周", **ad()),
    C("上個月美國跟加拿大的營業額各是多少", "tw", IO, among("country_name", ["美国", "加拿大"]), "上月"),
    C("中秋節那天賣得怎樣，營業額多少", "tw", IO, S_PRICE, "中秋"),
    C("近30天除了Temu以外的營業額", "tw", IO, total("price", "platform_name != 'Temu'"), "近30天"),
    C("幫我看一下上個月的營業額跟毛利", "tw", IO, metrics("price", "gross_profit"), "上月"),
    C("上一季各部門的訂單數", "tw", IO, by("dept_name", "orders"), "上季度"),
    C("蝦皮上個月的營業額多少", "tw"),
    C("上個月的客單價幫我算一下", "tw"),
    C("上個月營業額超過十萬的渠道有哪些", "tw"),
    C("上個月台灣站賣得如何", "tw"),
    C("幫我看一下最近的狀況", "tw"),
    C("上個月退貨率多少", "tw"),

    # a factory owner new to selling online, in factory and trade words
    C("上个月一共出了多少货", "fac", IO, S_QTY, "上月"),
    C("这个月走货最多的款式是哪几个，前五", "fac", IO, top("sell_sku", "order_qty", 5), "本月"),
    C("上个月货款一共回来多少，就是销售额", "fac", IO, S_PRICE, "上月"),
    C("昨天接了多少订单", "fac", IO, S_ORDERS, "昨天"),
    C("上个月每个国家出货多少件", "fac", IO, by("country_name", "order_qty"), "上月"),
    C("我们德国那边上个月卖出去几个", "fac", IO, total("order_qty", DE), "上月"),
    C("上礼拜一到上礼拜三的订单数多少", "fac", IO, S_ORDERS, "上周一..上周三"),
    C("上个月毛利有多少，扣掉成本赚的那部分", "fac", IO, S_PROFIT, "上月"),
    C("今年到现在各个品牌出货量", "fac", IO, by("brand_name", "order_qty"), "今年"),
    C("美国那边现在还压着多少可售库存", "fac", "V", snap("available_qty", condition=US), "当前快照"),
    C("各个仓库现在可以卖的库存有多少", "fac", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("路上在途的货现在一共多少", "fac", "V", snap("inbound_qty"), "当前快照"),
    C("上个月公司SKU每个款卖了多少个", "fac", "O", by("ed_sku", "order_qty"), "上月"),
    C("ED-1001这个款上个月卖了几个", "fac", "O", total("order_qty", eq("ed_sku", "ED-1001")), "上月"),
    C("上个月哪个款卖得最差，出货最少的三个", "fac", IO, top("sell_sku", "order_qty", 3, desc=False), "上月"),
    C("11月份的货款按平台分一下", "fac", IO, by("platform_name"), "11月"),
    C("上季度出货量按月份排一下", "fac", IO, by("month_id", "order_qty"), "上季度"),
    C("近两个礼拜的订单量", "fac", IO, S_ORDERS, "近14天"),
    C("Aurora和柯洛森上个月各走了多少货", "fac", IO, among("brand_name", ["Aurora", "柯洛森"], "order_qty"), "上月"),
    C("上个月各币种原币的销售额", "fac", "O", by("currency", "price_original"), "上月"),
    C("上个月卖的钱分别折成美元和欧元是多少", "fac", IO, in_cur("price", "{rate}"), "上月"),
    C("上个月的良品率多少", "fac"),
    C("上个月的出厂成本一共多少", "fac"),
    C("上个月出货超过一千件的款式", "fac"),
    C("最近货走得怎么样", "fac"),
    C("上个月小米这个牌子卖了多少", "fac"),
    C("ED-9999上个月出了多少货", "fac"),

    # a foreign manager writing simple learner Chinese word by word
    C("我要看 上个月 美国 卖 多少 钱", "learn", IO, total("price", US), "上月"),
    C("昨天 订单 多少 个", "learn", IO, S_ORDERS, "昨天"),
    C("我想知道 上 周 每个 国家 的 销售额", "learn", IO, by("country_name"), "上周"),
    C("请 给 我 十一月 的 毛利", "learn", IO, S_PROFIT, "11月"),
    C("最近 三十 天 日本 卖 多少 个", "learn", IO, total("order_qty", JP), "近30天"),
    C("哪个 品牌 上个月 卖 最多 钱", "learn", IO, top("brand_name", "price", 1), "上月"),
    C("我要 看 TikTok 上个 礼拜 销售额", "learn", IO, total("price", eq("platform_name", "TikTok")), "上周"),
    C("上个月 广告 花 多少 钱", "learn", "IOA", win="上月", **ad()),
    C("给我 看 上个月 每个 平台 的 订单", "learn", IO, by("platform_name", "orders"), "上月"),
    C("英国 上周 卖 了 几个", "learn", IO, total("order_qty", UK), "上周"),
    C("我 要 知道 去年 十二月 的 销售额", "learn", IO, S_PRICE, "去年12月"),
    C("上个月 销售额 第一 到 第五 的 渠道", "learn", IO, top("channel_name", "price", 5), "上月"),
    C("这个月 毛利 是 多少 请", "learn", IO, S_PROFIT, "本月"),
    C("上个月 ACOS 是 多少", "learn", "A", ratio(ACOS), "上月"),
    C("我想看 上个月 每个 广告活动 花 的 钱", "learn", "A", by("campaign_name", "ad_spend"), "上月"),
    C("上个月 不要 Temu 的 销售额", "learn", IO, total("price", "platform_name != 'Temu'"), "上月"),
    C("过去 七 天 每 天 的 销售额", "learn", IO, by("date_id"), "近7天"),
    C("上个月 每个 销售 人员 卖 多少 钱", "learn", "O", by("team_username"), "上月"),
    C("十月 一号 到 十月 七号 销售额", "learn", IO, S_PRICE, "10-01..10-07"),
    C("上个月 德国 和 英国 的 销量 分别 是 多少", "learn", IO, among("country_name", ["德国", "英国"], "order_qty"), "上月"),
    C("上个月 用 美元 和 人民币 的 销售额", "learn", IO, in_cur("price", "{rate}"), "上月"),
    C("上个月 法国 卖 多少", "learn"),
    C("上个月 点击 率 是 多少", "learn"),
    C("我 要 看 那个 数据", "learn"),
    C("上个月 客户 满意 多少", "learn"),
    C("上个月 销售额 大于 五万 的 品牌", "learn"),

    # a live-stream e-commerce operator in 直播/带货 jargon
    C("TikTok上个月GMV多少", "live", IO, total("price", eq("platform_name", "TikTok")), "上月"),
    C("这个月的爆品是哪几个渠道SKU，按销量前五", "live", IO, top("sell_sku", "order_qty", 5), "本月"),
    C("黑五那天GMV冲到多少了", "live", IO, S_PRICE, "黑五"),
    C("近7天TikTok每天的GMV走势", "live", IO, by("date_id", where=cond(eq("platform_name", "TikTok"))), "近7天"),
    C("上周冲量冲了多少单，订单量", "live", IO, S_ORDERS, "上周"),
    C("TT-US-01这个号上个月带货GMV", "live", IO, total("price", eq("channel_name", "TT-US-01")), "上月"),
    C("上个月各个平台GMV排个名", "live", IO, by("platform_name", order=DESC), "上月"),
    C("TikTok近两周卖了多少件", "live", IO, total("order_qty", eq("platform_name", "TikTok")), "近14天"),
    C("双十二那天的GMV", "live", IO, S_PRICE, "12-12..12-12"),
    C("上个月TikTok的毛利有多少", "live", IO, total("gross_profit", eq("platform_name", "TikTok")), "上月"),
    C("感恩节到网一这几天GMV", "live", IO, S_PRICE, "感恩节..网一"),
    C("昨天起量了没，昨天销量多少", "live", IO, S_QTY, "昨天"),
    C("最近15天TikTok卖得最好的三个SKU按GMV", "live", IO,
      top("sell_sku", "price", 3, condition=eq("platform_name", "TikTok")), "近15天"),
    C("上个月TikTok各个品牌的GMV", "live", IO, by("brand_name", where=cond(eq("platform_name", "TikTok"))), "上月"),
    C("近30天TikTok投流花了多少广告费", "live", "IO", total("advertising_fee", eq("platform_name", "TikTok")), "近30天"),
    C("上周末两天GMV多少", "live", IO, S_PRICE, "上周末"),
    C("万圣节到感恩节这段的GMV", "live", IO, S_PRICE, "万圣节..感恩节"),
    C("上个月TikTok和Temu的GMV对比", "live", IO, among("platform_name", ["TikTok", "Temu"]), "上月"),
    C("冬至那天出了多少单", "live", IO, S_ORDERS, "冬至"),
    C("上个月GMV环比涨了没", "live", IO, S_PRICE, "上月"),
    C("上场直播的场观多少", "live"),
    C("上个月直播间的转化率", "live"),
    C("上个月抖音的GMV多少", "live"),
    C("上个月GMV破万的SKU有几个", "live"),
    C("上个月的ROI怎么样", "live"),
    C("上个月直播的千次观看成交", "live"),

    # a formal written request in official style
    C("烦请统计上月全部门销售额，特此", "formal", IO, S_PRICE, "上月"),
    C("现申请调取截至昨日本月各部门销售额数据，如下予以统计", "formal", IO, by("dept_name"), "本月..昨天"),
    C("烦请将上季度各国家销售额予以统计并按降序排列", "formal", IO, by("country_name", order=DESC), "上季度"),
    C("请提供本年度截至目前之毛利总额", "formal", IO, S_PROFIT, "今年"),
    C("烦请统计十一月份各平台订单量，谢谢", "formal", IO, by("platform_name", "orders"), "11月"),
    C("兹需上月一部销售额数据，烦请提供", "formal", IO, total("price", eq("dept_name", "一部")), "上月"),
    C("请就上月各品牌毛利率予以统计", "formal", "O", ratio(MARGIN, "brand_name"), "上月"),
    C("烦请统计上周亚马逊SP广告各广告活动之花费", "formal", "A", by("campaign_name", "ad_spend"), "上周"),
    C("请统计截至昨日各仓库可售库存", "formal", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("烦请提供上月末各仓库在途库存情况", "formal", "V", snap("inbound_qty", "warehouse_name"), "上月"),
    C("请予统计十月上旬销量", "formal", IO, S_QTY, "10月上旬"),
    C("烦请统计十一月下旬美国站销售额", "formal", IO, total("price", US), "11月下旬"),
    C("请统计2026年10月1日至2026年10月31日之销售额", "formal", IO, S_PRICE, "2026-10-01..2026-10-31"),
    C("烦请统计上月各销售小组订单量，除测试部外", "formal", IO, by("team_name", "orders"), "上月"),
    C("烦请统计上月各广告活动之ACOS", "formal", "A", ratio(ACOS, "campaign_name"), "上月"),
    C("请统计上月除Temu、TikTok外之销售额", "formal", IO, total("price", "platform_name NOT IN ('Temu', 'TikTok')"), "上月"),
    C("兹请提供上季度广告费总额", "formal", "IOA", win="上季度", **ad()),
    C("请提供上月各币种原币销售额明细汇总", "formal", "O", by("currency", "price_original"), "上月"),
    C("烦请统计上月销售额居前十位之渠道SKU", "formal", IO, top("sell_sku", "price", 10), "上月"),
    C("请统计去年全年销售额", "formal", IO, S_PRICE, "去年"),
    C("请统计上月销售额，并与上上月进行环比", "formal", IO, S_PRICE, "上月"),
    C("请统计上月各区域经理之业绩", "formal"),
    C("烦请提供上月净利润数据", "formal"),
    C("烦请统计上月毛利率低于百分之二十之品牌", "formal"),
    C("请统计上月法国站之销售额", "formal"),
    C("烦请提供相关数据", "formal"),
    C("请提供上月各渠道之转化率", "formal"),

    # a fast pinyin-IME typist: homophone typos, missing characters, shorthand
    C("上个月de定单量", "ime", IO, S_ORDERS, "上月"),
    C("上个月毛立多少", "ime", IO, S_PROFIT, "上月"),
    C("昨天消量多少", "ime", IO, S_QTY, "昨天"),
    C("这个月美国xiao售额", "ime", IO, total("price", US), "本月"),
    C("上周各平台定单", "ime", IO, by("platform_name", "orders"), "上周"),
    C("近7天消售额", "ime", IO, S_PRICE, "近7天"),
    C("上个月各国家毛立", "ime", IO, by("country_name", "gross_profit"), "上月"),
    C("上月top5 sku 按销额", "ime", IO, top("sell_sku", "price", 5), "上月"),
    C("上个月广告费duoshao", "ime", "IOA", win="上月", **ad()),
    C("今年北岸销售额", "ime", IO, total("price", eq("brand_name", "北岸")), "今年"),
    C("上个月每个品派的销量", "ime", IO, by("brand_name", "order_qty"), "上月"),
    C("上上周定单数", "ime", IO, S_ORDERS, "上上周"),
    C("前天美国定单", "ime", IO, total("orders", US), "前天"),
    C("上个月dept各部门销售额", "ime", IO, by("dept_name"), "上月"),
    C("11月上旬消量", "ime", IO, S_QTY, "11月上旬"),
    C("上个月acos多少啊", "ime", "A", ratio(ACOS), "上月"),
    C("上个月cpc", "ime", "A", ratio(CPC), "上月"),
    C("上个月点击量多少", "ime", "A", total("clicks"), "上月"),
    C("现在各仓可售库存", "ime", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("上个月walmart销售额", "ime", IO, total("price", eq("platform_name", "Walmart")), "上月"),
    C("近30天各渠道消量排名", "ime", IO, by("channel_name", "order_qty", order=DESC), "近30天"),
    C("上个月毛立率", "ime", "O", ratio(MARGIN), "上月"),
    C("上个月shopee销售额", "ime"),
    C("上个月点机率多少", "ime"),
    C("上月销售额过万的渠到", "ime"),
    C("那个数给我下", "ime"),
    C("上个月客单价", "ime"),

    # an investor or partner asking high-level growth questions
    C("今年盘子多大，销售额一共做了多少", "inv", IO, S_PRICE, "今年"),
    C("去年全年营收多少", "inv", IO, S_PRICE, "去年"),
    C("上季度销售额环比增速怎么样", "inv", IO, S_PRICE, "上季度"),
    C("这个月销售额同比去年涨了多少", "inv", IO, S_PRICE, "本月"),
    C("各个国家的盘子分别多大，今年销售额", "inv", IO, by("country_name"), "今年"),
    C("哪个平台贡献最大，上个月销售额排第一的平台", "inv", IO, top("platform_name", "price", 1), "上月"),
    C("上个季度毛利做了多少", "inv", IO, S_PROFIT, "上季度"),
    C("今年以来各品牌的销售额，从大到小", "inv", IO, by("brand_name", order=DESC), "今年"),
    C("上季度整体毛利率多少", "inv", "O", ratio(MARGIN), "上季度"),
    C("上个月亚马逊上卖了多少钱", "inv", IO, total("price", "platform_name IN ('Amazon-SC', 'Amazon-VC')"), "上月"),
    C("上季度销售额最低的两个部门", "inv", IO, top("dept_name", "price", 2, desc=False), "上季度"),
    C("今年广告投入总共多少", "inv", "IOA", win="今年", **ad()),
    C("第四季度到现在的销售额", "inv", IO, S_PRICE, "Q4..今天"),
    C("近90天每个月的销售额和毛利", "inv", IO,
      "SELECT month_id, SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w} GROUP BY month_id",
      "近90天"),
    C("美国市场上季度跑了多少销售额", "inv", IO, total("price", US), "上季度"),
    C("今年订单量总共多少单", "inv", IO, S_ORDERS, "今年"),
    C("上季度各平台销售额占比情况，给我各平台销售额", "inv", IO, by("platform_name"), "上季度"),
    C("上个月的库存周转天数是多少", "inv", "V", ratio(TURNOVER, snapshot=True), "上月"),
    C("上季度销售额，换成美元看", "inv", IO, in_cur("price", USD), "上季度"),
    C("今年到现在各国家的毛利，用欧元和美元", "inv", IO, in_cur("gross_profit", "{rate}", "country_name"), "今年"),
    C("今年跑得怎么样", "inv"),
    C("哪块在拖后腿", "inv"),
    C("上季度的净利润率多少", "inv"),
    C("上季度的复购率", "inv"),
    C("上季度增速超过百分之十的国家有哪些", "inv"),
    C("上季度巴西市场做了多少", "inv"),

    # a family member helping at the store, in plain everyday words
    C("昨天卖了几个", "fam", IO, S_QTY, "昨天"),
    C("这个月赚了多少", "fam", IO, S_PROFIT, "本月"),
    C("上个月一共卖了多少钱", "fam", IO, S_PRICE, "上月"),
    C("这个月卖出去个数最多的是哪个牌子", "fam", IO, top("brand_name", "order_qty", 1), "本月"),
    C("上个礼拜每天卖了多少钱", "fam", IO, by("date_id"), "上周"),
    C("打广告上个月花了多少钱", "fam", "IOA", win="上月", **ad()),
    C("今天之前那三天卖了几个", "fam", IO, S_QTY, "近3天..昨天"),
    C("美国卖得多还是日本卖得多，上个月的钱", "fam", IO, among("country_name", ["美国", "日本"]), "上月"),
    C("仓库里现在还有多少能卖的", "fam", "V", snap("available_qty"), "当前快照"),
    C("上个月在哪个国家卖得钱最多", "fam", IO, top("country_name", "price", 1), "上月"),
    C("昨天有多少人下单，订单有几个", "fam", IO, S_ORDERS, "昨天"),
    C("上个月哪个广告花钱最多", "fam", "A", top("campaign_name", "ad_spend", 1), "上月"),
    C("上个月每家店卖了多少钱", "fam", IO, by("channel_name"), "上月"),
    C("圣诞节那天卖了多少钱", "fam", IO, S_PRICE, "12-25..12-25"),
    C("重阳节那天卖了几个", "fam", IO, S_QTY, "重阳"),
    C("国庆那几天卖了多少钱", "fam", IO, S_PRICE, "10-01..10-07"),
    C("上个月15号卖了多少钱", "fam", IO, S_PRICE, "上月15日"),
    C("这个月星遥卖了多少个", "fam", IO, total("order_qty", eq("brand_name", "星遥")), "本月"),
    C("上个月哪个组卖的钱最少", "fam", IO, top("team_name", "price", 1, desc=False), "上月"),
    C("上周五卖了多少钱", "fam", IO, S_PRICE, "上周五"),
    C("这个月除了美国别的地方卖了多少钱", "fam", IO, total("price", "country_name != '美国'"), "本月"),
    C("钱花在哪了", "fam"),
    C("哪个最好卖", "fam"),
    C("上个月有多少人来看过", "fam"),
    C("上个月退了多少货", "fam"),
    C("隔壁那家店卖得怎么样", "fam"),
    C("上个月卖超过一百个的有哪些", "fam"),

    # more of the same voices
    C("幫我看一下上個月各倉庫的在途庫存", "tw", "V", snap("inbound_qty", "warehouse_name"), "上月"),
    C("上個月每個廣告組的點擊數", "tw", "A", by("ad_group_name", "clicks"), "上月"),
    C("上个月PMC-10这个物控的可售库存还剩多少", "fac", "V", snap("available_qty", condition=eq("pmc_code", "PMC-10")), "上月"),
    C("我 想 看 上个月 每个 ASIN 的 广告 销售额", "learn", "A", by("asin", "ad_sales"), "上月"),
    C("上周直播带货最猛的渠道，GMV第一是哪个", "live", IO, top("channel_name", "price", 1), "上周"),
    C("烦请统计上月各站点曝光量", "formal", "A", by("country_name", "impressions"), "上月"),
    # 卖了多少 with no unit is the pieces sold, as every table reads it
    C("上个月zhangwei卖了多少，就是张伟", "ime", "O", total("order_qty", eq("team_username", "张伟")), "上月"),
    C("近半年各部门的销售额，看看谁在拉动增长", "inv", IO, by("dept_name"), "近180天"),
    C("上个月一部-A组那几个人卖了多少钱", "fam", IO, total("price", eq("team_name", "一部-A组")), "上月"),
    C("上个月广告带来的订单有多少", "fam", "A", total("ad_orders"), "上月"),
]

NEEDLESS_ASKS = {
    '上个月毛利有多少，扣掉成本赚的那部分': '部门“成本赚的那部”没有唯一完整等值的授权成员，请指定当前账号可见的准确部门名称。',
    '上季度各平台销售额占比情况，给我各平台销售额': '「站」 is not read',
}


# The wrong answers this set found, not mended yet, each with its cause.
WRONG_ANSWERS = {
}


def run(days, folder: str) -> dict:
    return run_set("heldout8_cases", days, folder)


DAYS8 = FRESH_DAYS

if __name__ == "__main__":
    main("heldout8_cases", DAYS8)
