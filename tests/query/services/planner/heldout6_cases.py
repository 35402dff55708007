"""A sixth set of questions, written by someone who read neither the
planner's code nor the other sets' questions: eight voices the earlier sets
did not use, about evenly spread — a brand/category manager (brands, their
SKUs and channels), a marketing person planning promotions (holidays and
campaign periods, before/after), a Japan and Canada market operator (JP/CA,
yen and Canadian dollars), a data analyst typing terse half-SQL, a logistics
coordinator (inbound, in transit, stock by warehouse and country), a
customer-service lead asking about orders, a CFO writing in English only, and
an operator typing pinyin whose IME now and then picks a sound-alike
character, with Cantonese wording. The values come from the sample
database; the SQL is written from each question, in journey_cases'
conventions (tables I, O, V, A; {t}, {d}, {w}, {e}; {rate} for an answer in
several currencies; windows from journey_cases.window). About a fifth must
come back asked: a value that does not exist, a metric the catalogue has no
field for, a condition on an aggregated metric, a question too vague or
with two equally likely readings.

    python3 heldout6_cases.py            # the table at its reference days
    python3 heldout6_cases.py -v         # and every needless ask and wrong answer
"""

import journey_cases as jc
from heldout_cases import IO, ad, cond
from heldout_cases import ACOS, CPC, FRESH_DAYS, MARGIN, TURNOVER, cross, main, run_set, top, total, where
from journey_cases import C, EUR, GBP, JPY, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by

CAD = jc.RATES["CAD"]


def select(expr, dim=None, condition="", order="", limit="", days="{w}"):
    """The regular form: a column expression over the window (or another day
    condition), overall or by dim, filtered, ordered and limited."""
    extra = cond(condition) if condition else ""
    if dim:
        return f"SELECT {dim}, {expr} FROM {{t}} WHERE {{d}} AND {days}{extra} GROUP BY {dim}{order}{limit}"
    return f"SELECT {expr} FROM {{t}} WHERE {{d}} AND {days}{extra}"


def ratio(expr, dim=None, condition="", order=""):
    return select(expr, dim, condition, order)


def metrics(*names, condition=""):
    return select(", ".join(f"SUM({n}) AS {n}" for n in names), condition=condition)


def among(dim, values, metric="price", condition=""):
    listed = ", ".join(f"'{v}'" for v in values)
    return by(dim, metric, where=f" AND {dim} IN ({listed})" + (cond(condition) if condition else ""))


def money(rate, metric="price", dim=None, condition=""):
    """An amount in one currency (rate: CNY per unit) or, with rate "{rate}", in each currency asked."""
    return select(f"SUM({metric} / {rate}) AS {metric}", dim, condition)


def snap_ratio(expr, dim=None, condition="", order="", limit=""):
    """A stock figure (a column expression) on the window's last day."""
    return select(expr, dim, condition, order, limit, days="date_id = '{e}'")


def snap(metric, dim=None, condition="", order="", limit=""):
    return snap_ratio(f"SUM({metric}) AS {metric}", dim, condition, order, limit)


US, JP, CA, DE, UK = ("country_name = '美国'", "country_name = '日本'", "country_name = '加拿大'",
                      "country_name = '德国'", "country_name = '英国'")
STAR, KLS, NORTH, AURORA = ("brand_name = '星遥'", "brand_name = '柯洛森'", "brand_name = '北岸'",
                            "brand_name = 'Aurora'")
TIKTOK, WALMART, TEMU = "platform_name = 'TikTok'", "platform_name = 'Walmart'", "platform_name = 'Temu'"
DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"

