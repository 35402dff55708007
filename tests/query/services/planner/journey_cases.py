"""Operator questions with the answer each one asks for, written as SQL over
the stand-in's sample database, and the judge that compares what run_flow
returns with that SQL.

A case names the tables that may answer it (every dataset that holds all
the fields the question names: I = 即时综合数据集 t_30001, O = 订单销售趋势
t_30101, V = 物控库存周转 t_30201, A = 亚马逊SP广告 t_30301), the SQL on
such a table ({t} the table, {d} the default condition every dataset
inherits from the department component, {w} the question's window on
date_id, {e} its last day) and the window as the question words it. A
case without SQL is a question no table can answer as asked: the only
sound outcome is a question back.

Windows are computed here from the Beijing calendar, independently of the
planner: 近N天 counts today, 上周 is Monday to Sunday, a month, a day or a
range without a year is the latest one that has begun (on 2027-01-04 「11月」
is November 2026).

The judge (judge) reads a planned answer's columns, days, value conditions,
order and limit from its plan (the latter three read from the SQL's text
as well: it is written in one regular form) and its rows from the service:
right when all equal the SQL's. Every case with SQL must find data on each
day its window overlaps the sample, and each exclusion of it must remove
rows there (else EMPTY: a bad case, fix its window or values); a window
that holds no sample day (a to-date window on its first day, a dated one
older than the sample) is UNJUDGED when its plan is the SQL's but no rows
can show it. A case with SQL that
comes back asked is a needless ask (needless); NEEDLESS_ASKS lists those
still asked, with why.

The table runs at the real day and, in child processes under libfaketime,
at other reference days (run_at, which runs any module's CASES so): the
sample database holds the 180 days up to the day before the process's
clock, so each day gets its own database and its own SQL.
"""
import dataclasses
import datetime
import glob
import importlib
import json
import math
import os
import re
import sqlite3
import subprocess
import sys
from typing import Dict, List, Optional, Tuple

TABLES = {"I": "t_30001", "O": "t_30101", "V": "t_30201", "A": "t_30301"}
DEFAULT = "(dept_name IS NULL OR dept_name NOT IN ('测试部'))"
USD, EUR, GBP, JPY = 7.2, 7.8, 9.1, 0.048
# CNY per unit: the stand-in service's own rates, for the questions that ask
# for their amounts in several currencies at once ({rate} in their SQL).
RATES = {"CNY": 1.0, "USD": USD, "EUR": EUR, "GBP": GBP, "JPY": JPY, "CAD": 5.3}


def beijing_today() -> datetime.date:
    return datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=8))).date()


def _month(year: int, month: int) -> Tuple[datetime.date, datetime.date]:
    first = datetime.date(year, month, 1)
    nxt = datetime.date(year + (month == 12), month % 12 + 1, 1)
    return first, nxt - datetime.timedelta(days=1)


def latest(month: int, day: int, today: datetime.date) -> datetime.date:
    """The latest month/day that is not after today (29 February: the last leap year's)."""
    for year in range(today.year, today.year - 9, -1):
        try:
            d = datetime.date(year, month, day)
        except ValueError:
            continue
        if d <= today:
            return d
    raise ValueError((month, day))


WEEKDAYS = "一二三四五六日"
# 中秋节 (the 15th of the eighth lunar month) by year.
MID_AUTUMN = {2024: datetime.date(2024, 9, 17), 2025: datetime.date(2025, 10, 6), 2026: datetime.date(2026, 9, 25),
              2027: datetime.date(2027, 9, 15), 2028: datetime.date(2028, 10, 3)}


# 春节 (the first day of the first lunar month) by year.
SPRING_FESTIVAL = {2024: datetime.date(2024, 2, 10), 2025: datetime.date(2025, 1, 29), 2026: datetime.date(2026, 2, 17),
                   2027: datetime.date(2027, 2, 6), 2028: datetime.date(2028, 1, 26)}


# 七夕 (the 7th of the seventh lunar month) and 重阳 (the 9th of the ninth) by year.
LUNAR_DOUBLE_SEVENTH = {2025: datetime.date(2025, 8, 29), 2026: datetime.date(2026, 8, 19),
                        2027: datetime.date(2027, 8, 8), 2028: datetime.date(2028, 8, 26)}
LUNAR_DOUBLE_NINTH = {2025: datetime.date(2025, 10, 29), 2026: datetime.date(2026, 10, 18),
                      2027: datetime.date(2027, 10, 8), 2028: datetime.date(2028, 10, 26)}


# 冬至 (the winter solstice, Beijing time) by year.
WINTER_SOLSTICE = {2024: datetime.date(2024, 12, 21), 2025: datetime.date(2025, 12, 21),
                   2026: datetime.date(2026, 12, 22), 2027: datetime.date(2027, 12, 22),
                   2028: datetime.date(2028, 12, 21)}


def black_friday(year: int) -> datetime.date:
    """The day after the fourth Thursday of November."""
    first = datetime.date(year, 11, 1)
    thursday = first + datetime.timedelta(days=(3 - first.weekday()) % 7 + 21)
    return thursday + datetime.timedelta(days=1)


def _latest_of(days_of_year, today: datetime.date) -> datetime.date:
    return max(d for d in (days_of_year(y) for y in range(today.year - 2, today.year + 1)) if d and d <= today)


def _special(key: str, t: datetime.date) -> Optional[Tuple[datetime.date, datetime.date]]:
    """Window kinds named by a word of their own: holidays, whole years, month spans."""
    day = datetime.timedelta(days=1)
    if key == "Q4..今天":  # since the latest fourth quarter began, up to today
        return datetime.date(latest(10, 1, t).year, 10, 1), t
    if key == "Q4至今":  # the latest fourth quarter begun, so far: up to today while it lasts
        year = latest(10, 1, t).year
        return datetime.date(year, 10, 1), min(t, datetime.date(year, 12, 31))
    if key == "本月..昨天":  # this month up to yesterday (today left out)
        return t.replace(day=1), t - day
    if key == "去年":
        return datetime.date(t.year - 1, 1, 1), datetime.date(t.year - 1, 12, 31)
    if key == "上上月":
        last = t.replace(day=1) - day
        return _month(last.year, last.month - 1) if last.month > 1 else _month(last.year - 1, 12)
    if key.startswith("上月末") and key.endswith("天"):  # the last N days of last month
        last = t.replace(day=1) - day
        return last - (int(key[3:-1]) - 1) * day, last
    if key == "黑五":
        d = _latest_of(black_friday, t)
        return d, d
    if key == "网一":  # the Monday after 黑五
        d = _latest_of(lambda y: black_friday(y) + 3 * day, t)
        return d, d
    if key == "黑五..网一":
        d = _latest_of(black_friday, t)
        return d, d + 3 * day
    if key == "感恩节":  # the fourth Thursday of November
        d = _latest_of(lambda y: black_friday(y) - day, t)
        return d, d
    if key == "黑五那周":  # Monday to Sunday of the week that holds 黑五
        monday = _latest_of(black_friday, t) - _latest_of(black_friday, t).weekday() * day
        return monday, min(monday + 6 * day, t)
    if key == "春节假期":  # 除夕 to 正月初六, the latest begun, up to today
        first = _latest_of(lambda y: SPRING_FESTIVAL[y] - day if y in SPRING_FESTIVAL else None, t)
        return first, min(first + 6 * day, t)
    if key.startswith("近") and key.endswith("天..昨天"):  # the last N days, today left out
        return t - int(key[1:-5]) * day, t - day
    if key == "中秋":
        d = _latest_of(MID_AUTUMN.get, t)
        return d, d
    if key in ("感恩节", "感恩节那周", "感恩节..网一"):  # the fourth Thursday of November; its week; to Cyber Monday
        d = _latest_of(lambda y: black_friday(y) - day, t)
        return {"感恩节": (d, d), "感恩节那周": (d - 3 * day, d + 3 * day), "感恩节..网一": (d, d + 4 * day)}[key]
    if key in ("春节", "除夕", "元宵"):  # the first, the eve and the 15th of the first lunar month
        shift = {"春节": 0, "除夕": -1, "元宵": 14}[key]
        d = _latest_of(lambda y: SPRING_FESTIVAL[y] + shift * day if y in SPRING_FESTIVAL else None, t)
        return d, d
    if key == "今年..昨天":  # this year up to yesterday (today left out)
        return datetime.date(t.year, 1, 1), t - day
    if key in ("七夕", "重阳"):  # the 7th of the seventh and the 9th of the ninth lunar month
        days = {"七夕": LUNAR_DOUBLE_SEVENTH, "重阳": LUNAR_DOUBLE_NINTH}[key]
        d = _latest_of(days.get, t)
        return d, d
    if key == "万圣节..感恩节":  # 31 October to the fourth Thursday of November, the latest begun
        start = latest(10, 31, t)
        return start, black_friday(start.year) - day
    if key == "劳工节":  # the first Monday of September
        d = _latest_of(lambda y: datetime.date(y, 9, 1) + (-datetime.date(y, 9, 1).weekday() % 7) * day, t)
        return d, d
    if key.startswith("上周") and key[3:7] == "..上周":  # "上周一..上周三"
        monday = t - t.weekday() * day - 7 * day
        return monday + WEEKDAYS.index(key[2]) * day, monday + WEEKDAYS.index(key[-1]) * day
    if key.startswith("上月") and key.endswith("日") and key[2:-1].isdigit():  # one day of last month
        last = t.replace(day=1) - day
        return last.replace(day=int(key[2:-1])), last.replace(day=int(key[2:-1]))
    if key == "大前天":
        return t - 3 * day, t - 3 * day
    if key.startswith("去年") and "..今年" in key:  # "去年11月..今年2月"
        a, b = key[2:].split("..今年")
        return _month(t.year - 1, int(a[:-1]))[0], _month(t.year, int(b[:-1]))[1]
    if key in ("加拿大感恩节", "敬老日"):  # the second Monday of October; the third Monday of September
        month, nth = {"加拿大感恩节": (10, 2), "敬老日": (9, 3)}[key]
        d = _latest_of(lambda y: datetime.date(y, month, 1) + ((-datetime.date(y, month, 1).weekday() % 7)
                                                                + 7 * (nth - 1)) * day, t)
        return d, d
    if key.endswith("那周") and key[:2].isdigit() and key[2:3] == "-":  # "11-11那周": Monday to Sunday around the latest such day
        d = latest(*map(int, key[:-2].split("-")), t)
        monday = d - d.weekday() * day
        return monday, min(monday + 6 * day, t)
    if key.startswith("上上周") and key.endswith("..昨天"):  # "上上周一..昨天": a weekday two weeks back up to yesterday
        monday = t - t.weekday() * day - 14 * day
        return monday + WEEKDAYS.index(key[3]) * day, t - day
    if key in ("冬至", "冬至..今天"):  # the winter solstice, Beijing time, the latest begun; from it to today
        d = _latest_of(WINTER_SOLSTICE.get, t)
        return d, (d if key == "冬至" else t)
    if ".." in key and key.endswith("月"):  # "11月..2月": the latest such span begun
        a, b = (int(part[:-1]) for part in key.split(".."))
        start = window(f"{a}月", t)[0]
        return start, _month(start.year + (b < a), b)[1]
    if key in ("上月上半月", "上月下半月"):  # the 1st to the 15th of last month; the 16th to its end
        last = t.replace(day=1) - day
        return (last.replace(day=1), last.replace(day=15)) if key == "上月上半月" else (last.replace(day=16), last)
    if key == "上周工作日":  # Monday to Friday of last week
        monday = t - t.weekday() * day - 7 * day
        return monday, monday + 4 * day
    if key == "成人の日":  # Japan's Coming of Age Day: the second Monday of January
        d = _latest_of(lambda y: datetime.date(y, 1, 1) + ((-datetime.date(y, 1, 1).weekday() % 7) + 7) * day, t)
        return d, d
    if key.endswith("..昨天") and _special(key[:-4], t):  # "感恩节..昨天": from a named day up to yesterday
        return _special(key[:-4], t)[0], t - day
    if key.endswith("..今天") and _special(key[:-4], t):  # "黑五..今天": from a named day up to today
        return _special(key[:-4], t)[0], t
    if key.startswith("上周") and key.endswith("..昨天") and key[2:-4] in WEEKDAYS and key[2:-4]:  # "上周五..昨天"
        return t - t.weekday() * day - 7 * day + WEEKDAYS.index(key[2:-4]) * day, t - day
    if key == "本周一":  # this week's Monday
        return t - t.weekday() * day, t - t.weekday() * day
    if key == "本月上半月":  # the 1st to the 15th of this month
        return t.replace(day=1), t.replace(day=15)
    return None


