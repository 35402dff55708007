"""Questions of every kind the planner used to answer wider or narrower
than asked, each with the SQL written from the question over the sample
database (journey_cases' conventions: {t}, {d}, {w}; the tables that may
answer it), and, where the only sound outcome is a question back, the
stretch of the question the ask must quote as the user typed it.

The judge is journey_cases' with one more rule: a planned answer returns
exactly the SQL's columns, so a second metric bound by the same word, or a
grouping the question did not ask for, is wrong even when the named
columns agree.

Run as a script (`python3 ownership_cases.py`) it prints the verdicts and
their counts for the build on PYTHONPATH.
"""
import dataclasses
from typing import Optional

import journey_cases as jc
from journey_cases import S_ORDERS, S_PRICE, S_QTY, by


@dataclasses.dataclass
class Q:
    case: jc.Case
    quote: Optional[str] = None  # asked: this stretch, as typed, is in the messages
    needs: Optional[str] = None  # right only once the planner reads this; until then it may ask
    or_ask: bool = False         # asking back is as sound as the SQL (a word that takes away what it names)


def K(question, tables="", sql=None, win=None, quote=None, needs=None, or_ask=False, **per_table):
    return Q(jc.C(question, "o", tables, sql, win, **per_table), quote, needs, or_ask)


METRIC_WORDS = "the everyday metric words of sellers"


DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"


def top(dim, metric, order, n):
    return by(dim, metric, order=order, limit=f" LIMIT {n}")


