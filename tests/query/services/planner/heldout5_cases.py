"""A fifth held-out set: questions in eight voices other than the earlier
sets' — a Walmart/Temu multichannel operator (W), a product developer
asking about the SKUs and brands they look after (D), a purchasing and
supply-chain planner (P: stock on hand, in transit, stock cover), a
sales-team lead asking about reps, teams and departments (S), a new hire
writing long polite questions (N), an AI agent relaying a user's request in
formal written Chinese (G), a boss dictating by voice on the phone (B:
speech-to-text, homophones, filler words, no punctuation) and a
European-market manager writing mixed English and Chinese about the UK
and German sites (E). It was written from the sample catalogue's labels
and the sample database's values only, by an engineer who had read neither
the planner's code and rules nor the other sets' questions; every SQL was
written from the question before the planner was run on it.

About four in five questions are clear and carry their SQL over the sample
database in journey_cases' conventions (tables I, O, V, A; {t}, {d}, {w},
{e}; {rate} for an answer in several currencies; windows from
journey_cases.window, a comparison's window being its current period, a
stock figure read on its window's last day). The others must come back
asked: a value the catalogue does not hold, a metric it has no field for
(return rate, conversion, ROAS, average order value …), a condition on an
aggregated metric, a person or scope the question does not name, a truly
vague question.

    python3 heldout5_cases.py            # the table at DAYS5
    python3 heldout5_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set, top, total, where
from heldout2_cases import ad, among, metrics, ratio
from heldout4_cases import both, cur, ranked
from journey_cases import C, EUR, GBP, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by

IO = "IO"
US, UK, DE, JP, CA = (f"country_name = '{c}'" for c in ("美国", "英国", "德国", "日本", "加拿大"))
WM, TEMU, TT = "platform_name = 'Walmart'", "platform_name = 'Temu'", "platform_name = 'TikTok'"
UK_DE = "country_name IN ('英国', '德国')"


def snap(expr: str, dim: str = "", condition: str = "", order: str = "", limit: int = 0) -> str:
    """Stock figures (a column expression list) on the window's last day, overall or by dim."""
    extra = f" AND {condition}" if condition else ""
    head = f"{dim}, {expr}" if dim else expr
    group = f" GROUP BY {dim}" if dim else ""
    order = {"": "", "desc": " ORDER BY 2 DESC", "asc": " ORDER BY 2 ASC"}[order]
    return (f"SELECT {head} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}'{extra}{group}{order}"
            + (f" LIMIT {limit}" if limit else ""))


def s(metric: str) -> str:
    return f"SUM({metric}) AS {metric}"


def ranked_by(dim: str, metric: str, desc: bool = True, condition: str = "") -> str:
    """A summed metric by dim, in order, all of its values."""
    return by(dim, metric, where=f" AND {condition}" if condition else "",
              order=" ORDER BY 2 DESC" if desc else " ORDER BY 2 ASC")


def grouped(dim: str, metric: str, condition: str) -> str:
    return by(dim, metric, where=f" AND {condition}")


NOW = "当前快照"
AVAILABLE, INBOUND = s("available_qty"), s("inbound_qty")
ORIGINAL = by("currency", "price_original")

