"""A seventh set of questions, written after the work on the planner by
someone who read neither its code nor the other sets' questions, in eight
voices the earlier sets did not use, about evenly spread: an owner back
from two weeks away who catches up (since a date, while I was away, what
changed), a northern-Chinese boss writing colloquially, a seller typing
bare keywords without grammar, a Singapore/Malaysia speaker mixing English
and Chinese in one sentence, an agent sending structured requests (指标：…；
维度：…), an operations director using trade jargon (大盘, 拉个数, 动销,
头部SKU), a wordy intern who hedges and explains why they ask, and an agency
account manager reporting on client brands. The values come from the
sample database; the SQL is written from each question, in journey_cases'
conventions (tables I, O, V, A; {t}, {d}, {w}, {e}; windows from
journey_cases.window). About a fifth must come back asked: a value that
does not exist, a metric the catalogue has no field for, a condition on an
aggregated metric, a question too vague or with two equally likely
readings.

    python3 heldout7_cases.py            # the table at its reference days
    python3 heldout7_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import IO, US, DE, JP, UK, CA, cond, ad, ratio, metrics, among, snap, in_cur
from heldout_cases import ACOS, CPC, FRESH_DAYS, MARGIN, TURNOVER, cross, main, run_set, top, total, where
from journey_cases import C, EUR, GBP, JPY, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by


CASES = [
    # 1 — an owner back from two weeks away, catching up
    C("我出差两周刚回来，这两周一共卖了多少钱？过去14天的销售额给我一下", "1", IO, S_PRICE, "近14天"),
    C("我不在的这14天，各平台的销售额分别是多少", "1", IO, by("platform_name"), "近14天"),
    C("从12月14号到今天，订单量一共多少", "1", IO, S_ORDERS, "12-14..今天"),
    C("自12月14日以来每个国家的毛利", "1", IO, by("country_name", "gross_profit"), "12-14..今天"),
    C("休假回来补一下课：过去两周广告费花了多少", "1", "IOA", win="近14天", **ad()),
    C("这半个月各部门的销量怎么样，按部门列一下", "1", IO, by("dept_name", "order_qty"), "近15天"),
    C("我走的那天是12月14号，从那天到现在哪个渠道卖得最多", "1", IO, top("channel_name", "order_qty", 1), "12-14..今天"),  # 卖得最多: the pieces
    C("过去两周毛利率多少", "1", "O", ratio(MARGIN), "近14天"),
    C("上周销售额跟上上周比变化大不大", "1", IO, S_PRICE, "上周"),
    C("上周各品牌的销售额，和之前一周比一下", "1", IO, by("brand_name"), "上周"),
    C("我不在期间美国站的订单量", "1"),
    C("过去14天每天的销售额，我看看走势", "1", IO, by("date_id"), "近14天"),
    C("这两周广告花费最高的3个广告活动", "1", "A", top("campaign_name", "ad_spend", 3), "近14天"),
    C("过去14天德国站毛利多少", "1", IO, where(S_PROFIT, DE), "近14天"),
    C("从上上周一到昨天，一共卖了多少件", "1", IO, S_QTY, "上上周一..昨天"),
    C("近两周ACOS是多少", "1", "A", ratio(ACOS), "近14天"),
    C("我回来了，最近两周各销售小组的销售额排一下，高的在前", "1", IO,
      by("team_name", order=" ORDER BY 2 DESC"), "近14天"),
    C("现在各仓库的可售库存还剩多少", "1", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("过去14天 Walmart 卖了多少钱", "1", IO, where(S_PRICE, "platform_name = 'Walmart'"), "近14天"),
    C("这两周有什么变化吗", "1"),
    C("我不在的时候退货多不多，退货率多少", "1"),
    C("过去14天销售额超过1万的渠道有哪些", "1"),
    C("从12月14号到今天每个开发的销售额", "1", "O", by("develop_username"), "12-14..今天"),
    C("过去两周周杰卖了多少钱", "1", "O", where(S_PRICE, "team_username = '周杰'"), "近14天"),
    C("冬至那天的订单量", "1", IO, S_ORDERS, "冬至"),
    C("冬至以来的销售额一共多少", "1", IO, S_PRICE, "冬至..今天"),
    C("离开这两周里，星遥品牌的毛利", "1", IO, where(S_PROFIT, "brand_name = '星遥'"), "近14天"),

    C("过去两周哪个渠道的退款最多", "1"),
    C("我不在这段时间表现好的渠道都有哪些", "1"),

    # 2 — a northern-Chinese boss, colloquial
    C("昨儿个卖了多少钱", "2", IO, S_PRICE, "昨天"),
    C("上礼拜整体卖得咋样，销售额整个数给我", "2", IO, S_PRICE, "上周"),
    C("这个月毛利咋样啊", "2", IO, S_PROFIT, "本月"),
    C("上个月哪个国家卖得贼多", "2", IO, top("country_name", "order_qty", 1), "上月"),  # 卖得多: the pieces
    C("前儿个订单有多少单", "2", IO, S_ORDERS, "前天"),
    C("德国那边上个月卖了多少件啊", "2", IO, where(S_QTY, DE), "上月"),
    C("啥平台上礼拜毛利最高", "2", IO, top("platform_name", "gross_profit", 1), "上周"),
    C("今年到现在一共整了多少毛利", "2", IO, S_PROFIT, "今年"),
    C("广告费上个月烧了多少钱，贼多吧", "2", "IOA", win="上月", **ad()),
    C("日本那旮旯上礼拜销量多少", "2", IO, where(S_QTY, JP), "上周"),
    C("一部跟二部上个月谁卖得多", "2", IO, among("dept_name", ["一部", "二部"], "order_qty"), "上月"),  # 卖得多: the pieces
    C("Amazon-SC上个月卖了多少钱，刨去美国", "2", IO,
      where(S_PRICE, "platform_name = 'Amazon-SC' AND country_name NOT IN ('美国')"), "上月"),
    C("各个品牌这个月卖了多少钱，挨个说说", "2", IO, by("brand_name"), "本月"),
    C("那个啥，最近咋样", "2"),
    C("上个月卖得最差的仨渠道", "2", IO, top("channel_name", "price", 3, desc=False), "上月"),
    C("北岸这牌子上礼拜卖了多少单", "2", IO, where(S_ORDERS, "brand_name = '北岸'"), "上周"),
    C("多会儿卖得最好？上个月哪一天销售额最高", "2", IO, top("date_id", "price", 1), "上月"),
    C("上个月客单价多少", "2"),
    C("雪花牌上个月卖了多少", "2"),
    C("英国那疙瘩现在还有多少可售库存", "2", "V", snap("available_qty", condition=UK), "当前快照"),
    C("十二部上礼拜毛利整了多少", "2", IO, where(S_PROFIT, "dept_name = '十二部'"), "上周"),
    C("本季度到现在销售额多少，整个数就行", "2", IO, S_PRICE, "本季度"),
    C("上季度各国毛利都多少", "2", IO, by("country_name", "gross_profit"), "上季度"),
    C("王芳上个月卖了多少钱", "2", "O", where(S_PRICE, "team_username = '王芳'"), "上月"),
    C("咱家在途的货还有多少", "2", "V", snap("inbound_qty"), "当前快照"),
    C("今年毛利率咋样", "2", "O", ratio(MARGIN), "今年"),
    C("毛利好的那几个渠道上个月咋样", "2"),

    C("上个月那个谁卖得咋样", "2"),
    C("今年毛利超过五十万的部门有啥", "2"),

    # 3 — bare keywords, no grammar
    C("美国 上周 毛利", "3", IO, where(S_PROFIT, US), "上周"),
    C("德国仓 可售库存 sku", "3", "V", snap("available_qty", "ed_sku", "warehouse_name = '德国FBA仓'"), "当前快照"),
    C("上月 平台 销售额", "3", IO, by("platform_name"), "上月"),
    C("昨天 订单量 国家", "3", IO, by("country_name", "orders"), "昨天"),
    C("本月 毛利 品牌", "3", IO, by("brand_name", "gross_profit"), "本月"),
    C("近7天 销量", "3", IO, S_QTY, "近7天"),
    C("Q3 销售额 部门", "3", IO, by("dept_name"), "Q3"),
    C("11月 广告花费 广告活动 top5", "3", "A", top("campaign_name", "ad_spend", 5), "11月"),
    C("上周 TikTok 订单量", "3", IO, where(S_ORDERS, "platform_name = 'TikTok'"), "上周"),
    C("近30天 ACOS 国家", "3", "A", ratio(ACOS, "country_name"), "近30天"),
    C("日本 上月 销售额 日元", "3", IO, in_cur("price", JPY, condition=JP), "上月"),
    C("渠道 毛利 上月 倒序", "3", IO, by("channel_name", "gross_profit", order=" ORDER BY 2 DESC"), "上月"),
    C("在途库存 仓库", "3", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
    C("库存周转天数 美国", "3", "V", ratio(TURNOVER, condition=US, snapshot=True), "当前快照"),
    C("CPC 上周", "3", "A", ratio(CPC), "上周"),
    C("双十一 销售额", "3", IO, S_PRICE, "11-11..11-11"),
    C("上周 销售额 不含 Temu", "3", IO, where(S_PRICE, "platform_name NOT IN ('Temu')"), "上周"),
    C("销售 销售额 上月", "3", "O", by("team_username"), "上月"),
    C("加拿大 毛利 本季度", "3", IO, where(S_PROFIT, CA), "本季度"),
    C("点击量 ASIN 近7天", "3", "A", by("asin", "clicks"), "近7天"),
    C("转化率 上周", "3"),
    C("销售额", "3"),
    C("法国 上月 销量", "3"),
    C("HX-US-01 上周 销售额", "3", IO, where(S_PRICE, "channel_name = 'HX-US-01'"), "上周"),
    C("11月上旬 订单量 平台", "3", IO, by("platform_name", "orders"), "11月上旬"),
    C("曝光量 上月", "3", "A", total("impressions"), "上月"),
    C("上周 销售额 美元", "3", IO, in_cur("price", USD), "上周"),
    C("感恩节 订单量", "3", IO, S_ORDERS, "感恩节"),

    C("上周 复购率", "3"),
    C("渠道 销售额 大于5000 上月", "3"),

    # 4 — Singapore/Malaysia, English and Chinese in one sentence
    C("last month 的 sales 多少 ah", "4", IO, S_PRICE, "上月"),
    C("帮我 check 一下 yesterday 的 orders", "4", IO, S_ORDERS, "昨天"),
    C("this week 到现在 Amazon-SC sell 了多少 ah", "4", IO,
      where(S_PRICE, "platform_name = 'Amazon-SC'"), "本周"),
    C("last week 每个 country 的 gross profit 帮我 list 出来", "4", IO, by("country_name", "gross_profit"), "上周"),
    C("can 帮我看 last month 哪个 brand 卖最多 anot", "4", IO, top("brand_name", "order_qty", 1), "上月"),  # 卖最多: the pieces, as 卖得最多 is read everywhere
    C("上个月 ad spend 多少 leh", "4", "IOA", win="上月", **ad()),
    C("Germany 那边 last month 的 sales 多少", "4", IO, where(S_PRICE, DE), "上月"),
    C("last 7 days 的 order qty 多少 ah", "4", IO, S_QTY, "近7天"),
    C("这个 month 的 profit 先 give me 一个 total", "4", IO, S_PROFIT, "本月"),
    C("last month top 3 channel by sales 帮我 pull 一下", "4", IO, top("channel_name", "price", 3), "上月"),
    C("Walmart 同 Temu last month sales 比较下", "4", IO, among("platform_name", ["Walmart", "Temu"]), "上月"),
    C("yesterday 的 sales in USD 多少", "4", IO, in_cur("price", USD), "昨天"),
    C("last month 的 ROAS 几多 ah", "4"),
    C("现在 warehouse 的 available stock 帮我 check", "4", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("Christmas 那天 sales 好吗，多少", "4", IO, S_PRICE, "12-25..12-25"),
    C("this year 到 now 的 total sales", "4", IO, S_PRICE, "今年"),
    C("last quarter 每个 department 的 profit", "4", IO, by("dept_name", "gross_profit"), "上季度"),
    C("last week 的 ACOS 高不高 ah，几多", "4", "A", ratio(ACOS), "上周"),
    C("Japan 同 UK last week 的 orders 各自几多", "4", IO, among("country_name", ["日本", "英国"], "orders"), "上周"),
    C("last month 不要 count TikTok，sales 几多", "4", IO,
      where(S_PRICE, "platform_name NOT IN ('TikTok')"), "上月"),
    C("这个 month 的 sales 帮我 breakdown by platform", "4", IO, by("platform_name"), "本月"),
    C("last 30 days 的 clicks 多少", "4", "A", total("clicks"), "近30天"),
    C("Malaysia 站 last month sales 多少", "4"),
    C("last month 的 conversion rate 帮我 check 下", "4"),
    C("the sales last month can or not 用 EUR show", "4", IO, in_cur("price", EUR), "上月"),
    C("星遥 brand last month sell 几多 unit", "4", IO, where(S_QTY, "brand_name = '星遥'"), "上月"),
    C("Black Friday 那天 的 orders 几多", "4", IO, S_ORDERS, "黑五"),
    C("MTD sales by country 帮我 pull", "4", IO, by("country_name"), "本月"),

    C("last month 的 AOV 多少 ah", "4"),
    C("France 那边 last week sales 多少", "4"),

    # 5 — an agent sending structured requests
    C("指标：销售额；维度：平台；时间：上月", "5", IO, by("platform_name"), "上月"),
    C("指标：毛利；筛选：国家=美国；时间：上周", "5", IO, where(S_PROFIT, US), "上周"),
    C("指标：订单量；时间：昨天", "5", IO, S_ORDERS, "昨天"),
    C("指标：销量；维度：品牌；时间：本月；排序：降序", "5", IO,
      by("brand_name", "order_qty", order=" ORDER BY 2 DESC"), "本月"),
    C("指标：销售额；维度：渠道；时间：上月；条数：5；排序：降序", "5", IO, top("channel_name", "price", 5), "上月"),
    C("指标：广告花费；维度：广告活动；时间：近30天", "5", "A", by("campaign_name", "ad_spend"), "近30天"),
    C("指标：ACOS；维度：国家；时间：上月", "5", "A", ratio(ACOS, "country_name"), "上月"),
    C("指标：可售库存；维度：仓库；时间：当前", "5", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("指标：毛利率；时间：上季度", "5", "O", ratio(MARGIN), "上季度"),
    C("指标：销售额；筛选：平台=TikTok；时间：近7天", "5", IO,
      where(S_PRICE, "platform_name = 'TikTok'"), "近7天"),
    C("指标：销售额；筛选：国家!=美国；时间：上月", "5", IO, where(S_PRICE, "country_name NOT IN ('美国')"), "上月"),
    C("指标：销售额；币种：美元；时间：上月", "5", IO, in_cur("price", USD), "上月"),
    C("指标：订单量；维度：日期；时间：上周", "5", IO, by("date_id", "orders"), "上周"),
    C("指标：销售额,毛利；时间：本月", "5", IO, "SELECT SUM(price) AS price, SUM(gross_profit) AS gross_profit"
      " FROM {t} WHERE {d} AND {w}", "本月"),
    C("指标：在途库存；筛选：国家=日本；时间：当前", "5", "V", snap("inbound_qty", condition=JP), "当前快照"),
    C("指标：销售额；维度：销售；时间：上月；排序：升序；条数：3", "5", "O",
      top("team_username", "price", 3, desc=False), "上月"),
    C("指标：点击率；时间：上月", "5"),
    C("指标：销售额；筛选：平台=eBay；时间：上月", "5"),
    C("指标：销售额；筛选：销售额>10000；维度：渠道；时间：上月", "5"),
    C("维度：国家；时间：上月", "5"),
    C("指标：毛利；维度：部门；时间：2026-11-01至2026-11-15", "5", IO,
      by("dept_name", "gross_profit"), "2026-11-01..2026-11-15"),
    C("指标：销量；筛选：品牌=Aurora,北岸；维度：品牌；时间：上月", "5", IO,
      among("brand_name", ["Aurora", "北岸"], "order_qty"), "上月"),
    C("指标：广告销售额；筛选：国家=德国；时间：上周", "5", "A", total("ad_sales", DE), "上周"),
    C("指标：CPC；维度：广告组；时间：上月；排序：降序；条数：3", "5", "A",
      ratio(CPC, "ad_group_name") + " ORDER BY 2 DESC LIMIT 3", "上月"),
    C("指标：销售额；维度：开发；时间：本季度", "5", "O", by("develop_username"), "本季度"),
    C("指标：库存周转天数；维度：仓库；时间：当前", "5", "V", ratio(TURNOVER, "warehouse_name", snapshot=True),
      "当前快照"),
    C("指标：销售额；时间：今年；筛选：部门不含一部", "5", IO, where(S_PRICE, "dept_name NOT IN ('一部')"), "今年"),
    C("指标：销售额；维度：国家；时间：上周；币种：欧元", "5", IO, in_cur("price", EUR, "country_name"), "上周"),

    C("指标：退货率；时间：上月", "5"),
    C("指标：销售额；筛选：渠道=HX-FR-01；时间：上周", "5"),

    # 6 — an operations director, trade jargon
    C("拉个数，上个月大盘销售额多少", "6", IO, S_PRICE, "上月"),
    C("盘一下上周各平台的毛利", "6", IO, by("platform_name", "gross_profit"), "上周"),
    C("上个月头部SKU，销售额前10的渠道SKU拉出来", "6", IO, top("sell_sku", "price", 10), "上月"),
    C("本月大盘订单量", "6", IO, S_ORDERS, "本月"),
    C("上个月爆款是哪几个，销量前5的渠道SKU", "6", IO, top("sell_sku", "order_qty", 5), "上月"),
    C("近30天动销最差的5个渠道SKU，按销量看", "6", IO, top("sell_sku", "order_qty", 5, desc=False), "近30天"),
    C("拉一下上季度各事业部的GMV", "6", IO, by("dept_name"), "上季度"),
    C("盘下本季度各小组业绩", "6", IO, by("team_name"), "本季度"),
    C("大盘上周毛利，去掉三部", "6", IO, where(S_PROFIT, "dept_name NOT IN ('三部')"), "上周"),
    C("上个月各站点的盘子多大，按销售额", "6", IO, by("country_name"), "上月"),
    C("拉个数：近7天广告投入", "6", "IOA", win="近7天", **ad()),
    C("上周美国站的大盘GMV", "6", IO, where(S_PRICE, US), "上周"),
    C("盘一下现在各仓的在途", "6", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
    C("拉个上月腰部渠道的数", "6"),
    C("头部品牌上个月的毛利贡献，各品牌毛利从高到低", "6", IO,
      by("brand_name", "gross_profit", order=" ORDER BY 2 DESC"), "上月"),
    C("上月ACOS拉一下，分广告活动", "6", "A", ratio(ACOS, "campaign_name"), "上月"),
    C("今年以来大盘毛利", "6", IO, S_PROFIT, "今年"),
    C("拉一下动销率", "6"),
    C("盘一下上周末两天的出单量", "6", IO, S_ORDERS, "上周末"),
    C("Q4到现在的大盘营业额", "6", IO, S_PRICE, "Q4..今天"),
    C("现在的周转天数拉一下，按物控编码", "6", "V", ratio(TURNOVER, "pmc_code", snapshot=True), "当前快照"),
    C("上月毛利额前三的站点", "6", IO, top("country_name", "gross_profit", 3), "上月"),
    C("各开发上个月出了多少单", "6", "O", by("develop_username", "orders"), "上月"),
    C("上个月毛利率低于10%的渠道拉出来", "6"),
    C("11月GMV环比", "6", IO, S_PRICE, "11月"),
    C("拉一下上月亚马逊的大盘", "6"),
    C("上周各国家广告花费盘一下", "6", "IOA", win="上周", **ad(dim="country_name")),
    C("黑五到网一这几天的GMV", "6", IO, S_PRICE, "黑五..网一"),

    C("拉一下上个月的ROI", "6"),
    C("盘一下上周那几个爆款的数据", "6"),

    # 7 — a wordy intern who hedges and explains
    C("不好意思打扰一下，主管让我做周报，想问一下上周的销售额大概是多少呀", "7", IO, S_PRICE, "上周"),
    C("我在整理月度复盘的材料，可能需要上个月各国家的订单量，麻烦了", "7", IO, by("country_name", "orders"), "上月"),
    C("请问如果方便的话，能不能帮我看一下本月到目前为止的毛利，我想确认一下数字对不对", "7", IO, S_PROFIT, "本月"),
    C("我不太确定这么问对不对，想知道上个月哪个平台的销量最高，因为要写进汇报里", "7", IO,
      top("platform_name", "order_qty", 1), "上月"),
    C("因为老板下午要开会，我想先看一下昨天的订单量，谢谢啦", "7", IO, S_ORDERS, "昨天"),
    C("我是新来的实习生，想学习一下，上周各销售小组的销售额分别是多少呢", "7", IO, by("team_name"), "上周"),
    C("嗯……我想问一下，近30天广告花费最多的5个ASIN是哪些，是为了优化投放做准备", "7", "A",
      top("asin", "ad_spend", 5), "近30天"),
    C("可能有点笨的问题，上个月美国站的毛利率大概是多少啊", "7", "O",
      ratio(MARGIN, condition=US), "上月"),
    C("我想做一个对比表，需要上周一到上周三每天的销售额，不知道可以吗", "7", IO, by("date_id"), "上周一..上周三"),
    C("麻烦您看一下，现在日本FBA仓可售库存还有多少，我要回复采购那边", "7", "V",
      snap("available_qty", condition="warehouse_name = '日本FBA仓'"), "当前快照"),
    C("如果可以的话，能不能把上个月各品牌的销售额按从高到低排一下，我想放进PPT", "7", IO,
      by("brand_name", order=" ORDER BY 2 DESC"), "上月"),
    C("我在核对数据，想确认一下上上个月的销量总数，应该是多少呢", "7", IO, S_QTY, "上上月"),
    C("不好意思，我想问问那个……数据怎么样了", "7"),
    C("领导让我看一下上个月客单价的变化，可能要按平台分", "7"),
    C("我想了解一下上个月的利润率，就是净利润那个", "7"),
    C("想请教一下，上周德国和英国的销售额分别是多少呀，我要做个对比", "7", IO,
      among("country_name", ["德国", "英国"]), "上周"),
    C("抱歉问题有点多，去年12月的销售额是多少呢，我想和今年比较一下", "7", IO, S_PRICE, "去年12月"),
    C("我是想做个小结，12月上旬的订单量总共是多少", "7", IO, S_ORDERS, "12月上旬"),
    C("冒昧问一下，前天的毛利大概有多少，不用很精确", "7", IO, S_PROFIT, "前天"),
    C("我需要给财务一个数，上个月的销售额用欧元算是多少，谢谢", "7", IO, in_cur("price", EUR), "上月"),
    C("想问下中秋节那天我们卖了多少件，我在写节日营销的总结", "7", IO, S_QTY, "中秋"),
    C("可能要麻烦一下，近7天每个渠道的广告费，除了Walmart的", "7", IO,
      by("channel_name", "advertising_fee", where=" AND platform_name NOT IN ('Walmart')"), "近7天"),
    C("我在帮采购做备货分析，能看一下现在各公司SKU的在途库存吗", "7", "V", snap("inbound_qty", "ed_sku"), "当前快照"),
    C("不太懂这个，上周退款金额是多少呀", "7"),
    C("想确认一下，上个月毛利最低的三个渠道是哪几个，我怕看错了", "7", IO,
      top("channel_name", "gross_profit", 3, desc=False), "上月"),
    C("主管说要看一下今年每个月的销售额，我不知道能不能一次拉出来", "7", IO, by("month_id"), "今年"),
    C("我想问一下最近那个店的情况", "7"),
    C("请问感恩节当天各国家的订单量是多少，我在准备节日复盘", "7", IO, by("country_name", "orders"), "感恩节"),

    C("我想问一下上个月的加购率是多少，因为要分析转化", "7"),
    C("不好意思，想看一下上个月销量大于1000的SKU有哪些", "7"),

    # 8 — an agency account manager reporting on client brands
    C("给客户做月报：Aurora品牌上个月的销售额", "8", IO, where(S_PRICE, "brand_name = 'Aurora'"), "上月"),
    C("柯洛森这个客户上周的毛利是多少", "8", IO, where(S_PROFIT, "brand_name = '柯洛森'"), "上周"),
    C("北岸品牌上个月各国家的销量，客户要看分站表现", "8", IO,
      by("country_name", "order_qty", where=" AND brand_name = '北岸'"), "上月"),
    C("星遥品牌本月各平台销售额", "8", IO, by("platform_name", where=" AND brand_name = '星遥'"), "本月"),
    C("所有客户品牌上个月的销售额对比", "8", IO, by("brand_name"), "上月"),
    C("Aurora和柯洛森上周订单量分别多少", "8", IO, among("brand_name", ["Aurora", "柯洛森"], "orders"), "上周"),
    C("客户周报：星遥上周每天的销售额", "8", IO, by("date_id", where=" AND brand_name = '星遥'"), "上周"),
    C("Aurora品牌上个月在美国的毛利", "8", IO, where(S_PROFIT, f"brand_name = 'Aurora' AND {US}"), "上月"),
    C("给北岸出季报，上季度的销售额和毛利", "8", IO,
      metrics("price", "gross_profit", condition="brand_name = '北岸'"), "上季度"),
    C("柯洛森本季度销售额按美元", "8", IO, in_cur("price", USD, condition="brand_name = '柯洛森'"), "本季度"),
    C("客户想知道SP-降噪耳机-自动这个活动上个月花了多少", "8", "A",
      total("ad_spend", "campaign_name = 'SP-降噪耳机-自动'"), "上月"),
    C("SP-露营灯-品牌 活动上周的ACOS", "8", "A", ratio(ACOS, condition="campaign_name = 'SP-露营灯-品牌'"), "上周"),
    C("上个月每个广告活动的广告销售额，客户要看投放回报", "8", "A", by("campaign_name", "ad_sales"), "上月"),
    C("Aurora上个月的ROAS多少", "8"),
    C("客户品牌Zenbloom上个月卖了多少", "8"),
    C("北岸品牌上个月销售额最高的3个渠道", "8", IO, top("channel_name", "price", 3, condition="brand_name = '北岸'"), "上月"),
    C("除了星遥以外，其他各品牌上个月的销售额", "8", IO,
      by("brand_name", where=" AND brand_name NOT IN ('星遥')"), "上月"),
    C("星遥品牌今年以来的累计销售额", "8", IO, where(S_PRICE, "brand_name = '星遥'"), "今年"),
    C("Aurora 10月的销量", "8", IO, where(S_QTY, "brand_name = 'Aurora'"), "10月"),
    C("柯洛森11月下旬的订单量", "8", IO, where(S_ORDERS, "brand_name = '柯洛森'"), "11月下旬"),
    C("客户问上个月品牌表现好不好", "8"),
    C("北岸在TikTok上个月的销售额", "8", IO,
      where(S_PRICE, "brand_name = '北岸' AND platform_name = 'TikTok'"), "上月"),
    C("给客户看：各品牌上个月毛利率", "8", "O", ratio(MARGIN, "brand_name"), "上月"),
    C("Aurora品牌上个月各销售的业绩", "8", "O", by("team_username", where=" AND brand_name = 'Aurora'"), "上月"),
    C("星遥品牌双十一当天的销售额", "8", IO, where(S_PRICE, "brand_name = '星遥'"), "11-11..11-11"),
    C("客户品牌上个月的点击率和转化率", "8"),
    C("SP-手机支架-手动和SP-手机支架-自动上个月的点击量各多少", "8", "A",
      among("campaign_name", ["SP-手机支架-手动", "SP-手机支架-自动"], "clicks"), "上月"),
    C("柯洛森上个月卖得最好的5个渠道SKU", "8", IO, top("sell_sku", "price", 5, condition="brand_name = '柯洛森'"), "上月"),
    C("Aurora上个月的CTR多少", "8"),
    C("客户品牌Lumina上个月的毛利", "8"),
]

# The clear questions still asked back, each with what it stumbles on.
NEEDLESS_ASKS = {
    'this week 到现在 Amazon-SC sell 了多少 ah': '「sell 了多少 ah」 is not read',
}
# The wrong answers this set found, not mended yet, each with its cause.
WRONG_ANSWERS = {
}


def run(days, folder: str) -> dict:
    return run_set("heldout7_cases", days, folder)


DAYS7 = FRESH_DAYS

if __name__ == "__main__":
    main("heldout7_cases", DAYS7)