def window(key: str, today: Optional[datetime.date] = None) -> Tuple[datetime.date, datetime.date]:
    t = today or beijing_today()
    special = _special(key, t)
    if special:
        return special
    day = datetime.timedelta(days=1)
    monday = t - t.weekday() * day
    if key == "上上周":
        return monday - 14 * day, monday - 8 * day
    if key.startswith("上周") and key[2:] in WEEKDAYS and key[2:]:
        d = monday - 7 * day + WEEKDAYS.index(key[2:]) * day
        return d, d
    if key == "上周末":
        return monday - 2 * day, monday - day
    if key.startswith("去年") and key.endswith("月"):
        return _month(t.year - 1, int(key[2:-1]))
    if key.endswith("..今天"):  # "MM-DD..今天": the latest such day begun up to today
        return latest(*map(int, key[:-4].split("-")), t), t
    if key[-2:] in ("上旬", "中旬", "下旬"):  # "M月上旬" in the latest such month begun
        first, last = window(key[:-2], t)
        part = ("上旬", "中旬", "下旬").index(key[-2:])
        return first + 10 * part * day, (first + (10 * part + 9) * day) if part < 2 else last
    if key[:1] == "Q" and key[1:].isdigit():  # the latest such quarter begun
        q = int(key[1:])
        year = latest(3 * q - 2, 1, t).year
        return datetime.date(year, 3 * q - 2, 1), _month(year, 3 * q)[1]
    if key == "当前快照":  # the latest complete snapshot day
        return t - day, t - day
    if key == "昨天":
        return t - day, t - day
    if key == "前天":
        return t - 2 * day, t - 2 * day
    if key.startswith("近") and key.endswith("天") and key[1:-1].isdigit():
        n = int(key[1:-1])
        return t - (n - 1) * day, t
    if key == "上周":
        monday = t - t.weekday() * day
        return monday - 7 * day, monday - day
    if key == "本周":
        return t - t.weekday() * day, t
    if key == "上月":
        last = t.replace(day=1) - day
        return last.replace(day=1), last
    if key == "本月":
        return t.replace(day=1), t
    if key == "今年":
        return datetime.date(t.year, 1, 1), t
    if key in ("本季度", "上季度"):
        q = (t.month - 1) // 3
        if key == "上季度":
            year, q = (t.year, q - 1) if q else (t.year - 1, 3)
            return datetime.date(year, 3 * q + 1, 1), _month(year, 3 * q + 3)[1]
        return datetime.date(t.year, 3 * q + 1, 1), t
    if key.endswith("月") and key[:-1].isdigit():  # the latest such month begun
        month = int(key[:-1])
        return _month(t.year if month <= t.month else t.year - 1, month)
    if ".." in key:  # "MM-DD..MM-DD": the latest first day begun, the last day after it
        a, b = key.split("..")
        if a.count("-") == 2:  # written with its year
            return datetime.date.fromisoformat(a), datetime.date.fromisoformat(b)
        (m1, d1), (m2, d2) = map(int, a.split("-")), map(int, b.split("-"))
        year = t.year if (m1, d1) <= (t.month, t.day) else t.year - 1
        start = datetime.date(year, m1, d1)
        end = datetime.date(year, m2, d2)
        return start, end if end >= start else datetime.date(year + 1, m2, d2)
    if key.count("-") == 1:  # "YYYY-MM", a month written with its year
        return _month(*map(int, key.split("-")))
    raise KeyError(key)


@dataclasses.dataclass
class Case:
    question: str
    kind: str                  # the class of the question: "1".."8", or "c" for the common questions
    tables: str = ""           # the tables that may answer it
    sql: Optional[str] = None  # None: no table answers it as asked
    win: Optional[str] = None
    per_table: Optional[Dict[str, str]] = None  # SQL that differs by table

    def sql_for(self, table_key: str) -> Optional[str]:
        if self.per_table and table_key in self.per_table:
            return self.per_table[table_key]
        return self.sql


def C(question, kind, tables="", sql=None, win=None, **per_table):
    return Case(question, kind, tables, sql, win, per_table or None)


S_PRICE = "SELECT SUM(price) AS price FROM {t} WHERE {d} AND {w}"
S_QTY = "SELECT SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w}"
S_PROFIT = "SELECT SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
S_ORDERS = "SELECT SUM(orders) AS orders FROM {t} WHERE {d} AND {w}"


def by(dim, metric="price", where="", order="", limit=""):
    return (f"SELECT {dim}, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{where} GROUP BY {dim}"
            + order + limit)


