"""Regional function words and sellers' everyday verbs, read by their class.

A Hubei, Hunan or south-western boss writes 么样, 么斯, 冒得, 看下子, 跟我 (for
me), 哒, 多些 and closes with 晓得吧; an interjection (么样搞的) or a guess that
there is none (冇得单子了吧) colours the question and asks nothing of it. Sellers
join two values into one total (加一起, 合到一块, 拢共), count the ads' orders
as they come in (出了几个广告单), ask 卖多少 with no aspect, and rank a field
cut to one character (哪个国最猛). Each plans as its plain twin does; the
Mandarin words that hold the same characters read as typed, and what no reader
applies (an unknown value, a figure the catalogue lacks, a guess with no figure
asked, an order kind it has no field for) stays asked.
"""
import tempfile

import pytest

import journey_cases as jc
from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry, kestrun
from heldout13_cases import CA, DE, DESC, IO, IOA, JP, UK, US, ad, among, b, eq, isin, ne, s, t
from journey_cases import C

CASES = [
    # Regional function words.
    C("上个礼拜美国单子么样，几多单", "dialect", IO, t("orders", US), "上周"),
    C("英国站冒得单子了吧，上周几多单", "dialect", IO, t("orders", UK), "上周"),
    C("德国没得货了吧，上个月德国卖了几多件", "dialect", IO, t("order_qty", DE), "上月"),
    C("日本站上周冒得几单吧，订单量几多", "dialect", IO, t("orders", JP), "上周"),
    C("上周美国销售额冒得几多，到底几多", "dialect", IO, t("price", US), "上周"),
    C("昨日子美国卖了几多单", "dialect", IO, t("orders", US), "昨天"),
    C("么样回事，近7天广告费几多", "dialect", IOA, win="近7天", **ad()),
    C("你跟我查下子，上个月各品牌卖了几多钱", "dialect", IO, b("brand_name", "price"), "上月"),
    C("美国跟日本上个月哪个卖得多点", "dialect", IO, among("country_name", ["美国", "日本"], "order_qty"), "上月"),
    C("上周推广费花得老多，哪个活动花得最多", "dialect", "A",
      b("campaign_name", "ad_spend", order=DESC, limit=1), "上周"),
    C("昨天卖哒几多钱啵", "dialect", IO, t("price"), "昨天"),
    C("上个月各平台订单量几多，晓得吧", "dialect", IO, b("platform_name", "orders"), "上月"),
    C("嫑算美国，上个月各国家销量", "dialect", IO, b("country_name", "order_qty", ne("country_name", "美国")), "上月"),
    C("上周德国卖了几件哩", "dialect", IO, t("order_qty", DE), "上周"),
    C("上个月各平台销售额，能成不", "dialect", IO, b("platform_name", "price"), "上月"),
    C("那个渠道最近卖得么样", "dialect"),             # vague: which value, which figure
    C("冒得算火星，上个月销量", "dialect"),            # an unknown value after the negation
    C("搞么斯咯，上个月转化率几多", "dialect"),        # a ratio the catalogue has no field for
    C("德国站冇得单子了吧", "dialect"),                # a guess, and no figure asked
    C("上周销售额冇几多", "dialect"),                  # a remark, and no figure asked
    # Joining values into one total.
    C("美国和英国上周加一块卖了多少钱", "joins", IO, t("price", isin("country_name", "美国", "英国")), "上周"),
    C("二部跟三部近7天订单量合在一起多少", "joins", IO, t("orders", isin("dept_name", "二部", "三部")), "近7天"),
    C("Temu和Walmart本月拢共卖了几件", "joins", IO, t("order_qty", isin("platform_name", "Temu", "Walmart")), "本月"),
    C("美国和火星上周加一起卖了多少", "joins"),        # an unknown value stays asked
    # Orders coming in, of the ads.
    C("上周各广告活动出了多少个广告单", "orders", "A", b("campaign_name", "ad_orders"), "上周"),
    C("近7天来了几个广告订单", "orders", "A", t("ad_orders"), "近7天"),
    C("上周出了几个自然单", "orders"),                 # organic orders: no field holds them
    # The ads named before the period, the bare spending verb after it.
    C("推广这个月花了多少钱", "spend", IOA, win="本月", **ad()),
    # The ads a remark on the spending names are what the next clause's bare verb spent.
    C("这个月广告花得蛮凶，到底花了多少", "spend", IOA, win="本月", **ad()),
    # 卖多少 with no aspect.
    C("柯洛森上周卖几", "sell", IO, t("order_qty", eq("brand_name", "柯洛森")), "上周"),
    C("本月加拿大卖多少了", "sell", IO, t("order_qty", CA), "本月"),
    C("上个月打算卖多少", "sell"),                     # a plan, not what was sold
    C("上周一天卖多少", "sell"),                       # a day's average, not the week's total
    # A field cut to one character before the superlative, ranked by the figure.
    C("上个月哪个牌最猛", "rank", IO, b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("上周哪个仓最多可售", "rank", "V", s("available_qty", "warehouse_name", order=DESC, limit=1), "上周"),
    C("上周哪个仓库最多可售", "rank", "V", s("available_qty", "warehouse_name", order=DESC, limit=1), "上周"),
]

globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("text", [
    # Mandarin words that hold a regional word's characters.
    "怎么样", "什么事", "这么样", "要么样", "感冒得厉害", "一下子卖了很多", "跟我说", "没有单子了吧",
    "上个月没出单的店铺", "多些天", "蛮横",
])
def test_mandarin_lookalikes_read_as_typed(text):
    assert kestrun._read_writing(text)[0] == text


@pytest.mark.parametrize("question,quoted", [
    ("上周销售额冇几多", "「冇」"),          # 冇 read as 没有: the ask quotes what was typed
    ("上周冇得几多单", "「冇得」"),
])
def test_an_ask_quotes_a_read_word_as_typed(question, quoted):
    with tempfile.TemporaryDirectory() as folder:
        out = entry.run_flow(question, user_email="ops@example.com", base_dir=folder,
                             query_manager=QueryManager(base_dir=folder))
    asks = out["model_view"]["pending_confirmations_zh"]
    assert asks and asks[0].startswith(quoted)
