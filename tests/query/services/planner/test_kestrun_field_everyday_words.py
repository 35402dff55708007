"""Fields called by the words sellers use for them, judged by the SQL over
the sample database: 全 written onto a field (the whole of it), an account
or the material controller by their everyday words, the people of a team
or department, the rest of the countries after an exclusion by a word for
places, 多 before a field (a row each, or the scope beside another
grouping), 部分 that is no department, and a field word with a word of
place after it (仓库里). A wording that only looks like one of these stays asked."""
import pytest

import journey_cases as jc
from heldout_cases import IO, by, snap, top, total
from journey_cases import C


def eq(field, value):
    return f"{field} = '{value}'"


# 全 + a field: every value of it, one total; 各 / 各自 still ask a row each.
WHOLE = [
    C("上月全部门的毛利", "whole", IO, total("gross_profit"), "上月"),
    C("全渠道上周的订单量", "whole", IO, total("orders"), "上周"),
    C("本月全平台销售额", "whole", IO, total("price"), "本月"),
    C("近7天全站点的销量", "whole", IO, total("order_qty"), "近7天"),
    C("上个月全品牌毛利是多少", "whole", IO, total("gross_profit"), "上月"),
    C("全部门上个月各平台的销售额", "whole", IO, by("platform_name"), "上月"),
    C("全渠道各自上周的销量", "whole", IO, by("channel_name", "order_qty"), "上周"),
    C("安全上周销量", "whole"),
]

# An account (号, 账号) is the channel; 物控 is the PMC code's field, while
# the inventory dataset's own name stays the dataset.
NAMED = [
    C("TT-US-01这个号上个月销售额", "named", IO, total("price", eq("channel_name", "TT-US-01")), "上月"),
    C("上周HX-DE-01这个号的毛利", "named", IO, total("gross_profit", eq("channel_name", "HX-DE-01")), "上周"),
    C("HX-JP-01这个账号本月的订单量", "named", IO, total("orders", eq("channel_name", "HX-JP-01")), "本月"),
    C("上个月每个号的销售额", "named", IO, by("channel_name"), "上月"),
    C("PMC-20这个物控现在在途多少", "named", "V", snap("inbound_qty", condition=eq("pmc_code", "PMC-20")), "当前快照"),
    C("PMC-40这个物控的可售库存", "named", "V", snap("available_qty", condition=eq("pmc_code", "PMC-40")), "当前快照"),
    C("各物控的可售库存", "named", "V", snap("available_qty", "pmc_code"), "当前快照"),
    C("物控库存周转的可售库存", "named", "V", snap("available_qty"), "当前快照"),
]

# The people of a team or department kept are its figures; of a country, or
# counted, they are asked.
PEOPLE = [
    C("上个月一部-A组那几个人的销量", "people", IO, total("order_qty", eq("team_name", "一部-A组")), "上月"),
    C("二部-B组那帮人上个月毛利", "people", IO, total("gross_profit", eq("team_name", "二部-B组")), "上月"),
    C("上周二部的同事们的销售额", "people", IO, total("price", eq("dept_name", "二部")), "上周"),
    C("一部-A组的小伙伴们本月的订单量", "people", IO, total("orders", eq("team_name", "一部-A组")), "本月"),
    C("三部的人上个月销售额", "people", IO, total("price", eq("dept_name", "三部")), "上月"),
    C("上个月美国的人卖了多少", "people"),
    C("一部-A组有多少人", "people"),
]

# After an exclusion, a word for places names the countries left; 国别 is
# never read inside a country's name (美国别的).
REST = [
    C("这个月除了美国别的地方的销售额", "rest", IO, total("price", "country_name != '美国'"), "本月"),
    C("上周除了德国其他地方的销量", "rest", IO, total("order_qty", "country_name != '德国'"), "上周"),
    C("上个月除开日本以外其他地区的毛利", "rest", IO, total("gross_profit", "country_name != '日本'"), "上月"),
    C("这个月除了美国别的国家的订单量", "rest", IO, total("orders", "country_name != '美国'"), "本月"),
    C("各地区上个月的销售额", "rest", IO, by("country_name"), "上月"),
]