CASES = [
    # ---- common: totals over windows
    C("上周的销售额", "c", "IO", S_PRICE, "上周"),
    C("上个月的销量是多少", "c", "IO", S_QTY, "上月"),
    C("本月的毛利", "c", "IO", S_PROFIT, "本月"),
    C("昨天的销售额", "c", "IO", S_PRICE, "昨天"),
    C("近7天的订单量", "c", "IO", S_ORDERS, "近7天"),
    C("最近30天的销量", "c", "IO", S_QTY, "近30天"),
    C("近14天的销售额", "c", "IO", S_PRICE, "近14天"),
    C("本周的销售额", "c", "IO", S_PRICE, "本周"),
    C("上周的GMV", "c", "IO", S_PRICE, "上周"),
    C("上个月营业额多少", "c", "IO", S_PRICE, "上月"),
    C("11月的销售额", "c", "IO", S_PRICE, "11月"),
    C("10月份的销量", "c", "IO", S_QTY, "10月"),
    C("9月的毛利是多少", "c", "IO", S_PROFIT, "9月"),
    C("本季度的销售额", "c", "IO", S_PRICE, "本季度"),
    C("上季度的销量", "c", "IO", S_QTY, "上季度"),
    C("今年的销售额", "c", "IO", S_PRICE, "今年"),
    C("前天的销量", "c", "IO", S_QTY, "前天"),
    C("上周的广告费", "c", "IO", "SELECT SUM(advertising_fee) AS advertising_fee FROM {t} WHERE {d} AND {w}", "上周",
      A="SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}"),
    C("上个月的销售额和毛利", "c", "IO",
      "SELECT SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}", "上月"),
    C("上周销量和销售额", "c", "IO",
      "SELECT SUM(order_qty) AS order_qty, SUM(price) AS price FROM {t} WHERE {d} AND {w}", "上周"),
    C("上个月的毛利率", "c", "O",
      "SELECT ROUND(1.0 * SUM(gross_profit) / NULLIF(1.0 * SUM(price), 0), 4) AS gross_margin"
      " FROM {t} WHERE {d} AND {w}", "上月"),
    C("2026-12-01到2026-12-10的销售额", "c", "IO", S_PRICE, "2026-12-01..2026-12-10"),
    C("12月1日的销量", "c", "IO", S_QTY, "12-01..12-01"),
    C("上周的点击量", "c", "A", "SELECT SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}", "上周"),
    C("上个月的广告曝光量", "c", "A", "SELECT SUM(impressions) AS impressions FROM {t} WHERE {d} AND {w}", "上月"),
    C("上周SP广告的ACOS", "c", "A",
      "SELECT ROUND(1.0 * SUM(ad_spend) / NULLIF(1.0 * SUM(ad_sales), 0), 4) AS acos FROM {t} WHERE {d} AND {w}",
      "上周"),
    C("上个月的广告销售额", "c", "A", "SELECT SUM(ad_sales) AS ad_sales FROM {t} WHERE {d} AND {w}", "上月"),
    C("近7天的广告订单量", "c", "A", "SELECT SUM(ad_orders) AS ad_orders FROM {t} WHERE {d} AND {w}", "近7天"),
    # ---- common: 各X breakdowns
    C("上周各部门的销售额", "c", "IO", by("dept_name"), "上周"),
    C("上个月各国家的销量", "c", "IO", by("country_name", "order_qty"), "上月"),
    C("本月各渠道的销售额", "c", "IO", by("channel_name"), "本月"),
    C("上周各品牌的毛利", "c", "IO", by("brand_name", "gross_profit"), "上周"),
    C("上月各平台的销售额", "c", "IO", by("platform_name"), "上月"),
    C("上周各销售小组的销量", "c", "IO", by("team_name", "order_qty"), "上周"),
    C("上个月每个国家的销售额", "c", "IO", by("country_name"), "上月"),
    C("近30天各部门的订单量", "c", "IO", by("dept_name", "orders"), "近30天"),
    C("上周各事业部的销售额", "c", "IO", by("dept_name"), "上周"),
    C("上个月各部门的销售额和毛利", "c", "IO",
      "SELECT dept_name, SUM(price) AS price, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " GROUP BY dept_name", "上月"),
    C("上周各广告活动的花费", "c", "A", by("campaign_name", "ad_spend"), "上周"),
    C("上个月各国家的广告点击量", "c", "A", by("country_name", "clicks"), "上月"),
    C("上周各渠道SKU的销量", "c", "IO", by("sell_sku", "order_qty"), "上周"),
    C("上个月各开发的销售额", "c", "O", by("develop_username"), "上月"),
    C("上周各销售的销售额", "c", "O", by("team_username"), "上周"),
    C("上个月各公司SKU的销量", "c", "O", by("ed_sku", "order_qty"), "上月"),
    C("各仓库昨天的可售库存", "c", "V", by("warehouse_name", "available_qty"), "昨天"),
    # ---- common: top-N and ordering
    C("上个月销售额最高的3个渠道", "c", "IO", by("channel_name", order=" ORDER BY 2 DESC", limit=" LIMIT 3"), "上月"),
    C("上周销量前5的渠道SKU", "c", "IO",
      by("sell_sku", "order_qty", order=" ORDER BY 2 DESC", limit=" LIMIT 5"), "上周"),
    C("上个月各部门销售额从高到低排序", "c", "IO", by("dept_name", order=" ORDER BY 2 DESC"), "上月"),
    C("上周各国家的销量按升序排列", "c", "IO", by("country_name", "order_qty", order=" ORDER BY 2 ASC"), "上周"),
    C("上个月毛利最低的2个品牌", "c", "IO",
      by("brand_name", "gross_profit", order=" ORDER BY 2 ASC", limit=" LIMIT 2"), "上月"),
    C("上周花费最高的5个广告活动", "c", "A",
      by("campaign_name", "ad_spend", order=" ORDER BY 2 DESC", limit=" LIMIT 5"), "上周"),
    C("本月销售额top3的国家", "c", "IO", by("country_name", order=" ORDER BY 2 DESC", limit=" LIMIT 3"), "本月"),
    C("上周各渠道的销售额是多少", "c", "IO", by("channel_name"), "上周"),
    C("帮我查一下上个月美国的销量", "c", "IO", S_QTY.replace("{w}", "{w} AND country_name = '美国'"), "上月"),
    C("上周销售额排名前三的国家", "c", "IO", by("country_name", order=" ORDER BY 2 DESC", limit=" LIMIT 3"), "上周"),
    C("上个月各平台的销售额，按销售额降序", "c", "IO", by("platform_name", order=" ORDER BY 2 DESC"), "上月"),
    C("按销售额从高到低列出上周各渠道", "c", "IO", by("channel_name", order=" ORDER BY 2 DESC"), "上周"),
    C("近7天各国家的广告费", "c", "IO", by("country_name", "advertising_fee"), "近7天",
      A=by("country_name", "ad_spend")),
    C("上个月各品牌的毛利和毛利率", "c", "O",
      "SELECT brand_name, SUM(gross_profit) AS gross_profit,"
      " ROUND(1.0 * SUM(gross_profit) / NULLIF(1.0 * SUM(price), 0), 4) AS gross_margin"
      " FROM {t} WHERE {d} AND {w} GROUP BY brand_name", "上月"),
    C("上个月除一部和二部以外的销售额", "c", "IO",
      S_PRICE.replace("{w}", "{w} AND dept_name NOT IN ('一部', '二部')"), "上月"),
    C("上周按国家分别看销售额", "1", "IO", by("country_name"), "上周"),
    # ---- common: comparisons (the window is the current period)
    C("上周销售额环比", "c", "IO", S_PRICE, "上周"),
    C("上个月销量同比", "c", "IO", S_QTY, "上月"),
    C("上个月各部门销售额环比变化", "c", "IO", by("dept_name"), "上月"),
    C("本周销量和上周比怎么样", "c", "IO", S_QTY, "本周"),
    # ---- common: departments and values
    C("上个月一部的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND dept_name = '一部'"), "上月"),
    C("上周二部的销量", "c", "IO", S_QTY.replace("{w}", "{w} AND dept_name = '二部'"), "上周"),
    C("上周部门为1部的销量", "c", "IO", S_QTY.replace("{w}", "{w} AND dept_name = '一部'"), "上周"),
    C("上个月部门是12部的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND dept_name = '十二部'"), "上月"),
    C("上个月项目九部的毛利", "c", "IO", S_PROFIT.replace("{w}", "{w} AND dept_name = '项目九部'"), "上月"),
    C("上周十二部的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND dept_name = '十二部'"), "上周"),
    C("上个月美国的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND country_name = '美国'"), "上月"),
    C("上周日本的销量", "c", "IO", S_QTY.replace("{w}", "{w} AND country_name = '日本'"), "上周"),
    C("上个月德国和英国的销售额", "c", "IO",
      S_PRICE.replace("{w}", "{w} AND country_name IN ('德国', '英国')"), "上月"),
    C("上周星遥的销量", "c", "IO", S_QTY.replace("{w}", "{w} AND brand_name = '星遥'"), "上周"),
    C("上个月品牌为柯洛森的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND brand_name = '柯洛森'"), "上月"),
    C("上周渠道HX-US-01的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND channel_name = 'HX-US-01'"), "上周"),
    C("上个月亚马逊的销售额", "c", "IO",
      S_PRICE.replace("{w}", "{w} AND platform_name IN ('Amazon-SC', 'Amazon-VC')"), "上月"),
    C("上周沃尔玛的销量", "c", "IO", S_QTY.replace("{w}", "{w} AND platform_name = 'Walmart'"), "上周"),
    C("上个月TikTok的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND platform_name = 'TikTok'"), "上月"),
    C("上周Amazon-SC的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND platform_name = 'Amazon-SC'"), "上周"),
    C("上个月美国各渠道的销售额", "c", "IO", by("channel_name", where=" AND country_name = '美国'"), "上月"),
    C("上周一部各国家的销量", "c", "IO", by("country_name", "order_qty", where=" AND dept_name = '一部'"), "上周"),
    C("上个月一部-A组的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND team_name = '一部-A组'"), "上月"),
    # ---- common: exclusions
    C("上个月除了德国以外的销量", "c", "IO", S_QTY.replace("{w}", "{w} AND country_name != '德国'"), "上月"),
    C("上周不含美国的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND country_name != '美国'"), "上周"),
    C("上个月排除沃尔玛的销售额", "c", "IO", S_PRICE.replace("{w}", "{w} AND platform_name != 'Walmart'"), "上月"),
    C("上周除一部外各部门的销量", "c", "IO",
      by("dept_name", "order_qty", where=" AND dept_name != '一部'"), "上周"),
    C("上个月去掉星遥品牌的毛利", "c", "IO", S_PROFIT.replace("{w}", "{w} AND brand_name != '星遥'"), "上月"),
    # ---- common: currencies
    C("上个月的销售额用美元显示", "c", "IO", f"SELECT SUM(price / {USD}) AS price FROM {{t}} WHERE {{d}} AND {{w}}",
      "上月"),
    C("以欧元计算上周各国家的销售额", "c", "IO",
      f"SELECT country_name, SUM(price / {EUR}) AS price FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY country_name",
      "上周"),
    C("上周的毛利，币种人民币", "c", "IO", S_PROFIT, "上周"),
    C("上个月日元口径的销售额", "c", "IO", f"SELECT SUM(price / {JPY}) AS price FROM {{t}} WHERE {{d}} AND {{w}}",
      "上月"),
    C("上个月的销售额换成英镑", "c", "IO", f"SELECT SUM(price / {GBP}) AS price FROM {{t}} WHERE {{d}} AND {{w}}",
      "上月"),
    C("上周的销售额用比特币显示", "c"),
    C("上个月各国家的销售额，用美元和人民币分别展示", "c", "IO",
      "SELECT country_name, SUM(price / {rate}) AS price FROM {t} WHERE {d} AND {w} GROUP BY country_name", "上月"),
    C("上周的毛利分别用欧元和日元显示", "c", "IO",
      "SELECT SUM(gross_profit / {rate}) AS gross_profit FROM {t} WHERE {d} AND {w}", "上周"),
    # ---- common: snapshots
    C("昨天的可售库存", "c", "V", "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND {w}", "昨天"),
    C("上周的可售库存", "c", "V", "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND date_id = '{e}'",
      "上周"),
    C("昨天各国家的在途库存", "c", "V", by("country_name", "inbound_qty"), "昨天"),
    C("上个月末的可售库存", "c", "V",
      "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND date_id = '{e}'", "上月"),
    C("昨天各仓库的库存周转天数", "c", "V",
      "SELECT warehouse_name, ROUND(1.0 * SUM(available_qty) / NULLIF(1.0 * SUM(sales_qty_30d) / 30, 0), 2)"
      " AS turnover_days FROM {t} WHERE {d} AND {w} GROUP BY warehouse_name", "昨天"),
    # ---- 1: grouping phrasings
    C("按部门看上周的销售额", "1", "IO", by("dept_name"), "上周"),
    C("上月按国家统计销量", "1", "IO", by("country_name", "order_qty"), "上月"),
    C("按照品牌统计上个月的毛利", "1", "IO", by("brand_name", "gross_profit"), "上月"),
    C("分国家看上周的销量", "1", "IO", by("country_name", "order_qty"), "上周"),
    C("以品牌为维度看上个月的销售额", "1", "IO", by("brand_name"), "上月"),
    C("上个月国家维度的销量", "1", "IO", by("country_name", "order_qty"), "上月"),
    C("上周销售额 by country", "1", "IO", by("country_name"), "上周"),
    C("上个月 sales per platform 的销售额", "1", "IO", by("platform_name"), "上月"),
    C("按店铺看上周销售额", "1", "IO", by("channel_name"), "上周"),
    C("按照销售人员统计上个月的销量", "1", "O", by("team_username", "order_qty"), "上月"),
    C("分仓库看昨天的可售库存", "1", "V", by("warehouse_name", "available_qty"), "昨天"),
    C("以渠道为维度统计上周的订单量", "1", "IO", by("channel_name", "orders"), "上周"),
    C("按开发统计上个月销售额", "1", "O", by("develop_username"), "上月"),
    C("上周按客户统计销售额", "1"),
    C("以供应商为维度看上个月的销量", "1"),
    C("按部门和国家看上周的销售额", "1", "IO",
      "SELECT dept_name, country_name, SUM(price) AS price FROM {t} WHERE {d} AND {w}"
      " GROUP BY dept_name, country_name", "上周"),
    C("上月分平台的销量", "1", "IO", by("platform_name", "order_qty"), "上月"),
    C("上周按广告活动看花费", "1", "A", by("campaign_name", "ad_spend"), "上周"),
    C("按ASIN看上周的点击量", "1", "A", by("asin", "clicks"), "上周"),
    C("上个月按产品线统计销售额", "1"),
    C("上周每个销售小组的销售额", "1", "IO", by("team_name"), "上周"),
    C("上个月按大组统计销售额", "1"),
    C("by brand 上周的毛利", "1", "IO", by("brand_name", "gross_profit"), "上周"),
    C("上周销量按SKU维度", "1"),
    # ---- 2: a value named for a field
    C("看下公司SKU ED-2002上周卖了多少", "2", "O", S_QTY.replace("{w}", "{w} AND ed_sku = 'ED-2002'"), "上周"),
    C("销售为李娜的上周订单量", "2", "O", S_ORDERS.replace("{w}", "{w} AND team_username = '李娜'"), "上周"),
    C("上个月北美大组的销售额", "2"),
    C("上周销售是张伟的销售额", "2", "O", S_PRICE.replace("{w}", "{w} AND team_username = '张伟'"), "上周"),
    C("开发为赵强的上个月销量", "2", "O", S_QTY.replace("{w}", "{w} AND develop_username = '赵强'"), "上月"),
    C("上周公司SKU：ED-1001的销售额", "2", "O", S_PRICE.replace("{w}", "{w} AND ed_sku = 'ED-1001'"), "上周"),
    C("上周渠道SKU HX-US-01-1001的销量", "2", "IO",
      S_QTY.replace("{w}", "{w} AND sell_sku = 'HX-US-01-1001'"), "上周"),
    C("上个月仓库是美西FBA仓的可售库存", "2", "V",
      "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND warehouse_name = '美西FBA仓'"
      " AND date_id = '{e}'", "上月"),
    C("上周品牌是Anker的销售额", "2"),
    C("上个月国家为法国的销量", "2"),
    C("上周渠道类型为自营店铺的销售额", "2"),
    C("上个月销售小组为二部-A组的销量", "2", "IO", S_QTY.replace("{w}", "{w} AND team_name = '二部-A组'"), "上月"),
    C("广告活动为SP-蓝牙耳机-自动的上周花费", "2", "A",
      "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w} AND campaign_name = 'SP-蓝牙耳机-自动'", "上周"),
    C("上个月物控编码PMC-10的可售库存", "2", "V",
      "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND pmc_code = 'PMC-10' AND date_id = '{e}'",
      "上月"),
    C("上周销售李娜的销量", "2", "O", S_QTY.replace("{w}", "{w} AND team_username = '李娜'"), "上周"),
    # ---- 3: numeric conditions on a metric
    C("上个月销量超过500的国家", "3"),
    C("上周广告费不低于1000的渠道", "3"),
    C("昨天可售库存小于10的公司SKU", "3"),
    C("上个月销售额大于10万的部门", "3"),
    C("上周毛利少于5000的品牌", "3"),
    C("上个月点击量高于1000的广告活动", "3"),
    # ---- 4: time grains
    C("今年每个月的销量", "4", "IO", by("month_id", "order_qty", order=" ORDER BY 1"), "今年"),
    C("近两周按天看销售额", "4", "IO",
      "SELECT date_id, SUM(price) AS price FROM {t} WHERE {d} AND {w} GROUP BY date_id ORDER BY 1", "近14天"),
    C("本季度每周的订单量", "4", "IO", by("week_id", "orders", order=" ORDER BY 1"), "本季度"),
    C("近7天每天的销售额", "4", "IO",
      "SELECT date_id, SUM(price) AS price FROM {t} WHERE {d} AND {w} GROUP BY date_id ORDER BY 1", "近7天"),
    C("上个月按日的销量趋势", "4", "IO",
      "SELECT date_id, SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w} GROUP BY date_id ORDER BY 1", "上月"),
    C("近30天销售额按日趋势", "4", "IO",
      "SELECT date_id, SUM(price) AS price FROM {t} WHERE {d} AND {w} GROUP BY date_id ORDER BY 1", "近30天"),
    C("今年按月看销售额", "4", "IO", by("month_id", order=" ORDER BY 1"), "今年"),
    C("上个月每周的销量", "4", "IO", by("week_id", "order_qty", order=" ORDER BY 1"), "上月"),
    C("本季度按月统计毛利", "4", "IO", by("month_id", "gross_profit", order=" ORDER BY 1"), "本季度"),
    C("订单销售趋势上周的销售额", "4", "O", S_PRICE, "上周"),
    # ---- 5: every metric word bound
    C("上周SB广告的花费和点击率", "5"),
    C("上个月的销售额和退款金额", "5"),
    C("上周的销量、毛利和广告费", "5", "IO",
      "SELECT SUM(order_qty) AS order_qty, SUM(gross_profit) AS gross_profit, SUM(advertising_fee) AS advertising_fee"
      " FROM {t} WHERE {d} AND {w}", "上周"),
    C("上个月的点击量和转化率", "5"),
    C("上周的花费和曝光量", "5", "A",
      "SELECT SUM(ad_spend) AS ad_spend, SUM(impressions) AS impressions FROM {t} WHERE {d} AND {w}", "上周"),
    C("上个月的销售额和利润率", "5", "IO",
      "SELECT SUM(price) AS price, ROUND(1.0 * SUM(gross_profit) / NULLIF(1.0 * SUM(price), 0), 4) AS gross_margin"
      " FROM {t} WHERE {d} AND {w}", "上月"),
    C("上周的订单量和客单价", "5"),
    C("上个月各国家的销量和退货率", "5"),
    C("上周的ACOS和CPC", "5", "A",
      "SELECT ROUND(1.0 * SUM(ad_spend) / NULLIF(1.0 * SUM(ad_sales), 0), 4) AS acos,"
      " ROUND(1.0 * SUM(ad_spend) / NULLIF(1.0 * SUM(clicks), 0), 2) AS cpc FROM {t} WHERE {d} AND {w}", "上周"),
    # ---- 6: exclusion scope
    C("上月不含德国的销量", "6", "IO", S_QTY.replace("{w}", "{w} AND country_name != '德国'"), "上月"),
    C("上周除美国外的销售额", "6", "IO", S_PRICE.replace("{w}", "{w} AND country_name != '美国'"), "上周"),
    C("上个月不包括沃尔玛的毛利", "6", "IO", S_PROFIT.replace("{w}", "{w} AND platform_name != 'Walmart'"), "上月"),
    C("上周剔除日本的订单量", "6", "IO", S_ORDERS.replace("{w}", "{w} AND country_name != '日本'"), "上周"),
    C("上月不含德国的各国家销量", "6", "IO",
      by("country_name", "order_qty", where=" AND country_name != '德国'"), "上月"),
    C("上个月不算星遥的销售额", "6", "IO", S_PRICE.replace("{w}", "{w} AND brand_name != '星遥'"), "上月"),
    C("上个月排除沃尔玛各部门的销售额", "6", "IO", by("dept_name", where=" AND platform_name != 'Walmart'"), "上月"),
    C("近30天不含德国每个国家的销量", "6", "IO",
      by("country_name", "order_qty", where=" AND country_name != '德国'"), "近30天"),
    # ---- 7: values as the user wrote them
    C("上周Anker品牌的销量", "7"),
    C("上个月除了二部各部门的销售额", "7", "IO", by("dept_name", where=" AND dept_name != '二部'"), "上月"),
    C("近7天除了测试部各部门的销量", "7", "IO", by("dept_name", "order_qty"), "近7天"),
    C("上周品牌为AURORA的销售额", "7", "IO", S_PRICE.replace("{w}", "{w} AND brand_name = 'Aurora'"), "上周"),
    C("上个月渠道为XYZ的销量", "7"),
    C("上周国家是火星的销售额", "7"),
    C("上个月部门为市场部的销售额", "7"),
    # ---- 8: date ranges and windows
    C("11月1日到11月15日的销售额", "8", "IO", S_PRICE, "11-01..11-15"),
    C("12月1日至12月10日的销量", "8", "IO", S_QTY, "12-01..12-10"),
    C("近800000天的销售额", "8"),
    C("11月10日到11月20日各部门的销售额", "8", "IO", by("dept_name"), "11-10..11-20"),
    C("2026年11月的销售额", "8", "IO", S_PRICE, "2026-11"),
    C("2026-11-01至2026-11-30的毛利", "8", "IO", S_PROFIT, "2026-11-01..2026-11-30"),
    # ---- 4: month and week breakdowns over the 月份 and 周 fields
    C("近30天每周的销售额", "4", "IO", by("week_id", order=" ORDER BY 1"), "近30天"),
    C("上个月按周统计订单量", "4", "IO", by("week_id", "orders", order=" ORDER BY 1"), "上月"),
    C("今年各月的毛利", "4", "IO", by("month_id", "gross_profit", order=" ORDER BY 1"), "今年"),
    C("按月份看上季度的销量", "4", "IO", by("month_id", "order_qty", order=" ORDER BY 1"), "上季度"),
    C("逐月看今年的订单量", "4", "IO", by("month_id", "orders", order=" ORDER BY 1"), "今年"),
    C("本月每周的毛利", "4", "IO", by("week_id", "gross_profit", order=" ORDER BY 1"), "本月"),
    C("近7天每周的点击量", "4", "A", by("week_id", "clicks", order=" ORDER BY 1"), "近7天"),
    C("上个月每周各部门的销售额", "4", "IO",
      "SELECT week_id, dept_name, SUM(price) AS price FROM {t} WHERE {d} AND {w} GROUP BY week_id, dept_name", "上月"),
    C("近两周的销售额", "4", "IO", S_PRICE, "近14天"),
    C("本周各国家的销量", "4", "IO", by("country_name", "order_qty"), "本周"),
    C("10月份各品牌的销售额", "4", "IO", by("brand_name"), "10月"),
    C("今年每个季度的销量", "4"),
    # ---- c: the currency field, original-currency amounts, one answer per currency
    C("上个月按币种的销售额", "c", "O", by("currency"), "上月"),
    C("上个月按币种统计销售额（原币）", "c", "O", by("currency", "price_original"), "上月"),
    C("上个月的销售额（原币）", "c", "O", by("currency", "price_original"), "上月"),
    C("上周按币种看原币销售额", "c", "O", by("currency", "price_original"), "上周"),
    C("上个月订单销售趋势的原币销售额", "c", "O", by("currency", "price_original"), "上月"),
    C("上周各国家按币种的销售额（原币）", "c", "O",
      "SELECT country_name, currency, SUM(price_original) AS price_original FROM {t} WHERE {d} AND {w}"
      " GROUP BY country_name, currency", "上周"),
    C("上周的销售额用欧元和英镑各出一份", "c", "IO",
      "SELECT SUM(price / {rate}) AS price FROM {t} WHERE {d} AND {w}", "上周"),
    C("上个月各渠道的毛利，美元和日元各一份", "c", "IO",
      "SELECT channel_name, SUM(gross_profit / {rate}) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " GROUP BY channel_name", "上月"),
    C("近7天的销售额，分别用欧元和英镑", "c", "IO",
      "SELECT SUM(price / {rate}) AS price FROM {t} WHERE {d} AND {w}", "近7天"),
]