CASES = [
    # ---------------------------------------------------------------- W: Walmart / Temu multichannel operator
    C("沃尔玛上周销售额多少", "W", IO, where(S_PRICE, WM), "上周"),
    C("temu这个月到现在出了多少单", "W", IO, where(S_ORDERS, TEMU), "本月"),
    C("Walmart和Temu近30天销量对比一下", "W", IO, among("platform_name", ["Walmart", "Temu"], "order_qty"), "近30天"),
    C("沃尔玛各个站点上个月的销售额", "W", IO, grouped("country_name", "price", WM), "上月"),
    C("GK-US-03和GK-CA-01上个月哪个店毛利高", "W", IO, among("channel_name", ["GK-US-03", "GK-CA-01"], "gross_profit"),
      "上月"),
    C("temu店铺近7天每天的订单量", "W", IO, grouped("date_id", "orders", TEMU), "近7天"),
    C("沃尔玛加拿大站本月卖了多少加币", "W", IO, cur("price", 5.3, both(WM, CA)), "本月"),
    C("TM-US-01上周的广告费", "W", IO, total("advertising_fee", "channel_name = 'TM-US-01'"), "上周"),
    C("除了亚马逊以外的平台上个月销售额排名", "W", IO,
      ranked_by("platform_name", "price", condition="platform_name NOT IN ('Amazon-SC', 'Amazon-VC')"), "上月"),
    C("沃尔玛跟temu今年合计销售额", "W", IO, total("price", "platform_name IN ('Walmart', 'Temu')"), "今年"),
    C("多渠道看下近14天各平台毛利", "W", IO, by("platform_name", "gross_profit"), "近14天"),
    C("walmart上个月销量最高的5个渠道sku", "W", IO, top("sell_sku", "order_qty", 5, condition=WM), "上月"),
    C("Temu近30天毛利率多少", "W", "O", ratio(MARGIN, condition=TEMU), "近30天"),
    C("沃尔玛本月毛利率按站点拆开", "W", "O", ratio(MARGIN, "country_name", WM), "本月"),
    C("上周TikTok 沃尔玛 Temu三个平台的订单量", "W", IO,
      among("platform_name", ["TikTok", "Walmart", "Temu"], "orders"), "上周"),
    C("沃尔玛两个店双十一当天的销售额", "W", IO, grouped("channel_name", "price", WM), "11-11..11-11"),
    C("temu黑五到网一的销售额", "W", IO, where(S_PRICE, TEMU), "黑五..网一"),
    C("沃尔玛近7天每天销售额，今天不算", "W", IO, grouped("date_id", "price", WM), "近7天..昨天"),
    C("沃尔玛美国站这个月的销量和订单量", "W", IO, metrics("order_qty", "orders", condition=both(WM, US)), "本月"),
    C("本季度各平台销售额从高到低", "W", IO, ranked_by("platform_name", "price"), "本季度"),
    C("沃尔玛 Temu之外的平台上个月一共多少订单", "W", IO,
      total("orders", "platform_name NOT IN ('Walmart', 'Temu')"), "上月"),
    C("Temu近一周的销量", "W", IO, where(S_QTY, TEMU), "近7天"),
    C("walmart万圣节那天的订单量", "W", IO, where(S_ORDERS, WM), "10-31..10-31"),
    C("GK-CA-01 10月份每周的销量", "W", IO, grouped("week_id", "order_qty", "channel_name = 'GK-CA-01'"), "10月"),
    C("沃尔玛平安夜那天的销量", "W", IO, where(S_QTY, WM), "12-24..12-24"),
    C("沃尔玛的退货率上个月多少", "W"),
    C("Shein上周卖了多少", "W"),
    C("temu客单价最近怎么样", "W"),
    C("沃尔玛销售额超过10万的店铺有哪些", "W"),
    C("沃尔玛墨西哥站上个月销售额", "W"),

    # ---------------------------------------------------------------- D: product developer
    C("我是开发赵强，我负责的产品上个月销售额多少", "D", "O", total("price", "develop_username = '赵强'"), "上月"),
    C("钱进开发的公司SKU近30天销量排行", "D", "O",
      ranked_by("ed_sku", "order_qty", condition="develop_username = '钱进'"), "近30天"),
    C("ED-3002这个月在各个国家的销售额", "D", "O", grouped("country_name", "price", "ed_sku = 'ED-3002'"), "本月"),
    C("柯洛森品牌上周每个公司SKU的销量", "D", "O", grouped("ed_sku", "order_qty", "brand_name = '柯洛森'"), "上周"),
    C("北岸和星遥两个品牌近90天毛利对比", "D", IO, among("brand_name", ["北岸", "星遥"], "gross_profit"), "近90天"),
    C("Aurora本季度的毛利率", "D", "O", ratio(MARGIN, condition="brand_name = 'Aurora'"), "本季度"),
    C("吴倩负责的品牌里今年哪个毛利最高", "D", "O",
      top("brand_name", "gross_profit", 1, condition="develop_username = '吴倩'"), "今年"),
    C("三个开发各自上个月的销售额", "D", "O", by("develop_username"), "上月"),
    C("ED-1001和ED-1002上周销量分别多少", "D", "O", among("ed_sku", ["ED-1001", "ED-1002"], "order_qty"), "上周"),
    C("ED-4002现在的可售库存", "D", "V", snap(AVAILABLE, condition="ed_sku = 'ED-4002'"), NOW),
    C("ED-2001在各仓库的在途库存", "D", "V", snap(INBOUND, "warehouse_name", "ed_sku = 'ED-2001'"), NOW),
    C("赵强近两周的毛利", "D", "O", total("gross_profit", "develop_username = '赵强'"), "近14天"),
    C("柯洛森双十一的销售额", "D", IO, where(S_PRICE, "brand_name = '柯洛森'"), "11-11..11-11"),
    C("渠道SKU HX-US-01-4001上个月每周的销量", "D", IO,
      grouped("week_id", "order_qty", "sell_sku = 'HX-US-01-4001'"), "上月"),
    C("北岸品牌近30天销售额前十的渠道SKU", "D", IO, top("sell_sku", "price", 10, condition="brand_name = '北岸'"),
      "近30天"),
    C("柯洛森国庆假期的销量", "D", IO, where(S_QTY, "brand_name = '柯洛森'"), "10-01..10-07"),
    C("中秋节当天ED-3001卖了几件", "D", "O", total("order_qty", "ed_sku = 'ED-3001'"), "中秋"),
    C("星遥品牌本月的销售额按开发拆一下", "D", "O", grouped("develop_username", "price", "brand_name = '星遥'"), "本月"),
    C("吴倩和钱进近7天订单量谁多", "D", "O", among("develop_username", ["吴倩", "钱进"], "orders"), "近7天"),
    C("ED-1002降噪耳机上周每天的销量", "D", "O", grouped("date_id", "order_qty", "ed_sku = 'ED-1002'"), "上周"),
    C("上个月毛利最低的三个公司SKU", "D", "O", top("ed_sku", "gross_profit", 3, desc=False), "上月"),
    C("Aurora品牌万圣节到感恩节的销量", "D", IO, where(S_QTY, "brand_name = 'Aurora'"), "万圣节..感恩节"),
    C("钱进负责的产品在日本11月卖了多少件", "D", "O", total("order_qty", both("develop_username = '钱进'", JP)), "11月"),
    C("重阳节那天柯洛森卖了多少钱", "D", IO, where(S_PRICE, "brand_name = '柯洛森'"), "重阳"),
    C("ED-3001 10月下旬的销量", "D", "O", total("order_qty", "ed_sku = 'ED-3001'"), "10月下旬"),
    C("我开发的星遥产品这个月在美国卖了多少钱", "D"),
    C("新品ED-5001卖得怎么样", "D"),
    C("Aurora的退款率", "D"),
    C("柯洛森的复购率高不高", "D"),
    C("Aurora里毛利率低于20%的SKU", "D"),

    # ---------------------------------------------------------------- P: purchasing / supply chain
    C("美西FBA仓目前可售还剩多少", "P", "V", snap(AVAILABLE, condition="warehouse_name = '美西FBA仓'"), NOW),
    C("各仓库的在途库存，截至昨天", "P", "V", snap(INBOUND, "warehouse_name"), NOW),
    C("库存周转天数最长的5个SKU", "P", "V", snap(TURNOVER, "ed_sku", order="desc", limit=5), NOW),
    C("德国仓还能卖几天", "P", "V", snap(TURNOVER, condition="warehouse_name = '德国FBA仓'"), NOW),
    C("ED-1001的在途和可售分别多少", "P", "V", snap(f"{INBOUND}, {AVAILABLE}", condition="ed_sku = 'ED-1001'"), NOW),
    C("上个月底英国FBA仓的可售库存", "P", "V", snap(AVAILABLE, condition="warehouse_name = '英国FBA仓'"), "上月"),
    C("物控编码PMC-20的可售库存", "P", "V", snap(AVAILABLE, condition="pmc_code = 'PMC-20'"), NOW),
    C("分国家看一下库存周转天数", "P", "V", snap(TURNOVER, "country_name"), NOW),
    C("日本FBA仓和英国FBA仓各还有多少可售", "P", "V",
      snap(AVAILABLE, "warehouse_name", "warehouse_name IN ('日本FBA仓', '英国FBA仓')"), NOW),
    C("十二部现在库存周转多少天", "P", "V", snap(TURNOVER, condition="dept_name = '十二部'"), NOW),
    C("各部门在途库存从多到少", "P", "V", snap(INBOUND, "dept_name", order="desc"), NOW),
    C("上周日的可售库存总数", "P", "V", snap(AVAILABLE), "上周日"),
    C("11月30号德国FBA仓的在途", "P", "V", snap(INBOUND, condition="warehouse_name = '德国FBA仓'"), "11-30..11-30"),
    C("ED-3002的周转天数和可售库存", "P", "V", snap(f"{TURNOVER}, {AVAILABLE}", condition="ed_sku = 'ED-3002'"), NOW),
    C("可售库存最少的5个公司SKU", "P", "V", snap(AVAILABLE, "ed_sku", order="asc", limit=5), NOW),
    C("美西仓每个SKU的可售和在途", "P", "V",
      snap(f"{AVAILABLE}, {INBOUND}", "ed_sku", "warehouse_name = '美西FBA仓'"), NOW),
    C("各物控编码的在途库存", "P", "V", snap(INBOUND, "pmc_code"), NOW),
    C("日本FBA仓按SKU看周转天数", "P", "V", snap(TURNOVER, "ed_sku", "warehouse_name = '日本FBA仓'"), NOW),
    C("美国的货能撑多久", "P", "V", snap(TURNOVER, condition=US), NOW),
    C("在途最多的仓库是哪个", "P", "V", snap(INBOUND, "warehouse_name", order="desc", limit=1), NOW),
    C("上周五各仓库的可售库存", "P", "V", snap(AVAILABLE, "warehouse_name"), "上周五"),
    C("除美西FBA仓外其他仓的在途合计", "P", "V", snap(INBOUND, condition="warehouse_name != '美西FBA仓'"), NOW),
    C("ED-4001和ED-4002的可售库存对比", "P", "V",
      snap(AVAILABLE, "ed_sku", "ed_sku IN ('ED-4001', 'ED-4002')"), NOW),
    C("上月15日美西FBA仓的在途库存", "P", "V", snap(INBOUND, condition="warehouse_name = '美西FBA仓'"), "上月15日"),
    C("需要补货的SKU有哪些", "P"),
    C("周转天数低于30天的SKU", "P"),
    C("ED-9999的在途还有多少", "P"),
    C("采购在途的预计到货时间", "P"),
    C("海外3号仓的库存", "P"),
    C("哪个仓库的库存有问题", "P"),

    # ---------------------------------------------------------------- S: sales-team lead
    C("张伟和李娜上个月销售额各多少", "S", "O", among("team_username", ["张伟", "李娜"]), "上月"),
    C("各销售本月订单量排名", "S", "O", ranked_by("team_username", "orders"), "本月"),
    C("二部-A组和二部-B组近30天的毛利各是多少", "S", IO, among("team_name", ["二部-A组", "二部-B组"], "gross_profit"), "近30天"),
    C("上周各部门销售额从高到低", "S", IO, ranked_by("dept_name", "price"), "上周"),
    C("销售人员王芳这个季度的销售额", "S", "O", total("price", "team_username = '王芳'"), "本季度"),
    C("刘洋上个月每周的销售额", "S", "O", grouped("week_id", "price", "team_username = '刘洋'"), "上月"),
    C("十二部两个组上个月的销量", "S", IO, grouped("team_name", "order_qty", "dept_name = '十二部'"), "上月"),
    C("近90天销售额最低的3个业务员", "S", "O", top("team_username", "price", 3, desc=False), "近90天"),
    C("项目九部本月毛利按销售拆开", "S", "O", grouped("team_username", "gross_profit", "dept_name = '项目九部'"), "本月"),
    C("除了三部以外各部门上个月的销售额", "S", IO, grouped("dept_name", "price", "dept_name != '三部'"), "上月"),
    C("陈静上周出了多少单", "S", "O", total("orders", "team_username = '陈静'"), "上周"),
    C("每个销售小组今年的毛利率", "S", "O", ratio(MARGIN, "team_name"), "今年"),
    C("杨磊和赵敏本月谁的毛利高", "S", "O", among("team_username", ["杨磊", "赵敏"], "gross_profit"), "本月"),
    C("一部上个月每个销售的销量", "S", "O", grouped("team_username", "order_qty", "dept_name = '一部'"), "上月"),
    C("Q3各部门的销售额", "S", IO, by("dept_name"), "Q3"),
    C("孙丽和周杰双十一当天各出了多少单", "S", "O", among("team_username", ["孙丽", "周杰"], "orders"), "11-11..11-11"),
    C("近7天销售额top3的销售小组", "S", IO, top("team_name", "price", 3), "近7天"),
    C("二部上个月的美元销售额", "S", IO, cur("price", USD, "dept_name = '二部'"), "上月"),
    C("截至昨天本月各部门的销售额", "S", IO, by("dept_name"), "本月..昨天"),
    C("王芳上个月在英国和德国分别卖了多少钱", "S", "O",
      grouped("country_name", "price", both("team_username = '王芳'", UK_DE)), "上月"),
    C("张伟上周五的销售额", "S", "O", total("price", "team_username = '张伟'"), "上周五"),
    C("上个月各部门销量，不算十二部", "S", IO, grouped("dept_name", "order_qty", "dept_name != '十二部'"), "上月"),
    C("销售李娜Q4每个月的销售额", "S", "O", grouped("month_id", "price", "team_username = '李娜'"), "Q4"),
    C("一部-A组上上周的销售额", "S", IO, where(S_PRICE, "team_name = '一部-A组'"), "上上周"),
    C("上个月最后7天各销售小组的订单量", "S", IO, by("team_name", "orders"), "上月末7天"),
    C("我们组上个月谁卖得最多", "S"),
    C("上个月销售提成是多少", "S"),
    C("各部门的目标达成率", "S"),
    C("业绩超过50万的销售有哪些", "S"),
    C("王强上个月业绩", "S"),

    # ---------------------------------------------------------------- N: new hire, long and polite
    C("您好，我是新来的运营，想请问一下我们公司上个月在所有平台的总销售额大概是多少呢？谢谢！", "N", IO, S_PRICE, "上月"),
    C("不好意思打扰了，请问能帮我查一下近7天各个国家的订单量吗？我想做个简单的汇总，麻烦了～", "N", IO,
      by("country_name", "orders"), "近7天"),
    C("你好呀，我刚入职还不太熟悉，想了解一下每个品牌今年的销售额分别是多少，可以吗？", "N", IO, by("brand_name"), "今年"),
    C("请问一下，亚马逊美国站上周的广告花费是多少？我需要填到周报里，谢谢您", "N", "IOA",
      total("advertising_fee", both(AMAZON, US)), "上周", A=total("ad_spend", US)),
    C("麻烦问下，ACOS这个指标上个月整体是多少呀？我对广告这块还在学习中", "N", "A", ratio(ACOS), "上月"),
    C("您好！想请教一下库存相关的问题：美西FBA仓目前的在途库存有多少？非常感谢", "N", "V",
      snap(INBOUND, condition="warehouse_name = '美西FBA仓'"), NOW),
    C("打扰一下，我想看看十月份每个渠道的毛利，从高到低排一下，可以吗？", "N", IO,
      ranked_by("channel_name", "gross_profit"), "10月"),
    C("请问能不能帮我看看上上周TikTok的销量和销售额呀？谢谢啦", "N", IO, metrics("order_qty", "price", condition=TT),
      "上上周"),
    C("您好，想麻烦您帮我查一下德国站本月的毛利率，我在准备月度汇报，谢谢", "N", "O", ratio(MARGIN, condition=DE), "本月"),
    C("想麻烦您帮忙统计一下：圣诞节当天各平台的订单量，我想对比一下节日效果，谢谢！", "N", IO,
      by("platform_name", "orders"), "12-25..12-25"),
    C("您好，我想了解一下上个月哪个销售小组的销售额最高？只需要第一名就可以，谢谢", "N", IO, top("team_name", "price", 1),
      "上月"),
    C("不好意思，再问一个：近30天每个广告活动的点击量，按点击量从多到少排列，可以吗", "N", "A",
      ranked_by("campaign_name", "clicks"), "近30天"),
    C("请问可以帮我查一下11月上旬的销售额吗？麻烦了", "N", IO, S_PRICE, "11月上旬"),
    C("老师好，请教一下，最近两周CPC最高的五个广告组是哪些呢？", "N", "A", ranked("ad_group_name", CPC, 5), "近14天"),
    C("您好，能帮我看下各公司SKU当前的可售库存吗？我在熟悉产品线", "N", "V", snap(AVAILABLE, "ed_sku"), NOW),
    C("请问上周一到上周三的订单量一共是多少？谢谢", "N", IO, S_ORDERS, "上周一..上周三"),
    C("麻烦您，我想知道日本站今年以来每个月的销量，能按月份列出来吗", "N", IO, grouped("month_id", "order_qty", JP), "今年"),
    C("您好，请问网一当天亚马逊的销售额是多少？", "N", IO, where(S_PRICE, AMAZON), "网一"),
    C("请问前天的广告费是多少，谢谢", "N", "IOA", **ad(), win="前天"),
    C("你好，想问下各仓库的库存周转天数，我想看看哪个仓周转比较慢，谢谢您", "N", "V", snap(TURNOVER, "warehouse_name"), NOW),
    C("请问能帮我查一下感恩节那一周的销售额吗？", "N", IO, S_PRICE, "感恩节那周"),
    C("您好，我想看看上个月各品牌的销量，但是不需要看Aurora，谢谢", "N", IO,
      grouped("brand_name", "order_qty", "brand_name != 'Aurora'"), "上月"),
    C("不好意思问个可能很基础的问题，渠道HX-UK-01上个月的毛利是多少呀", "N", IO,
      where(S_PROFIT, "channel_name = 'HX-UK-01'"), "上月"),
    C("您好，请帮我查一下这个季度以来各国家的销售额，谢谢您的帮助", "N", IO, by("country_name"), "本季度"),
    C("请问元宵节当天的销售额是多少呢？谢谢您", "N", IO, S_PRICE, "元宵"),
    C("请问一下我们的转化率大概是多少？", "N"),
    C("想请问一下，咱们的销售额里面美国占多少比例呢？", "N"),
    C("请问一下店铺的好评率在哪里看？", "N"),
    C("您好，请问平均每单的金额大概是多少呀？", "N"),
    C("请问上个月的退货数量是多少呢，谢谢", "N"),

    # ---------------------------------------------------------------- G: AI agent relaying in formal Chinese
    C("用户请求：查询上一自然月各平台的销售额，并按销售额降序排列。", "G", IO, ranked_by("platform_name", "price"), "上月"),
    C("请依据订单销售趋势数据集，统计近30日各币种的原币销售额。", "G", "O", ORIGINAL, "近30天"),
    C("代用户查询：本年度截至昨日，美国站点的毛利总额。", "G", IO, where(S_PROFIT, US), "今年..昨天"),
    C("用户希望了解上一周各销售小组的订单量，请返回结果。", "G", IO, by("team_name", "orders"), "上周"),
    C("请汇总前一日亚马逊SP广告的花费、点击量与曝光量。", "G", "A", metrics("ad_spend", "clicks", "impressions"), "昨天"),
    C("用户询问：物控库存周转数据集中，各仓库当前在途库存数量为多少。", "G", "V", snap(INBOUND, "warehouse_name"), NOW),
    C("请按国家维度统计上季度的广告销售额，仅限美国与德国。", "G", "A",
      grouped("country_name", "ad_sales", "country_name IN ('美国', '德国')"), "上季度"),
    C("用户请求：以美元计价，统计近七日全部平台的销售额合计。", "G", IO, cur("price", USD), "近7天"),
    C("查询请求：本月各部门毛利，排除项目九部。", "G", IO, grouped("dept_name", "gross_profit", "dept_name != '项目九部'"),
      "本月"),
    C("请统计上月各ASIN的ACOS，并按ACOS升序排列。", "G", "A", ranked("asin", ACOS, desc=False), "上月"),
    C("请查询渠道SKU销量前十名（统计区间：近14日）。", "G", IO, top("sell_sku", "order_qty", 10), "近14天"),
    C("用户需要分别以人民币和欧元展示德国站点上月销售额。", "G", IO, cur("price", "{rate}", DE), "上月"),
    C("请查询2026年11月各品牌的订单量。", "G", IO, by("brand_name", "orders"), "2026-11"),
    C("根据即时综合数据集，统计第三季度各渠道的广告费。", "G", "I", by("channel_name", "advertising_fee"), "Q3"),
    C("用户请求：统计上周末两天的订单量。", "G", IO, S_ORDERS, "上周末"),
    C("请列出当前可售库存最低的三个公司SKU及其数量。", "G", "V", snap(AVAILABLE, "ed_sku", order="asc", limit=3), NOW),
    C("用户询问：近30日销售额的环比变化。", "G", IO, S_PRICE, "近30天"),
    C("查询请求：双十二当日各国家的销量。", "G", IO, by("country_name", "order_qty"), "12-12..12-12"),
    C("用户请求：统计销售人员刘洋上一季度的毛利率。", "G", "O", ratio(MARGIN, condition="team_username = '刘洋'"), "上季度"),
    C("请统计本年度北岸品牌的销售额。", "G", IO, where(S_PRICE, "brand_name = '北岸'"), "今年"),
    C("用户需求：查询广告组“蓝牙耳机-核心词”近7日的点击量和广告订单量。", "G", "A",
      metrics("clicks", "ad_orders", condition="ad_group_name = '蓝牙耳机-核心词'"), "近7天"),
    C("用户请求：统计12月1日至12月15日期间各销售小组的销售额。", "G", IO, by("team_name"), "12-01..12-15"),
    C("请返回截至昨日本月累计订单量，按渠道分组。", "G", IO, by("channel_name", "orders"), "本月..昨天"),
    C("用户请求：统计七夕当日TikTok平台的销售额。", "G", IO, where(S_PRICE, TT), "七夕"),
    C("用户请求：统计近3日（不含今日）各平台的订单量。", "G", IO, by("platform_name", "orders"), "近3天..昨天"),
    C("用户请求查询指标“客单价”在上月的数值。", "G"),
    C("用户询问上个月ROAS最高的广告活动。", "G"),
    C("用户询问某个产品的销量。", "G"),
    C("请查询“Prime会员日”促销期间的销售额。", "G"),
    C("用户请求：统计各平台的净利润。", "G"),
    C("用户请求：列出订单量大于100的渠道。", "G"),

    # ---------------------------------------------------------------- B: boss dictating by voice
    C("那个上个月咱们总共卖了多少钱", "B", IO, S_PRICE, "上月"),
    C("嗯就是看一下这个月毛利多少", "B", IO, S_PROFIT, "本月"),
    C("那个美国站上周的销售额给我报一下", "B", IO, where(S_PRICE, US), "上周"),
    C("嗯那个各个部门这个月的业绩排一下", "B", IO, ranked_by("dept_name", "price"), "本月"),
    C("就是那个沃尔玛跟亚马逊上个月比一下销售额", "B", IO,
      among("platform_name", ["Walmart", "Amazon-SC", "Amazon-VC"]), "上月"),
    C("德国站昨天卖了多少欧元", "B", IO, cur("price", EUR, DE), "昨天"),
    C("嗯广告费上周花了多少", "B", "IOA", **ad(), win="上周"),
    C("那个毛立上个月多少", "B", IO, S_PROFIT, "上月"),
    C("定单量最近七天", "B", IO, S_ORDERS, "近7天"),
    C("呃那个可售库存现在还有多少啊", "B", "V", snap(AVAILABLE), NOW),
    C("那个双十一那天卖了多少钱啊", "B", IO, S_PRICE, "11-11..11-11"),
    C("嗯你帮我看看上个月哪个品牌毛利最高", "B", IO, top("brand_name", "gross_profit", 1), "上月"),
    C("就是那个亚马逊这个月的销量", "B", IO, where(S_QTY, AMAZON), "本月"),
    C("呃上上个月的销售额多少", "B", IO, S_PRICE, "上上月"),
    C("那个英国站跟德国站今年的销售额对比一下", "B", IO, among("country_name", ["英国", "德国"]), "今年"),
    C("嗯圣诞节那天各个平台的单量", "B", IO, by("platform_name", "orders"), "12-25..12-25"),
    C("哎那个毛利率上个月多少", "B", "O", ratio(MARGIN), "上月"),
    C("嗯那个一部二部三部上个月的毛利分别是多少", "B", IO,
      among("dept_name", ["一部", "二部", "三部"], "gross_profit"), "上月"),
    C("嗯就是今年到现在一共卖了多少单", "B", IO, S_ORDERS, "今年"),
    C("那个那个上周每天的销售额", "B", IO, by("date_id"), "上周"),
    C("呃上个月广告花的钱最多的是哪个活动", "B", "A", top("campaign_name", "ad_spend", 1), "上月"),
    C("昨天销售额多少美金", "B", IO, cur("price", USD), "昨天"),
    C("嗯大前天的订单量", "B", IO, S_ORDERS, "大前天"),
    C("那个十一黄金周卖了多少钱", "B", IO, S_PRICE, "10-01..10-07"),
    C("嗯那个春节放假那几天卖了多少钱", "B", IO, S_PRICE, "春节假期"),
    C("那个转化率怎么样最近", "B"),
    C("就是那个日本那边这个季度怎么样", "B"),
    C("嗯帮我看一下那个老外那边的情况", "B"),
    C("那个谁那个小李上个月卖了多少", "B"),
    C("嗯那个利润怎么样", "B"),
    C("那个下个月大概能卖多少", "B"),

    # ---------------------------------------------------------------- E: European-market manager, mixed English
    C("UK站 last month sales 多少", "E", IO, where(S_PRICE, UK), "上月"),
    C("DE and UK 的销售额 last week，分开看", "E", IO, among("country_name", ["德国", "英国"]), "上周"),
    C("Germany 这个月 gross profit in EUR", "E", IO, cur("gross_profit", EUR, DE), "本月"),
    C("UK ACOS MTD", "E", "A", ratio(ACOS, condition=UK), "本月"),
    C("Boxing Day 各国家销售额", "E", IO, by("country_name"), "12-26..12-26"),
    C("德国站 Q4至今的 orders", "E", IO, where(S_ORDERS, DE), "Q4..今天"),
    C("英国FBA仓 available stock now", "E", "V", snap(AVAILABLE, condition="warehouse_name = '英国FBA仓'"), NOW),
    C("UK和DE上个月销售额，英镑和欧元两种都要", "E", IO, cur("price", "{rate}", UK_DE), "上月"),
    C("top 5 campaigns by ad spend in UK, last 30 days", "E", "A", top("campaign_name", "ad_spend", 5, condition=UK),
      "近30天"),
    C("HX-DE-01 YTD 销售额", "E", IO, where(S_PRICE, "channel_name = 'HX-DE-01'"), "今年"),
    C("UK vs DE 毛利率 last quarter", "E", "O", ratio(MARGIN, "country_name", UK_DE), "上季度"),
    C("德国 CPC last week", "E", "A", ratio(CPC, condition=DE), "上周"),
    C("UK 和 DE 各自的库存周转天数", "E", "V", snap(TURNOVER, "country_name", UK_DE), NOW),
    C("Aurora 在 Germany 上个月的销售额", "E", IO, where(S_PRICE, both("brand_name = 'Aurora'", DE)), "上月"),
    C("二部 本月 sales by 销售", "E", "O", grouped("team_username", "price", "dept_name = '二部'"), "本月"),
    C("UK impressions 和 clicks yesterday", "E", "A", metrics("impressions", "clicks", condition=UK), "昨天"),
    C("UK 站 weekly 销售额 last quarter", "E", IO, grouped("week_id", "price", UK), "上季度"),
    C("Germany 双十一 orders", "E", IO, where(S_ORDERS, DE), "11-11..11-11"),
    C("HX-UK-01 毛利 Oct", "E", IO, where(S_PROFIT, "channel_name = 'HX-UK-01'"), "10月"),
    C("DE和UK上个月的广告花费，哪个高", "E", "IOA", among("country_name", ["德国", "英国"], "advertising_fee"), "上月",
      A=among("country_name", ["德国", "英国"], "ad_spend")),
    C("UK 上周 sales in GBP", "E", IO, cur("price", GBP, UK), "上周"),
    C("Halloween 美国站 sales", "E", IO, where(S_PRICE, US), "10-31..10-31"),
    C("UK and DE 在途库存 by warehouse", "E", "V", snap(INBOUND, "warehouse_name", UK_DE), NOW),
    C("Germany 11月中旬 销量", "E", IO, where(S_QTY, DE), "11月中旬"),
    C("Christmas Eve 各站点 orders", "E", IO, by("country_name", "orders"), "12-24..12-24"),
    C("Labor Day 美国站 sales", "E", IO, where(S_PRICE, US), "劳工节"),
    C("DE 站 ROAS last month", "E"),
    C("France 上周 sales", "E"),
    C("UK conversion rate", "E"),
    C("Spain 和 Italy 的 sales", "E"),
    C("UK 的 return rate last month", "E"),
]

# The clear questions still asked back, each with what it stumbles on.
NEEDLESS_ASKS = {
    'ED-1002降噪耳机上周每天的销量': '「ED-1002」 is not read',
    '您好！想请教一下库存相关的问题：美西FBA仓目前的在途库存有多少？非常感谢': '「相关的问题：美西FBA仓」 is not read',
    # A count of stores or teams inside a narrowed scope: the enumeration takes no filter, so
    # the plan cannot tell these (two stores, two teams) from 亚马逊两个店 (five): asked.
    '十二部两个组上个月的销量': 'a count before a grouped field inside a filtered scope cannot be checked',
    '沃尔玛两个店双十一当天的销售额': 'a count before a grouped field inside a filtered scope cannot be checked',
}

DAYS5 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout5_cases", days, folder)


if __name__ == "__main__":
    main("heldout5_cases", DAYS5)
