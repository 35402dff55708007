"""所有/全部 + a field with one total asked: the question wants a single
figure over every value of the field, not a row per value. 各/每个/分别/按
still ask for a row each, and 所有平台的销售额 without a total word keeps
its grouped reading. Judged by the SQL over the sample database."""
import pytest

import journey_cases as jc
from heldout_cases import total
from journey_cases import C, by

IO = "IO"
CASES = [
    # one total over every value of the field
    C("上个月所有平台的总销售额", "all", IO, total("price"), "上月"),
    C("上个月所有国家的总销售额", "all", IO, total("price"), "上月"),
    C("所有平台上周的销售总额是多少", "all", IO, total("price"), "上周"),
    C("近30天全部国家的总销量", "all", IO, total("order_qty"), "近30天"),
    C("上周所有品牌一共卖了多少件", "all", IO, total("order_qty"), "上周"),
    C("上月所有平台的销售额合计", "all", IO, total("price"), "上月"),
    C("上个月所有国家的销售额合计", "all", IO, total("price"), "上月"),
    C("上个月全部品牌的毛利一共多少", "all", IO, total("gross_profit"), "上月"),
    C("本月所有渠道的总订单量", "all", IO, total("orders"), "本月"),
    C("全部的部门上个月毛利总计是多少", "all", IO, total("gross_profit"), "上月"),
    C("所有的国家近7天订单量加起来多少", "all", IO, total("orders"), "近7天"),
    C("上周全部渠道总共卖了多少钱", "all", IO, total("price"), "上周"),
    C("所有店铺上个月的毛利一共多少", "all", IO, total("gross_profit"), "上月"),
    C("sales last month across all platforms combined", "all", IO, total("price"), "上月"),
    C("total orders last month for all countries", "all", IO, total("orders"), "上月"),
    C("gross profit of all the brands last week in total", "all", IO, total("gross_profit"), "上周"),
    # a row each is still asked for by its own words
    C("上个月各平台的总销售额", "all", IO, by("platform_name"), "上月"),
    C("上个月每个国家的总销量", "all", IO, by("country_name", "order_qty"), "上月"),
    C("上个月所有平台的销售额分别是多少", "all", IO, by("platform_name"), "上月"),
    C("上个月按平台的销售额合计", "all", IO, by("platform_name"), "上月"),
    C("sales last month by country, all countries", "all", IO, by("country_name"), "上月"),
    # ... and by a ranking or a choice among the values
    C("上个月所有平台总销售额最高的是哪个", "all", IO,
      by("platform_name", order=" ORDER BY 2 DESC", limit=" LIMIT 1"), "上月"),
    C("所有国家里上周总销量最少的两个", "all", IO,
      by("country_name", "order_qty", order=" ORDER BY 2 ASC", limit=" LIMIT 2"), "上周"),
    # no total word: the grouped reading stays
    C("上个月所有平台的销售额", "all", IO, by("platform_name"), "上月"),
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("all_of_totals")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_one_total_over_all_of_a_field(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == jc.RIGHT, detail