CASES = [
    # colloquial and comparison words the plan applies are no content left over
    K("昨天一共卖了多少件", "IO", S_QTY, "昨天"),
    K("上周卖了多少钱", "IO", S_PRICE, "上周"),
    # 订单量 is the catalogue's label of the order count
    K("昨天出了多少单", "IO", S_ORDERS, "昨天"),
    K("近7天的销售额较前一周有什么变化", "IO", S_PRICE, "近7天"),
    K("上个月各国家销售额同比增长了多少", "IO", by("country_name"), "上月"),
    K("上个月的销售额有什么变化", quote="有什么变化"),
    K("从12月1日到现在的销量", "IO", S_QTY, "12-01..今天"),
    # a value that is no member of any field
    K("近7天Lazada的销售额", quote="Lazada"),
    K("上个月Shopee上的销量", quote="Shopee"),
    K("上周速卖通的订单量", quote="速卖通"),
    K("昨天巴西站的销售额", quote="巴西"),
    K("上个月kiwi品牌卖了多少钱"),
    # a sales person's name: the order-sales dataset holds the field
    K("上个月王芳的销量", "O", S_QTY.replace("{w}", "{w} AND team_username = '王芳'"), "上月"),
    K("刘洋上周的销售额是多少", "O", S_PRICE.replace("{w}", "{w} AND team_username = '刘洋'"), "上周"),
    # a value of a component's other field
    K("上个月自营店铺的销售额", quote="自营店铺"),
    K("近30天内容电商渠道的销量", quote="内容电商"),
    # a named campaign is a filter, not a grouping
    K("SP-降噪耳机-手动这个广告活动上个月的广告花费", "A",
      "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w} AND campaign_name = 'SP-降噪耳机-手动'", "上月"),
    K("上周广告活动SP-露营灯-品牌的点击量", "A",
      "SELECT SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w} AND campaign_name = 'SP-露营灯-品牌'", "上周"),
    # a ranking by sales persons keeps its grouping
    K("上个月销售额前3的销售", "O", top("team_username", "price", DESC, 3), "上月"),
    K("上周销量最高的销售人员", "O", top("team_username", "order_qty", DESC, 1), "上周"),
    # English
    K("last month revenue by country", "IO", by("country_name"), "上月"),
    K("show me orders per platform yesterday", "IO", by("platform_name", "orders"), "昨天"),
    K("上周的conversion rate", quote="conversion"),
    # rankings
    K("上个月销售额倒数3名的国家", "IO", top("country_name", "price", ASC, 3), "上月"),
    K("上周销量倒数第一的品牌", "IO", top("brand_name", "order_qty", ASC, 1), "上周"),
    K("上个月卖得最好的品牌", "IO", top("brand_name", "price", DESC, 1), "上月"),
    K("近7天订单量前5的国家", "IO", top("country_name", "orders", DESC, 5), "近7天"),
    K("上周销量排名后三的渠道", "IO", top("channel_name", "order_qty", ASC, 3), "上周"),
    K("上个月毛利排前十的渠道SKU", "IO", top("sell_sku", "gross_profit", DESC, 10), "上月"),
    # numeric conditions, in every wording
    K("上个月销量超过了500的国家", quote="超过了"),
    K("上周销售额在1万以上的品牌"),
    K("上个月毛利不到2000的渠道"),
    K("上周订单量多于100的部门"),
    # superlatives: an order and a limit
    K("上个月哪个品牌的销售额最高", "IO", top("brand_name", "price", DESC, 1), "上月"),
    K("上周卖得最差的渠道", "IO", top("channel_name", "price", ASC, 1), "上周"),
    K("上个月毛利最低的国家", "IO", top("country_name", "gross_profit", ASC, 1), "上月"),
    K("本月销量最多的平台是哪个", "IO", top("platform_name", "order_qty", DESC, 1), "本月"),
    K("上个月销售额最高的两个部门", "IO", top("dept_name", "price", DESC, 2), "上月"),
    # one word binds one field: a label written is no substitution
    K("上周各渠道的订单量", "IO", by("channel_name", "orders"), "上周"),
    K("近7天的订单量一共多少", "IO", S_ORDERS, "近7天"),
    K("上个月各品牌的销量", "IO", by("brand_name", "order_qty"), "上月"),
    # a field only another business dataset holds: answered there
    K("上个月各公司SKU的销量", "O", by("ed_sku", "order_qty"), "上月"),
    K("按开发看上周的销售额", "O", by("develop_username"), "上周"),
    K("上周各ASIN的广告花费", "A", by("asin", "ad_spend"), "上周"),
    K("上个月各广告活动的点击量", "A", by("campaign_name", "clicks"), "上月"),
    # a dataset the question names is the one that answers
    K("订单销售趋势数据集里上个月各品牌的销量", "O", by("brand_name", "order_qty"), "上月"),
    # an alternative label the catalogue lists
    K("上个月各站点的销售额", "IO", by("country_name"), "上月"),
    K("上周站点为美国的销量", "IO", S_QTY.replace("{w}", "{w} AND country_name = '美国'"), "上周"),
    # metrics the catalogue does not carry: asked, with the reason
    K("上个月的退货率", quote="退货率"),
    K("上周各渠道的访客数", quote="访客数"),
    K("上个月各品牌的净利润", quote="净利润"),
    # made-up and unknown words
    K("上周各国家的foo销售额", quote="foo"),
    K("上个月火星币口径的毛利"),
    # controls: clear questions in other wordings stay answered
    K("帮我看一下上周各平台的销售额情况", "IO", by("platform_name"), "上周"),
    K("上个月美国和日本的销量一共多少", "IO",
      S_QTY.replace("{w}", "{w} AND country_name IN ('美国', '日本')"), "上月"),
    K("上周不含沃尔玛各国家的销量", "IO",
      by("country_name", "order_qty", where=" AND platform_name != 'Walmart'"), "上周"),
    K("请问昨天的毛利是多少呢", "IO", "SELECT SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}", "昨天"),
    K("近14天每个品牌的销售额", "IO", by("brand_name"), "近14天"),
    # glue, requests, politeness and the audience
    K("帮我把上周各国家的销售额列出来就行", "IO", by("country_name"), "上周"),
    K("老板要看上个月各品牌的毛利", "IO", by("brand_name", "gross_profit"), "上月"),
    K("给领导看一下上周的销量，谢谢", "IO", S_QTY, "上周"),
    K("劳烦查下上周各渠道的销量", "IO", by("channel_name", "order_qty"), "上周"),
    K("麻烦统计下上周美国和英国的销量，谢啦", "IO",
      S_QTY.replace("{w}", "{w} AND country_name IN ('美国', '英国')"), "上周"),
    # 下 is no short 一下 here: 下单量 is the order count, not the quantity 单量 could bind
    K("上周的下单量", "IO", S_ORDERS, "上周"),
    # joiners and exclusion wording around what the plan applied
    K("上个月美国加日本的销量", "IO", S_QTY.replace("{w}", "{w} AND country_name IN ('美国', '日本')"), "上月"),
    K("上周除了美国，其他各国家的销售额", "IO", by("country_name", where=" AND country_name != '美国'"), "上周"),
    K("上周其他国家的销售额", quote="其他"),
    K("上周非亚马逊平台的销售额", "IO",
      S_PRICE.replace("{w}", "{w} AND platform_name NOT IN ('Amazon-SC', 'Amazon-VC')"), "上周"),
    K("上周剔除美国之后的销售额", "IO", S_PRICE.replace("{w}", "{w} AND country_name != '美国'"), "上周"),
    # splitting, sorting and the rows taken
    K("按部门和国家交叉看上周的销售额", "IO",
      "SELECT dept_name, country_name, SUM(price) AS price FROM {t} WHERE {d} AND {w}"
      " GROUP BY dept_name, country_name", "上周"),
    K("按部门交叉看上周的销售额", quote="交叉"),
    K("上周美国和日本分开看销售额", "IO", by("country_name", where=" AND country_name IN ('美国', '日本')"), "上周"),
    K("上周销售额取前3的国家", "IO", top("country_name", "price", DESC, 3), "上周"),
    K("上周取各国家的销售额", quote="取"),
    K("上个月销售额前一百名的渠道SKU", "IO", top("sell_sku", "price", DESC, 100), "上月"),
    # comparison cues and the words for its result (the window is the current period)
    K("本周销量和上周比一下", "IO", S_QTY, "本周"),
    K("近7天销售额比前一周增长多少", "IO", S_PRICE, "近7天"),
    K("上个月销量环比有什么变化", "IO", S_QTY, "上月"),
    K("上周销售额增长了多少", quote="增长"),
    # currency wording
    K("上个月的销售额以人民币计", "IO", S_PRICE, "上月"),
    K("上个月的销售额折合美元", "IO", f"SELECT SUM(price / {jc.USD}) AS price FROM {{t}} WHERE {{d}} AND {{w}}", "上月"),
    K("上个月各国家的毛利用日元显示", "IO",
      f"SELECT country_name, SUM(gross_profit / {jc.JPY}) AS gross_profit FROM {{t}} WHERE {{d}} AND {{w}}"
      " GROUP BY country_name", "上月"),
    # counts that restate what the plan holds, and counts that do not
    K("上个月美国和日本两个国家的销量一共多少", "IO",
      S_QTY.replace("{w}", "{w} AND country_name IN ('美国', '日本')"), "上月"),
    K("上周的销售额、销量和毛利这三个数", "IO",
      "SELECT SUM(price) AS price, SUM(order_qty) AS order_qty, SUM(gross_profit) AS gross_profit"
      " FROM {t} WHERE {d} AND {w}", "上周"),
    K("上周的销售额和毛利这三个数", quote="这三个数"),
    K("上周销量排前五的几个渠道", "IO", top("channel_name", "order_qty", DESC, 5), "上周"),
    K("上周销售额最高的几个国家", quote="几个"),
    K("昨天一天的销售额", "IO", S_PRICE, "昨天"),
    K("昨天两天的销售额", quote="两天"),
    K("12月1日到12月2日这两天的销量", "IO", S_QTY, "12-01..12-02"),
    K("12月1日到12月3日这两天的销量", quote="这两天"),
    # place words after a value the plan filters on
    K("近30天美国站的销售额", "IO", S_PRICE.replace("{w}", "{w} AND country_name = '美国'"), "近30天"),
    K("日本站上个月的销量", "IO", S_QTY.replace("{w}", "{w} AND country_name = '日本'"), "上月"),
    K("美国那边上周的销售额", "IO", S_PRICE.replace("{w}", "{w} AND country_name = '美国'"), "上周"),
    K("上周TikTok上的销售额", "IO", S_PRICE.replace("{w}", "{w} AND platform_name = 'TikTok'"), "上周"),
    K("上周霍格沃茨那边的销售额", quote="霍格沃茨"),
    # producing, fetching, haste and purpose: how the figures are wanted, not which
    K("帮老板出一份上周各国家的毛利", "IO", by("country_name", "gross_profit"), "上周"),
    K("把近7天的销售额和订单量一起拉出来", "IO",
      "SELECT SUM(price) AS price, SUM(orders) AS orders FROM {t} WHERE {d} AND {w}", "近7天"),
    K("上个月各平台的销量，做月报用", "IO", by("platform_name", "order_qty"), "上月"),
    K("赶紧瞄一眼昨天的毛利", "IO", "SELECT SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}", "昨天"),
    K("上周订单量如何，给个数", "IO", S_ORDERS, "上周"),
    K("上个月各品牌的销售额，做霍格沃茨用", quote="霍格沃茨"),
    # splitting and comparing words lean on a grouping the plan applies
    K("上个月销量按国家分一下", "IO", by("country_name", "order_qty"), "上月"),
    K("上个月的销量分一下", quote="分"),
    K("日本和德国上个月的销量比一比", "IO",
      by("country_name", "order_qty", where=" AND country_name IN ('日本', '德国')"), "上月"),
    K("上个月的销量比一比", quote="比一比"),
    # the unit a counted metric is counted in, and one it is not
    K("昨天广告曝光了多少次", "A", "SELECT SUM(impressions) AS impressions FROM {t} WHERE {d} AND {w}", "昨天"),
    K("上周广告花费多少次", quote="次"),
    # values named together: one row each, on the dataset that holds their field
    K("李娜和王芳上周的销售额对比", "O",
      by("team_username", where=" AND team_username IN ('李娜', '王芳')"), "上周"),
    K("李娜和霍格沃茨上周的销售额对比", quote="霍格沃茨"),
    K("ED-2001和ED-3001上周各卖了多少件", "O",
      by("ed_sku", "order_qty", where=" AND ed_sku IN ('ED-2001', 'ED-3001')"), "上周"),
    K("日本和英国上周各卖了多少件", "IO",
      by("country_name", "order_qty", where=" AND country_name IN ('日本', '英国')"), "上周"),
    K("上周各卖了多少件", quote="各"),
    # a developer's name with 开发的产品: a filter on the developer field
    K("钱进开发的产品上周卖了多少件", "O", S_QTY.replace("{w}", "{w} AND develop_username = '钱进'"), "上周"),
    K("霍格沃茨开发的产品上周卖了多少件", quote="霍格沃茨"),
    # English names of the countries the sample holds; a code only in capitals
    K("last week units sold in the UK", "IO", S_QTY.replace("{w}", "{w} AND country_name = '英国'"), "上周"),
    K("revenue in Germany last month", "IO", S_PRICE.replace("{w}", "{w} AND country_name = '德国'"), "上月"),
    K("sales in the UK and Japan last week", "IO",
      S_PRICE.replace("{w}", "{w} AND country_name IN ('英国', '日本')"), "上周"),
    K("last week sales in Brazil", quote="Brazil"),
    K("last week sales in the us", quote="us"),
    # a spending verb before the label it stands for, on the dataset with both platform and the fee
    K("上周Temu上投了多少广告费", "IO",
      "SELECT SUM(advertising_fee) AS advertising_fee FROM {t} WHERE {d} AND {w} AND platform_name = 'Temu'", "上周"),
    # the asker's pronouns and verbs that lean on the metric bound; another verb, or one beside a metric it does not fit, asks
    K("what was our revenue last week", "IO", S_PRICE, "上周"),
    K("how many units we sold yesterday", "IO", S_QTY, "昨天"),
    K("how many units did we ship yesterday", quote="ship"),
    K("上周各广告活动花了多少", "A", by("campaign_name", "ad_spend"), "上周"),
    K("近7天广告费花了多少", "IO", "SELECT SUM(advertising_fee) AS advertising_fee FROM {t} WHERE {d} AND {w}", "近7天"),
    K("上周花了多少销售额", quote="花"),
    K("昨天卖了几件货", "IO", S_QTY, "昨天"),
    K("昨天卖了几件货架", quote="架"),
    K("美西FBA仓的ED-3001还剩多少可售库存", "V",
      "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND {w}"
      " AND ed_sku = 'ED-3001' AND warehouse_name = '美西FBA仓'", "当前快照"),
    K("上周还剩多少销售额", quote="剩"),
    # words that are language only under a condition of the plan, where the condition fails:
    # 排 with nothing the plan orders, 站 and 市场 after a value that is no country
    K("上周的销售额排一下", quote="排"),
    K("昨天的毛利排个序", quote="排个序"),
    K("上周一部站的销售额", quote="站"),
    K("上周星遥站的销量", quote="站"),
    K("上个月星遥市场的销售额", quote="市场"),
    # an exclusion word before a metric or a grouping: the plan never holds
    # what it excludes; it drops it or asks
    K("上周的销售额，不含毛利", "IO", S_PRICE, "上周", or_ask=True),
    K("上周的销售额，去掉毛利", "IO", S_PRICE, "上周", or_ask=True),
    K("上个月的销量，不要广告费", "IO", S_QTY, "上月", or_ask=True),
    K("上周的销售额，不要按国家", "IO", S_PRICE, "上周", or_ask=True),
    K("上个月不按品牌看销量", "IO", S_QTY, "上月", or_ask=True),
    K("上个月各国家的销量，不要按国家", "IO", S_QTY, "上月", or_ask=True),
]