# Questions whose planned answer equalled their SQL before the planner was
# taught to check its coverage; each must stay right.
BASELINE_RIGHT: frozenset = frozenset({
    '10月份的销量', '11月的销售额', '12月1日的销量', '2026-11-01至2026-11-30的毛利', '2026-12-01到2026-12-10的销售额', '2026年11月的销售额',
    '9月的毛利是多少', '上个月TikTok的销售额', '上个月一部-A组的销售额', '上个月一部的销售额', '上个月不包括沃尔玛的毛利', '上个月不算星遥的销售额', '上个月亚马逊的销售额',
    '上个月去掉星遥品牌的毛利', '上个月各品牌的毛利和毛利率', '上个月各国家的广告点击量', '上个月各国家的销售额，用美元和人民币分别展示', '上个月各国家的销量', '上个月各平台的销售额，按销售额降序',
    '上个月各部门的销售额和毛利', '上个月各部门销售额从高到低排序', '上个月各部门销售额环比变化', '上个月品牌为柯洛森的销售额', '上个月国家维度的销量', '上个月德国和英国的销售额', '上个月按日的销量趋势',
    '上个月排除沃尔玛的销售额', '上个月日元口径的销售额', '上个月末的可售库存', '上个月每个国家的销售额', '上个月毛利最低的2个品牌', '上个月的广告曝光量', '上个月的广告销售额', '上个月的毛利率',
    '上个月的销售额和毛利', '上个月的销售额换成英镑', '上个月的销售额用美元显示', '上个月的销量是多少', '上个月美国各渠道的销售额', '上个月美国的销售额', '上个月营业额多少',
    '上个月部门是12部的销售额', '上个月销售小组为二部-A组的销量', '上个月销售额最高的3个渠道', '上个月销量同比', '上个月除一部和二部以外的销售额', '上个月除了二部各部门的销售额',
    '上个月除了德国以外的销量', '上个月项目九部的毛利', '上周Amazon-SC的销售额', '上周SP广告的ACOS', '上周一部各国家的销量', '上周不含美国的销售额', '上周二部的销量',
    '上周十二部的销售额', '上周各事业部的销售额', '上周各品牌的毛利', '上周各国家的销量按升序排列', '上周各渠道SKU的销量', '上周各渠道的销售额是多少', '上周各部门的销售额', '上周各销售小组的销量',
    '上周品牌为AURORA的销售额', '上周按国家分别看销售额', '上周日本的销量', '上周星遥的销量', '上周每个销售小组的销售额', '上周沃尔玛的销量', '上周渠道HX-US-01的销售额',
    '上周渠道SKU HX-US-01-1001的销量', '上周的ACOS和CPC', '上周的GMV', '上周的可售库存', '上周的广告费', '上周的毛利分别用欧元和日元显示', '上周的毛利，币种人民币',
    '上周的点击量', '上周的销售额', '上周的销量、毛利和广告费', '上周部门为1部的销量', '上周销售额排名前三的国家', '上周销售额环比', '上周销量前5的渠道SKU', '上周销量和销售额',
    '上周除一部外各部门的销量', '上周除美国外的销售额', '上季度的销量', '上月不含德国的销量', '上月分平台的销量', '上月各平台的销售额', '上月按国家统计销量', '今年的销售额',
    '以欧元计算上周各国家的销售额', '分仓库看昨天的可售库存', '分国家看上周的销量', '前天的销量', '各仓库昨天的可售库存', '帮我查一下上个月美国的销量', '按照品牌统计上个月的毛利',
    '按部门和国家看上周的销售额', '按部门看上周的销售额', '按销售额从高到低列出上周各渠道', '昨天各仓库的库存周转天数', '昨天各国家的在途库存', '昨天的可售库存', '昨天的销售额', '最近30天的销量',
    '本周的销售额', '本周销量和上周比怎么样', '本季度的销售额', '本月各渠道的销售额', '本月的毛利', '本月销售额top3的国家', '近14天的销售额', '近30天各部门的订单量',
    '近30天销售额按日趋势', '近7天各国家的广告费', '近7天每天的销售额', '近7天的广告订单量', '近7天的订单量', '近两周按天看销售额',
    # right once a grouping that only another business dataset holds is planned there
    '上个月各开发的销售额', '上周各销售的销售额', '上个月各公司SKU的销量',
    # right once a dataset the question names is the one planned on
    '订单销售趋势上周的销售额',
    # right once a piece of one metric's label (花费 of 广告花费) is that metric
    '上周按广告活动看花费', '上周的花费和曝光量',
})


