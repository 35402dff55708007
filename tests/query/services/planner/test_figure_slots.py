"""Verbs and predicates of a figure in the slots of a clear question, whatever
register they come from (a theatre, a ship, an observatory, a garden, a drill
ground, a race): a verb of getting or putting said of the metric its clause
names (各渠道演了多少销售额, 捞回来的销售额, 广告费撒了多少) is that metric; 各
and a one-character verb after the values named (二部和三部各收了多少) is a row
per value; a ranking predicate (唱得最响, 跑得最慢) restated by an explicit
ranking in another clause is that ranking, with its direction; a clause of a
verb and the count of its action (逛了一圈) frames the question; a field only
another dataset holds (各个销售) is grouped by on that dataset. What could
change the answer stays asked: a business act that changes what is counted
(退, 补, 亏, 丢), modality, comparison and waste (能收, 多赚, 白花), a
condition on the rows (新上来的), a predicate of the other end than the
explicit ranking (最拉胯 … 最高), a predicate with no ranking named."""

from heldout13_cases import DE, US, among, b, t
from journey_cases import C, answer_checks
from test_kestrun_seller_phrasings import top

CASES = [
    # a verb of getting or putting before 多少 and the metric
    C("上个月美国站收了多少毛利", "getting", "IO", t("gross_profit", US), "上月"),
    C("近7天各平台赢了多少订单量", "getting", "IO", b("platform_name", "orders"), "近7天"),
    C("近30天各渠道演了多少销售额", "getting", "IO", b("channel_name", "price"), "近30天"),
    C("上个月各品牌缴获了多少毛利", "getting", "IO", b("brand_name", "gross_profit"), "上月"),
    C("上月各国家观测到多少订单量", "getting", "IO", b("country_name", "orders"), "上月"),
    C("上周各渠道摘了多少销售额", "getting", "IO", b("channel_name", "price"), "上周"),
    # with a complement, before 的 and the metric
    C("上周德国站捞回来的销售额", "getting", "IO", t("price", DE), "上周"),
    C("上周各国家载回来的销量", "getting", "IO", b("country_name", "order_qty"), "上周"),
    # after the metric its clause names, to the clause's end
    C("近30天广告费撒了多少", "getting", "IO", t("advertising_fee"), "近30天"),
    C("上个月毛利收了多少", "getting", "IO", t("gross_profit"), "上月"),
    # 各 and a verb after the values named: a row per value
    C("上个月二部和三部各收了多少销售额", "each", "IO", among("dept_name", ("二部", "三部")), "上月"),
    C("上月美国和德国各钓了多少订单量", "each", "IO", among("country_name", ("美国", "德国"), "orders"), "上月"),
    # a ranking predicate restated by the explicit ranking, with its direction
    C("上月哪个品牌跑得最快，销售额最高的", "ranking", "IO", top("brand_name", "price", "DESC"), "上月"),
    C("近7天哪个品牌跑得最慢，销量垫底的", "ranking", "IO", top("brand_name", "order_qty", "ASC"), "近7天"),
    C("上个月哪个销售小组唱得最响，销售额排第一的", "ranking", "IO", top("team_name", "price", "DESC"), "上月"),
    C("近30天哪个平台爬得最高，销量前三", "ranking", "IO", top("platform_name", "order_qty", "DESC", 3), "近30天"),
    # a framing clause of a verb and the count of its action
    C("逛了一圈，上周各国家销售额", "frame", "IO", b("country_name", "price"), "上周"),
    C("跑了一趟，上个月美国站销量多少", "frame", "IO", t("order_qty", US), "上月"),
    # a field only another dataset holds, named by a grouping word its reading misses
    C("各个销售上周销售额", "placement", "O", b("team_username", "price"), "上周"),
    # still asked
    C("上个月各国家退回来的销售额", "getting"),       # a business act: refunds
    C("上个月各国家退了多少销售额", "getting"),
    C("上个月各平台补了多少销量", "getting"),
    C("上个月销售额亏了多少", "getting"),
    C("上周各国家丢了多少订单量", "getting"),
    C("上个月各平台能收多少销售额", "getting"),       # modality: a forecast
    C("上个月多赚了多少毛利", "getting"),             # a comparison
    C("上周白花了多少广告费", "getting"),             # waste: a condition
    C("上个月新上来的销售额", "getting"),             # a condition on the rows
    C("上月哪个品牌最拉胯，销售额最高那个", "ranking"),  # the two ends at once
    C("上周哪个国家冲得最猛，毛利最低那个", "ranking"),
    C("近7天哪个品牌跑得最慢，销量最高的", "ranking"),
    C("上个月哪个品牌跑得最快", "ranking"),           # no ranking named
    C("上周还在爬坡的SKU，销量后五名", "ranking"),      # a condition
    C("上个月的耳机收了多少销售额", "noun"),
    C("忙了一圈，上个月的耳机，销量多少", "noun"),
    C("钓了一晚上，昨天各平台订单量", "frame"),        # a span of time may be the window
]

globals().update(answer_checks(CASES))
