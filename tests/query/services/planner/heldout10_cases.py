"""A tenth held-out set: questions written after the planner's work by
someone who read neither its code nor the other sets, in eight voices
spread evenly: a category manager at a consumer-electronics seller writing
crisp work chat, a Shanghai seller writing Wu-flavoured Mandarin, a
BI-dashboard operator speaking in dashboard terms, a Fujian seller writing
Minnan-flavoured Mandarin, a hurried typist using pinyin initials beside
normal words, a person writing bullet notes and to-do items, a terse
commander, and a brand-side partner asking about its brands in the third
person. The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; {rate} for a question asked in several currencies); a
question without SQL (a value that does not exist, a metric the catalogue
has no field for, a condition on an aggregated metric, a vague or
two-way question) must come back asked. Kinds: t total, b breakdown,
n top/bottom N or order, x exclusion, m several values or metrics,
$ currency, c comparison, s snapshot, w a time word of its own, a asked.

    python3 heldout10_cases.py            # the table at its reference days
    python3 heldout10_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import (ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, among, cross, main, ratio, run_set,
                           snap, top, total)
from journey_cases import C, EUR, JPY, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by

IO = "IO"
IOA = "IOA"
US, DE, JP, UK, CA = ("country_name = '美国'", "country_name = '德国'", "country_name = '日本'",
                      "country_name = '英国'", "country_name = '加拿大'")


def ad(condition="", dim=None):
    """Ad spend as each dataset names it: 广告费 on I and O, 广告花费 on A."""
    if dim:
        extra = f" AND {condition}" if condition else ""
        return dict(sql=by(dim, "advertising_fee", where=extra), A=by(dim, "ad_spend", where=extra))
    return dict(sql=total("advertising_fee", condition), A=total("ad_spend", condition))


def multi(dim, *names, condition=""):
    """Several metrics, overall (dim None) or by dim."""
    cols = ", ".join(f"SUM({n}) AS {n}" for n in names)
    extra = f" AND {condition}" if condition else ""
    if dim:
        return f"SELECT {dim}, {cols} FROM {{t}} WHERE {{d}} AND {{w}}{extra} GROUP BY {dim}"
    return f"SELECT {cols} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def cur(metric, rate, dim=None, condition=""):
    extra = f" AND {condition}" if condition else ""
    if dim:
        return f"SELECT {dim}, SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra} GROUP BY {dim}"
    return f"SELECT SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def w(condition, metric="price"):
    return total(metric, condition)


DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"

CASES = [
    # ---- a category manager at a consumer-electronics seller: crisp work chat
    C("拉一下上周各平台的销售额", "b", IO, by("platform_name"), "上周"),
    C("对一下上月毛利，按部门出个数", "b", IO, by("dept_name", "gross_profit"), "上月"),
    C("给个数：近7天美国站销量", "t", IO, w(US, "order_qty"), "近7天"),
    C("出个数，MTD Amazon-SC的GMV", "t", IO, w("platform_name = 'Amazon-SC'"), "本月"),
    C("拉一下上周销量top3的渠道", "n", IO, top("channel_name", "order_qty", 3), "上周"),
    C("对一下Q3各品牌的销售额", "b", IO, by("brand_name"), "Q3"),
    C("拉个数，上月德国和英国各自的销量", "m", IO, among("country_name", ["德国", "英国"], "order_qty"), "上月"),
    C("出个数：昨天订单量", "t", IO, S_ORDERS, "昨天"),
    C("拉一下SP-蓝牙耳机-自动这个活动近30天的花费", "t", "A",
      total("ad_spend", "campaign_name = 'SP-蓝牙耳机-自动'"), "近30天"),
    C("对一下近30天各广告活动的ACOS", "b", "A", ratio(ACOS, "campaign_name"), "近30天"),
    C("给个数 上月毛利率", "t", "O", ratio(MARGIN), "上月"),
    C("拉一下上月除Temu外各平台销售额", "x", IO, by("platform_name", where=" AND platform_name != 'Temu'"), "上月"),
    C("耳机品类上月卖了多少，出个数", "a"),
    C("拉一下上周的转化率", "a"),
    C("出个数：上月各渠道销售额从高到低", "n", IO, by("channel_name", order=DESC), "上月"),
    C("拉一下近14天每天的订单量", "b", IO, by("date_id", "orders"), "近14天"),
    C("给个数，上个月的点击率", "a"),
    C("拉下上季度日本站的销售额，用日元", "$", IO, cur("price", JPY, condition=JP), "上季度"),
    C("对一下上月HX-US-01和HX-US-02的销售额", "m", IO, among("channel_name", ["HX-US-01", "HX-US-02"]), "上月"),
    C("出个数 11月 各国家毛利", "b", IO, by("country_name", "gross_profit"), "11月"),
    C("拉一下上周广告费，按国家拆", "b", IOA, win="上周", **ad(dim="country_name")),
    C("毛利超过5万的渠道拉出来", "a"),
    C("拉一下本月到昨天的销量", "w", IO, S_QTY, "本月..昨天"),
    C("拉一下上周退款金额", "a"),
    # 卖得最好 orders by 销售额, disclosed, as the other sets read it
    C("上周卖得最好的国家拉一下", "a", IO, top("country_name", "price", 1), "上周"),
    C("上月哪个品类卖得好，出个数", "a"),
    C("last week GMV 拉一下，按国家", "b", IO, by("country_name"), "上周"),
    C("对一下YTD的毛利", "t", IO, S_PROFIT, "今年"),
    C("拉一下上周工作日的销售额", "w", IO, S_PRICE, "上周工作日"),
    C("出个数：近30天销售额和毛利", "m", IO, multi(None, "price", "gross_profit"), "近30天"),

    # ---- a Shanghai seller writing Wu-flavoured Mandarin
    C("上个礼拜销售额多少啦，报给我听听伐", "t", IO, S_PRICE, "上周"),
    C("上个号头毛利各个部门分开来看看", "b", IO, by("dept_name", "gross_profit"), "上月"),
    C("美国那边近30天卖了交关多，销量到底多少", "t", IO, w(US, "order_qty"), "近30天"),
    C("昨日订单量哪能介少啊，查查看", "t", IO, S_ORDERS, "昨天"),
    C("迭个辰光可售库存还有多少", "s", "V", snap("available_qty"), "当前快照"),
    C("上个月星遥牌子销售额有多少伐", "t", IO, w("brand_name = '星遥'"), "上月"),
    C("各国家上个礼拜销量排排看，从高到低", "n", IO, by("country_name", "order_qty", order=DESC), "上周"),
    C("今年到现在毛利一共多少", "t", IO, S_PROFIT, "今年"),
    C("上个号头日本卖了多少销售额", "t", IO, w(JP), "上月"),
    C("上上个号头销售额多少", "t", IO, S_PRICE, "上上月"),
    C("近一个礼拜每日销量拉出来看看伐", "b", IO, by("date_id", "order_qty"), "近7天"),
    C("各个仓库在途的货老多的，现在到底有多少", "s", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
    C("十一月份亚马逊卖了多少销售额", "t", IO, w(AMAZON), "11月"),
    C("上个礼拜除脱美国以外的销售额", "x", IO, w("country_name != '美国'"), "上周"),
    C("双十一那天销售额交关多伐", "w", IO, S_PRICE, "11-11..11-11"),
    C("法国站上个号头销售额哪能", "a"),
    C("客单价上个礼拜是多少", "a"),
    C("上个礼拜哪个平台销售额最高", "n", IO, top("platform_name", "price", 1), "上周"),
    C("冬至到今朝销售额多少", "w", IO, S_PRICE, "冬至..今天"),
    C("上个号头北岸同柯洛森两个牌子各卖了多少销售额", "m", IO, among("brand_name", ["北岸", "柯洛森"]), "上月"),
    C("近两个礼拜广告费用掉多少", "t", IOA, win="近14天", **ad()),
    C("数据哪能样啦", "a"),
    C("上个礼拜Shopee卖了多少销售额", "a"),
    C("销量老高的渠道有哪些", "a"),
    C("德国上礼拜毛利多少", "t", IO, w(DE, "gross_profit"), "上周"),
    C("圣诞节那天销售额多少", "w", IO, S_PRICE, "12-25..12-25"),
    C("上个号头老好的，销量多少啦", "t", IO, S_QTY, "上月"),
    C("前日子销售额查查看伐", "t", IO, S_PRICE, "前天"),
    C("上个礼拜TikTok同Walmart两家各卖脱多少件", "m", IO, among("platform_name", ["TikTok", "Walmart"], "order_qty"),
      "上周"),

    # ---- a BI-dashboard operator
    C("上周销售额按平台维度拆解一下", "b", IO, by("platform_name"), "上周"),
    C("近30天毛利下钻到销售小组", "b", IO, by("team_name", "gross_profit"), "近30天"),
    C("口径：订单量，维度：国家，时间：上月", "b", IO, by("country_name", "orders"), "上月"),
    C("筛一下品牌=Aurora，看上周销量", "t", IO, w("brand_name = 'Aurora'", "order_qty"), "上周"),
    C("切片：平台=TikTok，指标：销售额，近7天", "t", IO, w("platform_name = 'TikTok'"), "近7天"),
    C("上月销售额按部门、国家两个维度交叉", "b", IO, cross(["dept_name", "country_name"]), "上月"),
    C("看板里的ACOS，上周，按国家下钻", "b", "A", ratio(ACOS, "country_name"), "上周"),
    C("CPC口径，近14天，整体", "t", "A", ratio(CPC), "近14天"),
    C("毛利率按品牌拆解，上月", "b", "O", ratio(MARGIN, "brand_name"), "上月"),
    C("库存周转天数按仓库维度，最新快照", "s", "V", ratio(TURNOVER, "warehouse_name", snapshot=True), "当前快照"),
    C("曝光量、点击量两个指标，上周，按广告活动切片", "m", "A", multi("campaign_name", "impressions", "clicks"), "上周"),
    C("上月销售额，筛掉十二部", "x", IO, w("dept_name != '十二部'"), "上月"),
    C("下钻到渠道SKU：上月HX-JP-01的销量", "b", IO,
      by("sell_sku", "order_qty", where=" AND channel_name = 'HX-JP-01'"), "上月"),
    C("按周维度看上月销售额趋势", "b", IO, by("week_id"), "上月"),
    C("看板口径下的GMV，本季度", "t", IO, S_PRICE, "本季度"),
    C("转化率看板，上周，按广告组", "a"),
    C("ROAS按活动维度拆一下", "a"),
    C("维度：开发，指标：销售额，时间：上月", "b", "O", by("develop_username"), "上月"),
    C("维度：销售人员；指标：毛利；切片：美国；时间：近30天", "b", "O",
      by("team_username", "gross_profit", where=f" AND {US}"), "近30天"),
    C("原币销售额按币种拆解，上月", "b", "O", by("currency", "price_original"), "上月"),
    C("切片 国家=美国,加拿大，指标 销量，上周", "m", IO, among("country_name", ["美国", "加拿大"], "order_qty"), "上周"),
    C("下钻一下", "a"),
    C("看板上的加购率，上周", "a"),
    C("上月各平台表现，看板拆一下", "a"),
    C("毛利率低于10%的品牌，上月，切片", "a"),
    C("上月销售额环比，看板口径", "c", IO, S_PRICE, "上月"),
    C("按日维度拆解上周广告花费", "b", IOA, win="上周", **ad(dim="date_id")),
    C("看板筛一下公司SKU维度，上月销量", "b", "O", by("ed_sku", "order_qty"), "上月"),
    C("上上周一到昨天的销售额，按平台切片", "w", IO, by("platform_name"), "上上周一..昨天"),
    C("销售额按月份维度，今年", "b", IO, by("month_id"), "今年"),
    C("漏斗看板，近7天", "a"),

    # ---- a Fujian seller writing Minnan-flavoured Mandarin
    C("上个月美国有卖多少件", "t", IO, w(US, "order_qty"), "上月"),
    C("昨天有没有卖到钱，销售额多少", "t", IO, S_PRICE, "昨天"),
    C("歹势，麻烦查一下上周毛利", "t", IO, S_PROFIT, "上周"),
    C("阮厝边的人问，十二部上个月有卖多少钱", "t", IO, w("dept_name = '十二部'"), "上月"),
    C("TikTok近7天有没有订单，订单量多少", "t", IO, w("platform_name = 'TikTok'", "orders"), "近7天"),
    C("上礼拜日本有卖多少钱", "t", IO, w(JP), "上周"),
    C("歹势喔，各国家上个月毛利帮我列一下", "b", IO, by("country_name", "gross_profit"), "上月"),
    C("Walmart这个月有卖多少钱", "t", IO, w("platform_name = 'Walmart'"), "本月"),
    C("加拿大FBA仓现在有没有货，可售库存多少", "s", "V",
      snap("available_qty", condition="warehouse_name = '加拿大FBA仓'"), "当前快照"),
    C("前天有卖几单", "t", IO, S_ORDERS, "前天"),
    C("上个月哪三个渠道有卖最多钱", "n", IO, top("channel_name", "price", 3), "上月"),
    C("歹势，上周各平台有卖几件", "b", IO, by("platform_name", "order_qty"), "上周"),
    C("中秋那天有卖多少钱", "w", IO, S_PRICE, "中秋"),
    C("近30天除了Temu，其他平台加起来有卖多少钱", "x", IO, w("platform_name != 'Temu'"), "近30天"),
    C("星遥和北岸上个月各有卖多少件", "m", IO, among("brand_name", ["星遥", "北岸"], "order_qty"), "上月"),
    C("虾皮上个月有卖多少钱", "a"),
    C("厝里人问退货率多少", "a"),
    C("上个月销售额有没有比去年同期多", "c", IO, S_PRICE, "上月"),
    C("国庆那几天有卖多少钱", "w", IO, S_PRICE, "10-01..10-07"),
    C("一部-A组上礼拜有卖多少件", "t", IO, w("team_name = '一部-A组'", "order_qty"), "上周"),
    C("今年到现在有赚多少，毛利啦", "t", IO, S_PROFIT, "今年"),
    C("歹势，帮我看看有没有", "a"),
    C("歹势，澳洲上个月有卖多少钱", "a"),
    C("厝里的店最近有赚没有", "a"),
    C("上上礼拜英国有卖多少钱", "t", IO, w(UK), "上上周"),
    C("感恩节那天美国有卖多少件", "w", IO, w(US, "order_qty"), "感恩节"),
    C("10月下旬有卖多少件", "w", IO, S_QTY, "10月下旬"),
    C("有没有卖到加拿大，上个月加拿大销售额多少", "t", IO, w(CA), "上月"),
    C("歹势，近30天三部的广告费有开多少", "t", IOA, win="近30天", **ad("dept_name = '三部'")),

    # ---- a hurried typist using pinyin initials beside normal words
    C("上周xse多少", "t", IO, S_PRICE, "上周"),
    C("上月各国家的xl", "b", IO, by("country_name", "order_qty"), "上月"),
    C("昨天dd量多少", "t", IO, S_ORDERS, "昨天"),
    C("可售kc现在多少", "s", "V", snap("available_qty"), "当前快照"),
    C("近7天gmv按平台", "b", IO, by("platform_name"), "近7天"),
    C("上月ml按部门拆", "b", IO, by("dept_name", "gross_profit"), "上月"),
    C("上周gg费多少", "t", IOA, win="上周", **ad()),
    C("本月mll多少", "t", "O", ratio(MARGIN), "本月"),
    C("近30天xse top3渠道", "n", IO, top("channel_name", "price", 3), "近30天"),
    C("上月美国xl", "t", IO, w(US, "order_qty"), "上月"),
    C("各仓库在途kc，最新", "s", "V", snap("inbound_qty", "warehouse_name"), "当前快照"),
    C("上周acos按国家", "b", "A", ratio(ACOS, "country_name"), "上周"),
    C("上月xse同比", "c", IO, S_PRICE, "上月"),
    C("今年xse总计", "t", IO, S_PRICE, "今年"),
    C("上周TikTok dd数", "t", IO, w("platform_name = 'TikTok'", "orders"), "上周"),
    C("近14天每天xl", "b", IO, by("date_id", "order_qty"), "近14天"),
    C("上月xse换算成美元", "$", IO, cur("price", USD), "上月"),
    C("上周zhl多少", "a"),
    C("上月kdj多少", "a"),
    C("上周星遥xse", "t", IO, w("brand_name = '星遥'"), "上周"),
    C("近30天xse不含Walmart", "x", IO, w("platform_name != 'Walmart'"), "近30天"),
    C("上周各小组xl", "b", IO, by("team_name", "order_qty"), "上周"),
    C("上季度ml", "t", IO, S_PROFIT, "上季度"),
    C("上周cpc", "t", "A", ratio(CPC), "上周"),
    C("xse大于1w的国家", "a"),
    C("上周roi多少", "a"),
    C("上月ltv多少", "a"),
    C("12月上旬xse", "w", IO, S_PRICE, "12月上旬"),
    C("上周末xl", "w", IO, S_QTY, "上周末"),
    C("近7天xse，不含今天", "w", IO, S_PRICE, "近7天..昨天"),

    # ---- bullet notes and to-do items
    C("- 上月\n- 销售额\n- 按国家", "b", IO, by("country_name"), "上月"),
    C("- 上周 / 销量 / 按平台", "b", IO, by("platform_name", "order_qty"), "上周"),
    C("待办：1. 拉近30天毛利 2. 按品牌分", "b", IO, by("brand_name", "gross_profit"), "近30天"),
    C("- 昨天\n- 订单量", "t", IO, S_ORDERS, "昨天"),
    C("- 可售库存\n- 各仓库\n- 最新", "s", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("- 本月至今 GMV\n- 只看美国", "t", IO, w(US), "本月"),
    C("todo: 上周 ACOS / 按广告活动", "b", "A", ratio(ACOS, "campaign_name"), "上周"),
    C("- Q4\n- 毛利\n- 各部门", "b", IO, by("dept_name", "gross_profit"), "Q4"),
    C("- 上月\n- 销售额\n- 剔除Temu", "x", IO, w("platform_name != 'Temu'"), "上月"),
    C("- 近7天\n- 广告花费\n- 按国家", "b", IOA, win="近7天", **ad(dim="country_name")),
    C("• 上周 • 毛利率", "t", "O", ratio(MARGIN), "上周"),
    C("- 上上周\n- 销量\n- 德国、英国分开", "m", IO, among("country_name", ["德国", "英国"], "order_qty"), "上上周"),
    C("- 11月1日到11月15日\n- 销售额", "w", IO, S_PRICE, "11-01..11-15"),
    C("- 上周每天\n- 销售额", "b", IO, by("date_id"), "上周"),
    C("- 9月\n- 销量\n- 按渠道", "b", IO, by("channel_name", "order_qty"), "9月"),
    C("- 转化率\n- 上周", "a"),
    C("- 销售额\n- 按某个维度", "a"),
    C("- 上月\n- 销售额前5的渠道SKU", "n", IO, top("sell_sku", "price", 5), "上月"),
    C("- 开发\n- 上月销量", "b", "O", by("develop_username", "order_qty"), "上月"),
    C("- 近30天\n- 曝光量、点击量", "m", "A", multi(None, "impressions", "clicks"), "近30天"),
    C("- 上周\n- 销售额\n- 用欧元", "$", IO, cur("price", EUR), "上周"),
    C("- 上周一\n- 销量", "w", IO, S_QTY, "上周一"),
    C("- 黑五到网一\n- 销售额\n- 按平台", "w", IO, by("platform_name"), "黑五..网一"),
    C("- 近30天\n- 毛利\n- 按品牌\n- 不看星遥", "x", IO,
      by("brand_name", "gross_profit", where=" AND brand_name != '星遥'"), "近30天"),
    C("- 上月上半月\n- 订单量", "w", IO, S_ORDERS, "上月上半月"),
    C("- 上月\n- 销售额\n- 美元、欧元各一列", "$", IO, cur("price", "{rate}"), "上月"),
    C("- 复购率\n- 上月\n- 按平台", "a"),
    C("- 上月\n- 毛利率超过20%的渠道", "a"),
    C("- 五部\n- 上月销售额", "a"),
    C("1) 上月 2) 广告订单量 3) 按国家", "b", "A", by("country_name", "ad_orders"), "上月"),

    # ---- a terse commander
    C("速报昨日销售额", "t", IO, S_PRICE, "昨天"),
    C("上周各部门销量，报上来", "b", IO, by("dept_name", "order_qty"), "上周"),
    C("立即统计本月毛利", "t", IO, S_PROFIT, "本月"),
    C("汇总上报上月各国家销售额", "b", IO, by("country_name"), "上月"),
    C("速报：近7天广告费", "t", IOA, win="近7天", **ad()),
    C("立即统计美国站上周订单量", "t", IO, w(US, "orders"), "上周"),
    C("报上来：可售库存，按国家", "s", "V", snap("available_qty", "country_name"), "当前快照"),
    C("速报上月销售额前三的品牌", "n", IO, top("brand_name", "price", 3), "上月"),
    C("汇总上报Q3各平台毛利", "b", IO, by("platform_name", "gross_profit"), "Q3"),
    C("立即统计上周ACOS", "t", "A", ratio(ACOS), "上周"),
    C("速报前天销量", "t", IO, S_QTY, "前天"),
    C("上月亚马逊销售额，立即上报", "t", IO, w(AMAZON), "上月"),
    C("汇总本年度销售额", "t", IO, S_PRICE, "今年"),
    C("速报上周除日本外各国销量", "x", IO, by("country_name", "order_qty", where=" AND country_name != '日本'"), "上周"),
    C("立即统计昨日各仓在途库存", "s", "V", snap("inbound_qty", "warehouse_name"), "昨天"),
    C("报上来：上月毛利最低的两个部门", "n", IO, top("dept_name", "gross_profit", 2, desc=False), "上月"),
    C("速报复购率", "a"),
    C("立即统计重点渠道销售额", "a"),
    C("速报上周二销售额", "w", IO, S_PRICE, "上周二"),
    C("汇总上报十二部、二部上月毛利", "m", IO, among("dept_name", ["十二部", "二部"], "gross_profit"), "上月"),
    C("立即统计上月点击量，按国家", "b", "A", by("country_name", "clicks"), "上月"),
    C("速报近30天销售额，换算欧元", "$", IO, cur("price", EUR), "近30天"),
    C("报上来：上周CPC", "t", "A", ratio(CPC), "上周"),
    C("速报UV", "a"),
    C("速报美东仓可售库存", "a"),
    C("美国德国哪个好，速报", "a"),
    C("立即统计上月退货数量", "a"),
    C("速报上周末销售额", "w", IO, S_PRICE, "上周末"),
    C("立即统计上月下半月销量", "w", IO, S_QTY, "上月下半月"),
    C("速报：上周工作日订单量", "w", IO, S_ORDERS, "上周工作日"),
    C("报上来：上月各销售毛利", "b", "O", by("team_username", "gross_profit"), "上月"),
    C("立即汇总销售额高于平均的平台", "a"),

    # ---- a brand-side partner asking about its brands in the third person
    C("我们品牌方想了解一下，上个月北岸在贵司的销售额是多少", "t", IO, w("brand_name = '北岸'"), "上月"),
    C("贵司上季度Aurora的销量能否提供", "t", IO, w("brand_name = 'Aurora'", "order_qty"), "上季度"),
    C("我们品牌方想了解柯洛森近30天在各国家的销售额", "b", IO,
      by("country_name", where=" AND brand_name = '柯洛森'"), "近30天"),
    C("请贵司提供星遥品牌上月各平台的销量", "b", IO, by("platform_name", "order_qty", where=" AND brand_name = '星遥'"),
      "上月"),
    C("我们想了解北岸上周的毛利", "t", IO, w("brand_name = '北岸'", "gross_profit"), "上周"),
    C("贵司能否按月提供Aurora今年的销售额", "b", IO, by("month_id", where=" AND brand_name = 'Aurora'"), "今年"),
    C("我们品牌方关心柯洛森在美国上月的销量", "t", IO, w(f"brand_name = '柯洛森' AND {US}", "order_qty"), "上月"),
    C("请贵司提供各品牌上月的销售额和毛利", "m", IO, multi("brand_name", "price", "gross_profit"), "上月"),
    C("星遥上月在亚马逊上的销售额，请贵司帮忙统计", "t", IO, w(f"brand_name = '星遥' AND {AMAZON}"), "上月"),
    C("贵司方便提供北岸在德国近30天的订单量吗", "t", IO, w(f"brand_name = '北岸' AND {DE}", "orders"), "近30天"),
    C("我们品牌方想了解Aurora上个月的毛利率", "t", "O", ratio(MARGIN, condition="brand_name = 'Aurora'"), "上月"),
    C("请贵司提供星遥上月销售额，以美元计", "$", IO, cur("price", USD, condition="brand_name = '星遥'"), "上月"),
    C("贵司上月除星遥外其他品牌合计的销售额", "x", IO, w("brand_name != '星遥'"), "上月"),
    C("我们品牌方想了解北岸在贵司的退货率", "a"),
    C("贵司索尼品牌上月卖得如何", "a"),
    C("我们品牌方想看柯洛森上月每个渠道的销量", "b", IO,
      by("channel_name", "order_qty", where=" AND brand_name = '柯洛森'"), "上月"),
    C("请贵司提供Aurora在TikTok近30天的销售额", "t", IO,
      w("brand_name = 'Aurora' AND platform_name = 'TikTok'"), "近30天"),
    C("我们品牌方想了解星遥和北岸今年各自的销售额", "m", IO, among("brand_name", ["星遥", "北岸"]), "今年"),
    C("贵司能提供Aurora的市场份额吗", "a"),
    C("贵司Aurora在墨西哥站上月的销售额", "a"),
    C("我们品牌方想了解星遥的复购用户数", "a"),
    C("我们品牌方想了解，销售额过百万的品牌有哪些", "a"),
    C("贵司柯洛森品牌黑五那周的销售额", "w", IO, w("brand_name = '柯洛森'"), "黑五那周"),
    C("请贵司按销售小组提供北岸上月的销量", "b", IO, by("team_name", "order_qty", where=" AND brand_name = '北岸'"),
      "上月"),
    C("我们品牌方想了解星遥上月销售额的同比情况", "c", IO, w("brand_name = '星遥'"), "上月"),
    C("贵司各品牌上月销量从低到高排一下", "n", IO, by("brand_name", "order_qty", order=ASC), "上月"),
    C("我们品牌方想了解贵司今年以来各品牌的广告费", "b", IO, by("brand_name", "advertising_fee"), "今年"),
    C("贵司能否提供北岸近7天每天的销量", "b", IO, by("date_id", "order_qty", where=" AND brand_name = '北岸'"), "近7天"),
    C("我们品牌方想了解品牌表现", "a"),
    C("请贵司提供柯洛森上月除美国外的销售额", "x", IO, w(f"brand_name = '柯洛森' AND country_name != '美国'"), "上月"),
]


# The raw figure on the build it was written to judge, before anything was
# pinned (241 questions, 48 to be asked; right / asked (needless) / wrong / unjudged):
#   2026-12-27  88 / 149 (102) / 4 / 0
#   2026-12-28  88 / 149 (102) / 4 / 0
#   2026-11-27  85 / 149 (102) / 4 / 3
#   2027-01-02  88 / 149 (102) / 4 / 0
#   2028-02-29  88 / 149 (102) / 4 / 0

# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on.
NEEDLESS_ASKS = {
    '汇总上报十二部、二部上月毛利': '「上报」 is not read',
}

# The wrong answers this set found, not mended yet, each with its cause.
WRONG_ANSWERS = {
}

DAYS10 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout10_cases", days, folder)


if __name__ == "__main__":
    main("heldout10_cases", DAYS10)