# Questions with SQL that the planner still asks about although the catalogue
# answers them as asked (needless asks), each with what it stumbles on. The
# journey test fails when a question outside this list is asked, and when one
# in it is no longer asked on any day: then take it out.
NEEDLESS_ASKS: Dict[str, str] = {}

# ------------------------------------------------------------------ the judge

RIGHT, ASKED, WRONG, CRASH = "right", "asked", "wrong", "crash"
# A planned answer whose window holds no day of the sample database (a
# to-date window on its first day, a dated window older than the sample):
# the rows cannot tell a right plan from a wrong one, so only its plan
# (dataset, columns, days, value conditions, order and limit) is judged.
UNJUDGED = "unjudged"
# The case's own SQL has no data although its window overlaps the sample, or
# an exclusion of it removes no rows there: a bad case (empty would equal
# empty, a dropped exclusion would return the same rows), whatever the planner did.
EMPTY = "empty SQL"


def _sql_rows(conn: sqlite3.Connection, text: str):
    cursor = conn.execute(text)
    names = [d[0] for d in cursor.description]
    return names, [dict(zip(names, row)) for row in cursor.fetchall()]


def _same(a, b) -> bool:
    if isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
        return math.isclose(a, b, rel_tol=1e-9, abs_tol=0.011)
    return a == b


