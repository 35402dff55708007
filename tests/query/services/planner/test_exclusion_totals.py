"""A total over what an exclusion leaves: 「A和B之外的平台一共…」 names the
platforms left, as 其他平台 does, and the total word asks for one row over
them, not a row per platform. An English exclusion verb excludes its whole
list (excluding A, B and C), whatever the field; a list ends where a time,
total or grouping word begins; English total words and field words read as
the Chinese ones do; an excluded value the catalogue lacks is asked about.
Judged by the SQL over the sample database."""
import pytest

import journey_cases as jc
from heldout_cases import total
from journey_cases import C, by

IO = "IO"
CASES = [
    C("沃尔玛和TikTok之外的平台上周一共卖了多少件", "ex", IO,
      total("order_qty", "platform_name NOT IN ('Walmart', 'TikTok')"), "上周"),
    C("近30天不含Temu和沃尔玛的平台合计毛利", "ex", IO,
      total("gross_profit", "platform_name NOT IN ('Temu', 'Walmart')"), "近30天"),
    C("上个月除了美国和日本以外的国家总共多少订单", "ex", IO,
      total("orders", "country_name NOT IN ('美国', '日本')"), "上月"),
    C("英国、德国之外的国家本月销售额加起来多少", "ex", IO,
      total("price", "country_name NOT IN ('英国', '德国')"), "本月"),
    C("除了十二部和一部以外的部门上个月毛利总计", "ex", IO,
      total("gross_profit", "dept_name NOT IN ('十二部', '一部')"), "上月"),
    C("排除一部、二部的部门近7天一共多少销量", "ex", IO,
      total("order_qty", "dept_name NOT IN ('一部', '二部')"), "近7天"),
    # a row per value left is still asked for by its own words
    C("除了美国和日本以外的国家上个月各自的订单量", "ex", IO,
      by("country_name", "orders", where=" AND country_name NOT IN ('美国', '日本')"), "上月"),
    # an English exclusion verb takes its whole list, commas and all
    C("total orders last month excluding Walmart and Temu", "ex", IO,
      total("orders", "platform_name NOT IN ('Walmart', 'Temu')"), "上月"),
    C("orders last month without US, Japan and Germany", "ex", IO,
      total("orders", "country_name NOT IN ('美国', '日本', '德国')"), "上月"),
    C("sales last month apart from Walmart, Temu and TikTok", "ex", IO,
      total("price", "platform_name NOT IN ('Walmart', 'Temu', 'TikTok')"), "上月"),
    C("上周销量 except TikTok和沃尔玛", "ex", IO, total("order_qty", "platform_name NOT IN ('TikTok', 'Walmart')"), "上周"),
    # ... and no further than it
    C("last month sales excluding Walmart, by country", "ex", IO,
      by("country_name", where=" AND platform_name <> 'Walmart'"), "上月"),
]

# An exclusion's list ends where a time, total or grouping word begins: the
# window, the metric and the grouping after it are the question's own.
LIST_ENDS = [
    C("去掉TikTok和Temu近7天销量", "ex", IO, total("order_qty", "platform_name NOT IN ('TikTok', 'Temu')"), "近7天"),
    C("不要沃尔玛昨天订单量", "ex", IO, total("orders", "platform_name <> 'Walmart'"), "昨天"),
    C("刨掉三部和十二部的部门上周毛利合计", "ex", IO, total("gross_profit", "dept_name NOT IN ('三部', '十二部')"), "上周"),
    C("除了英国和加拿大以外上周合计毛利", "ex", IO, total("gross_profit", "country_name NOT IN ('英国', '加拿大')"), "上周"),
    C("排除一部和二部上个月毛利", "ex", IO, total("gross_profit", "dept_name NOT IN ('一部', '二部')"), "上月"),
    C("不含Temu本月美国的销售额", "ex", IO, total("price", "country_name = '美国' AND platform_name <> 'Temu'"), "本月"),
    C("去掉Temu和TikTok按国家看上月销量", "ex", IO,
      by("country_name", "order_qty", where=" AND platform_name NOT IN ('Temu', 'TikTok')"), "上月"),
    C("剔除Walmart和Temu每个国家上周的订单量", "ex", IO,
      by("country_name", "orders", where=" AND platform_name NOT IN ('Walmart', 'Temu')"), "上周"),
]

# English totals over what an exclusion leaves, with the English words of an
# exclusion and of a total; a plural field word before the exclusion or
# after "other" names the values left.
ENGLISH_TOTALS = [
    C("total orders on platforms other than Walmart and Temu last month", "ex", IO,
      total("orders", "platform_name NOT IN ('Walmart', 'Temu')"), "上月"),
    C("overall sales last month for countries apart from US and Japan", "ex", IO,
      total("price", "country_name NOT IN ('美国', '日本')"), "上月"),
    C("sum of orders last week not counting Temu and TikTok", "ex", IO,
      total("orders", "platform_name NOT IN ('Temu', 'TikTok')"), "上周"),
    C("combined gross profit last month of platforms besides Walmart and TikTok", "ex", IO,
      total("gross_profit", "platform_name NOT IN ('Walmart', 'TikTok')"), "上月"),
    C("units sold in total last week from countries aside from Germany and UK", "ex", IO,
      total("order_qty", "country_name NOT IN ('德国', '英国')"), "上周"),
    C("last month orders all together for platforms other than Temu", "ex", IO,
      total("orders", "platform_name <> 'Temu'"), "上月"),
    C("excluding Walmart and TikTok, total sales of the other platforms last month", "ex", IO,
      total("price", "platform_name NOT IN ('Walmart', 'TikTok')"), "上月"),
    # without a total word, or with a grouping, a row per value left
    C("orders last month by country other than US and Japan", "ex", IO,
      by("country_name", "orders", where=" AND country_name NOT IN ('美国', '日本')"), "上月"),
    C("sales last month of each platform apart from Walmart and Temu", "ex", IO,
      by("platform_name", "price", where=" AND platform_name NOT IN ('Walmart', 'Temu')"), "上月"),
]
CASES += LIST_ENDS + ENGLISH_TOTALS

# An excluded value the catalogue does not hold is asked about, in either
# language and wherever the list ends.
STAYS_ASKED = [
    C("刨掉三部和五部的部门上周毛利合计", "ex", IO, None, "上周"),
    C("total orders last month on platforms other than Walmart and Shopee", "ex", IO, None, "上月"),
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("excluded_totals")), CASES + STAYS_ASKED)


@pytest.mark.parametrize("index", range(len(CASES + STAYS_ASKED)), ids=[c.question for c in CASES + STAYS_ASKED])
def test_a_total_over_what_an_exclusion_leaves(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == (jc.ASKED if case.sql is None else jc.RIGHT), detail
