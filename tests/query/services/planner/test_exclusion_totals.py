"""A total over what an exclusion leaves: 「A和B之外的平台一共…」 names the
platforms left, as 其他平台 does, and the total word asks for one row over
them, not a row per platform. An English exclusion verb excludes its whole
list (excluding A, B and C), whatever the field. Judged by the SQL over the sample database."""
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


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("excluded_totals")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_a_total_over_what_an_exclusion_leaves(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == jc.RIGHT, detail