def expected_sql(case: Case, table_key: str, today: datetime.date, text: Optional[str] = None) -> str:
    """The case's SQL on one table and day (text: another SQL of the case's form)."""
    start, end = window(case.win, today) if case.win else (None, None)
    text = case.sql_for(table_key) if text is None else text
    return (text.replace("{t}", TABLES[table_key]).replace("{d}", DEFAULT)
            .replace("{w}", f"date_id >= '{start}' AND date_id <= '{end}'").replace("{e}", str(end)))


def case_tables(case: Case) -> str:
    return "".join(dict.fromkeys(case.tables + "".join(case.per_table or {})))


def _has_data(rows) -> bool:
    return any(value is not None for row in rows for value in row.values())


def _outside_sample(conn: sqlite3.Connection, case: Case, table_key: str, today: datetime.date) -> bool:
    if not case.win:
        return False
    start, end = window(case.win, today)
    first, last = conn.execute(f"SELECT MIN(date_id), MAX(date_id) FROM {TABLES[table_key]}").fetchone()
    return first is None or str(end) < first or str(start) > last


def expected_rows(case: Case, table_key: str, database: str, today: datetime.date, rate: float = 1.0):
    """(names, rows, state) of the case's SQL on one table: state is "rows",
    "outside" (no data, the window holds no day of the sample) or "empty"."""
    text = expected_sql(case, table_key, today).replace("{rate}", str(rate))
    conn = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
    try:
        names, rows = _sql_rows(conn, text)
        state = "rows" if _has_data(rows) else "outside" if _outside_sample(conn, case, table_key, today) else "empty"
    finally:
        conn.close()
    return names, rows, state


def idle_exclusions(case: Case, table_key: str, database: str, today: datetime.date) -> List[str]:
    """The exclusions of the case's SQL that remove no rows on this day: a
    plan that drops one would return the same rows."""
    text = case.sql_for(table_key)
    idle = []
    conn = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
    try:
        rows = lambda sql: _sql_rows(conn, expected_sql(case, table_key, today, sql).replace("{rate}", "1.0"))[1]
        full = None
        for m in _CONDITION.finditer(text):
            field, positive, _ = _read_condition(m)
            if positive or field == "date_id":
                continue
            full = rows(text) if full is None else full
            if rows(text.replace(" AND " + m.group(0), "", 1)) == full:
                idle.append(m.group(0))
    finally:
        conn.close()
    return idle


def bad_case(case: Case, database: str, today: datetime.date) -> str:
    """What makes a case with SQL unfit on this day (its SQL has no data on a
    window that overlaps the sample, or an exclusion of it removes no rows
    there), or ""."""
    if case.sql is None and not case.per_table:
        return ""
    states = {key: expected_rows(case, key, database, today)[2] for key in case_tables(case)}
    empty = [key for key, state in states.items() if state == "empty"]
    if empty:
        return f"the SQL on {empty} has no rows at {today}: widen the window or pick other values"
    idle = {key: idle_exclusions(case, key, database, today) for key, state in states.items() if state == "rows"}
    idle = {key: found for key, found in idle.items() if found}
    return f"at {today} these exclusions remove no rows: {idle}; pick values or a window they remove rows from" \
        if idle else ""


def _messages(contract) -> list:
    view = contract.get("model_view") or {}
    out = []
    for key in ("pending_confirmations_zh", "clarification_messages_zh"):
        out.extend(m for m in view.get(key) or [] if isinstance(m, str) and m)
    if view.get("block_reason_zh"):
        out.append(view["block_reason_zh"])
    return out


def _planned_columns(template) -> List[str]:
    return [str(entry.get("alias") or entry.get("field")) for key in ("dimensions", "metrics")
            for entry in template.get(key) or [] if isinstance(entry, dict)]


def _planned_days(template) -> Tuple[Optional[str], Optional[str]]:
    low = high = None
    for item in template.get("filters") or []:
        if isinstance(item, dict) and item.get("field") == "date_id":
            if item.get("operator") in (">=", "="):
                low = item.get("value")
            if item.get("operator") in ("<=", "="):
                high = item.get("value")
    return low, high


def _case_days(case: Case, today: datetime.date) -> Tuple[Optional[str], Optional[str]]:
    start, end = window(case.win, today)
    text = "".join(case.per_table.values()) if case.per_table else ""
    if "{w}" in (case.sql or "") + text:
        return str(start), str(end)
    return str(end), str(end)  # a snapshot on the window's last day


# The SQL of a case is written in one regular form (see by, where, top and
# total): SELECT … FROM {t} WHERE {d} AND <conditions joined by AND>
# [GROUP BY …][ORDER BY <column number> [ASC|DESC]][LIMIT n]. The reader
# below takes its value conditions, its order and its limit, so that a plan
# is compared with them whether or not the window holds rows.
_CONDITION = re.compile(r"(?P<neg>NOT \(?)?(?P<field>\w+) (?P<op>=|!=|<>|NOT IN|IN) "
                        r"(?:'(?P<value>[^']*)'|\((?P<values>[^)]*)\))(?(neg)\)?)")
_ORDER = re.compile(r" ORDER BY (\d+)( ASC| DESC)?")
_LIMIT = re.compile(r" LIMIT (\d+)")
# The default condition every dataset inherits: a plan may restate it.
_DEFAULT_EXCLUDED = ("dept_name", False, frozenset({"测试部"}))


def _condition(field: str, positive: bool, values) -> Tuple[str, bool, frozenset]:
    return field, positive, frozenset(str(v) for v in values)


def _read_condition(m) -> Tuple[str, bool, frozenset]:
    values = [m.group("value")] if m.group("value") is not None else re.findall(r"'([^']*)'", m.group("values"))
    return _condition(m.group("field"), (m.group("op") in ("=", "IN")) != bool(m.group("neg")), values)


def _where(text: str) -> str:
    where = text.split(" WHERE ", 1)[1].replace("{d}", "")
    return re.split(r" GROUP BY | ORDER BY | LIMIT ", where)[0]


def sql_conditions(text: str) -> frozenset:
    """The value conditions of a case's SQL (the default and the days left
    out), each (field, whether rows must hold the values, the values)."""
    return frozenset(c for c in map(_read_condition, _CONDITION.finditer(_where(text))) if c[0] != "date_id")


