"""Time words keep their characters: the 日 that closes a written date is
not the start of a field's label after it (「12月1日至12月15日期间」 is a
span, not a grouping by 日期), and a value spelt across time words (日本 in
截至昨日本月) is no filter; the label or the value written on its own still
counts. Judged by the SQL over the sample database."""
import pytest

import journey_cases as jc
from heldout_cases import total
from journey_cases import C, by

IO = "IO"
CASES = [
    C("11月3日至11月9日期间各国家的销量", "dt", IO, by("country_name", "order_qty"), "11-03..11-09"),
    C("10月8日到10月20日期间的销售额", "dt", IO, total("price"), "10-08..10-20"),
    C("11月20日-11月26日期间各品牌的订单量", "dt", IO, by("brand_name", "orders"), "11-20..11-26"),
    C("11月3日至11月9日每个日期的销量", "dt", IO, by("date_id", "order_qty"), "11-03..11-09"),
    C("截至昨日本月各品牌订单量", "dt", IO, by("brand_name", "orders"), "本月..昨天"),
    C("截至昨日本月日本的销量", "dt", IO, total("order_qty", "country_name = '日本'"), "本月..昨天"),
    C("本月截至昨日日本站的订单量", "dt", IO, total("orders", "country_name = '日本'"), "本月..昨天"),
]


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("dates")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_a_written_date_keeps_its_day(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == jc.RIGHT, detail