CASES = [
    # ---------------------------------------------------------------- a brand/category manager
    C("星遥上个月各渠道卖了多少钱", "brand", IO, by("channel_name", where=cond(STAR)), "上月"),
    C("柯洛森这个品牌近30天在TikTok的销量", "brand", IO, where(S_QTY, f"{KLS} AND {TIKTOK}"), "近30天"),
    C("北岸和Aurora上个月毛利对比一下", "brand", IO, among("brand_name", ["北岸", "Aurora"], "gross_profit"), "上月"),
    C("Aurora品牌下销量最好的3个渠道SKU，上个月", "brand", IO, top("sell_sku", "order_qty", 3, condition=AURORA), "上月"),
    C("四个品牌上个季度的销售额和毛利", "brand", IO,
      "SELECT brand_name, SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " GROUP BY brand_name", "上季度"),
    C("星遥在各平台的毛利率，上个月", "brand", "O", ratio(MARGIN, "platform_name", STAR), "上月"),
    C("柯洛森的公司SKU上个月各卖了多少件", "brand", "O", by("ed_sku", "order_qty", where=cond(KLS)), "上月"),
    C("品牌维度看一下11月的订单量", "brand", IO, by("brand_name", "orders"), "11月"),
    C("北岸在美国以外的国家卖得怎么样，上个月销售额按国家", "brand", IO,
      by("country_name", where=" AND country_name NOT IN ('美国')" + cond(NORTH)), "上月"),
    C("各品牌上个月广告费花了多少", "brand", IO, by("brand_name", "advertising_fee"), "上月"),
    C("星遥品牌哪个销售小组卖得最多（上个月销售额）", "brand", IO,
      top("team_name", "price", 1, condition=STAR), "上月"),
    C("Aurora 近7天每天的销售额", "brand", IO, by("date_id", where=cond(AURORA)), "近7天"),
    C("除了星遥，其他品牌上个月的毛利合计", "brand", IO, where(S_PROFIT, "brand_name NOT IN ('星遥')"), "上月"),
    C("柯洛森在Walmart和Temu上个月的销售额分别是多少", "brand", IO,
      among("platform_name", ["Walmart", "Temu"], condition=KLS), "上月"),
    C("北岸上个月销售额环比", "brand", IO, where(S_PRICE, NORTH), "上月"),
    C("各品牌Q3的销量排名", "brand", IO, by("brand_name", "order_qty", order=DESC), "Q3"),
    C("Aurora按开发看上个月销售额", "brand", "O",
      by("develop_username", where=cond(AURORA)), "上月"),
    C("星遥品牌上个月在HX-UK-01卖了几单", "brand", IO, where(S_ORDERS, f"{STAR} AND channel_name = 'HX-UK-01'"), "上月"),
    C("品牌×平台的销售额交叉表，上个月", "brand", IO, cross(["brand_name", "platform_name"]), "上月"),
    C("柯洛森旗下ED-1001这个款上个月卖了多少钱", "brand", "O", where(S_PRICE, f"{KLS} AND ed_sku = 'ED-1001'"), "上月"),
    C("品牌小米上个月卖了多少", "brand"),
    C("各品牌的市场占有率", "brand"),
    C("星遥的复购率怎么样", "brand"),
    C("哪个品牌最近比较好", "brand"),
    C("上个月毛利超过50万的品牌有哪些", "brand"),

    # ---------------------------------------------------------------- a marketing person planning promotions
    C("双十一当天各平台的销售额", "promo", IO, by("platform_name"), "11-11..11-11"),
    C("黑五到网一美国站一共出了多少单", "promo", IO, where(S_ORDERS, US), "黑五..网一"),
    C("国庆黄金周期间的销量", "promo", IO, S_QTY, "10-01..10-07"),
    C("万圣节那天TikTok的销售额", "promo", IO, where(S_PRICE, TIKTOK), "10-31..10-31"),
    C("感恩节那一周的广告费", "promo", "IOA", win="感恩节那周", **ad()),
    C("双十一那周每天的订单量", "promo", IO, by("date_id", "orders"), "11-11那周"),
    C("圣诞节当天卖了多少钱", "promo", IO, S_PRICE, "12-25..12-25"),
    C("平安夜到元旦的销售额按平台拆开", "promo", IO, by("platform_name"), "12-24..01-01"),
    C("中秋节那天的毛利", "promo", IO, S_PROFIT, "中秋"),
    C("重阳节各国家销量", "promo", IO, by("country_name", "order_qty"), "重阳"),
    C("11月1号到11月15号大促预热期各品牌销售额", "promo", IO, by("brand_name"), "11-01..11-15"),
    C("黑五当天的广告花费分广告活动看", "promo", "A", by("campaign_name", "ad_spend"), "黑五"),
    C("10月下旬的销售额是多少，做活动复盘用", "promo", IO, S_PRICE, "10月下旬"),
    C("双十二 各渠道销量 从高到低", "promo", IO, by("channel_name", "order_qty", order=DESC), "12-12..12-12"),
    C("上个月最后3天冲量的效果：销量多少", "promo", IO, S_QTY, "上月末3天"),
    C("Boxing Day 各国家的销售额", "promo", IO, by("country_name"), "12-26..12-26"),
    C("感恩节到网一期间每个品牌的订单", "promo", IO, by("brand_name", "orders"), "感恩节..网一"),
    C("万圣节到感恩节之间的毛利", "promo", IO, S_PROFIT, "万圣节..感恩节"),
    C("双十一当天毛利比前一年同期怎么样", "promo", IO, S_PROFIT, "11-11..11-11"),
    C("九月下旬到国庆前的销量", "promo", IO, S_QTY, "09-21..09-30"),
    C("黑五那周SP-露营灯-自动这个活动花了多少", "promo", "A",
      total("ad_spend", "campaign_name = 'SP-露营灯-自动'"), "黑五那周"),
    C("Prime Day 活动期间的销售额", "promo"),
    C("大促期间的销售额", "promo"),
    C("优惠券核销了多少", "promo"),
    C("活动期间的转化率", "promo"),

    # ---------------------------------------------------------------- a Japan and Canada market operator
    C("日本站上个月卖了多少日元", "jpca", IO, money(JPY, condition=JP), "上月"),
    C("加拿大上周的销售额换成加元", "jpca", IO, money(CAD, condition=CA), "上周"),
    C("JP站近30天的订单量", "jpca", IO, where(S_ORDERS, JP), "近30天"),
    C("CA站上个月毛利多少", "jpca", IO, where(S_PROFIT, CA), "上月"),
    C("日本和加拿大上个月销售额各多少", "jpca", IO, among("country_name", ["日本", "加拿大"]), "上月"),
    C("日本FBA仓现在可售库存还有多少", "jpca", "V", snap("available_qty", condition="warehouse_name = '日本FBA仓'"),
      "当前快照"),
    C("加拿大FBA仓的在途", "jpca", "V", snap("inbound_qty", condition="warehouse_name = '加拿大FBA仓'"), "当前快照"),
    C("日本站上个月ACOS", "jpca", "A", ratio(ACOS, condition=JP), "上月"),
    C("上个月日本广告各广告活动花费，按日元", "jpca", "A", money(JPY, "ad_spend", "campaign_name", JP), "上月"),
    C("GK-CA-01 这个渠道近7天每天卖了几件", "jpca", IO,
      by("date_id", "order_qty", where=" AND channel_name = 'GK-CA-01'"), "近7天"),
    C("加拿大站上个月各品牌销售额，加元和人民币都要", "jpca", IO, money("{rate}", dim="brand_name", condition=CA),
      "上月"),
    C("日本站原币销售额上个月多少", "jpca", "O", by("currency", "price_original", where=cond(JP)), "上月"),
    C("加拿大感恩节当天全部站点的销量", "jpca", IO, S_QTY, "加拿大感恩节"),
    C("敬老日日本站的订单量", "jpca", IO, where(S_ORDERS, JP), "敬老日"),
    C("日本站哪3个渠道SKU上个月销售额最高", "jpca", IO, top("sell_sku", "price", 3, condition=JP), "上月"),
    C("陈静上个月负责的毛利", "jpca", "O", where(S_PROFIT, "team_username = '陈静'"), "上月"),
    C("加拿大上个月的广告费", "jpca", IO, where(total("advertising_fee"), CA), "上月"),
    C("日本站 11月 的销量环比", "jpca", IO, where(S_QTY, JP), "11月"),
    C("日本ASIN B0HNQEJR75上个月的广告点击", "jpca", "A",
      total("clicks", f"{JP} AND asin = 'B0HNQEJR75'"), "上月"),
    C("加拿大和日本除外，其他国家上个月销量", "jpca", IO, where(S_QTY, "country_name NOT IN ('加拿大', '日本')"),
      "上月"),
    C("日本乐天店上个月卖了多少", "jpca"),
    C("墨西哥站的销售额", "jpca"),
    C("加拿大站的退货率", "jpca"),
    C("日本站的CTR是多少", "jpca"),

    # ---------------------------------------------------------------- a data analyst, terse half-SQL
    C("按月 group by 国家 sum 销售额 9月到11月", "sql", IO, cross(["month_id", "country_name"]), "9月..11月"),
    C("select 平台, sum(毛利) 上月 group by 平台 order by 毛利 desc", "sql", IO,
      by("platform_name", "gross_profit", order=DESC), "上月"),
    C("top5 渠道SKU by 销量 近30天", "sql", IO, top("sell_sku", "order_qty", 5), "近30天"),
    C("where 平台=TikTok sum 订单量 上周", "sql", IO, where(S_ORDERS, TIKTOK), "上周"),
    C("sum(广告费) group by 部门 上个月", "sql", IO, by("dept_name", "advertising_fee"), "上月"),
    C("销售额 by 周 上个月", "sql", IO, by("week_id"), "上月"),
    C("count 订单量 where 国家 in (德国,英国) 上个月 group by 国家", "sql", IO,
      among("country_name", ["德国", "英国"], "orders"), "上月"),
    C("销量 where 品牌 != 北岸 上月", "sql", IO, where(S_QTY, "brand_name NOT IN ('北岸')"), "上月"),
    C("bottom 3 销售小组 按毛利 上个月", "sql", IO, top("team_name", "gross_profit", 3, desc=False), "上月"),
    C("销售额,毛利,订单量 上月 汇总", "sql", IO, metrics("price", "gross_profit", "orders"), "上月"),
    C("group by 开发 sum 销量 Q4", "sql", "O", by("develop_username", "order_qty"), "Q4"),
    C("毛利率 by 品牌 上个月 order by 毛利率 asc", "sql", "O", ratio(MARGIN, "brand_name", order=ASC), "上月"),
    C("ad_spend, clicks by campaign 上周", "sql", "A",
      "SELECT campaign_name, SUM(ad_spend) AS ad_spend, SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}"
      " GROUP BY campaign_name", "上周"),
    C("acos group by 国家 近30天", "sql", "A", ratio(ACOS, "country_name"), "近30天"),
    C("cpc by 广告组 上月 top 3", "sql", "A", ratio(CPC, "ad_group_name", order=DESC) + " LIMIT 3", "上月"),
    C("销售额 where 日期 between 12-01 and 12-15 group by 平台", "sql", IO, by("platform_name"), "12-01..12-15"),
    C("sum 销售额 where 部门 in 一部,二部 group by 部门,国家 上个月", "sql", IO,
      "SELECT dept_name, country_name, SUM(price) AS price FROM {t} WHERE {d} AND {w}"
      " AND dept_name IN ('一部', '二部') GROUP BY dept_name, country_name", "上月"),
    C("可售库存 group by 仓库 最新", "sql", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("订单量 按日 上月 order by 订单量 desc limit 1", "sql", IO, top("date_id", "orders", 1), "上月"),
    C("销售额 by 币种 原币 上个月", "sql", "O", by("currency", "price_original"), "上月"),
    C("毛利 ytd", "sql", IO, S_PROFIT, "今年"),
    C("销售额 mtd by 平台 excl Temu", "sql", IO, by("platform_name", where=" AND platform_name NOT IN ('Temu')"),
      "本月"),
    C("select * from 订单表 limit 100", "sql"),
    C("avg 客单价 by 国家 上月", "sql"),
    C("sum 销售额 having sum(销售额) > 100000 group by 渠道", "sql"),
    C("roas by campaign 上周", "sql"),
    C("group by 仓库", "sql"),

    # ---------------------------------------------------------------- a logistics coordinator
    C("各仓库现在的在途库存", "logi", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
    C("美西FBA仓可售库存多少", "logi", "V", snap("available_qty", condition="warehouse_name = '美西FBA仓'"), "当前快照"),
    C("ED-2001 还有多少货在路上", "logi", "V", snap("inbound_qty", condition="ed_sku = 'ED-2001'"), "当前快照"),
    C("每个国家的可售库存和在途", "logi", "V",
      "SELECT country_name, SUM(available_qty) AS available_qty, SUM(inbound_qty) AS inbound_qty FROM {t}"
      " WHERE {d} AND date_id = '{e}' GROUP BY country_name", "当前快照"),
    C("各公司SKU的库存周转天数", "logi", "V", snap_ratio(TURNOVER, "ed_sku"), "当前快照"),
    C("周转天数最长的3个公司SKU", "logi", "V", snap_ratio(TURNOVER, "ed_sku", order=DESC, limit=" LIMIT 3"),
      "当前快照"),
    C("德国仓的库存还能卖几天", "logi", "V", snap_ratio(TURNOVER, condition="warehouse_name = '德国FBA仓'"),
      "当前快照"),
    C("上个月月底那天每个仓可售多少", "logi", "V", snap("available_qty", "warehouse_name"), "上月"),
    C("上周日英国FBA仓的在途库存", "logi", "V", snap("inbound_qty", condition="warehouse_name = '英国FBA仓'"), "上周日"),
    C("PMC-20 物控编码下的可售库存", "logi", "V", snap("available_qty", condition="pmc_code = 'PMC-20'"), "当前快照"),
    C("按物控编码看在途", "logi", "V", snap("inbound_qty", "pmc_code"), "当前快照"),
    C("美国以外各仓的可售库存", "logi", "V",
      snap("available_qty", "warehouse_name", condition="country_name NOT IN ('美国')"), "当前快照"),
    C("哪5个公司SKU可售库存最少，怕断货", "logi", "V", snap("available_qty", "ed_sku", order=ASC, limit=" LIMIT 5"), "当前快照"),
    C("日本FBA仓、德国FBA仓可售库存分别多少", "logi", "V",
      snap("available_qty", "warehouse_name", condition="warehouse_name IN ('日本FBA仓', '德国FBA仓')"), "当前快照"),
    C("昨天整体的库存周转天数", "logi", "V", snap_ratio(TURNOVER), "昨天"),
    C("ED-4002 在各仓的可售", "logi", "V", snap("available_qty", "warehouse_name", condition="ed_sku = 'ED-4002'"),
      "当前快照"),
    C("加拿大现有库存能撑多久", "logi", "V", snap_ratio(TURNOVER, condition=CA), "当前快照"),
    C("11月30号那天各国家在途", "logi", "V", snap("inbound_qty", "country_name"), "11-30..11-30"),
    C("一部的可售库存按仓库", "logi", "V", snap("available_qty", "warehouse_name", condition="dept_name = '一部'"),
      "当前快照"),
    C("上个月各渠道SKU卖了多少件，备货要用", "logi", IO, by("sell_sku", "order_qty"), "上月"),
    C("法国仓的库存", "logi"),
    C("头程运费上个月花了多少", "logi"),
    C("入库签收了多少箱", "logi"),
    C("库龄在120天以上的公司SKU列一下", "logi"),
    C("可售库存低于1000的仓库", "logi"),

    # ---------------------------------------------------------------- a customer-service lead, about orders
    C("昨天一共来了多少单", "cs", IO, S_ORDERS, "昨天"),
    C("前天各平台的订单量", "cs", IO, by("platform_name", "orders"), "前天"),
    C("上周每天的订单数", "cs", IO, by("date_id", "orders"), "上周"),
    C("上个月哪一天订单最多", "cs", IO, top("date_id", "orders", 1), "上月"),
    C("HX-US-01-2001 近90天出了几单", "cs", IO, where(S_ORDERS, "sell_sku = 'HX-US-01-2001'"), "近90天"),
    C("TikTok上周末的订单量", "cs", IO, where(S_ORDERS, TIKTOK), "上周末"),
    C("各渠道昨天的订单，少的排前面", "cs", IO, by("channel_name", "orders", order=ASC), "昨天"),
    C("Walmart近14天的订单量按国家", "cs", IO, by("country_name", "orders", where=cond(WALMART)), "近14天"),
    C("上个月订单量和销量各是多少", "cs", IO, metrics("orders", "order_qty"), "上月"),
    C("上周一到上周三的订单", "cs", IO, S_ORDERS, "上周一..上周三"),
    C("上周英国站有几单", "cs", IO, where(S_ORDERS, UK), "上周"),
    C("上个月订单最少的3个渠道", "cs", IO, top("channel_name", "orders", 3, desc=False), "上月"),
    C("二部上周的订单量", "cs", IO, where(S_ORDERS, "dept_name = '二部'"), "上周"),
    C("近3天不含今天的订单量", "cs", IO, S_ORDERS, "近3天..昨天"),
    C("大前天的订单", "cs", IO, S_ORDERS, "大前天"),
    C("Temu 这个月到昨天为止多少单", "cs", IO, where(S_ORDERS, TEMU), "本月..昨天"),
    C("各销售小组上周的订单量", "cs", IO, by("team_name", "orders"), "上周"),
    C("上周亚马逊VC的订单", "cs", IO, where(S_ORDERS, "platform_name = 'Amazon-VC'"), "上周"),
    C("李娜上个月经手的订单量", "cs", "O", where(S_ORDERS, "team_username = '李娜'"), "上月"),
    C("圣诞那天的订单量", "cs", IO, S_ORDERS, "12-25..12-25"),
    C("订单号 113-2291 发货了没", "cs"),
    C("上周有多少退款单", "cs"),
    C("客诉率最近怎么样", "cs"),
    C("差评订单有哪些", "cs"),
    C("昨天取消的订单多少", "cs"),

    # ---------------------------------------------------------------- a CFO, in English
    C("What was total revenue last month?", "cfo", IO, S_PRICE, "上月"),
    C("Gross profit by department for Q3", "cfo", IO, by("dept_name", "gross_profit"), "Q3"),
    C("Revenue YTD in USD", "cfo", IO, money(USD), "今年"),
    C("Gross margin last quarter", "cfo", "O", ratio(MARGIN), "上季度"),
    C("Top 3 brands by gross profit last month", "cfo", IO, top("brand_name", "gross_profit", 3), "上月"),
    C("Ad spend month to date", "cfo", "IOA", win="本月", **ad()),
    C("Revenue by platform over the last 30 days, highest first", "cfo", IO, by("platform_name", order=DESC), "近30天"),
    C("Germany revenue last month in euros", "cfo", IO, money(EUR, condition=DE), "上月"),
    C("UK sales last month in pounds", "cfo", IO, money(GBP, condition=UK), "上月"),
    C("Revenue and gross profit by country, last quarter", "cfo", IO,
      "SELECT country_name, SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " GROUP BY country_name", "上季度"),
    C("Orders last week compared with the week before", "cfo", IO, S_ORDERS, "上周"),
    C("What did we spend on advertising in November?", "cfo", "IOA", win="11月", **ad()),
    C("Gross profit excluding Temu, last month", "cfo", IO, where(S_PROFIT, "platform_name NOT IN ('Temu')"), "上月"),
    C("Revenue for Thanksgiving week", "cfo", IO, S_PRICE, "感恩节那周"),
    C("Monthly revenue September through November", "cfo", IO, by("month_id"), "9月..11月"),
    C("Lowest margin brand last month", "cfo", "O", ratio(MARGIN, "brand_name", order=ASC) + " LIMIT 1", "上月"),
    C("Revenue by sales team last month, both in CNY and USD", "cfo", IO, money("{rate}", dim="team_name"), "上月"),
    C("Units sold yesterday", "cfo", IO, S_QTY, "昨天"),
    C("Walmart vs TikTok revenue last month", "cfo", IO, among("platform_name", ["Walmart", "TikTok"]), "上月"),
    C("Gross profit by platform this quarter so far", "cfo", IO, by("platform_name", "gross_profit"), "本季度"),
    C("ACOS by country last month", "cfo", "A", ratio(ACOS, "country_name"), "上月"),
    C("What was our net profit last month?", "cfo"),
    C("EBITDA for Q3", "cfo"),
    C("Return on ad spend by campaign", "cfo"),
    C("Revenue in France last quarter", "cfo"),
    C("Give me a quick read on the business", "cfo"),

    # ---------------------------------------------------------------- pinyin IME slips and Cantonese wording
    C("上个月的消售额是多少", "pinyin", IO, S_PRICE, "上月"),
    C("琴日卖咗几多钱", "pinyin", IO, S_PRICE, "昨天"),
    C("今个月各平台嘅毛利", "pinyin", IO, by("platform_name", "gross_profit"), "本月"),
    C("上个礼拜每个国家卖咗几多件", "pinyin", IO, by("country_name", "order_qty"), "上周"),
    C("边个品牌上个月最好卖（销售额）", "pinyin", IO, top("brand_name", "price", 1), "上月"),
    C("德国战上个月的定单量", "pinyin", IO, where(S_ORDERS, DE), "上月"),
    C("上个月各品派的毛立", "pinyin", IO, by("brand_name", "gross_profit"), "上月"),
    C("睇下上个月Walmart嘅销售额", "pinyin", IO, where(S_PRICE, WALMART), "上月"),
    C("前日美国站出咗几多单", "pinyin", IO, where(S_ORDERS, US), "前天"),
    C("唔该帮我拉下上周各渠道销量", "pinyin", IO, by("channel_name", "order_qty"), "上周"),
    C("上个月毛利律按品牌", "pinyin", "O", ratio(MARGIN, "brand_name"), "上月"),
    C("近七天的广告废", "pinyin", "IOA", win="近7天", **ad()),
    C("上个月各不门的销售额", "pinyin", IO, by("dept_name"), "上月"),
    C("上个礼拜TikTok卖咗几多钱", "pinyin", IO, where(S_PRICE, TIKTOK), "上周"),
    C("呢个月星遥嘅销量", "pinyin", IO, where(S_QTY, STAR), "本月"),
    C("上个月英国站嘅销售额，用英镑", "pinyin", IO, money(GBP, condition=UK), "上月"),
    C("上个月销售小租排名，按销售额", "pinyin", IO, by("team_name", order=DESC), "上月"),
    C("各仓库嘅在途库存", "pinyin", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
    C("十一月份柯洛森嘅毛利", "pinyin", IO, where(S_PROFIT, KLS), "11月"),
    C("上个月Temu除外嘅销售额", "pinyin", IO, where(S_PRICE, "platform_name NOT IN ('Temu')"), "上月"),
    C("上个月边个渠道卖得最差（销量）", "pinyin", IO, top("channel_name", "order_qty", 1, desc=False), "上月"),
    C("上个月日本站嘅广告化费", "pinyin", "IOA", win="上月", **ad(JP)),
    C("上个月法国站卖咗几多", "pinyin"),
    C("上个月嘅转化律", "pinyin"),
    C("点睇下个数", "pinyin"),

    # ---------------------------------------------------------------- more of each voice: time words and mixes
    C("星遥上上周的销售额", "brand", IO, where(S_PRICE, STAR), "上上周"),
    C("柯洛森今年以来的毛利，截至昨天", "brand", IO, where(S_PROFIT, KLS), "今年..昨天"),
    C("北岸上个月上旬的销量", "brand", IO, where(S_QTY, NORTH), "上月上旬"),
    C("Aurora 上个月按周的销售额", "brand", IO, by("week_id", where=cond(AURORA)), "上月"),
    C("七夕当天各品牌的销售额", "promo", IO, by("brand_name"), "七夕"),
    C("万圣节前一周（10月24到30号）的广告费", "promo", "IOA", win="10-24..10-30", **ad()),
    C("上个月中旬有活动，看下那十天的销售额", "promo", IO, S_PRICE, "上月中旬"),
    C("劳工节那天美国的订单量", "promo", IO, where(S_ORDERS, US), "劳工节"),
    C("日本站上周每天销售额，用日元", "jpca", IO, money(JPY, dim="date_id", condition=JP), "上周"),
    C("加拿大本季度到现在的订单量", "jpca", IO, where(S_ORDERS, CA), "本季度"),
    C("日本站近14天各渠道SKU的销量，前五", "jpca", IO, top("sell_sku", "order_qty", 5, condition=JP), "近14天"),
    C("CA 站10月中旬的销售额", "jpca", IO, where(S_PRICE, CA), "10月中旬"),
    C("订单量 by 平台 上周一..上周五", "sql", IO, by("platform_name", "orders"), "上周一..上周五"),
    C("sum 毛利 q3 where 国家=美国 group by 渠道", "sql", IO, by("channel_name", "gross_profit", where=cond(US)), "Q3"),
    C("销售额 近90天 group by 月份", "sql", IO, by("month_id"), "近90天"),
    C("impressions sum 上个月 where asin = B07WRJQLPQ", "sql", "A",
      total("impressions", "asin = 'B07WRJQLPQ'"), "上月"),
    C("上个月各国家的在途，月底那天", "logi", "V", snap("inbound_qty", "country_name"), "上月"),
    C("10月最后一天各仓可售", "logi", "V", snap("available_qty", "warehouse_name"), "10-31..10-31"),
    C("日本仓和加拿大仓的周转天数分别是多少", "logi", "V",
      snap_ratio(TURNOVER, "warehouse_name", condition="warehouse_name IN ('日本FBA仓', '加拿大FBA仓')"), "当前快照"),
    C("近一周各平台订单量", "cs", IO, by("platform_name", "orders"), "近7天"),
    C("12月1号到今天的订单量", "cs", IO, S_ORDERS, "12-01..今天"),
    C("最近单量正常吗", "cs"),
    C("Gross profit for the first ten days of last month", "cfo", IO, S_PROFIT, "上月上旬"),
    C("Revenue on Christmas Day by country", "cfo", IO, by("country_name"), "12-25..12-25"),
    C("Black Friday revenue by platform", "cfo", IO, by("platform_name"), "黑五"),
    C("Revenue over the past 7 days excluding today", "cfo", IO, S_PRICE, "近7天..昨天"),
    C("Sales the day before yesterday, Amazon VC only", "cfo", IO,
      where(S_PRICE, "platform_name = 'Amazon-VC'"), "前天"),
    C("上个月唔计Walmart同Temu嘅毛利", "pinyin", IO, where(S_PROFIT, "platform_name NOT IN ('Walmart', 'Temu')"), "上月"),
    C("琴日各国家嘅销售额，由高到低", "pinyin", IO, by("country_name", order=DESC), "昨天"),
    C("Aurora上个月卖得咋样", "brand"),
    C("毛利率低于20%的品牌", "brand"),
    C("上次大促的效果怎么样", "promo"),
    C("各渠道销售额环比下降超过10%的有哪些", "promo"),
    C("日元汇率现在多少", "jpca"),
    C("cpm group by 国家 上月", "sql"),
    C("ED-9999 的可售库存", "logi"),
    C("平均每单几件", "cs"),
    C("Ad spend as a percentage of revenue by brand", "cfo"),
    C("Shein上个月卖咗几多", "pinyin"),
    C("上个月张伟嘅销售额", "pinyin", "O", where(S_PRICE, "team_username = '张伟'"), "上月"),
]

# The clear questions still asked back, each with what it stumbles on.
NEEDLESS_ASKS = {
    '上个月日本广告各广告活动花费，按日元': '「广告」 is not read',
}

# The wrong answers this set found on the build it was measured on, not mended
# yet, each with its cause.
WRONG_ANSWERS = {
}

DAYS6 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout6_cases", days, folder)


if __name__ == "__main__":
    main("heldout6_cases", DAYS6)