# 多 + a field: a row per value, or the scope over them all when another
# field is grouped beside it.
MANY = [
    C("上个月多渠道的销售额", "many", IO, by("channel_name"), "上月"),
    C("近7天多店铺订单量", "many", IO, by("channel_name", "orders"), "近7天"),
    C("多国家上个月毛利", "many", IO, by("country_name", "gross_profit"), "上月"),
    C("多平台上周的销量", "many", IO, by("platform_name", "order_qty"), "上周"),
    C("多渠道看下近7天各国家毛利", "many", IO, by("country_name", "gross_profit"), "近7天"),
]

# 部分 after a value (那部分, 这部分) is a part of the figures, never a
# department named 美国那部; 三部分别 is still 三部, each.
PART = [
    C("上个月美国那部分的销售额", "part", IO, total("price", eq("country_name", "美国")), "上月"),
    C("本月日本这部分的订单量", "part", IO, total("orders", eq("country_name", "日本")), "本月"),
    C("上周德国那部分的毛利", "part", IO, total("gross_profit", eq("country_name", "德国")), "上周"),
    C("近7天英国这部分销量", "part", IO, total("order_qty", eq("country_name", "英国")), "近7天"),
    C("上个月Walmart那部分的销售额", "part", IO, total("price", "platform_name = 'Walmart'"), "上月"),
    C("上周三部分别的销售额和毛利", "part", IO,
      "SELECT SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w} AND dept_name = '三部'",
      "上周"),
]

# A field word with a word of place after it (仓库里, 仓库中) is where the
# figures are: no row per warehouse, unless 各 / 哪个 asks for one.
PLACE = [
    C("仓库里还有多少可售库存", "place", "V", snap("available_qty"), "当前快照"),
    C("仓库里现在的在途库存", "place", "V", snap("inbound_qty"), "当前快照"),
    C("现在仓库中的在途库存有多少", "place", "V", snap("inbound_qty"), "当前快照"),
    C("现在仓库内可售库存有多少", "place", "V", snap("available_qty"), "当前快照"),
    C("各仓库里的可售库存", "place", "V", snap("available_qty", "warehouse_name"), "当前快照"),
    C("哪个仓库里可售库存最多", "place", "V",
      snap("available_qty", "warehouse_name", order=" ORDER BY 2 DESC", limit=" LIMIT 1"), "当前快照"),
    C("上周渠道里销售额最高的三个", "place", IO, top("channel_name", "price", 3), "上周"),
]

# An asking word with the particles of speech after it (哪几个嘛, 哪个呀) is
# no value; an exclusion said in speech or dialect (别算, 莫得算, 甭算) keeps
# its value out, and is no part of a department's name; the fields by their
# German names.
SPOKEN = [
    C("上个月销量最少的三个渠道是哪几个嘛", "spoken", IO, top("channel_name", "order_qty", 3, desc=False), "上月"),
    C("上周销售额最高的两个国家是哪些呢", "spoken", IO, top("country_name", "price", 2), "上周"),
    C("上个月毛利最低的品牌是哪个呀", "spoken", IO, top("brand_name", "gross_profit", 1, desc=False), "上月"),
    C("莫得算二部哈 上个月各部门毛利", "spoken", IO,
      by("dept_name", "gross_profit", where=" AND dept_name != '二部'"), "上月"),
    C("别算三部，上个月各部门的销售额", "spoken", IO, by("dept_name", where=" AND dept_name != '三部'"), "上月"),
    C("上周没得算美国的销量", "spoken", IO, total("order_qty", "country_name != '美国'"), "上周"),
    C("甭算TikTok 上个月销售额", "spoken", IO, total("price", "platform_name != 'TikTok'"), "上月"),
    C("各 Kanal 上个月销售额", "spoken", IO, by("channel_name"), "上月"),
    C("上个月各 Marken 的销售额", "spoken", IO, by("brand_name"), "上月"),
    C("Lager 里现在还有多少可售库存", "spoken", "V", snap("available_qty"), "当前快照"),
]

KINDS = WHOLE + NAMED + PEOPLE + REST + MANY + PART + PLACE + SPOKEN


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("everyday")), KINDS)


@pytest.mark.parametrize("index", range(len(KINDS)), ids=[c.question for c in KINDS])
def test_fields_by_everyday_words(verdicts, index):
    case, verdict, detail = verdicts[index]
    want = jc.RIGHT if case.sql is not None else jc.ASKED
    assert verdict == want, detail
