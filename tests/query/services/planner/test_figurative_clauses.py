"""Figures of speech the question says plainly as well, from registers no
reader lists (a harvest, a check-up, school, sport): a word in the place of a
figure, a ranking or a field beside a clause that names it in the catalogue's
words is read as those words, and a clause that only frames the question is
language; both are disclosed. A word that could be content (a name, a code, a
noun that may name the goods or a brand, a metric the catalogue lacks, a
condition, a word that modifies a figure) stays asked, and so does a figure
nothing else in the question restates."""

import pathlib
import subprocess
import sys

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, by
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

UK = "{w} AND country_name = '英国'"
ROOT = pathlib.Path(__file__).resolve().parents[4]
JIEBA_DICT = pathlib.Path("/usr/lib/python3/dist-packages/jieba/dict.txt")

CASES = [
    # a figure where a metric is asked, the metric named in another clause
    C("看看上个月的收成，销售额多少", "f", "IO", S_PRICE, "上月"),
    C("上月的收获，按毛利", "f", "IO", S_PROFIT, "上月"),
    # a figure where a ranking is, the ranking named in another clause
    C("上周哪个国家考试考砸了，毛利最低的", "f", "IO",
      by("country_name", "gross_profit", order=" ORDER BY 2 ASC", limit=" LIMIT 1"), "上周"),
    C("上周哪个品牌遥遥领先，销售额最高的", "f", "IO",
      by("brand_name", order=" ORDER BY 2 DESC", limit=" LIMIT 1"), "上周"),
    C("近30天哪个活动最上头，花费前三", "f", "A",
      "SELECT campaign_name, SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w} GROUP BY campaign_name"
      " ORDER BY 2 DESC LIMIT 3", "近30天"),
    # a clause that frames the question; a value it names still applies
    C("英国站最近发烧了吗，上月它的订单量", "f", "IO", S_ORDERS.replace("{w}", UK), "上月"),
    C("丰收了吗，上周的毛利", "f", "IO", S_PROFIT, "上周"),
    # a noun of the reviewed list of figure nouns, never goods (天气, 火候)
    C("上个月的天气怎么样，销售额多少", "f", "IO", S_PRICE, "上月"),
    C("火候到了吗，上周各品牌的销量", "f", "IO", by("brand_name", "order_qty"), "上周"),
    # stays asked: a name, a code, a store's name, a metric the catalogue
    # lacks, a condition, a modifier of the figure, a product status
    C("上月华东怎么样，销售额多少", "f"),
    C("看看上个月的ABC，销售额多少", "f"),
    C("上月小红店怎么样，销售额多少", "f"),
    C("上月的退货，销售额多少", "f"),
    C("上个月的客单价，销售额多少", "f"),
    C("上个月的收成，不含德国", "f"),
    C("上月老客户的销售额", "f"),
    C("上月新品怎么样，各渠道销售额", "f"),
    C("上个月的爆款，销售额多少", "f"),
    C("要不要踩刹车，上月广告费多少", "f"),
    C("上个月的曝光，销售额多少", "f"),  # a figure only another dataset holds
    C("看看云岚，上周销售额多少", "f"),  # a word no dictionary holds: a name
    C("火星，上周销售额多少", "f"),  # a bare noun frames nothing
    C("出锅了没，上周各品牌的销量", "f"),  # no word of the dictionary's in it
    # stays asked: a noun may name the goods, a brand or a kind of customer
    # the question is about, however plainly another clause names the figure
    C("上个月的耳机，销量多少", "f"),
    C("上周的手机壳，卖了多少件", "f"),
    C("上个月的小米，销售额多少", "f"),
    C("耳机怎么样，上周销量多少", "f"),
    C("小米那边呢，上周销售额多少", "f"),
    C("给耳机做个体检，上个月的销售额", "f"),
    C("耳机还剩多少，可售库存", "f"),
    C("上个月的耳机怎么样，销售额多少", "f"),
    C("锅到了吗，上周各品牌的销量", "f"),
    # stays asked: nothing else says the figure, or the figure is a grouping
    C("上个月的收成", "f"),
    C("上个月的收成，按渠道", "f"),
    C("按收成看上月销售额", "f"),
    # a figure said of the metric or field right before it in its clause,
    # in no slot of its own, while another clause names what is asked
    C("销售额有没有跑调，上周各品牌", "f", "IO", by("brand_name"), "上周"),
    C("订单量分手了吗，上周各国家", "f", "IO", by("country_name", "orders"), "上周"),
    C("毛利上钩了吗，上月各渠道", "f", "IO", by("channel_name", "gross_profit"), "上月"),
    C("各品牌销量复习一下，上周销量", "f", "IO", by("brand_name", "order_qty"), "上周"),
    # a measure word after 哪 is the question word's
    C("哪块地上钩了，上周销量最高的国家", "f", "IO",
      by("country_name", "order_qty", order=" ORDER BY 2 DESC", limit=" LIMIT 1"), "上周"),
    # stays asked: a change asks for a comparison; a noun, a brand or a kind
    # of customer before the figure; nothing else names what is asked
    C("销售额有没有下滑，上周各品牌", "f"),
    C("销量增长了吗，上周各品牌", "f"),
    C("手机壳有没有跑调，上周各品牌销售额", "f"),
    C("袜子分手了吗，上周各国家销量", "f"),
    C("苹果有没有上钩，上周各渠道销量", "f"),
    C("小米有没有跑调，上周各渠道销售额", "f"),
    C("大客户有没有上钩，上周各国家销售额", "f"),
    C("老客户分手了吗，上周各国家销量", "f"),
    C("销售额耳机，上周各品牌", "f"),
    C("销售额有没有跑调，上周", "f"),
    C("销量跑调的问题，上周各品牌", "f"),  # before 的 it modifies a noun
    C("哪块地是耳机，上周毛利最高的渠道", "f"),
]

globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("question,said,plain", [
    ("看看上个月的收成，销售额多少", "收成", "销售额"),
    ("近30天哪个活动最上头，花费前三", "最上头", "前三"),
    ("丰收了吗，上周的毛利", "丰收", None),
])
def test_the_figure_is_disclosed_with_its_reading(question, said, plain, flow):
    out = flow(question)
    assert out["status"] == "planned"
    notes = " ".join(out["answer_contract"]["required_disclosures_zh"])
    assert f"「{said}」" in notes
    if plain:
        assert f"明说的「{plain}」" in notes
    else:
        assert "没有作为查询条件" in notes


@pytest.mark.skipif(not JIEBA_DICT.exists(), reason="jieba's dictionary (python3-jieba) is not installed")
def test_the_names_table_is_current():
    script = ROOT / "scripts" / "gen_figure_words.py"
    run = subprocess.run([sys.executable, str(script), "--check"], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