def sql_unread(text: str) -> str:
    """What of the SQL's WHERE the reader does not take: "" for a case in the regular form."""
    rest = _CONDITION.sub("", _where(text).replace("{w}", ""))
    return re.sub(r"\s*\bAND\b\s*", "", rest).strip()


def sql_order_limit(text: str, names: List[str]) -> Tuple[Optional[List[Tuple[str, bool]]], Optional[int]]:
    """The SQL's order as [(column, descending)] (None: any order) and its limit."""
    order = _ORDER.search(text)
    limit = _LIMIT.search(text)
    keys = [(names[int(order.group(1)) - 1], order.group(2) == " DESC")] if order else None
    return keys, int(limit.group(1)) if limit else None


def planned_conditions(template) -> frozenset:
    """The plan's value conditions in the reader's form; a restated default is none."""
    out = set()
    for item in template.get("filters") or []:
        if not isinstance(item, dict) or item.get("field") == "date_id":
            continue
        op, value = str(item.get("operator") or "").lower(), item.get("value")
        values = value if isinstance(value, (list, tuple)) else [value]
        out.add(_condition(str(item.get("field")), op in ("=", "==", "in"), values))
    field, _, excluded = _DEFAULT_EXCLUDED
    return frozenset(c for c in out if not (c[0] == field and not c[1] and c[2] <= excluded))


def planned_order_limit(template) -> Tuple[List[Tuple[str, bool]], Optional[int]]:
    alias = {str(e.get("field")): str(e.get("alias") or e.get("field")) for key in ("dimensions", "metrics")
             for e in template.get(key) or [] if isinstance(e, dict)}
    keys = [(alias.get(str(o.get("field")), str(o.get("field"))), bool(o.get("desc")))
            for o in template.get("orderBy") or [] if isinstance(o, dict)]
    limit = template.get("limit")
    return keys, int(limit) if limit is not None else None


def same_rows_form(conditions: frozenset) -> frozenset:
    """Conditions on one field joined into the one condition that keeps the
    same rows: values kept by every positive one, less the values any
    negative one drops (亚马逊 but not SC is Amazon-VC; ≠ Temu and ≠ TikTok is
    one exclusion of both)."""
    kept: Dict[str, frozenset] = {}
    dropped: Dict[str, frozenset] = {}
    for field, positive, values in conditions:
        if positive:
            kept[field] = kept[field] & values if field in kept else values
        else:
            dropped[field] = dropped.get(field, frozenset()) | values
    out = {(field, True, values - dropped.get(field, frozenset())) for field, values in kept.items()}
    out |= {(field, False, values) for field, values in dropped.items() if field not in kept}
    return frozenset(out)


def judge_shape(case: Case, table_key: str, template, names: List[str]) -> str:
    """What differs between the plan's value conditions, order and limit and
    the SQL's, or "". An order the SQL does not ask for is any order."""
    text = case.sql_for(table_key)
    want, got = same_rows_form(sql_conditions(text)), same_rows_form(planned_conditions(template))
    if want != got:
        show = lambda cs: sorted((f, "=" if p else "≠", sorted(v)) for f, p, v in cs)
        return f"conditions {show(got)} ≠ SQL {show(want)}"
    (want_order, want_limit), (got_order, got_limit) = sql_order_limit(text, names), planned_order_limit(template)
    if want_order is not None and got_order != want_order:
        return f"order {got_order} ≠ SQL {want_order}"
    if got_limit != want_limit:
        return f"limit {got_limit} ≠ SQL {want_limit}"
    return ""


def judge(case: Case, out, database: str, today: datetime.date, rate: float = 1.0) -> Tuple[str, str]:
    """right, asked, wrong or unjudged, with what made it so. A planned
    answer returns exactly the SQL's columns (read from the plan, so an
    answer without rows is judged too) and its rows; a question answered in
    several currencies is right when every currency's answer is, each
    judged by the plan that currency's run carried (its own template: its
    filters, order, limit and window), not by the outer plan."""
    if isinstance(out, dict) and out.get("status") == "planned" and out.get("currency_results"):
        if "{rate}" not in (case.sql or ""):
            return WRONG, "answered in several currencies"
        verdicts = []
        for item in out["currency_results"]:
            code = item.get("requested_currency")
            one = dict(item.get("result") or {})
            one["status"] = "planned"
            own = (one.get("execution_ref") or {}).get("query_template")
            if not isinstance(own, dict):
                return WRONG, f"{code}: the run carries no plan of its own"
            if own.get("globalCurrency") != code:
                return WRONG, f"{code}: the run's plan is in {own.get('globalCurrency')!r}"
            if code not in RATES:
                return WRONG, f"answered in a currency the service has no rate for: {code!r}"
            verdict, detail = judge(case, one, database, today, RATES[code])
            if verdict not in (RIGHT, UNJUDGED):
                return verdict, f"{code}: {detail}"
            verdicts.append(verdict)
        return (UNJUDGED if UNJUDGED in verdicts else RIGHT), ""
    status = out.get("status") if isinstance(out, dict) else None
    if status in ("clarify_required", "blocked"):
        # A window wholly after today has no data: asking whether the last
        # one is meant is the one right answer.
        if case.win and str(window(case.win, today)[0]) > str(today):
            ahead = "time_window_not_begun" in json.dumps(out, ensure_ascii=False)
            return (RIGHT, "") if ahead else (ASKED, "a window after today, asked for another reason")
        return (ASKED, "; ".join(_messages(out))[:200]) if _messages(out) else (WRONG, f"{status} without a message")
    if case.win and str(window(case.win, today)[0]) > str(today):
        return WRONG, "planned a window wholly after today"
    if status != "planned":
        return WRONG, f"status {status!r}"
    if case.sql is None and not case.per_table:
        return WRONG, "planned a question no dataset answers as asked"
    template = (out.get("execution_ref") or {}).get("query_template") or {}
    table_key = {v: k for k, v in TABLES.items()}.get(f"t_{template.get('tableId')}")
    if table_key is None or table_key not in case_tables(case):
        return WRONG, f"dataset t_{template.get('tableId')} holds not every field the question names"
    result = out.get("result")
    inner = result.get("result") if isinstance(result, dict) else None
    if not isinstance(inner, dict) or inner.get("success") is not True:
        return WRONG, f"the service refused the plan: {inner and inner.get('error')}"
    rows = inner.get("data") or []
    names, expected, state = expected_rows(case, table_key, database, today, rate)
    columns = _planned_columns(template)
    text = expected_sql(case, table_key, today)
    # A column besides the SQL's is a wider answer, unless it only shows the
    # one value the question filters its field to.
    extra = [c for c in columns if c not in names and not (f"{c} = '" in text and len({str(r.get(c)) for r in rows}) <= 1)]
    if extra or any(n not in columns for n in names):
        return WRONG, f"columns {sorted(columns)} ≠ SQL {sorted(names)}"
    if state == "empty":
        return EMPTY, bad_case(case, database, today)
    shape = judge_shape(case, table_key, template, names)
    if shape:
        return WRONG, shape
    got = [{n: r.get(n) for n in names} for r in rows]
    # The planned days must be the question's whether or not the sample holds
    # them all (days after today hold no data anywhere, so a window may run past it).
    clip = lambda span: (span[0], min(span[1], str(today)) if span[1] else span[1])
    planned, asked = clip(_planned_days(template)), clip(_case_days(case, today)) if case.win else (None, None)
    if planned != asked:
        return WRONG, f"planned days {planned} ≠ {asked}"
    if state == "outside" and not _has_data(got):
        return UNJUDGED, "the window holds no day of the sample"
    if " ORDER BY " not in text:
        key = lambda r: tuple(str(r[n]) for n in names if isinstance(r[n], str) or r[n] is None)
        got, expected = sorted(got, key=key), sorted(expected, key=key)
    if len(got) != len(expected) or not all(_same(g[n], e[n]) for g, e in zip(got, expected) for n in names):
        return WRONG, f"rows {got[:3]}… ({len(got)}) ≠ SQL {expected[:3]}… ({len(expected)})"
    return RIGHT, ""


def question_of(item) -> str:
    """The question of a case, or of a record that holds one as .case."""
    return getattr(item, "case", item).question


def run_all(base_dir: str, cases=None, judge_fn=None):
    """Every case through run_flow on a stand-in below base_dir:
    [(case, verdict, detail)]. A case with SQL that has no data on this day
    is EMPTY whatever the planner does. judge_fn(item, out, database, today)
    judges records that hold their case as .case (default: judge)."""
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    qm = QueryManager(base_dir=base_dir)
    database = str(qm.database_path)
    today = beijing_today()
    out = []
    for item in CASES if cases is None else cases:
        case = getattr(item, "case", item)
        bad = bad_case(case, database, today)
        if bad:
            out.append((item, EMPTY, bad))
            continue
        try:
            flow = entry.run_flow(case.question, user_email="ops@example.com", base_dir=base_dir, query_manager=qm)
        except Exception as exc:  # a crash is a verdict of its own
            out.append((item, CRASH, f"{type(exc).__name__}: {exc}"))
            continue
        out.append((item, *(judge_fn or judge)(item, flow, database, today)))
    return out



