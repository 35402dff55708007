"""Counts and months written in the financial numerals, in Chinese numerals
before 各 and a field, or with 俩 and 仨, plan as the digits do: they are
counts of their own, never a slip of 上 (叁月 is March, not 上月)."""
import pytest

from test_calendar import flow, plan  # noqa: F401  (the planner's fixtures)


@pytest.mark.parametrize("written,digits", [
    ("叁月的销量", "3月的销量"),
    ("近叁个月的销售额", "近3个月的销售额"),
    ("2026年叁月各部门毛利", "2026年3月各部门毛利"),
    ("三月各部门毛利", "3月各部门毛利"),
    ("近贰周的订单量", "近2周的订单量"),
    ("捌月的广告费", "8月的广告费"),
    ("近仨月的销量", "近3个月的销量"),
    ("最近俩礼拜的订单量", "最近2周的订单量"),
])
def test_financial_numerals_and_spoken_counts_plan_as_digits(plan, written, digits):
    assert plan(written) == plan(digits), written
    assert plan(written)[0] == "planned", written