def judge(q: Q, out, database, today):
    verdict, detail = jc.judge(q.case, out, database, today)
    if verdict == jc.RIGHT and isinstance(out, dict) and out.get("status") == "planned":
        inner = (out.get("result") or {}).get("result") or {}
        rows = inner.get("data") or []
        import sqlite3
        conn = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
        try:
            template = (out.get("execution_ref") or {}).get("query_template") or {}
            key = {v: k for k, v in jc.TABLES.items()}.get(f"t_{template.get('tableId')}")
            names, _ = jc._sql_rows(conn, jc.expected_sql(q.case, key, today))
        finally:
            conn.close()
        if rows and sorted(rows[0]) != sorted(names):
            return jc.WRONG, f"columns {sorted(rows[0])} ≠ SQL {sorted(names)}"
    if verdict == jc.ASKED and q.quote and q.quote not in "; ".join(jc._messages(out)):
        return jc.WRONG, f"asked without quoting {q.quote!r}: {detail}"
    return verdict, detail


def run_all(base_dir: str):
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    qm = QueryManager(base_dir=base_dir)
    database = str(qm.database_path)
    today = jc.beijing_today()
    out = []
    for q in CASES:
        try:
            flow = entry.run_flow(q.case.question, user_email="ops@example.com", base_dir=base_dir, query_manager=qm)
        except Exception as exc:
            out.append((q, jc.CRASH, f"{type(exc).__name__}: {exc}"))
            continue
        out.append((q, *judge(q, flow, database, today)))
    return out


if __name__ == "__main__":
    import collections
    import sys
    import tempfile

    with tempfile.TemporaryDirectory() as folder:
        verdicts = run_all(folder)
    for q, verdict, detail in verdicts:
        if verdict != jc.RIGHT or "-v" in sys.argv:
            print(f"{verdict:6} {q.case.question}  {detail[:240]}")
    print(dict(collections.Counter(v for _, v, _ in verdicts)), len(verdicts))