def answer_checks(cases, test_name: str = "test_answer_is_the_question_asked", days=None,
                  fixture: str = "verdicts", rows: bool = False) -> dict:
    """A table's pytest checks, for a test module's globals: the fixture
    `verdicts` ({question: (verdict, detail)} of every case on a fresh
    stand-in) and the test that each case's answer is the question asked,
    right where the case has SQL and asked where it has none.

    With days (reference days), the table runs at each of them (run_at): the
    fixture is {day: [(case, verdict, detail)]} and the test, one per day,
    lists every case whose answer is not the question asked that day. A plan
    whose window holds no sample day is judged by its plan alone (UNJUDGED
    passes) unless rows asks that every case be judged on rows. fixture names
    the fixture, so that one module may hold several tables."""
    import tempfile

    import pytest

    if days is None:
        @pytest.fixture(scope="module")
        def verdicts():
            with tempfile.TemporaryDirectory() as folder:
                yield {case.question: (verdict, detail) for case, verdict, detail in run_all(folder, cases)}

        @pytest.mark.parametrize("case", cases, ids=[c.question for c in cases])
        def test(case, verdicts):
            verdict, detail = verdicts[case.question]
            assert verdict == (RIGHT if case.sql or case.per_table else ASKED), detail

        test.__name__ = test_name
        return {"verdicts": verdicts, test_name: test}

    days = list(days)

    @pytest.fixture(scope="module", name=fixture)
    def by_day(tmp_path_factory):
        return run_at(days, str(tmp_path_factory.mktemp(fixture)), cases=cases)

    passing = (RIGHT,) if rows else (RIGHT, UNJUDGED)

    @pytest.mark.parametrize("day", days, ids=str)
    def test_on_day(day, request):
        off = [f"{v} [{getattr(c, 'case', c).kind}] {question_of(c)}: {d}"
               for c, v, d in request.getfixturevalue(fixture)[day]
               if not (v in passing if getattr(c, "case", c).sql or getattr(c, "case", c).per_table else v == ASKED)]
        assert off == [], "\n".join(off)

    test_on_day.__name__ = test_name
    return {fixture: by_day, test_name: test_on_day}


def needless(case: Case, verdict: str) -> bool:
    """Asked, though the case has SQL: the catalogue answers it as asked."""
    return verdict == ASKED and (case.sql is not None or bool(case.per_table))


def pinned_asks(verdicts_by_day, pinned) -> Tuple[Dict[str, List[str]], List[str]]:
    """Needless asks against a table's pinned list over its days: ({question:
    [days]} asked though not pinned, [pinned questions answered on every day])."""
    asked_on: Dict[str, List[str]] = {}
    for day, verdicts in sorted(verdicts_by_day.items()):
        for item, verdict, _ in verdicts:
            case = getattr(item, "case", item)
            if needless(case, verdict):
                asked_on.setdefault(case.question, []).append(str(day))
    new = {q: days for q, days in asked_on.items() if q not in pinned}
    return new, sorted(q for q in pinned if q not in asked_on)


def wrong_answers(verdicts) -> List[str]:
    """The verdicts of one day that are wrong answers, crashes or bad cases, as lines."""
    return [f"{v} [{getattr(c, 'case', c).kind}] {question_of(c)}: {d}" for c, v, d in verdicts
            if v in (WRONG, CRASH, EMPTY)]


# ------------------------------------------------------- other reference days

# Time wordings of every kind, answered on several reference days (run_at):
# the window each names, written from the words, on the sample database.
TIME_CASES = [
    C("11月份的销量", "t", "IO", S_QTY, "11月"),
    C("10月的毛利", "t", "IO", S_PROFIT, "10月"),
    C("Q4的销售额", "t", "IO", S_PRICE, "Q4"),
    C("12月20日到1月2日的销量", "t", "IO", S_QTY, "12-20..01-02"),
    C("12月1日到现在的销售额", "t", "IO", S_PRICE, "12-01..今天"),
    C("11月上旬的销量", "t", "IO", S_QTY, "11月上旬"),
    C("11.20-11.25的销售额", "t", "IO", S_PRICE, "11-20..11-25"),
    C("上上周的销量", "t", "IO", S_QTY, "上上周"),
    C("上周三的销售额", "t", "IO", S_PRICE, "上周三"),
    C("上周末的销量", "t", "IO", S_QTY, "上周末"),
    C("上礼拜的销售额", "t", "IO", S_PRICE, "上周"),
    C("当前的可售库存", "t", "V", "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND {w}", "当前快照"),
    C("某节日当天的销量", "t"),
    # the calendar of named days, and the words around a day
    C("感恩节的销售额", "t", "IO", S_PRICE, "感恩节"),
    C("Thanksgiving的销量", "t", "IO", S_QTY, "感恩节"),
    C("黑五那周的订单量", "t", "IO", S_ORDERS, "黑五那周"),
    C("春节假期的销量", "t", "IO", S_QTY, "春节假期"),
    C("近7天的销售额，今天不算", "t", "IO", S_PRICE, "近7天..昨天"),
    # a window wholly after today: asked whether the last one is meant
    C("明天的销量", "t"),
    C("下个礼拜各国家的订单量", "t"),
]

def faketime_library() -> Optional[str]:
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + glob.glob("/usr/lib/faketime/libfaketime.so.1"))
    return found[0] if found else None


def day_env(day: datetime.date, library: str, **extra: str) -> Dict[str, str]:
    """The environment of a child process whose clock shows noon of `day` in Beijing (libfaketime)."""
    return dict(os.environ, TZ="UTC", LD_PRELOAD=library, FAKETIME=f"@{day.isoformat()} 04:00:00",
                FAKETIME_DONT_FAKE_MONOTONIC="1", FAKETIME_DONT_RESET="1", **extra)


def run_at(days: List[datetime.date], base_dir: str, cases=None, source: str = "journey_cases"):
    """A table at each day, each in a child process whose clock says noon of
    that day in Beijing (libfaketime), all at once: {day: [(case, verdict, detail)]}.
    source is the module whose CASES (and TIME_CASES) hold the cases, and
    whose judge(item, out, database, today) judges them when it has one."""
    library = faketime_library()
    if library is None:
        raise RuntimeError("libfaketime is not installed (scripts/bootstrap installs it)")
    chosen = _table(source) if cases is None else cases
    questions = [question_of(c) for c in chosen]
    # Plain cases travel whole, so that a table kept in a test file runs too.
    records = [dataclasses.asdict(c) for c in chosen if isinstance(c, Case)]
    children = {}
    for day in days:
        folder = os.path.join(base_dir, day.isoformat())
        os.makedirs(folder, exist_ok=True)
        env = day_env(day, library)
        # The child imports what this process imports, however its path was set.
        env["PYTHONPATH"] = os.pathsep.join([os.path.dirname(os.path.abspath(__file__))] + [p for p in sys.path if p])
        # The cases go in a file: one argument holds at most 128 KiB.
        request = os.path.join(folder, "request.json")
        with open(request, "w", encoding="utf-8") as f:
            json.dump([questions, records], f, ensure_ascii=False)
        children[day] = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--json", folder, source, request],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    by_question = {question_of(c): c for c in chosen}
    out = {}
    for day, child in children.items():
        stdout, stderr = child.communicate(timeout=1800)
        if child.returncode != 0:
            raise RuntimeError(f"the journey at {day} failed: {stderr[-2000:]}")
        report = json.loads(stdout)
        if report["today"] != day.isoformat():
            raise RuntimeError(f"the child's clock said {report['today']}, not {day}")
        out[day] = [(by_question[q], v, d) for q, v, d in report["verdicts"]]
    return out


def _table(source: str) -> list:
    return list(importlib.import_module(source).CASES)


if __name__ == "__main__" and "--json" in sys.argv:
    folder, source = sys.argv[2], sys.argv[3]
    with open(sys.argv[4], encoding="utf-8") as f:
        wanted, records = json.load(f)
    wanted = set(wanted)
    module = importlib.import_module(source)  # journey_cases too: one copy of its classes in the child
    pool = list(module.CASES) + list(getattr(module, "TIME_CASES", []))
    known = {question_of(c) for c in pool}
    pool += [Case(**r) for r in records if r["question"] not in known]
    verdicts = run_all(folder, [c for c in pool if question_of(c) in wanted], getattr(module, "judge", None))
    print(json.dumps({"today": beijing_today().isoformat(),
                      "verdicts": [(question_of(c), v, d) for c, v, d in verdicts]}, ensure_ascii=False))
elif __name__ == "__main__":
    import collections
    import tempfile

    days = [datetime.date.fromisoformat(a) for a in sys.argv[1:] if a[:1].isdigit()]
    with tempfile.TemporaryDirectory() as folder:
        runs = run_at(days, folder) if days else {beijing_today(): run_all(folder)}
    for day, verdicts in runs.items():
        print("==", day)
        for case, verdict, detail in verdicts:
            if verdict != ASKED or "-v" in sys.argv:
                print(f"{verdict:6} [{case.kind}] {case.question}  {detail}")
        print(dict(collections.Counter(v for _, v, _ in verdicts)), len(verdicts))
        if "--right" in sys.argv:
            print(sorted(c.question for c, v, _ in verdicts if v == RIGHT))
